#include "recording/track_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "cdtime/cd_time.h"
#include "cdtime/positions.h"

namespace korbix {

namespace {

std::string clockText(SampleFrames frames) {
  const int64_t ms = msOfSamples(frames);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return text;
}

std::string msfText(CdFrames at) {
  const int64_t cdFrames = at.count();
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(cdFrames / (60 * 75)),
                static_cast<long long>(cdFrames / 75 % 60), static_cast<long long>(cdFrames % 75));
  return text;
}

/// A name as a quoted cue sheet text: a quote inside would end it, and a line end would break it.
std::string quoted(std::string text) {
  for (char& c : text)
    if (c == '"')
      c = '\'';
    else if (c == '\n' || c == '\r')
      c = ' ';
  return '"' + text + '"';
}

bool writeAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

/// Writes `text` beside `path`, then renames it over `path`: a reader, or the file left by a
/// killed program, has the old text or the new one, never a part. No fsync: it would hold up the
/// window's thread, which writes these while a set plays, behind the disk's queue of recorded audio.
bool replaceText(const std::string& path, const std::string& text, std::string& error) {
  const std::string aside = path + ".part";
  const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool ok = fd >= 0 && writeAll(fd, text);
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(aside.c_str(), path.c_str()) == 0;
  if (ok) return true;
  std::remove(aside.c_str());
  error = "Cannot write " + path;
  return false;
}

}  // namespace

std::string trackListPath(const std::string& audioPath) {
  return std::filesystem::path(audioPath).replace_extension(".txt").string();
}

std::string cueSheetPath(const std::string& audioPath) {
  return std::filesystem::path(audioPath).replace_extension(".cue").string();
}

std::string trackListText(const std::vector<PlayedEntry>& entries, SampleFrames originFrame) {
  std::string text;
  for (const PlayedEntry& e : entries) {
    if (e.engineFrame < originFrame) continue;
    text += clockText(e.engineFrame - originFrame) + '\t' + e.diskName + '\t' + e.trackName + '\n';
  }
  return text;
}

std::string cueSheetText(const std::vector<PlayedEntry>& entries, SampleFrames originFrame,
                         const std::string& audioFileName) {
  std::string text = "FILE " + quoted(audioFileName) + " WAVE\n";
  int number = 0;
  for (const PlayedEntry& e : entries) {
    if (e.engineFrame < originFrame) continue;
    const CdFrames at = cdFramesOf(e.engineFrame - originFrame);
    char head[32];
    std::snprintf(head, sizeof head, "  TRACK %02d AUDIO\n", ++number);
    text += head;
    text += "    TITLE " + quoted(e.trackName) + '\n';
    text += "    PERFORMER " + quoted(e.diskName) + '\n';
    if (number == 1 && at > CdFrames(0)) text += "    INDEX 00 00:00:00\n";
    text += "    INDEX 01 " + msfText(at) + '\n';
  }
  if (number == 0) text += "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  return text;
}

bool writeTrackListAndCue(const std::string& audioPath, const std::vector<PlayedEntry>& entries,
                          SampleFrames originFrame, std::string& error) {
  const std::string name = std::filesystem::path(audioPath).filename().string();
  return replaceText(trackListPath(audioPath), trackListText(entries, originFrame), error) &&
         replaceText(cueSheetPath(audioPath), cueSheetText(entries, originFrame, name), error);
}

}  // namespace korbix
