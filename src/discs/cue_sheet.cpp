/*
 * Turns the text of a cue sheet into checked structures, then into a disc layout once the file
 * lengths are known. Parser goes line by line, filling the files and tracks of one CueSheet, and
 * ends with checks that need the whole sheet. Layouter relies on what Parser enforced, such as
 * each track having an INDEX 01. It walks the tracks in order, keeping a read position in the
 * joined files apart from the write position on the disc, since silence advances just the latter.
 * Both report problems by throwing DiscImageError with the sheet's name and, where one line is to
 * blame, its number.
 */
#include "discs/cue_sheet.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "discs/disc_image_error.h"

namespace korbix {

namespace {

constexpr int kMaxTrackNumber = 99;
constexpr int kMaxIndexNumber = 99;
// Positions are packed TMSF with the minutes in one byte, so no disc may reach 256 minutes
// (including the lead-in).
constexpr int64_t kMaxDiscFrames = 256LL * kFramesPerMinute - kLeadInSectors;
// A CD+G sector: 2352 bytes of audio followed by 96 bytes of subcode.
constexpr int kCdgSectorBytes = 2448;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

/// "INDEX 01": index numbers the way cue sheets write them.
std::string indexName(int number) {
  return std::string(number < 10 ? "INDEX 0" : "INDEX ") + std::to_string(number);
}

// The cast to unsigned char matters: std::toupper is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

/// Splits off the first blank-separated word.
std::string_view nextWord(std::string_view& rest) {
  // `rest` is left trimmed behind the word, so successive calls walk the line. With nothing left
  // the word comes back empty, which callers test for. Quotes mean nothing here, so quoted text
  // has to be taken apart before calling this.
  rest = trim(rest);
  size_t end = 0;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest = trim(rest.substr(end));
  return word;
}

// Good for one parse() only, since the finished sheet is moved out of it. track_ decides where
// INDEX, gap and title lines go: null before the first TRACK, then the latest track.
class Parser {
 public:
  Parser(std::string_view text, const std::string& sheetName) : text_(text), sheetName_(sheetName) {}

