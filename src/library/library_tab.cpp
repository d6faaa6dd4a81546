#include "library/library_tab.h"

#include "shell/main_form.h"

namespace korbix {

// Placeholder until the library is built.
LibraryTab::LibraryTab(TmainForm& form) : form_(form) {}
void LibraryTab::loadLibrary() {}
void LibraryTab::saveLibrary() {}
int LibraryTab::findDiskInLib(const std::string&) const { return -1; }
int LibraryTab::diskCount() const { return 0; }
QString LibraryTab::diskName(int) const { return {}; }
const tCDL& LibraryTab::disk(int index) const { return *disks_.at(index); }

}  // namespace korbix
