// A disc ID answer comes from the network: any bytes must be read without a crash or a hang, and
// every release read must hold what the reader promises (a year of at most four characters).
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "lookup/release_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto releases = korbix::releasesOfAnswer(bytes, QStringLiteral("49HHV7Eb8UKF3aQiNmu1GR8vKTY-"));
  if (!releases) return 0;
  for (const korbix::Release& release : *releases) {
    if (release.year.size() > 4) __builtin_trap();
    if (release.trackNames().size() != release.tracks.size()) __builtin_trap();
    (void)release.diskName();
  }
  return 0;
}
