#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cdtime/positions.h"
#include "discs/disc_source.h"
#include "drives/cd_device.h"

namespace korbix {

class AudioEngine;
class Clock;
struct TempoPlan;

/// A CD drive made of software: a tray that holds a DiscSource (a disc image, or the disc of a
/// physical drive read digitally), played through one voice of the audio engine. Its positions are
/// what the engine has rendered, to the sample, so what the program shows is what is heard.
///
/// - Tray: open, the drive has no media; closed, it plays the disc that was put on the tray. With no
///   disc (open, or closed and empty) it reports not ready (524), as a drive without media does.
/// - Mode: playing 526; stopped or paused 525 (a paused CD drive reports itself stopped). Stop and
///   pause both keep the position, so a play without "from" resumes there.
/// - Play from/to: 0 means not given (from the current position, to the end of the disc's audio).
///   It stops at "to" (exclusive) and plays on into the following tracks when no "to" is given.
/// - Seek: stops, positions and fills the engine's buffer before it returns, so a play from the
///   sought position starts with that very sample.
///
/// Until open() is called every request fails, as for a device that was never opened.
/// User-interface thread only.
class SoftwareDrive final : public CdDevice {
 public:
  /// A disc swapped while the tray stays closed (insertDisc on a loaded drive) reads as "no media"
  /// for this long, as a real drive spins the new disc up. The decks notice a disc change only by
  /// seeing the drive empty on a refresh, which comes once a second.
  static constexpr int64_t kDiscChangeMs = 1500;

  /// `voice` is the engine voice (0 or 1) this drive plays on; `clock` times the disc change.
  /// The engine and the clock must outlive the drive.
  SoftwareDrive(AudioEngine& engine, int voice, std::string name, const Clock& clock);
  ~SoftwareDrive() override;

  std::string name() const override { return name_; }
  bool open() override;
  std::optional<uint32_t> mode() override;
  std::optional<bool> mediaPresent() override;
  std::optional<std::string> mediaIdentity() override;
  std::string discTitle() override { return disc_ ? disc_->title() : std::string(); }
  std::vector<std::string> discTrackTitles() override {
    return disc_ ? disc_->trackTitles() : std::vector<std::string>();
  }
  std::optional<DiscToc> tableOfContents() override {
    return disc_ ? std::optional<DiscToc>(disc_->toc()) : std::nullopt;
  }
  std::optional<int32_t> numberOfTracks() override;
  std::optional<uint32_t> currentTrack() override;
  /// Track 0 is the current track.
  std::optional<uint32_t> trackLength(uint32_t track) override;
  std::optional<uint32_t> position() override;
  /// The sector of the disc being heard now (absolute, from LBA 0); none without a disc.
  std::optional<int64_t> sectorHeard() const;
  bool play(uint32_t from, uint32_t to) override;
  bool stop() override;
  bool pause() override;
  bool resume() override;
  bool seek(uint32_t to) override;
  bool setDoor(bool close) override;
  /// The tempo the drive plays at, as a ratio of the disc's own speed, and its key lock: the
  /// engine's (AudioEngine::setTempo, setKeyLock, tempo).
  void setTempo(double ratio);
  double tempo() const;
  bool tempoFollowsPlan() const;
  void setKeyLock(bool on);
  bool keyLock() const;
  /// Works with a partner that plays on the same engine.
  bool armPlay(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at) override;
  bool armPlayAfterEnd(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at, uint32_t track,
                       const Envelope* envelope, std::optional<uint32_t> volumeWord) override;
  bool armWaitsForEnd() override;
  void disarm() override;
  std::optional<int32_t> armedStartLateness() override;
  /// Whether an arm on `partner` can work: both hold a disc and play on the same engine.
  bool canArmWith(const SoftwareDrive& partner) const;
  /// True while the last arm stands or has started the drive, and nothing has been asked of it since.
  bool armHolds() const;
  SoftwareDrive* softwareDrive() override { return this; }
  /// While a disc swapped with the tray closed spins up: the clock's time at which it is ready.
  std::optional<int64_t> discReadyAtMs() const;
  bool followEnvelope(uint32_t track, const Envelope* envelope) override;
  void followToItsEnd() override;
  bool setStartTiming(const std::optional<StartTiming>& timing) override;

  /// Loads a disc, as the user does who opens the tray, puts the disc on it and closes it: the tray
  /// ends closed, the drive stopped at the start of the first track. A drive that held a disc with
  /// its tray closed reports no media for kDiscChangeMs.
  void insertDisc(std::unique_ptr<DiscSource> disc);
  /// Takes the disc off the tray (the tray stays as it is) and gives it back.
  std::unique_ptr<DiscSource> ejectDisc();
  /// The disc on the tray, open or closed; nullptr when there is none.
  const DiscSource* disc() const { return disc_.get(); }
  bool doorClosed() const { return doorClosed_; }

 private:
  bool hasMedia() const;
  void attach(DiscSource* disc);
  void cueStart();
  std::optional<int64_t> sectorOf(uint32_t tmsf) const;
  /// The engine frames a play from `from` to `to` covers, as play() reads them; none when refused.
  std::optional<std::pair<SampleFrames, SampleFrames>> playFrames(uint32_t from, uint32_t to) const;
  uint32_t tmsfOf(int64_t sector) const;
  uint32_t tmsfIn(int trackIndex, int64_t sector) const;
  int trackIndexOf(int64_t sector) const;
  std::optional<SampleFrames> trackStartFrame(uint32_t track) const;
  SampleFrames endFrame() const;
  /// The timing of a start from `from`, when one was given for it.
  const StartTiming* timingOf(uint32_t from) const;
  /// The tempo of a start from `from`: its timing's, on the disc; none without a timing (the voice
  /// keeps the tempo it has).
  std::optional<TempoPlan> tempoOf(uint32_t from) const;
  /// The first engine frame of a start from `from`, whose sector is `sector`: that sector's first
  /// sample, or the one its timing gives.
  SampleFrames startFrameOf(uint32_t from, int64_t sector) const;

  AudioEngine& engine_;
  const int voice_;
  const std::string name_;
  const Clock& clock_;
  bool opened_ = false;
  bool doorClosed_ = true;
  std::unique_ptr<DiscSource> disc_;
  int64_t endSector_ = 0;  // end of the last audio track: where "to the end of the disc" stops
  int64_t changingUntilMs_ = 0;
  std::optional<StartTiming> timing_;
};

}  // namespace korbix
