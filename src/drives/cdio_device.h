#pragma once

#include <memory>
#include <string>

#include "drives/drive_device.h"

namespace korbix {

/// Opens a CD drive of this machine: the kernel's CD device for the tray, the drive status and
/// media changes, and a libcdio handle for each disc (its TOC, CD-Text and audio). nullptr with a
/// message for the user in `error` when the device cannot be opened (no such device, not a CD drive,
/// no permission: then the message names the group to join).
///
/// Call it on the thread that will make every later call of the device (the drive's worker).
std::unique_ptr<DriveDevice> openCdDrive(const std::string& path, std::string& error);

/// A BIN/CUE image opened with libcdio's image driver, as a drive that always holds its disc and
/// has no tray. Its audio goes through the very libcdio calls a drive's does (TOC, CD-Text,
/// cdio_read_audio_sectors), which is what the tests of the reading path use it for. libcdio takes
/// the .bin named like the .cue. nullptr with a message when libcdio cannot open it.
std::unique_ptr<DriveDevice> openBinCueDrive(const std::string& cuePath, std::string& error);

/// The message for a drive the user may not open: it names the device and the group whose members
/// may (or says to ask for access when the device belongs to no group a user could join).
std::string permissionMessage(const std::string& path, const std::string& group);

/// The name of the group that owns `path` ("cdrom" on most systems); "" when it cannot be read.
std::string deviceGroupName(const std::string& path);

/// On a disc with a second session (an audio CD with a data track after it, "CD-Extra"), the last
/// audio track's TOC length runs on over the lead-out and lead-in between the sessions, where there
/// is nothing to read. Shortens that track by the gap when `lastSessionLba` (the start of the last
/// session, 0 for a single-session disc) is the start of a data track that follows an audio track.
/// Track starts and the lead-out, and so the disc's identity, stay as they are.
void trimSessionGap(DiscToc& toc, int32_t lastSessionLba);

/// Lead-out of the first session (6750 sectors), lead-in of the second (4500) and the data
/// track's pre-gap (150), by the multi-session layout.
inline constexpr int32_t kSessionGapSectors = 11400;

}  // namespace korbix
