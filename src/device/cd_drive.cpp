#include "device/cd_drive.h"

#include "platform/dialogs.h"

namespace korbix {

// Placeholder until the drive unit is built: no drive is ever found.
CDDrive::CDDrive(Dialogs& dialogs) : dialogs_(dialogs) {}
CDDrive::~CDDrive() = default;
CDDrive::FindResult CDDrive::findCDDrives(DriveFinder&) { return FindResult::NoDrive; }
uint32_t CDDrive::cdOpen(std::unique_ptr<CdDevice>) { return 0; }
uint32_t CDDrive::cdMode(uint32_t) { return 0; }
bool CDDrive::cdMediaPresent(uint32_t) { return false; }
std::string CDDrive::cdDiskId(uint32_t) { return "NO-DISK"; }
uint32_t CDDrive::cdTrackLength(uint32_t, uint32_t) { return 0; }
void CDDrive::cdListTracks(uint32_t, StringList&) {}
void CDDrive::cdPlay(uint32_t, uint32_t, uint32_t) {}
void CDDrive::cdStop(uint32_t) {}
void CDDrive::cdPauseResume(uint32_t) {}
void CDDrive::cdSetDoor(uint32_t, bool) {}
uint32_t CDDrive::cdPosition(uint32_t) { return 0xFFFFFFFFu; }
void CDDrive::cdSeek(uint32_t, uint32_t) {}
CdDevice* CDDrive::device(uint32_t) const { return nullptr; }
std::string diskIdFromIdentityText(const std::string&) { return "0000-0000"; }

}  // namespace korbix
