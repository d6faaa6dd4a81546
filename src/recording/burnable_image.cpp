#include "recording/burnable_image.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "recording/replaced_file.h"
#include "recording/track_list.h"

namespace korbix {

namespace {

const std::string kVariousArtists = "Various Artists";

/// A UTF-8 text in ISO 8859-1: a character beyond it, or a broken sequence, becomes "?".
std::string latin1Of(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    bool whole = length != 0 && i + length <= utf8.size();
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3Fu);
    }
    if (!whole) {
      out += '?';
      ++i;
      continue;
    }
    out += code <= 0xFF ? static_cast<char>(code) : '?';
    i += length;
  }
  return out;
}

/// A text as a quoted string of the table of contents, in plain ASCII: every other byte, the quote
/// and the backslash as octal escapes. cdrdao's reader loses its way on a string that ends in an
/// escaped backslash ("\\"), but reads the octal one; a control character (a line end) becomes a
/// blank, as CD-Text has no use for it.
std::string tocString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : latin1Of(utf8)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else if (byte > 0x7F || c == '"' || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

/// A name for a comment: on one line.
std::string oneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

struct Start {
  CdFrames sector;
  SampleFrames lead;
  const PlayedEntry* entry;
};

/// Where each entry of the file starts, in order.
std::vector<Start> entryStarts(const std::vector<PlayedEntry>& entries, SampleFrames originFrame,
                               SampleFrames audioFrames) {
  std::vector<Start> starts;
  for (const PlayedEntry& e : entries) {
    if (e.engineFrame < originFrame || e.engineFrame - originFrame >= audioFrames) continue;
    const SampleFrames at = e.engineFrame - originFrame;
    const CdFrames sector = cdFramesOf(at);
    starts.push_back({sector, at - samplesOf(sector), &e});
  }
  return starts;
}

/// Which starts keep a track: the first always (it begins the disc), a later one only at least
/// the shortest track after the one before it and before the end. Decided from the end, so that of
/// two entries too close together the later keeps its track; past the most tracks the rest join
/// the last.
std::vector<bool> keptStarts(const std::vector<Start>& starts, CdFrames end) {
  std::vector<bool> kept(starts.size(), false);
  if (starts.empty()) return kept;
  CdFrames next = end;
  for (size_t i = starts.size() - 1; i > 0; --i) {
    if (framesBetween(next, starts[i].sector) < kShortestTrack || starts[i].sector < kShortestTrack) continue;
    kept[i] = true;
    next = starts[i].sector;
  }
  kept[0] = true;
  int tracks = 0;
  for (size_t i = 0; i < kept.size(); ++i)
    if (kept[i] && ++tracks > kMostTracks) kept[i] = false;
  return kept;
}

std::string commonPerformer(const std::vector<DiscTrack>& tracks) {
  if (tracks.empty() || tracks.front().performer.empty()) return kVariousArtists;
  for (const DiscTrack& t : tracks)
    if (t.performer != tracks.front().performer) return kVariousArtists;
  return tracks.front().performer;
}

std::string cdTextBlock(const std::string& indent, const std::string& title, const std::string& performer) {
  return indent + "LANGUAGE 0 {\n" + indent + "  TITLE " + tocString(title) + "\n" + indent + "  PERFORMER " +
         tocString(performer) + "\n" + indent + "}\n";
}

std::string trackText(const DiscTrack& track, const std::string& audioFileName) {
  std::string text = "TRACK AUDIO\nCD_TEXT {\n" + cdTextBlock("  ", track.title, track.performer) + "}\n";
  text += "FILE " + tocString(audioFileName) + " " + msfText(track.start) + " " + msfText(track.length) + "\n";
  if (track.pregap > CdFrames(0)) text += "START " + msfText(track.pregap) + "\n";
  char lead[96];
  std::snprintf(lead, sizeof lead, "// the entry's first sample: %lld samples (%.1f ms) after the track's start\n",
                static_cast<long long>(track.lead.count()), track.lead.count() * 1000.0 / kCdSampleRate);
  text += lead;
  for (const std::string& joined : track.joined) text += "// also in this track: " + oneLine(joined) + "\n";
  return text;
}

}  // namespace

bool isDiscImagePath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".toc";
}

std::string discAudioPath(const std::string& tocPath) {
  return std::filesystem::path(tocPath).replace_extension(".bin").string();
}

SoundFileFormat discAudioFormat() {
  return {SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG};
}

CdFrames discLength(SampleFrames audioFrames) {
  const int64_t sectors = (audioFrames.count() + kSamplesPerSector - 1) / kSamplesPerSector;
  return std::max(cdFramesCut(sectors), kShortestTrack);
}

std::vector<DiscTrack> discTracks(const std::vector<PlayedEntry>& entries, SampleFrames originFrame,
                                  SampleFrames audioFrames) {
  const CdFrames end = discLength(audioFrames);
  const std::vector<Start> starts = entryStarts(entries, originFrame, audioFrames);
  const std::vector<bool> kept = keptStarts(starts, end);
  std::vector<DiscTrack> tracks;
  for (size_t i = 0; i < starts.size(); ++i) {
    const Start& s = starts[i];
    if (!kept[i]) {
      tracks.back().joined.push_back(s.entry->diskName + " / " + s.entry->trackName + " at " + msfText(s.sector));
      continue;
    }
    DiscTrack track;
    // The first track begins the file: what comes before its entry is its pregap.
    track.start = tracks.empty() ? CdFrames(0) : s.sector;
    track.pregap = framesBetween(s.sector, track.start);
    track.lead = s.lead;
    track.title = s.entry->trackName;
    track.performer = s.entry->diskName;
    tracks.push_back(track);
  }
  if (tracks.empty()) tracks.push_back(DiscTrack{});
  for (size_t i = 0; i < tracks.size(); ++i)
    tracks[i].length = framesBetween(i + 1 < tracks.size() ? tracks[i + 1].start : end, tracks[i].start);
  return tracks;
}

std::string discTocText(const std::vector<DiscTrack>& tracks, const std::string& discTitle,
                        const std::string& audioFileName) {
  // English by its number (9): cdrdao takes the name "EN" too, the cue tools only the number.
  std::string text = "CD_DA\n\nCD_TEXT {\n  LANGUAGE_MAP {\n    0 : 9\n  }\n" +
                     cdTextBlock("  ", discTitle, commonPerformer(tracks)) + "}\n";
  for (const DiscTrack& track : tracks) text += "\n" + trackText(track, audioFileName);
  return text;
}

bool writeDiscImage(const std::string& tocPath, const std::vector<PlayedEntry>& entries, SampleFrames originFrame,
                    SampleFrames audioFrames, const std::string& discTitle, std::string& error) {
  const std::string audioPath = discAudioPath(tocPath);
  // Growing a file fills it with zeros: the silence of the last sector.
  std::error_code failed;
  std::filesystem::resize_file(audioPath, int64_t{discLength(audioFrames).count()} * kBytesPerSector, failed);
  if (failed) {
    error = "Cannot write " + audioPath + ": " + failed.message();
    return false;
  }
  const std::string name = std::filesystem::path(audioPath).filename().string();
  return replaceText(tocPath, discTocText(discTracks(entries, originFrame, audioFrames), discTitle, name), error);
}

}  // namespace korbix
