/*
 * Turns paths into disc images and prints one line for each audio track it can analyse, as text or
 * as JSON. analyseImages first expands the paths through imagesAt, so that Progress knows the
 * total, and then opens one image at a time. A track's analysis comes from the cache or is
 * computed and stored there, and jsonLine or textLine formats it. Results, progress and error
 * messages are written separately, so the results can be piped on their own.
 */
#include "shell/analyse_run.h"

#include <QFileInfo>
#include <cmath>
#include <optional>
#include <vector>

#include "beats/beat_text.h"
#include "cdtime/cd_time.h"
#include "device/time_values.h"
#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "discs/disc_shelf.h"
#include "waveform/waveform_analysis.h"
#include "waveform/waveform_cache.h"

namespace korbix {

namespace {

double secondsOf(SampleFrames at) {
  return double(at.count()) / kCdSampleRate;
}

/// A text as a JSON string, quotes and all.
std::string jsonText(const std::string& text) {
  std::string out = "\"";
  // Bytes from 0x80 up pass through unchanged, so the text has to be UTF-8 already. The casts to
  // uint8_t below matter where char is signed: without them such a byte would be negative, count
  // as less than 0x20 and be escaped.
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (uint8_t(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(uint8_t(c)));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

/// A number for JSON, or null where there is none (a silent track's loudness).
std::string jsonNumber(std::optional<double> value, int decimals) {
  // JSON cannot express infinity or NaN; printf would write them as inf or nan, and a parser would
  // reject the line.
  if (!value || !std::isfinite(*value)) return "null";
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

std::string jsonLine(const std::string& image, const std::string& diskId, const TocTrack& track,
                     const TrackWaveform& analysis) {
  const TrackBeats& b = analysis.beats;
  // These stay empty for a track without a beat, and jsonNumber then writes null, so the keys are
  // present on every line.
  std::optional<double> bpm, firstBeat, firstDownbeat;
  if (b.hasBeat()) {
    bpm = b.bpm;
    firstBeat = secondsOf(b.beats.front());
    if (const std::optional<SampleFrames> down = b.firstDownbeatAt()) firstDownbeat = secondsOf(*down);
  }
  // The same length reads 205.53 here and 03:25'40 in the text line: 205 seconds and 40 of a CD's
  // 75 frames a second.
  std::string line = "{\"image\": " + jsonText(image) + ", \"disc\": " + jsonText(diskId) +
                     ", \"track\": " + std::to_string(track.number) +
                     ", \"length\": " + jsonNumber(double(track.lengthSectors) / kFramesPerSecond, 2) +
                     ", \"bpm\": " + jsonNumber(bpm, 2) + ", \"tempo_varies\": " + (b.tempoVaries ? "true" : "false");
  // This key appears only when the tempo varies. It holds pairs of seconds and BPM, such as
  // [[0.000, 120.00], [60.500, 124.00]].
  if (b.tempoVaries) {
    line += ", \"tempo_curve\": [";
    bool first = true;
    for (const TempoPoint& p : b.tempoCurve()) {
      line += (first ? "[" : ", [") + jsonNumber(secondsOf(p.at), 3) + ", " + jsonNumber(p.bpm, 2) + "]";
      first = false;
    }
    line += "]";
  }
  line += ", \"first_beat\": " + jsonNumber(firstBeat, 3) + ", \"first_downbeat\": " + jsonNumber(firstDownbeat, 3);
  if (b.key) {
    line += ", \"key\": " + jsonText(b.key->name()) + ", \"camelot\": " + jsonText(b.key->camelot()) +
            ", \"open_key\": " + jsonText(b.key->openKey());
  } else {
    line += ", \"key\": null, \"camelot\": null, \"open_key\": null";
  }
  return line + ", \"loudness\": " + jsonNumber(analysis.loudness, 1) + "}";
}

/// "01  03:25'40  124.00 BPM  first beat 0.012 s  first downbeat 1.947 s  A minor 8A  -9.3 LUFS"
std::string textLine(const TocTrack& track, const TrackWaveform& analysis) {
  const TrackBeats& b = analysis.beats;
  char head[32];
  std::snprintf(head, sizeof head, "%02d  %s", track.number,
                qPrintable(msfToText(framesToMSF(track.lengthSectors))));
  std::string line = head;
  if (b.hasBeat()) {
    char beat[128];
    const std::optional<SampleFrames> down = b.firstDownbeatAt();
    std::snprintf(beat, sizeof beat, "  %s BPM  first beat %.3f s  first downbeat %.3f s", tempoText(b).c_str(),
                  secondsOf(b.beats.front()), down ? secondsOf(*down) : 0.0);
    line += beat;
  } else {
    line += "  no steady beat";
  }
  line += b.key ? "  " + b.key->name() + " " + b.key->camelot() : std::string("  no key");
  char loudness[32];
  if (analysis.hasLoudness()) {
    std::snprintf(loudness, sizeof loudness, "  %.1f LUFS", analysis.loudness);
  } else {
    std::snprintf(loudness, sizeof loudness, "  silent");
  }
  return line + loudness;
}

/// The images to analyse for a path: the images on it when it is a shelf folder (those it could not
/// open go to `problems`), else the path itself.
std::vector<std::string> imagesAt(const std::string& path, std::vector<std::string>& problems) {
  if (QFileInfo(QString::fromStdString(path)).isDir()) {
    const DiscShelf shelf(path);
    // A folder that yields neither images nor problems is not a shelf but may be a folder of audio
    // files, so it falls through and is opened as one image. With problems alone the list returned
    // is empty, and the exit code becomes 1.
    if (!shelf.images().empty() || !shelf.problems().empty()) {
      std::vector<std::string> images;
      for (const auto& [identity, image] : shelf.images()) images.push_back(image);
      problems.insert(problems.end(), shelf.problems().begin(), shelf.problems().end());
      return images;
    }
  }
  return {path};
}

// Rewrites a single terminal line in place. The carriage return goes back to its start and the
// escape sequence erases to its end, so a shorter text leaves nothing of a longer one behind. No
// line feed is written, hence the explicit flush.
class Progress {
 public:
  Progress(std::FILE* to, size_t images) : to_(to), images_(images) {}
  void show(size_t image, const std::string& name, int track, int tracks, int percent) {
    if (to_ == nullptr) return;
    std::fprintf(to_, "\r\x1b[K[%zu/%zu] %s: track %d of %d, %d %%", image + 1, images_,
                 QFileInfo(QString::fromStdString(name)).fileName().toLocal8Bit().constData(), track, tracks,
                 percent);
    std::fflush(to_);
    shown_ = true;
  }
  /// Takes the line away, so that what is printed next stands alone.
  void clear() {
    // A run served wholly from the cache has shown nothing, so no control codes reach the stream.
    if (to_ == nullptr || !shown_) return;
    std::fprintf(to_, "\r\x1b[K");
    std::fflush(to_);
    shown_ = false;
  }

 private:
  std::FILE* to_;
  size_t images_;
  bool shown_ = false;
};

}  // namespace

int analyseImages(const QStringList& paths, bool json, const WaveformCache& cache, std::FILE* out,
                  std::FILE* progress) {
  std::vector<std::string> images, problems;
  for (const QString& path : paths)
    for (std::string& image : imagesAt(path.toStdString(), problems)) images.push_back(std::move(image));
  for (const std::string& problem : problems) std::fprintf(stderr, "korbix: %s\n", problem.c_str());
  // Problems found while expanding the paths decide the exit code but do not end the run; the
  // images that were found are still analysed.
  int exitCode = problems.empty() ? 0 : 1;
  Progress line(progress, images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    std::string error;
    const std::unique_ptr<DiscSource> disc = openDiscImage(images[i], error);
    if (!disc) {
      line.clear();
      std::fprintf(stderr, "korbix: %s\n", error.c_str());
      exitCode = 1;
      continue;
    }
    const DiscToc& toc = disc->toc();
    const std::string diskId = discIdentityText(discIdentityNumber(toc));
    if (!json) std::fprintf(out, "%s  %s\n", images[i].c_str(), diskId.c_str());
    for (const TocTrack& track : toc.tracks) {
      if (!track.audio) continue;
      std::optional<TrackWaveform> analysis = cache.load(toc, track);
      if (!analysis) {
        // Data tracks are included, so the total goes with the disc's own track numbers.
        const int tracks = int(toc.tracks.size());
        analysis = analyseTrack(*disc, track, {},
                                [&](int percent) { line.show(i, images[i], track.number, tracks, percent); });
        if (analysis) cache.store(toc, track, *analysis);
      }
      line.clear();
      if (!analysis) continue;
      const std::string text = json ? jsonLine(images[i], diskId, track, *analysis) : "  " + textLine(track, *analysis);
      std::fprintf(out, "%s\n", text.c_str());
      // A reader on a pipe gets each result when it is ready, not when a buffer fills.
      std::fflush(out);
    }
  }
  line.clear();
  return exitCode;
}

}  // namespace korbix
