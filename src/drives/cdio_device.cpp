#include "drives/cdio_device.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/device.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "discs/cd_text.h"
#include "discs/cdio_log.h"

namespace korbix {

namespace {

struct CdioCloser {
  void operator()(CdIo_t* cdio) const { cdio_destroy(cdio); }
};
using CdioPtr = std::unique_ptr<CdIo_t, CdioCloser>;

std::string trimmed(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}


void readCdText(CdIo_t* cdio, track_t first, track_t count, LoadedDisc& disc) {
  cdtext_t* text = cdio_get_cdtext(cdio);  // owned by the handle
  if (!text) return;
  disc.title =
      joinTitle(cdtextField(text, CDTEXT_FIELD_PERFORMER, 0), cdtextField(text, CDTEXT_FIELD_TITLE, 0));
  bool any = false;
  for (track_t i = 0; i < count; ++i) {
    const auto number = static_cast<track_t>(first + i);
    disc.trackTitles.push_back(joinTitle(cdtextField(text, CDTEXT_FIELD_PERFORMER, number),
                                         cdtextField(text, CDTEXT_FIELD_TITLE, number)));
    any |= !disc.trackTitles.back().empty();
  }
  if (!any) disc.trackTitles.clear();
}

/// The TOC and CD-Text of the disc behind a fresh handle. Tracks are numbered from 1 in disc order,
/// whatever number the disc gives its first track.
std::optional<LoadedDisc> readDisc(CdIo_t* cdio) {
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return std::nullopt;
  LoadedDisc disc;
  for (track_t i = 0; i < count; ++i) {
    const auto number = static_cast<track_t>(first + i);
    TocTrack track;
    track.number = i + 1;
    track.startLba = cdio_get_track_lsn(cdio, number);
    track.audio = cdio_get_track_format(cdio, number) == TRACK_FORMAT_AUDIO;
    if (track.startLba == CDIO_INVALID_LSN) return std::nullopt;
    disc.toc.tracks.push_back(track);
  }
  disc.toc.leadOutLba = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  if (disc.toc.leadOutLba == CDIO_INVALID_LSN) return std::nullopt;
  for (size_t i = 0; i < disc.toc.tracks.size(); ++i) {
    TocTrack& track = disc.toc.tracks[i];
    const int32_t end =
        i + 1 < disc.toc.tracks.size() ? disc.toc.tracks[i + 1].startLba : disc.toc.leadOutLba;
    track.lengthSectors = end - track.startLba;
    if (track.lengthSectors <= 0) return std::nullopt;  // a TOC out of order is a misread one
  }
  lsn_t lastSession = 0;
  if (cdio_get_last_session(cdio, &lastSession) == DRIVER_OP_SUCCESS) trimSessionGap(disc.toc, lastSession);
  readCdText(cdio, first, count, disc);
  return disc;
}

bool readAudioSectors(CdIo_t* cdio, int32_t lba, int count, int16_t* out) {
  if (!cdio || count <= 0 || count > DriveDevice::kMaxSectorsPerRead) return false;
  return cdio_read_audio_sectors(cdio, out, lba, static_cast<uint32_t>(count)) == DRIVER_OP_SUCCESS;
}

/// A CD drive: the kernel device, opened without waiting for a disc and without locking the door
/// (O_NONBLOCK), so that the drive's own eject button keeps working; and a libcdio handle for the
/// disc that is loaded. libcdio keeps a disc's TOC and CD-Text once it has read them, so every new
/// disc gets a new handle.
class KernelCdDrive final : public DriveDevice {
 public:
  KernelCdDrive(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~KernelCdDrive() override {
    // The speed stays with the drive after the program ends; other programs get it back at full.
    if (disc_ && speedSet_) cdio_set_speed(disc_.get(), kFullSpeed);
    disc_.reset();
    if (fd_ >= 0) ::close(fd_);
  }

  std::string path() const override { return path_; }
  std::string vendor() override { return hardware().vendor; }
  std::string model() override { return hardware().model; }

  DriveStatus status() override {
    int status = ::ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    if (status < 0 && reopen()) status = ::ioctl(fd_, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    if (status < 0) return DriveStatus::gone;
    switch (status) {
      case CDS_DISC_OK:
        return DriveStatus::discOk;
      case CDS_DRIVE_NOT_READY:
        return DriveStatus::notReady;
      case CDS_TRAY_OPEN:
        return DriveStatus::trayOpen;
      case CDS_NO_DISC:
        return DriveStatus::noDisc;
      default: {
        // The drive cannot tell (CDS_NO_INFO): a TOC header that reads means a disc is in.
        cdrom_tochdr header{};
        return ::ioctl(fd_, CDROMREADTOCHDR, &header) == 0 ? DriveStatus::discOk : DriveStatus::noDisc;
      }
    }
  }

  bool mediaChanged() override { return ::ioctl(fd_, CDROM_MEDIA_CHANGED, CDSL_CURRENT) == 1; }

  std::optional<LoadedDisc> loadDisc() override {
    disc_.reset();
    installCdioLogHandler();
    disc_.reset(cdio_open(path_.c_str(), DRIVER_LINUX));
    if (!disc_) return std::nullopt;
    std::optional<LoadedDisc> disc = readDisc(disc_.get());
    if (!disc) disc_.reset();
    return disc;
  }

  void unloadDisc() override { disc_.reset(); }

  bool readAudio(int32_t lba, int count, int16_t* out) override {
    return readAudioSectors(disc_.get(), lba, count, out);
  }

  bool setSpeed(int speed) override {
    // The kernel's own ioctl (through libcdio), which also works where the drive is opened read-only.
    if (!disc_) return false;
    speedSet_ = true;
    return cdio_set_speed(disc_.get(), speed) == DRIVER_OP_SUCCESS;
  }

  bool openTray() override {
    // The kernel refuses to eject while anyone else has the device open, libcdio's handle included;
    // the disc is going anyway. (Never cdio_eject_media: it also destroys the handle.)
    disc_.reset();
    return ::ioctl(fd_, CDROMEJECT, 0) == 0;
  }

  bool closeTray() override {
    // Returns when the tray has closed; the drive then spins the disc up on its own.
    return ::ioctl(fd_, CDROMCLOSETRAY, 0) == 0;
  }

 private:
  struct Hardware {
    bool read = false;
    std::string vendor, model;
  };

  /// After an error the device may have gone and come back (a USB drive plugged in again).
  bool reopen() {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    disc_.reset();
    ::close(fd_);
    fd_ = fd;
    return true;
  }

  const Hardware& hardware() {
    if (hardware_.read) return hardware_;
    hardware_.read = true;
    installCdioLogHandler();
    // The drive's inquiry data needs no disc; a handle of its own, closed again at once.
    CdioPtr cdio(disc_ ? nullptr : cdio_open(path_.c_str(), DRIVER_LINUX));
    CdIo_t* handle = disc_ ? disc_.get() : cdio.get();
    cdio_hwinfo_t info{};
    if (handle && cdio_get_hwinfo(handle, &info)) {
      hardware_.vendor = trimmed(info.psz_vendor);
      hardware_.model = trimmed(info.psz_model);
    }
    return hardware_;
  }

  // What the kernel takes for "as fast as the drive can".
  static constexpr int kFullSpeed = 0;

  std::string path_;
  int fd_;
  CdioPtr disc_;
  Hardware hardware_;
  bool speedSet_ = false;
};

/// A BIN/CUE image as a drive with its disc always in and no tray.
class BinCueDrive final : public DriveDevice {
 public:
  explicit BinCueDrive(std::string path) : path_(std::move(path)) {}

  std::string path() const override { return path_; }
  DriveStatus status() override { return DriveStatus::discOk; }
  bool mediaChanged() override { return false; }

  std::optional<LoadedDisc> loadDisc() override {
    handle_.reset();
    installCdioLogHandler();
    handle_.reset(cdio_open(path_.c_str(), DRIVER_BINCUE));
    if (!handle_) return std::nullopt;
    std::optional<LoadedDisc> disc = readDisc(handle_.get());
    if (!disc) handle_.reset();
    return disc;
  }

  void unloadDisc() override { handle_.reset(); }

  bool readAudio(int32_t lba, int count, int16_t* out) override {
    return readAudioSectors(handle_.get(), lba, count, out);
  }

  // An image has no spindle and no tray. cdio_eject_media on an image handle frees it twice, so
  // the tray calls never reach libcdio.
  bool setSpeed(int) override { return false; }
  bool openTray() override { return false; }
  bool closeTray() override { return false; }

 private:
  std::string path_;
  CdioPtr handle_;
};

}  // namespace

std::unique_ptr<DriveDevice> openCdDrive(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    if (code == EACCES || code == EPERM) {
      error = permissionMessage(path, deviceGroupName(path));
    } else {
      error = path + ": the CD drive cannot be opened (" + std::strerror(code) + ").";
    }
    return nullptr;
  }
  if (::ioctl(fd, CDROM_GET_CAPABILITY, 0) < 0) {
    ::close(fd);
    error = path + ": this is not a CD drive.";
    return nullptr;
  }
  return std::make_unique<KernelCdDrive>(path, fd);
}

std::unique_ptr<DriveDevice> openBinCueDrive(const std::string& cuePath, std::string& error) {
  auto drive = std::make_unique<BinCueDrive>(cuePath);
  // Opened once here so that a broken image is refused now rather than read as an empty drive.
  if (!drive->loadDisc()) {
    error = cuePath + ": libcdio cannot read this image.";
    return nullptr;
  }
  drive->unloadDisc();
  return drive;
}

std::string permissionMessage(const std::string& path, const std::string& group) {
  std::string text = "You may not use the CD drive " + path + ".";
  if (group.empty() || group == "root") {
    text += " Ask the administrator for read access to it.";
  } else {
    text += " Join the group \"" + group + "\" (sudo adduser $USER " + group + ") and log in again.";
  }
  return text;
}

std::string deviceGroupName(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  std::vector<char> buffer(1024);
  group entry{};
  group* found = nullptr;
  while (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  return found ? found->gr_name : std::string();
}

void trimSessionGap(DiscToc& toc, int32_t lastSessionLba) {
  if (lastSessionLba <= 0) return;
  for (size_t i = 1; i < toc.tracks.size(); ++i) {
    TocTrack& before = toc.tracks[i - 1];
    const TocTrack& data = toc.tracks[i];
    if (data.audio || data.startLba != lastSessionLba || !before.audio) continue;
    if (before.lengthSectors > kSessionGapSectors) before.lengthSectors -= kSessionGapSectors;
  }
}

}  // namespace korbix
