#include "device/cd_drive.h"

#include <QString>
#include <cstdio>

#include "drives/software_drive.h"
#include "runtime/dialogs.h"

namespace korbix {

namespace {

// Start-up messages; they appear before any window exists.
constexpr const char* kFindCaption = "Foo..";
constexpr const char* kNoDriveText = "CD-ROM is REALLY needed for this program!";
// The two lines are separated by a single carriage return, without a line feed.
constexpr const char* kOneDriveText =
    "TWO CD-Drives is ok. ONE is NOT ENOUGH!\rbut you can take a look anyway...";

// The simple message box carries the application's title.
constexpr const char* kSeekCaption = "Korbix";
constexpr const char* kSeekFailedText = "CAN NOT SEEK CD!";

// Reading stops before the next digit once the value is above these (one tenth, one sixteenth of the
// signed 32-bit range), so a long text keeps its first nine or ten digits. The library and set files
// key discs by the identity built this way, so these limits must never change.
constexpr uint32_t kLastSafeDecimal = 214'748'364;
constexpr uint32_t kLastSafeHex = 268'435'455;

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the identity text as a number and keeps whatever has been read when the reading stops; a
// stop is never an error, since every disc must still get an identity.
uint32_t readIdentityNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  }
  const uint32_t base = hex ? 16 : 10;
  const uint32_t lastSafe = hex ? kLastSafeHex : kLastSafeDecimal;
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = digitValue(text[i], hex);
    if (digit < 0 || value > lastSafe) break;
    value = value * base + static_cast<uint32_t>(digit);
  }
  const bool readToEnd = i == text.size();
  // Negation only counts when the whole text was a number.
  if (negative && readToEnd) value = 0u - value;
  return value;
}

}  // namespace

std::string diskIdFromIdentityText(const std::string& identityText) {
  // The device writes a NUL-terminated text; whatever follows the first NUL is not part of it.
  const std::string text = identityText.substr(0, identityText.find('\0'));
  const uint32_t value = readIdentityNumber(text);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.4X-%.4X", static_cast<unsigned>(value >> 16),
                static_cast<unsigned>(value & 0xFFFFu));
  return buffer;
}

CDDrive::CDDrive(Dialogs& dialogs) : dialogs_(dialogs) {}
CDDrive::~CDDrive() = default;

CDDrive::FindResult CDDrive::findCDDrives(DriveFinder& finder) {
  cd1DeviceId = 0;
  cd2DeviceId = 0;
  std::vector<std::unique_ptr<CdDevice>> drives = finder.findDrives();
  if (drives.empty()) {
    dialogs_.ask({QString::fromLatin1(kNoDriveText), QString::fromLatin1(kFindCaption), DialogIcon::None,
                  DialogButtons::Ok});
    return FindResult::NoDrive;
  }
  // A first drive that cannot be opened is not reported: deck 1 simply has no device.
  cd1DeviceId = cdOpen(std::move(drives[0]));
  if (drives.size() >= 2) cd2DeviceId = cdOpen(std::move(drives[1]));
  // Drives after the second are never opened; they are released with `drives`.
  if (cd2DeviceId == 0) {
    dialogs_.ask({QString::fromLatin1(kOneDriveText), QString::fromLatin1(kFindCaption), DialogIcon::None,
                  DialogButtons::Ok});
  }
  return FindResult::Found;
}

uint32_t CDDrive::cdOpen(std::unique_ptr<CdDevice> device) {
  if (!device || !device->open()) return 0;
  devices_.push_back(std::move(device));
  return static_cast<uint32_t>(devices_.size());
}

CdDevice* CDDrive::device(uint32_t id) const {
  if (id == 0 || id > devices_.size()) return nullptr;
  return devices_[id - 1].get();
}

uint32_t CDDrive::cdMode(uint32_t id) {
  CdDevice* d = device(id);
  if (!d) return kModeUnknown;
  return d->mode().value_or(kModeUnknown);
}