  CueSheet parse() {
    // A byte-order mark is common in sheets written by Windows tools.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    size_t pos = 0;
    while (pos < text_.size()) {
      size_t end = pos;
      while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
      ++line_;
      parseLine(text_.substr(pos, end - pos));
      // CR LF is stepped over as one line end; counted as two, every line number in an error
      // message would be off. A lone CR or LF ends a line as well.
      if (end < text_.size() && text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ++end;
      pos = end + 1;
    }
    // A track is normally closed by the TRACK line after it. The last one has none, so its INDEX
    // 01 is checked here.
    finishTrack();
    if (sheet_.tracks.empty()) throw DiscImageError(sheetName_ + ": the cue sheet has no TRACK");
    checkSectorSizes();
    return std::move(sheet_);
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const { failAt(line_, reason); }
  [[noreturn]] void failAt(int line, const std::string& reason) const {
    throw DiscImageError(sheetName_ + ": line " + std::to_string(line) + ": " + reason);
  }

  void parseLine(std::string_view line) {
    std::string_view rest = line;
    const std::string keyword = upper(nextWord(rest));
    if (keyword.empty()) return;
    if (keyword == "FILE") return parseFile(rest);
    if (keyword == "TRACK") return parseTrack(rest);
    if (keyword == "INDEX") return parseIndex(rest);
    if (keyword == "PREGAP") return parseGap(rest, "PREGAP", &CueTrack::pregap);
    if (keyword == "POSTGAP") return parseGap(rest, "POSTGAP", &CueTrack::postgap);
    // Before the first TRACK these lines describe the disc, afterwards the current track.
    if (keyword == "TITLE") {
      (track_ ? track_->title : sheet_.title) = parseText(rest);
    } else if (keyword == "PERFORMER") {
      (track_ ? track_->performer : sheet_.performer) = parseText(rest);
    }
    // REM, CATALOG, CDTEXTFILE, FLAGS, ISRC, SONGWRITER and whatever else a ripper writes say
    // nothing about where the audio is.
  }

  /// A quoted text (up to its closing quote) or the rest of the line.
  std::string parseText(std::string_view rest) {
    rest = trim(rest);
    if (rest.empty() || rest.front() != '"') return std::string(rest);
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) fail("the quoted text is not closed");
    return std::string(rest.substr(1, close - 1));
  }

  // Leaves track_ alone, so a FILE line in the middle of a track is fine: INDEX 00 can lie in one
  // file and INDEX 01 of the same track in the next.
  void parseFile(std::string_view rest) {
    rest = trim(rest);
    CueFile file;
    file.line = line_;
    std::string_view type;
    if (!rest.empty() && rest.front() == '"') {
      const size_t close = rest.find('"', 1);
      if (close == std::string_view::npos) fail("the quoted file name is not closed");
      file.name = std::string(rest.substr(1, close - 1));
      type = trim(rest.substr(close + 1));
    } else {
      // Unquoted: the type is the last word, everything before it is the name (which may hold
      // blanks); a single word is a name without a type.
      size_t lastBlank = rest.size();
      while (lastBlank > 0 && !isBlank(rest[lastBlank - 1])) --lastBlank;
      if (lastBlank == 0) {
        file.name = std::string(rest);
      } else {
        file.name = std::string(trim(rest.substr(0, lastBlank)));
        // With the line FILE My Disc.wav WAVE, lastBlank stops just before WAVE, giving the name
        // "My Disc.wav" and the type "WAVE".
        type = rest.substr(lastBlank);
      }
    }
    if (file.name.empty()) fail("FILE has no file name");
    file.type = upper(nextWord(type));
    file.kind = kindOf(file);
    sheet_.files.push_back(std::move(file));
  }

  // A stated type wins over the file's extension; the extension counts only when the type is
  // missing. So "disc.bin" without a type is raw little-endian, while "disc.bin" with type WAVE is
  // decoded.
  static CueFileKind kindOf(const CueFile& file) {
    if (file.type == "BINARY") return CueFileKind::LittleEndianPcm;
    if (file.type == "MOTOROLA") return CueFileKind::BigEndianPcm;
    if (file.type.empty()) {
      const size_t dot = file.name.rfind('.');
      const std::string ext = dot == std::string::npos ? std::string() : upper(file.name.substr(dot + 1));
      if (ext == "BIN" || ext == "RAW" || ext == "IMG") return CueFileKind::LittleEndianPcm;
    }
    return CueFileKind::Decoded;
  }

  // Takes plain digits only: signs, blanks and empty words give nullopt. The digit limit, at most
  // 4 among the callers, also keeps `value` far from overflowing. Leading zeros count as digits,
  // so "007" passes with a limit of 3 and gives 7.
  static std::optional<int> parseNumber(std::string_view word, int maxDigits) {
    if (word.empty() || static_cast<int>(word.size()) > maxDigits) return std::nullopt;
    int value = 0;
    for (char c : word) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    return value;
  }

  /// "mm:ss:ff" as sectors.
  int32_t parseTime(std::string_view word, const char* what) {
    // Ends in fail(), which throws, so the optionals below are dereferenced only when they hold a
    // value.
    const auto bad = [&]() {
      fail(std::string(what) + " time \"" + std::string(word) + "\" is not of the form mm:ss:ff");
    };
    const size_t first = word.find(':');
    const size_t second = first == std::string_view::npos ? first : word.find(':', first + 1);
    if (second == std::string_view::npos) bad();
    const auto minutes = parseNumber(word.substr(0, first), 4);
    const auto seconds = parseNumber(word.substr(first + 1, second - first - 1), 2);
    const auto frames = parseNumber(word.substr(second + 1), 2);
    if (!minutes || !seconds || !frames) bad();
    if (*seconds >= kSecondsPerMinute || *frames >= kFramesPerSecond) bad();
    // At 75 frames a second, "01:02:03" is 1 * 4500 + 2 * 75 + 3 = 4653 sectors. Minutes may
    // exceed 99, as they count from the start of a file; even 9999 fits in 32 bits.
    return *minutes * kFramesPerMinute + *seconds * kFramesPerSecond + *frames;
  }

  void parseTrack(std::string_view rest) {
    // Must run while track_ still points at the previous track, before the push_back below, which
    // may reallocate the vector and leave the pointer dangling.
    finishTrack();
    const std::string_view numberWord = nextWord(rest);
    const auto number = parseNumber(numberWord, 3);
    if (!number || *number < 1 || *number > kMaxTrackNumber)
      fail("track number \"" + std::string(numberWord) + "\" is not a number from 1 to 99");
    if (sheet_.files.empty()) fail("TRACK comes before any FILE");
    // The first track may carry any number from 1 to 99, but the rest must count up by one: a
    // sheet that starts at 5 has to go on with 6.
    if (!sheet_.tracks.empty() && *number != sheet_.tracks.back().number + 1)
      fail("track " + std::to_string(*number) + " does not follow track " +
           std::to_string(sheet_.tracks.back().number));
    CueTrack track;
    track.number = *number;
    track.line = line_;
    const std::string_view modeWord = nextWord(rest);
    track.mode = modeWord.empty() ? "AUDIO" : upper(modeWord);
    if (track.mode == "AUDIO") {
      track.sectorBytes = kBytesPerSector;
    } else if (track.mode == "CDG") {
      track.sectorBytes = kCdgSectorBytes;  // audio with subcode: it plays like an audio track
    } else {
      track.audio = false;
      // The sector size is read from behind the slash: "MODE1/2352" gives 2352. A data mode
      // without a slash has no size and is rejected.
      const size_t slash = track.mode.find('/');
      const auto size =
          slash == std::string::npos ? std::nullopt : parseNumber(track.mode.substr(slash + 1), 4);
      if (!size || *size < 2048 || *size > kCdgSectorBytes)
        fail("track mode \"" + track.mode + "\" is not known");
      track.sectorBytes = *size;
    }
    sheet_.tracks.push_back(std::move(track));
    track_ = &sheet_.tracks.back();
  }

  void parseIndex(std::string_view rest) {
    if (!track_) fail("INDEX comes before any TRACK");
    const std::string_view numberWord = nextWord(rest);
    const auto number = parseNumber(numberWord, 2);
    if (!number || *number > kMaxIndexNumber)
      fail("index number \"" + std::string(numberWord) + "\" is not a number from 0 to 99");
    const std::string_view timeWord = nextWord(rest);
    if (timeWord.empty()) fail("INDEX has no time");
    const int32_t offset = parseTime(timeWord, "INDEX");
    if (!track_->indexes.empty()) {
      // Numbers must rise within a track, which also rules out duplicates. Gaps above 1 are
      // accepted: 01 followed by 03 passes, but 00 followed by 02 fails the next check.
      const int previous = track_->indexes.back().number;
      if (*number <= previous) fail(indexName(*number) + " comes after " + indexName(previous));
    }
    if (*number > 1 && (track_->indexes.empty() || track_->indexes.back().number == 0))
      fail(indexName(*number) + " comes before INDEX 01");
    // An index belongs to the latest FILE. The list can't be empty here, because parseTrack
    // refuses a TRACK without one.
    track_->indexes.push_back(CueIndex{*number, static_cast<int>(sheet_.files.size()) - 1, offset, line_});
  }

  // The member pointer lets PREGAP and POSTGAP share this code. A repeated line replaces the
  // earlier value.
  void parseGap(std::string_view rest, const char* keyword, int32_t CueTrack::*field) {
    if (!track_) fail(std::string(keyword) + " comes before any TRACK");
    const std::string_view timeWord = nextWord(rest);
    if (timeWord.empty()) fail(std::string(keyword) + " has no time");
    track_->*field = parseTime(timeWord, keyword);
  }

  void finishTrack() {
    if (!track_) return;
    const bool hasIndex1 = std::any_of(track_->indexes.begin(), track_->indexes.end(),
                                       [](const CueIndex& index) { return index.number == 1; });
    // Blames the TRACK line itself, as line_ has already moved on to the next TRACK or the end of
    // the sheet.
    if (!hasIndex1) failAt(track_->line, "track " + std::to_string(track_->number) + " has no INDEX 01");
    track_ = nullptr;
  }

  /// A raw file is read sector by sector, so all of its tracks must have sectors of one size.
  void checkSectorSizes() {
    // Zero marks a file no index has referred to yet. The first track found in a file sets its
    // sector size, and later ones must agree unless the file is decoded.
    std::vector<int> sizeOfFile(sheet_.files.size(), 0);
    for (const CueTrack& track : sheet_.tracks) {
      for (const CueIndex& index : track.indexes) {
        CueFile& file = sheet_.files[static_cast<size_t>(index.file)];
        int& size = sizeOfFile[static_cast<size_t>(index.file)];
        if (size == 0) {
          size = track.sectorBytes;
          file.sectorBytes = size;
        } else if (size != track.sectorBytes && file.kind != CueFileKind::Decoded) {
          failAt(track.line, "track " + std::to_string(track.number) + " has " +
                                 std::to_string(track.sectorBytes) + "-byte sectors but \"" + file.name +
                                 "\" holds " + std::to_string(size) + "-byte sectors");
        }
      }
    }
  }

  std::string_view text_;
  // A reference, so the caller's string has to outlive the parser; parseCueSheet uses its parser
  // up within one expression.
  const std::string& sheetName_;
  CueSheet sheet_;
  CueTrack* track_ = nullptr;  // the track being read; points into sheet_.tracks
  int line_ = 0;
};

/// Builds the segment list while the tracks are walked in order. The files are one stream of
/// sectors; `cursor` is how far into that stream the disc has been filled.
class Layouter {
 public:
  Layouter(const CueSheet& sheet, const std::vector<int64_t>& fileSectors, const std::string& sheetName)
      : sheet_(sheet), fileSectors_(fileSectors), sheetName_(sheetName) {
    // Running sum of the lengths: files of 100 and 200 sectors start at 0 and 100, and the stream
    // ends at 300. Negative lengths count as zero.
    int64_t start = 0;
    for (int64_t& sectors : fileSectors_) {
      sectors = std::max<int64_t>(sectors, 0);
      fileStart_.push_back(start);
      start += sectors;
    }
    streamEnd_ = start;
  }

