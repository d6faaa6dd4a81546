// korbix_make_demo [folder]: writes the demo discs, their library file "Korbix.CDL" and a demo set
// "backup.cds" (default folder "demo"). Starting Korbix in that folder finds all three.
#include <cstdio>
#include <exception>

#include "demo/demo_discs.h"
#include "demo/demo_set.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "demo";
  try {
    const korbix::DemoDiscs demo = korbix::writeDemoDiscs(folder);
    for (size_t i = 0; i < demo.cueSheets.size(); ++i)
      std::printf("%s  %s  %s\n", demo.disks[i].identity.c_str(), demo.disks[i].name.c_str(),
                  demo.cueSheets[i].c_str());
    std::printf("%s\n", demo.libraryFile.c_str());
    std::string error;
    const std::string set = folder + "/backup.cds";
    if (!korbix::writeDemoSet(set, demo, error)) {
      std::fprintf(stderr, "korbix_make_demo: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", set.c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "korbix_make_demo: %s\n", error.what());
    return 1;
  }
}
