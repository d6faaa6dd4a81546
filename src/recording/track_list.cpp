#include "recording/track_list.h"

#include <cstdio>
#include <filesystem>

#include "cdtime/cd_time.h"
#include "cdtime/positions.h"
#include "recording/replaced_file.h"

namespace korbix {

namespace {

/// The entry's first sample rarely starts on a millisecond: the listed time is the next one, so a
/// player sought to it never plays the end of the entry before.
std::string clockText(SampleFrames frames) {
  const int64_t ms = msAtOrAfterSample(frames);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return text;
}

bool isControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

/// A name as a quoted cue sheet text: a quote inside would end it (the format has no escape for
/// it), and a control character (a line end above all) has no place in a line of the sheet.
std::string quoted(std::string text) {
  for (char& c : text)
    if (c == '"')
      c = '\'';
    else if (isControl(c))
      c = ' ';
  return '"' + text + '"';
}

/// A name as a field of the track list: a tab would start another column and a line end another
/// entry, so every control character becomes a space.
std::string field(std::string text) {
  for (char& c : text)
    if (isControl(c)) c = ' ';
  return text;
}

}  // namespace

std::string msfText(CdFrames at) {
  const int64_t cdFrames = at.count();
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(cdFrames / (60 * 75)),
                static_cast<long long>(cdFrames / 75 % 60), static_cast<long long>(cdFrames % 75));
  return text;
}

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
    text +=
        clockText(e.engineFrame - originFrame) + '\t' + field(e.diskName) + '\t' + field(e.trackName) + '\n';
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

bool writeTrackList(const std::string& audioPath, const std::vector<PlayedEntry>& entries,
                    SampleFrames originFrame, std::string& error) {
  return replaceText(trackListPath(audioPath), trackListText(entries, originFrame), error);
}

bool writeTrackListAndCue(const std::string& audioPath, const std::vector<PlayedEntry>& entries,
                          SampleFrames originFrame, std::string& error) {
  const std::string name = std::filesystem::path(audioPath).filename().string();
  return writeTrackList(audioPath, entries, originFrame, error) &&
         replaceText(cueSheetPath(audioPath), cueSheetText(entries, originFrame, name), error);
}

}  // namespace korbix
