#pragma once

#include <functional>
#include <memory>
#include <string>

#include "discs/disc_source.h"
#include "drives/cd_device.h"
#include "drives/software_drive.h"
#include "drives/unread_sectors.h"

namespace korbix {

class AudioEngine;
class Clock;

/// A drive for disc images: a SoftwareDrive whose tray the user fills with image files. Opening the
/// tray takes the disc out; closing an empty tray asks for an image (`setAskForDisc`), as putting a
/// disc on the tray would.
/// User-interface thread only.
class VirtualDrive final : public CdDevice {
 public:
  /// Asked when an empty tray closes: the disc to put in, or nullptr (the tray closes empty).
  using AskForDisc = std::function<std::unique_ptr<DiscSource>()>;

  VirtualDrive(AudioEngine& engine, int voice, std::string name, const Clock& clock);

  void setAskForDisc(AskForDisc ask) { askForDisc_ = std::move(ask); }
  /// Opens the image at `path` and puts it in the drive (tray closed). False with the reason in
  /// `error` when the image cannot be used; the drive is then left as it was.
  bool loadImage(const std::string& path, std::string& error);
  void insertDisc(std::unique_ptr<DiscSource> disc);
  const DiscSource* disc() const { return drive_.disc(); }
  /// Any thread. Sectors of this drive's discs that could not be read so far (they played as
  /// silence): an image cut short or on a medium that went away while it played.
  uint64_t readErrors() const { return unread_.count(); }
  /// Any thread. Where those sectors were.
  const UnreadSectors& unreadSectors() const { return unread_; }

  std::string name() const override { return drive_.name(); }
  bool open() override { return drive_.open(); }
  std::optional<uint32_t> mode() override { return drive_.mode(); }
  std::optional<bool> mediaPresent() override { return drive_.mediaPresent(); }
  std::optional<std::string> mediaIdentity() override { return drive_.mediaIdentity(); }
  std::string discTitle() override { return drive_.discTitle(); }
  std::vector<std::string> discTrackTitles() override { return drive_.discTrackTitles(); }
  std::optional<DiscToc> tableOfContents() override { return drive_.tableOfContents(); }
  std::optional<int32_t> numberOfTracks() override { return drive_.numberOfTracks(); }
  std::optional<uint32_t> currentTrack() override { return drive_.currentTrack(); }
  std::optional<uint32_t> trackLength(uint32_t track) override { return drive_.trackLength(track); }
  std::optional<uint32_t> position() override { return drive_.position(); }
  bool play(uint32_t from, uint32_t to) override { return drive_.play(from, to); }
  bool stop() override { return drive_.stop(); }
  bool pause() override { return drive_.pause(); }
  bool resume() override { return drive_.resume(); }
  bool seek(uint32_t to) override { return drive_.seek(to); }
  bool armPlay(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at) override {
    return drive_.armPlay(from, to, partner, at);
  }
  bool armPlayAfterEnd(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at, uint32_t track,
                       const Envelope* envelope, std::optional<uint32_t> volumeWord) override {
    return drive_.armPlayAfterEnd(from, to, partner, at, track, envelope, volumeWord);
  }
  bool armWaitsForEnd() override { return drive_.armWaitsForEnd(); }
  void disarm() override { drive_.disarm(); }
  std::optional<int32_t> armedStartLateness() override { return drive_.armedStartLateness(); }
  SoftwareDrive* softwareDrive() override { return &drive_; }
  bool followEnvelope(uint32_t track, const Envelope* envelope) override {
    return drive_.followEnvelope(track, envelope);
  }
  void followToItsEnd() override { drive_.followToItsEnd(); }
  bool setStartTiming(const std::optional<StartTiming>& timing) override {
    return drive_.setStartTiming(timing);
  }
  bool setDoor(bool close) override;

 private:
  UnreadSectors unread_;  // before drive_: its discs count into it
  SoftwareDrive drive_;
  AskForDisc askForDisc_;
};

}  // namespace korbix