  CueLayout layout() {
    const CueTrack* previous = nullptr;
    for (const CueTrack& track : sheet_.tracks) {
      const CueIndex& first = track.indexes.front();
      const CueIndex& index1 = *std::find_if(track.indexes.begin(), track.indexes.end(),
                                             [](const CueIndex& index) { return index.number == 1; });
      // All indexes are checked before anything is filled, because fillTo() needs a target within
      // the stream to finish.
      for (const CueIndex& index : track.indexes) checkIndex(index);
      // The order of these four steps sets the disc order. Say track 1 starts at 0 with a POSTGAP
      // of 75, and track 2 has INDEX 00 at 1000 and INDEX 01 at 1150. The disc gets 1000 sectors,
      // 75 of silence, then 150 sectors, so track 2 starts at LBA 1225.
      fillTo(streamPosition(first));
      if (previous) addSilence(previous->postgap);
      fillTo(streamPosition(index1));
      addSilence(track.pregap);
      TocTrack toc;
      // Numbered by position from 1, whatever the sheet's first number is; the written number
      // appears only in error messages.
      toc.number = static_cast<int>(layout_.toc.tracks.size()) + 1;
      toc.startLba = static_cast<int32_t>(discPos_);
      toc.audio = track.audio;
      layout_.toc.tracks.push_back(toc);
      previous = &track;
    }
    // Whatever remains of the files, including files no index mentions, goes to the last track.
    fillTo(streamEnd_);
    addSilence(previous->postgap);
    layout_.toc.leadOutLba = static_cast<int32_t>(discPos_);

    auto& tracks = layout_.toc.tracks;
    for (size_t i = 0; i < tracks.size(); ++i) {
      const int32_t end = i + 1 < tracks.size() ? tracks[i + 1].startLba : layout_.toc.leadOutLba;
      // A length runs to the next track's start, so it takes in the next track's INDEX 00 stretch
      // and PREGAP silence.
      tracks[i].lengthSectors = end - tracks[i].startLba;
      if (tracks[i].lengthSectors <= 0)
        failAt(sheet_.tracks[i].line, "track " + std::to_string(sheet_.tracks[i].number) + " is empty");
    }
    return std::move(layout_);
  }

