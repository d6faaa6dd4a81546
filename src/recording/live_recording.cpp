/*
 * Records the engine's output to a sound file and keeps a track list and cue beside it, built from
 * the log of played entries. Starting notes what is sounding and how long the log is, then hands a
 * sink to the recorder. Updates while recording rewrite the lists when their entries have changed,
 * and stopping writes them a last time against the file's final length. Without a log only the
 * sound is recorded.
 */
#include "recording/live_recording.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "outputs/sound_file_format.h"
#include "recording/track_list.h"

namespace korbix {

namespace {

std::unique_ptr<RecordingSink> soundFile(const std::string& path, const SoundFileFormat& format,
                                         std::string& error) {
  auto sink = std::make_unique<SoundFileSink>(path, format);
  if (sink->ok()) return sink;
  error = sink->error();
  return nullptr;
}

}  // namespace

LiveRecording::LiveRecording(AudioEngine& engine, const PlayedLog* log, SinkMaker makeSink)
    : engine_(engine),
      log_(log),
      makeSink_(makeSink ? std::move(makeSink) : SinkMaker(soundFile)),
      recorder_(engine) {}

LiveRecording::~LiveRecording() {
  stop();
}

bool LiveRecording::start(const std::string& path) {
  error_.clear();
  if (recording()) {
    error_ = "A recording is running already: " + path_;
    return false;
  }
  // A path with no usable sound file kind is refused here, before a folder or file is made.
  const std::optional<SoundFileKind> kind = soundFileKindFor(path, kUnknownLength, error_);
  if (!kind) return false;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  std::unique_ptr<RecordingSink> sink = makeSink_(path, kind->format, error_);
  if (!sink) return false;
  path_ = path;
  // Both are noted before the recorder starts, so an entry placed between here and the file's
  // first sample is still found in the log.
  soundingAtStart_ = log_ != nullptr ? log_->sounding() : std::nullopt;
  placedAtStart_ = log_ != nullptr ? log_->entries().size() : 0;
  written_.reset();
  return recorder_.start(std::move(sink));
}

void LiveRecording::update() {
  if (!recording() || log_ == nullptr) return;
  const SampleFrames origin = recorder_.originFrame();
  if (origin < SampleFrames(0)) return;  // the file's first sample is still to come
  // Once the disk has failed the file ends where the writing stopped.
  std::optional<SampleFrames> fileFrames;
  // Until then no length is given, and no entry is cut off for lying past the end.
  if (recorder_.writingFailed()) fileFrames = SampleFrames(recorder_.framesWritten());
  std::string ignored;
  writeLists(origin, fileFrames, ignored);
}

bool LiveRecording::stop() {
  // With nothing running, the result tells whether the last start or stop left an error.
  if (!recording()) return error_.empty();
  const bool recorded = recorder_.stop();
  if (!recorded) error_ = recorder_.error();
  if (log_ == nullptr) return recorded;
  // Even after a fault: the lists then name what the file holds up to it.
  std::string listError;
  const bool listed = writeLists(recorder_.originFrame(), SampleFrames(recorder_.framesWritten()), listError);
  // A recording fault comes before a list fault, which is told only when the sound itself was
  // written well.
  if (recorded && !listed) error_ = listError;
  return recorded && listed;
}

std::vector<PlayedEntry> LiveRecording::listedEntries(SampleFrames origin,
                                                      std::optional<SampleFrames> fileFrames) const {
  std::vector<PlayedEntry> heard;
  if (soundingAtStart_) heard.push_back(*soundingAtStart_);
  const std::vector<PlayedEntry>& placed = log_->entries();
  // The min keeps the range empty, not past the end, should the log now be shorter than at the
  // start.
  heard.insert(heard.end(),
               placed.begin() + static_cast<std::ptrdiff_t>(std::min(placedAtStart_, placed.size())),
               placed.end());
  std::vector<PlayedEntry> listed;
  if (origin < SampleFrames(0)) return listed;  // nothing reached the file
  for (PlayedEntry& e : heard) {
    // Relies on the log's order by engine frame. With origin 1000 and 500 frames in the file, an
    // entry at 1499 stays and one at 1500 ends the list.
    if (fileFrames && e.engineFrame - origin >= *fileFrames) break;  // past the file's end
    if (e.engineFrame <= origin) {
      // Heard when the file began: the last such entry is what the file opens with.
      e.engineFrame = origin;
      // With origin 1000, entries at 400 and 900 both move to 1000, and the second replaces the
      // first.
      if (!listed.empty() && listed.back().engineFrame == origin) listed.pop_back();
    }
    listed.push_back(std::move(e));
  }
  return listed;
}

bool LiveRecording::writeLists(SampleFrames origin, std::optional<SampleFrames> fileFrames,
                               std::string& error) {
  std::vector<PlayedEntry> listed = listedEntries(origin, fileFrames);
  // written_ changes only after a successful write, so a failed one is tried again at the next
  // call.
  if (written_ && *written_ == listed) return true;
  if (!writeTrackListAndCue(path_, listed, origin, error)) return false;
  written_ = std::move(listed);
  return true;
}

double LiveRecording::seconds() const {
  const SampleFrames origin = recorder_.originFrame();
  // Before the first sample and after the stop, the frames written count; in between, the engine's
  // clock since the origin.
  if (!recording() || origin < SampleFrames(0))
    return static_cast<double>(recorder_.framesWritten()) / kSampleRate;
  return static_cast<double>((engine_.renderedFrames() - origin).count()) / kSampleRate;
}

int64_t LiveRecording::fileBytes() const {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path_, error);
  return error ? 0 : static_cast<int64_t>(bytes);
}

std::string timestampedRecordingPath(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "korbix-mix-%Y-%m-%d_%H-%M-%S.flac", &local);
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace korbix