bool CDDrive::cdMediaPresent(uint32_t id) {
  CdDevice* d = device(id);
  return d && d->mediaPresent().value_or(false);
}

std::string CDDrive::cdDiskId(uint32_t id) {
  CdDevice* d = device(id);
  if (!d) return kNoDiskId;
  const std::optional<std::string> identity = d->mediaIdentity();
  if (!identity) return kNoDiskId;
  return diskIdFromIdentityText(*identity);
}

uint32_t CDDrive::cdTrackLength(uint32_t id, uint32_t track) {
  CdDevice* d = device(id);
  if (!d) return 0;
  if (track == 0) {
    const std::optional<uint32_t> current = d->currentTrack();
    if (!current) return 0;
    track = *current;
  }
  return d->trackLength(track).value_or(0);
}

void CDDrive::cdListTracks(uint32_t id, StringList& list) {
  CdDevice* d = device(id);
  if (!d) return;
  const int32_t count = d->numberOfTracks().value_or(0);
  for (int32_t n = 1; n <= count; ++n) {
    const uint32_t length = cdTrackLength(id, static_cast<uint32_t>(n));
    list.push_back({QStringLiteral("Track %1").arg(n), length});
  }
}

std::string CDDrive::cdDiskTitle(uint32_t id) {
  CdDevice* d = device(id);
  return d ? d->discTitle() : std::string();
}

std::optional<DiscToc> CDDrive::cdTableOfContents(uint32_t id) {
  CdDevice* d = device(id);
  if (!d || !d->mediaPresent().value_or(false)) return std::nullopt;
  return d->tableOfContents();
}

void CDDrive::cdListNamedTracks(uint32_t id, StringList& list) {
  const size_t first = list.size();
  cdListTracks(id, list);
  CdDevice* d = device(id);
  if (!d) return;
  const std::vector<std::string> titles = d->discTrackTitles();
  const std::string discTitle = d->discTitle();
  for (size_t i = 0; i < titles.size() && first + i < list.size(); ++i) {
    const std::string name = trackNameOf(titles[i], discTitle);
    if (!name.empty()) list[first + i].text = QString::fromStdString(name);
  }
}

std::string trackNameOf(const std::string& trackTitle, const std::string& discTitle) {
  // Titles come as "performer - title"; a track by the disc's own performer goes by its title alone.
  const std::string separator = " - ";
  const size_t split = discTitle.find(separator);
  if (split == std::string::npos) return trackTitle;
  const std::string prefix = discTitle.substr(0, split + separator.size());
  if (trackTitle.size() > prefix.size() && trackTitle.compare(0, prefix.size(), prefix) == 0)
    return trackTitle.substr(prefix.size());
  return trackTitle;
}

void CDDrive::cdPlay(uint32_t id, uint32_t from, uint32_t to) {
  if (CdDevice* d = device(id)) d->play(from, to);
}

void CDDrive::cdStop(uint32_t id) {
  CdDevice* d = device(id);
  if (!d) return;
  d->disarm();  // a drive waiting for its armed start does not play, but must not start either
  if (cdMode(id) == kModePlay) d->stop();
}

void CDDrive::cdPauseResume(uint32_t id) {
  CdDevice* d = device(id);
  if (!d) return;
  d->disarm();
  // A paused drive reports itself as stopped, so "stopped" is the one mode that resumes.
  if (cdMode(id) == kModeStop) {
    d->resume();
  } else {
    d->pause();
  }
}

void CDDrive::cdSetDoor(uint32_t id, bool close) {
  CdDevice* d = device(id);
  if (!d) return;
  d->disarm();
  d->setDoor(close);
}

uint32_t CDDrive::cdPosition(uint32_t id) {
  CdDevice* d = device(id);
  if (!d) return kNoPosition;
  return d->position().value_or(kNoPosition);
}

bool CDDrive::cdArmPlay(uint32_t id, uint32_t from, uint32_t to, uint32_t partnerId, uint32_t at) {
  CdDevice* d = device(id);
  CdDevice* partner = device(partnerId);
  return d && partner && d != partner && d->armPlay(from, to, *partner, at);
}