 private:
  [[noreturn]] void failAt(int line, const std::string& reason) const {
    throw DiscImageError(sheetName_ + ": line " + std::to_string(line) + ": " + reason);
  }

  int64_t streamPosition(const CueIndex& index) const {
    return fileStart_[static_cast<size_t>(index.file)] + index.offset;
  }

  void checkIndex(const CueIndex& index) {
    const auto file = static_cast<size_t>(index.file);
    const std::string name = indexName(index.number);
    // An offset equal to the file's length is allowed. The order check compares stream positions,
    // so it holds across files and tracks, and equal positions pass.
    if (index.offset > fileSectors_[file])
      failAt(index.line, name + " lies beyond the end of \"" + sheet_.files[file].name + "\"");
    if (streamPosition(index) < lastIndexPos_) failAt(index.line, name + " lies before the index before it");
    lastIndexPos_ = streamPosition(index);
  }

  void addSilence(int64_t sectors) {
    if (sectors <= 0) return;
    // cursor_ stays where it is, so the file data resumes after the silence without loss.
    push(sectors, -1, 0);
  }

  void fillTo(int64_t target) {
    while (cursor_ < target) {
      // Picks the last file starting at or before the cursor, which skips empty files. With starts
      // 0, 100 and 100, a cursor at 100 selects the third; choosing the empty second would give
      // zero sectors and no progress.
      size_t file = 0;
      while (file + 1 < fileStart_.size() && fileStart_[file + 1] <= cursor_) ++file;
      const int64_t fileEnd = fileStart_[file] + fileSectors_[file];
      // Stops at the file's end, so a stretch over two files becomes two segments.
      const int64_t sectors = std::min(target, fileEnd) - cursor_;
      push(sectors, static_cast<int>(file), cursor_ - fileStart_[file]);
      cursor_ += sectors;
    }
  }

