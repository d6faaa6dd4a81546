#include "recording/live_recording.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "outputs/sound_file_format.h"
#include "recording/played_log.h"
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
  const std::optional<SoundFileKind> kind = soundFileKindFor(path, kUnknownLength, error_);
  if (!kind) return false;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  std::unique_ptr<RecordingSink> sink = makeSink_(path, kind->format, error_);
  if (!sink) return false;
  path_ = path;
  cueType_ = kind->cueType;
  return recorder_.start(std::move(sink));
}

bool LiveRecording::stop() {
  if (!recording()) return error_.empty();
  if (!recorder_.stop()) {
    error_ = recorder_.error();
    return false;
  }
  if (log_ == nullptr) return true;
  const SampleFrames origin = recorder_.originFrame();
  const std::vector<PlayedEntry> played =
      origin < SampleFrames(0) ? std::vector<PlayedEntry>{} : log_->entriesFrom(origin);
  return writeTrackListAndCue(path_, cueType_, played, origin, error_);
}

double LiveRecording::seconds() const {
  const SampleFrames origin = recorder_.originFrame();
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