bool CDDrive::cdFollowEnvelope(uint32_t id, uint32_t track, const Envelope* envelope) {
  CdDevice* d = device(id);
  return d && d->followEnvelope(track, envelope);
}

bool CDDrive::cdArmPlayAfterEnd(uint32_t id, uint32_t from, uint32_t to, uint32_t partnerId, uint32_t at,
                                uint32_t track, const Envelope* envelope,
                                std::optional<uint32_t> volumeWord) {
  CdDevice* d = device(id);
  CdDevice* partner = device(partnerId);
  return d && partner && d != partner &&
         d->armPlayAfterEnd(from, to, *partner, at, track, envelope, volumeWord);
}

SoftwareDrive* CDDrive::playbackOf(uint32_t id) const {
  CdDevice* d = device(id);
  return d ? d->softwareDrive() : nullptr;
}

double CDDrive::cdTempo(uint32_t id) {
  const SoftwareDrive* drive = playbackOf(id);
  return drive ? drive->tempo() : 1.0;
}

bool CDDrive::cdTempoFollowsPlan(uint32_t id) {
  const SoftwareDrive* drive = playbackOf(id);
  return drive && drive->tempoFollowsPlan();
}

bool CDDrive::cdSetTempo(uint32_t id, double ratio) {
  SoftwareDrive* drive = playbackOf(id);
  if (drive) drive->setTempo(ratio);
  return drive != nullptr;
}

bool CDDrive::cdKeyLock(uint32_t id) {
  const SoftwareDrive* drive = playbackOf(id);
  return drive && drive->keyLock();
}

bool CDDrive::cdSetKeyLock(uint32_t id, bool on) {
  SoftwareDrive* drive = playbackOf(id);
  if (drive) drive->setKeyLock(on);
  return drive != nullptr;
}

bool CDDrive::cdArmWaitsForEnd(uint32_t id) {
  CdDevice* d = device(id);
  return d && d->armWaitsForEnd();
}

void CDDrive::cdFollowToItsEnd(uint32_t id) {
  if (CdDevice* d = device(id)) d->followToItsEnd();
}

bool CDDrive::cdTimeStart(uint32_t id, const std::optional<StartTiming>& timing) {
  CdDevice* d = device(id);
  return d && d->setStartTiming(timing);
}

void CDDrive::cdDisarm(uint32_t id) {
  if (CdDevice* d = device(id)) d->disarm();
}

std::optional<int32_t> CDDrive::cdArmedStartLateness(uint32_t id) {
  CdDevice* d = device(id);
  if (!d) return std::nullopt;
  return d->armedStartLateness();
}

bool CDDrive::cdCanArm(uint32_t id, uint32_t partnerId) {
  CdDevice* d = device(id);
  CdDevice* partner = device(partnerId);
  if (!d || !partner || d == partner) return false;
  const SoftwareDrive* drive = d->softwareDrive();
  const SoftwareDrive* other = partner->softwareDrive();
  return drive && other && drive->canArmWith(*other);
}

bool CDDrive::cdArmHolds(uint32_t id) {
  CdDevice* d = device(id);
  const SoftwareDrive* drive = d ? d->softwareDrive() : nullptr;
  return drive && drive->armHolds();
}

int32_t CDDrive::cdTrackCount(uint32_t id) {
  CdDevice* d = device(id);
  return d ? d->numberOfTracks().value_or(0) : 0;
}

void CDDrive::cdSeek(uint32_t id, uint32_t to) {
  CdDevice* d = device(id);
  if (d) d->disarm();
  // A drive without a device cannot seek either; the set player learns of it the same way.
  if (d && d->seek(to)) return;
  dialogs_.ask({QString::fromLatin1(kSeekFailedText), QString::fromLatin1(kSeekCaption), DialogIcon::None,
                DialogButtons::Ok});
}

}  // namespace korbix