  /// The next `sectors` of the disc, from `fileSector` of `file` (-1: silence).
  void push(int64_t sectors, int file, int64_t fileSector) {
    // Checked before discPos_ grows, which also keeps the casts to 32-bit LBAs in layout() within
    // range.
    if (discPos_ + sectors > kMaxDiscFrames)
      throw DiscImageError(sheetName_ + ": the disc would be longer than 255 minutes");
    layout_.segments.push_back(CueSegment{discPos_ * kSamplesPerSector, sectors * kSamplesPerSector, file,
                                          fileSector * kSamplesPerSector});
    discPos_ += sectors;
  }

  const CueSheet& sheet_;
  // A copy, since the constructor clamps the values.
  std::vector<int64_t> fileSectors_;
  const std::string& sheetName_;
  std::vector<int64_t> fileStart_;
  int64_t streamEnd_ = 0;
  int64_t cursor_ = 0;
  int64_t discPos_ = 0;
  int64_t lastIndexPos_ = 0;
  CueLayout layout_;
};

}  // namespace

CueSheet parseCueSheet(std::string_view text, const std::string& sheetName) {
  return Parser(text, sheetName).parse();
}

CueLayout layoutCueSheet(const CueSheet& sheet, const std::vector<int64_t>& fileSectors,
                         const std::string& sheetName) {
  if (sheet.tracks.empty()) throw DiscImageError(sheetName + ": the cue sheet has no TRACK");
  // Index entries refer to files by position and are used to look up these lengths, so both lists
  // must match in size.
  if (fileSectors.size() != sheet.files.size())
    throw DiscImageError(sheetName + ": file lengths are missing");
  return Layouter(sheet, fileSectors, sheetName).layout();
}

std::string cueTitle(const std::string& performer, const std::string& title) {
  if (performer.empty()) return title;
  if (title.empty()) return performer;
  return performer + " - " + title;
}

}  // namespace korbix
