#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recording/played_log.h"
#include "recording/recorder.h"

namespace korbix {

class AudioEngine;

/// One recording of the running program into a file, from start() to stop(): the recorder, the
/// file's type by its extension, and beside the file its track list and cue sheet, kept up to date
/// as entries start (update()), so that a recording cut off by a crash has them too. They list the
/// entry the listener heard when the recording began at the file's start, then every entry heard
/// since at its first sample in the file. Control thread only.
class LiveRecording {
 public:
  /// Opens the file a recording writes into; null, with `error` saying why, when it cannot.
  using SinkMaker = std::function<std::unique_ptr<RecordingSink>(
      const std::string& path, const SoundFileFormat& format, std::string& error)>;
  /// `log` (may be null: no track list) must outlive this. Without `makeSink`, a sound file.
  LiveRecording(AudioEngine& engine, const PlayedLog* log, SinkMaker makeSink = {});
  /// Stops a recording that runs.
  ~LiveRecording();
  LiveRecording(const LiveRecording&) = delete;
  LiveRecording& operator=(const LiveRecording&) = delete;

  /// Starts recording into `path` (its folder created when missing); false with error() saying
  /// why: an unknown type, a file that cannot be made, a recording already running. The log must
  /// have been polled just before, so that it knows every entry heard until now.
  bool start(const std::string& path);
  /// Writes the track list and the cue sheet beside the file when they have changed since they
  /// were last written (an entry has started, or the recording has just begun): cheap when they
  /// have not. A failed write is tried again at the next call; stop() reports it.
  void update();
  /// Finishes the file and writes its track list and cue sheet, of what the file holds, beside it;
  /// false with error() when any of it failed. Nothing happens when nothing records.
  bool stop();

  bool recording() const { return recorder_.recording(); }
  const std::string& path() const { return path_; }
  /// Seconds recorded so far: while it runs, the time the engine has played since the file's first
  /// sample (what the file holds once the disk has caught up); after stop(), what the file holds.
  double seconds() const;
  /// The file's size on the disk now, in bytes (0 when it cannot be told).
  int64_t fileBytes() const;
  /// Render passes left out of the file because the disk was too slow.
  uint64_t dropouts() const { return recorder_.dropouts(); }
  /// The disk's fault that stopped the writing of a recording that still runs (see
  /// Recorder::writingFailed()); empty while all is well.
  std::string writeFailure() const { return recorder_.writeFailure(); }
  void waitUntilWritingFails() const { recorder_.waitUntilWritingFails(); }
  const std::string& error() const { return error_; }

 private:
  // The entries the lists name, up to the file's first `fileFrames` (all while that is unknown).
  std::vector<PlayedEntry> listedEntries(SampleFrames origin, std::optional<SampleFrames> fileFrames) const;
  bool writeLists(SampleFrames origin, std::optional<SampleFrames> fileFrames, std::string& error);

  const AudioEngine& engine_;
  const PlayedLog* log_;
  const SinkMaker makeSink_;
  Recorder recorder_;
  std::string path_;
  // What the log knew when the recording began: the entry heard then, and how many it had placed
  // (every later one was heard after the start).
  std::optional<PlayedEntry> soundingAtStart_;
  size_t placedAtStart_ = 0;
  std::optional<std::vector<PlayedEntry>> written_;  // what the lists beside the file say
  std::string error_;
};

/// A new file name for a recording in `folder`, from the local time: "korbix-mix-YYYY-MM-DD_HH-MM-SS.flac".
std::string timestampedRecordingPath(const std::string& folder);

}  // namespace korbix
