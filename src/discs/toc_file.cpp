/*
 * Turns a TOC file into a disc layout in two stages. parseTocFile() runs a Lexer and a Parser over
 * the text and gives a TocSheet, whose pieces refer to files by index and may leave a length open.
 * The caller then measures those files and hands their lengths, in the order of TocSheet::files,
 * to layoutTocSheet(), where TocLayouter places the pieces end to end, settles the open lengths
 * and starts, and fills tracks up to whole sectors. Positions are counted in stereo samples, 588
 * to a sector, until they become sector addresses. Errors in either stage are thrown as
 * DiscImageError.
 */
#include "discs/toc_file.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "discs/disc_image_error.h"
#include "discs/latin1_text.h"
#include "discs/sheet_text.h"

namespace korbix {

namespace {

constexpr size_t kMaxTracks = 99;
// Counted in sectors. The limit is applied twice: to a single track while parsing (checkLength)
// and to the whole disc while laying out (push).
constexpr int64_t kMaxDiscFrames = 256LL * kFramesPerMinute - kLeadInSectors;
constexpr int kSubchannelBytes = 96;

// Text is kept apart from Word, Open and Close so that a quoted "}" or "TRACK" is never taken for
// a brace or a keyword. `line` is where the token begins, also for errors found later in it.
struct Token {
  enum Kind { End, Word, Text, Open, Close };
  Kind kind = End;
  std::string text;
  int line = 0;
};

/// Splits a TOC into words, quoted texts and braces. Commas and colons between words (as in
/// SIZE_INFO { 0, 1 } or LANGUAGE_MAP { 0 : EN }) are blanks here: only the blocks that hold them
/// use them, and those are skipped whole.
class Lexer {
 public:
  // Keeps a view of the text and a reference to the name, so both must outlive the lexer.
  Lexer(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  // Blanks go first, so the line recorded is the token's own. At the end of the text it returns
  // End however often it is called, which lets the parser's loops test for End without a further
  // guard.
  Token next() {
    skipBlanksAndComments();
    Token token;
    token.line = line_;
    if (pos_ >= text_.size()) return token;
    const char c = text_[pos_];
    if (c == '{' || c == '}') {
      ++pos_;
      token.kind = c == '{' ? Token::Open : Token::Close;
      return token;
    }
    if (c == '"') return quoted(token);
    // The first character is no separator here, so a word has at least one character and the lexer
    // always moves on. Comments are looked for between tokens only: AUDIO//x is a single word.
    token.kind = Token::Word;
    while (pos_ < text_.size() && !isSeparator(text_[pos_])) token.text += text_[pos_++];
    return token;
  }

 private:
  // The colon is not in this list, so 00:02:00 arrives as one word, which samplesTime() relies on.
  // The line feed is left out because skipBlanksAndComments() must count it.
  static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == ',';
  }
  static bool isSeparator(char c) { return isBlank(c) || c == '\n' || c == '{' || c == '}' || c == '"'; }

  [[noreturn]] void fail(int line, const std::string& reason) const {
    throw DiscImageError(name_ + ": line " + std::to_string(line) + ": " + reason);
  }

  void skipBlanksAndComments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (isBlank(c)) {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        const int opened = line_;
        const size_t close = text_.find("*/", pos_ + 2);
        if (close == std::string_view::npos) fail(opened, "the comment is not closed");
        // The jump past the comment would lose its line ends, and with them the line number of
        // every later error, so they are counted here.
        line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                             text_.begin() + static_cast<std::ptrdiff_t>(close), '\n'));
        pos_ = close + 2;
      } else {
        return;
      }
    }
  }

  /// A quoted text with cdrdao's escapes: \" \\ and octal \ooo for bytes that are not printable.
  Token quoted(Token token) {
    token.kind = Token::Text;
    ++pos_;
    for (;;) {
      // A text may not run over a line end. The error names the line of the opening quote, where
      // the missing one is to be looked for.
      if (pos_ >= text_.size() || text_[pos_] == '\n') fail(token.line, "the quoted text is not closed");
      const char c = text_[pos_++];
      if (c == '"') return token;
      if (c != '\\' || pos_ >= text_.size()) {
        token.text += c;
        continue;
      }
      int value = 0;
      int digits = 0;
      // At most three octal digits belong to an escape: \351 gives 3*64 + 5*8 + 1 = 233, the byte
      // 0xE9, while \1012 gives "A" (65) followed by a plain "2".
      while (digits < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7') {
        value = value * 8 + (text_[pos_++] - '0');
        ++digits;
      }
      // Without digits the escaped character stands for itself. A line end after the backslash is
      // not consumed, so the next turn of the loop reports the text as not closed.
      if (digits > 0)
        token.text += static_cast<char>(value & 0xFF);
      else if (text_[pos_] != '\n')
        token.text += text_[pos_++];
    }
  }

  std::string_view text_;
  const std::string& name_;
  size_t pos_ = 0;
  int line_ = 1;
};

std::string upper(std::string text) {
  // The cast to unsigned char is required: toupper() is undefined for the negative values that
  // bytes from 0x80 up have where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Accepts digits alone, no sign or blank. `maxDigits` is what keeps the value from overflowing:
// the callers pass 15 at most, far below the 19 digits of int64_t.
std::optional<int64_t> parseDigits(std::string_view word, size_t maxDigits) {
  if (word.empty() || word.size() > maxDigits) return std::nullopt;
  int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

/// Bytes of one sector of a track mode, without sub-channel data; 0 for an unknown mode.
int sectorBytesOf(const std::string& mode) {
  static const struct {
    const char* mode;
    int bytes;
  } kModes[] = {{"AUDIO", kBytesPerSector}, {"MODE0", 2336},          {"MODE1", 2048},
                {"MODE1_RAW", 2352},        {"MODE2", 2336},          {"MODE2_FORM1", 2048},
                {"MODE2_FORM2", 2324},      {"MODE2_FORM_MIX", 2336}, {"MODE2_RAW", 2352}};
  for (const auto& known : kModes)
    if (mode == known.mode) return known.bytes;
  return 0;
}

// Works with one token of look-ahead: token_ is the next token not yet used, and each method that
// consumes something leaves token_ on the first token after it. An error about the current token
// must therefore be raised before advance(), or use a line saved earlier. A Parser serves for one
// parse(), which moves the sheet out.
class Parser {
 public:
  Parser(std::string_view text, const std::string& name) : lexer_(text, name), name_(name) {}

  TocSheet parse() {
    advance();
    while (token_.kind != Token::End) statement();
    if (sheet_.tracks.empty()) throw DiscImageError(name_ + ": the TOC file has no TRACK");
    return std::move(sheet_);
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const { failAt(token_.line, reason); }
  [[noreturn]] void failAt(int line, const std::string& reason) const {
    throw DiscImageError(name_ + ": line " + std::to_string(line) + ": " + reason);
  }

  void advance() { token_ = lexer_.next(); }

  /// Takes the current token as a keyword.
  std::string keyword() {
    if (token_.kind != Token::Word) fail(describe(token_) + " is not where a keyword belongs");
    std::string word = upper(token_.text);
    advance();
    return word;
  }

  static std::string describe(const Token& token) {
    switch (token.kind) {
      case Token::End:
        return "the end of the file";
      case Token::Text:
        return "the text \"" + token.text + "\"";
      case Token::Open:
        return "\"{\"";
      case Token::Close:
        return "\"}\"";
      case Token::Word:
        break;
    }
    return "\"" + token.text + "\"";
  }

  std::string text(const std::string& what) {
    if (token_.kind != Token::Text) fail(what + " needs a quoted text, not " + describe(token_));
    std::string value = token_.text;
    advance();
    return value;
  }

  // Tells an optional time from the keyword of the next statement. It looks at the first character
  // alone, so 12ab passes here and is then refused by samplesTime() or parseDigits().
  bool nextIsNumber() const {
    return token_.kind == Token::Word && !token_.text.empty() && token_.text[0] >= '0' &&
           token_.text[0] <= '9';
  }

  /// A time in sectors: mm:ss:ff, or a number of samples that makes whole sectors.
  int64_t time(const std::string& what) {
    // The line and the word are saved because samplesTime() moves past them. A count of 1176
    // samples gives 2 sectors; 1000 leaves a remainder of 412 and fails.
    const int line = token_.line;
    const std::string word = token_.text;
    const int64_t samples = samplesTime(what);
    if (samples % kSamplesPerSector != 0)
      failAt(line, what + " time " + word + " samples is not a whole number of sectors of 588 samples");
    return samples / kSamplesPerSector;
  }

  /// A time in stereo samples: mm:ss:ff, or any number of samples.
  int64_t samplesTime(const std::string& what) {
    if (!nextIsNumber()) fail(what + " needs a time (mm:ss:ff), not " + describe(token_));
    const std::string word = token_.text;
    const int line = token_.line;
    advance();
    const size_t first = word.find(':');
    // A number without colons counts samples, not sectors or seconds: 75 is 75 samples, while
    // 00:00:75 is refused because frames end at 74.
    if (first == std::string::npos) {
      const auto samples = parseDigits(word, 12);
      if (!samples) failAt(line, what + " time \"" + word + "\" is not of the form mm:ss:ff");
      return *samples;
    }
    const size_t second = word.find(':', first + 1);
    // Minutes may have up to four digits, so a long time passes here and is stopped by the checks
    // on the track or the file. A missing second colon leaves seconds and frames unset; a third
    // one ends up among the frames and is no digit, so both forms fail below.
    const auto minutes = parseDigits(std::string_view(word).substr(0, first), 4);
    const auto seconds = second == std::string::npos
                             ? std::nullopt
                             : parseDigits(std::string_view(word).substr(first + 1, second - first - 1), 2);
    const auto frames = second == std::string::npos
                            ? std::nullopt
                            : parseDigits(std::string_view(word).substr(second + 1), 2);
    if (!minutes || !seconds || !frames || *seconds >= kSecondsPerMinute || *frames >= kFramesPerSecond)
      failAt(line, what + " time \"" + word + "\" is not of the form mm:ss:ff");
    // 00:02:10 is 2*75 + 10 = 160 sectors, or 94080 samples.
    return (*minutes * kFramesPerMinute + *seconds * kFramesPerSecond + *frames) * kSamplesPerSector;
  }

  void statement() {
    // Saved before keyword() moves on, as the next token may be lines further down.
    const int line = token_.line;
    const std::string word = keyword();
    if (word == "CD_DA" || word == "CD_ROM" || word == "CD_ROM_XA" || word == "CD_I") return;
    if (word == "CATALOG") {
      text("CATALOG");
      return;
    }
    // The same block names the disc before the first TRACK and the current track after it.
    if (word == "CD_TEXT")
      return cdText(track_ ? track_->title : sheet_.title, track_ ? track_->performer : sheet_.performer);
    if (word == "TRACK") return trackStatement(line);
    // trackPart() and the methods it calls use track_ without testing it; this check is what makes
    // that valid.
    if (!track_) failAt(line, "\"" + word + "\" comes before any TRACK");
    trackPart(word, line);
  }

  void trackStatement(int line) {
    if (sheet_.tracks.size() == kMaxTracks) failAt(line, "the TOC has more than 99 tracks");
    TocSheetTrack track;
    track.line = line;
    if (token_.kind != Token::Word) fail("TRACK needs a mode such as AUDIO, not " + describe(token_));
    track.mode = keyword();
    if (sectorBytesOf(track.mode) == 0) failAt(line, "track mode \"" + track.mode + "\" is not known");
    track.audio = track.mode == "AUDIO";
    // Stays in force for the FILE and DATAFILE statements of this track, so it must be set, with
    // any sub-channel bytes added, before they are parsed.
    sectorBytes_ = sectorBytesOf(track.mode);
    if (token_.kind == Token::Word && (upper(token_.text) == "RW" || upper(token_.text) == "RW_RAW")) {
      sectorBytes_ += kSubchannelBytes;
      advance();
    }
    startGiven_ = false;
    sheet_.tracks.push_back(std::move(track));
    // push_back() may move the tracks, so the pointer is taken anew after each one.
    track_ = &sheet_.tracks.back();
  }

  /// The samples of the track's pieces so far whose lengths are given.
  int64_t trackSamples() const {
    int64_t samples = 0;
    // An open length is -1 and counts as 0 here, so the sum is a lower bound as long as
    // lengthOpen() is true.
    for (const TocPiece& piece : track_->pieces) samples += std::max<int64_t>(piece.samples, 0);
    return samples;
  }

  bool lengthOpen() const {
    return std::any_of(track_->pieces.begin(), track_->pieces.end(),
                       [](const TocPiece& piece) { return piece.samples < 0; });
  }

  void trackPart(const std::string& word, int line) {
    // Accepted so that the file parses, but nothing about them is kept in the sheet.
    if (word == "COPY" || word == "PRE_EMPHASIS" || word == "TWO_CHANNEL_AUDIO" ||
        word == "FOUR_CHANNEL_AUDIO")
      return;
    if (word == "NO") {
      const std::string flag = token_.kind == Token::Word ? upper(token_.text) : std::string();
      if (flag != "COPY" && flag != "PRE_EMPHASIS") fail("NO must be followed by COPY or PRE_EMPHASIS");
      advance();
      return;
    }
    if (word == "ISRC") {
      text("ISRC");
      return;
    }
    if (word == "SILENCE") return addSilence(samplesTime("SILENCE"), line);
    // The mode words before the time are optional and passed over unchecked: ZERO MODE1 RW
    // 00:02:00 comes down to its time.
    if (word == "ZERO") {
      while (token_.kind == Token::Word && !nextIsNumber()) advance();  // its data and sub-channel modes
      return addSilence(samplesTime("ZERO"), line);
    }
    // A pregap becomes silence at the head of the track with the start at its end: 00:02:00 adds a
    // piece of 88200 samples and sets the start to 150 sectors. The silence must come first,
    // because setStart() refuses a start beyond what the track holds.
    if (word == "PREGAP") {
      const int64_t sectors = time("PREGAP");
      if (!track_->pieces.empty()) failAt(line, "PREGAP comes after the track's audio has begun");
      addSilence(sectors * kSamplesPerSector, line);
      return setStart(sectors, line);
    }
    if (word == "START") {
      if (nextIsNumber()) return setStart(time("START"), line);
      // Without a time START marks the point reached, which the layout finds once it knows the
      // lengths of the files before it.
      setStart(0, line);
      track_->startAfterPieces = static_cast<int>(track_->pieces.size());
      return;
    }
    if (word == "INDEX") {
      // Parsed all the same, so that the time is consumed and a malformed one is reported.
      time("INDEX");  // an index inside a track moves nothing that is played
      return;
    }
    if (word == "FILE" || word == "AUDIOFILE") return audioFile(word, line);
    if (word == "DATAFILE") return dataFile(line);
    if (word == "FIFO") failAt(line, "FIFO tracks are not played: the audio must be in a file");
    failAt(line, "\"" + word + "\" is not a TOC keyword");
  }

  void setStart(int64_t sectors, int line) {
    if (startGiven_) failAt(line, "the track's start is given twice (START or PREGAP)");
    startGiven_ = true;
    // After a file that runs to its end, the layout checks the start against the file's length.
    if (!lengthOpen() && sectors * kSamplesPerSector > trackSamples())
      failAt(line, "START lies beyond what the track holds so far");
    // The longest time samplesTime() accepts, twelve digits of samples, is about 1.7 billion
    // sectors and still fits in int32_t. Allowing more digits there would break this cast.
    track_->start = static_cast<int32_t>(sectors);
    track_->startLine = line;
  }

  void addSilence(int64_t samples, int line) {
    checkLength(samples, line);
    // Silence of no length adds no piece, so SILENCE 0 does not make an empty track count as
    // filled.
    if (samples > 0) track_->pieces.push_back(TocPiece{-1, 0, samples, line});
  }

  // Must be called before the piece is added, since it adds `samples` to what the track already
  // holds.
  void checkLength(int64_t samples, int line) {
    if (trackSamples() + samples > kMaxDiscFrames * kSamplesPerSector)
      failAt(line, "the track would be longer than 255 minutes");
  }

  // Returns the entry for this use of a file, adding it if needed, so that tracks cut from one
  // file share an index and one measured length. The same name with another offset is a separate
  // entry, because lengths are counted from the offset. `line` is not compared: the first mention
  // keeps its own.
  int fileIndex(TocDataFile file) {
    for (size_t i = 0; i < sheet_.files.size(); ++i) {
      const TocDataFile& known = sheet_.files[i];
      if (known.name == file.name && known.audio == file.audio && known.swap == file.swap &&
          known.byteOffset == file.byteOffset && known.sectorBytes == file.sectorBytes)
        return static_cast<int>(i);
    }
    sheet_.files.push_back(std::move(file));
    return static_cast<int>(sheet_.files.size()) - 1;
  }

  std::optional<int64_t> byteOffset() {
    // The offset is optional: any other token stays where it is for the caller to read next.
    if (token_.kind != Token::Word || token_.text.empty() || token_.text[0] != '#') return std::nullopt;
    const auto offset = parseDigits(std::string_view(token_.text).substr(1), 15);
    if (!offset) fail("byte offset \"" + token_.text + "\" is not a number");
    advance();
    return offset;
  }

  void audioFile(const std::string& word, int line) {
    if (!track_->audio) failAt(line, word + " in a " + track_->mode + " track: data tracks take DATAFILE");
    TocDataFile file;
    file.name = text(word);
    if (file.name.empty()) failAt(line, word + " has no file name");
    file.line = line;
    file.sectorBytes = sectorBytes_;
    // The order is fixed: name, SWAP, #offset, start, length. A SWAP after the offset would be
    // read as the start and refused.
    if (token_.kind == Token::Word && upper(token_.text) == "SWAP") {
      file.swap = true;
      advance();
    }
    file.byteOffset = byteOffset().value_or(0);
    TocPiece piece;
    piece.line = line;
    piece.fileSample = samplesTime(word + " start");
    // The length may be left out, in which case piece.samples keeps its default of -1 and the file
    // plays to its end. In FILE "a.wav" 0 00:01:00 the start is sample 0 and the length 44100
    // samples.
    if (nextIsNumber()) {
      piece.samples = samplesTime(word + " length");
      checkLength(piece.samples, line);
      if (piece.samples == 0) piece.samples = -1;  // a length of 0 runs to the file's end
    }
    piece.file = fileIndex(std::move(file));
    track_->pieces.push_back(piece);
  }

  /// DATAFILE "name" [#offset] [length]: a length is mm:ss:ff sectors or a number of bytes.
  void dataFile(int line) {
    if (track_->audio) failAt(line, "DATAFILE in an AUDIO track: audio tracks take FILE");
    TocDataFile file;
    file.name = text("DATAFILE");
    if (file.name.empty()) failAt(line, "DATAFILE has no file name");
    file.audio = false;
    file.line = line;
    file.sectorBytes = sectorBytes_;
    file.byteOffset = byteOffset().value_or(0);
    TocPiece piece;
    piece.line = line;
    if (nextIsNumber()) {
      // The colon decides the unit: with it the length is a time, without it a number of bytes,
      // unlike FILE, where a plain number counts samples.
      if (token_.text.find(':') != std::string::npos) {
        piece.samples = time("DATAFILE length") * kSamplesPerSector;
      } else {
        const auto bytes = parseDigits(token_.text, 15);
        if (!bytes || *bytes % sectorBytes_ != 0)
          fail("DATAFILE length " + token_.text + " is not a whole number of " +
               std::to_string(sectorBytes_) + "-byte sectors");
        // Bytes become sectors and then 588 samples each, so data and audio are laid out in one
        // unit: 307200 bytes of MODE1 are 150 sectors, or 88200 samples.
        piece.samples = *bytes / sectorBytes_ * kSamplesPerSector;
        advance();
      }
      checkLength(piece.samples, line);
      // A length of 0 adds neither a piece nor a file here, whereas in FILE it means the rest of
      // the file.
      if (piece.samples == 0) return;
    }
    piece.file = fileIndex(std::move(file));
    track_->pieces.push_back(piece);
  }

  /// CD_TEXT { LANGUAGE_MAP { ... } LANGUAGE n { TITLE "..." PERFORMER "..." ... } }. Only the
  /// first language (block 0) is kept, as a drive's CD-Text is read.
  void cdText(std::string& title, std::string& performer) {
    const int opened = token_.line;
    open("CD_TEXT");
    while (token_.kind != Token::Close) {
      if (token_.kind == Token::End) failAt(opened, "CD_TEXT's \"{\" is not closed");
      const int line = token_.line;
      const std::string word = keyword();
      if (word == "LANGUAGE_MAP") {
        skipBlock("LANGUAGE_MAP");
      } else if (word == "LANGUAGE") {
        const std::string number = token_.kind == Token::Word ? token_.text : std::string();
        if (!parseDigits(number, 3)) fail("LANGUAGE needs a block number, not " + describe(token_));
        advance();
        // Null targets make language() parse and check the block without keeping its texts.
        language(number == "0" ? &title : nullptr, number == "0" ? &performer : nullptr);
      } else {
        failAt(line, "\"" + word + "\" does not belong in CD_TEXT");
      }
    }
    advance();
  }

  void language(std::string* title, std::string* performer) {
    const int opened = token_.line;
    open("LANGUAGE");
    while (token_.kind != Token::Close) {
      if (token_.kind == Token::End) failAt(opened, "LANGUAGE's \"{\" is not closed");
      const std::string item = keyword();
      // The brace alone tells a binary item from a text, so items need no list of known names.
      if (token_.kind == Token::Open) {
        skipBlock(item);  // binary items: SIZE_INFO, TOC_INFO1, GENRE, ...
        continue;
      }
      // The lexer has already resolved the escapes, so the conversion sees the raw bytes: \351 is
      // the single byte 0xE9, which is not valid UTF-8 and is read as ISO 8859-1. An item given
      // twice keeps its last value.
      const std::string value = cdTextToUtf8(text(item));
      if (item == "TITLE" && title) *title = value;
      if (item == "PERFORMER" && performer) *performer = value;
    }
    advance();
  }

  void open(const std::string& what) {
    if (token_.kind != Token::Open) fail(what + " needs \"{\", not " + describe(token_));
    advance();
  }

  // Expects token_ on the opening brace and leaves it after the matching closing one, counting
  // nested braces on the way. Braces inside quoted texts are Text tokens and do not count.
  void skipBlock(const std::string& what) {
    const int line = token_.line;
    open(what);
    int depth = 1;
    while (depth > 0) {
      if (token_.kind == Token::End) failAt(line, what + "'s \"{\" is not closed");
      if (token_.kind == Token::Open) ++depth;
      if (token_.kind == Token::Close) --depth;
      advance();
    }
  }

  Lexer lexer_;
  const std::string& name_;
  Token token_;
  TocSheet sheet_;
  // Null until the first TRACK.
  TocSheetTrack* track_ = nullptr;  // points into sheet_.tracks
  int sectorBytes_ = kBytesPerSector;
  bool startGiven_ = false;
};

[[noreturn]] void failAt(const std::string& name, int line, const std::string& reason) {
  throw DiscImageError(name + ": line " + std::to_string(line) + ": " + reason);
}

}  // namespace

TocSheet parseTocFile(std::string_view text, const std::string& name) {
  return Parser(text, name).parse();
}

namespace {

// Rounds up: 0 gives 0, 588 gives 1 and 589 gives 2.
int64_t wholeSectorsOf(int64_t samples) {
  return (samples + kSamplesPerSector - 1) / kSamplesPerSector;
}

/// "1", "1 and 3", "1, 2 and 3".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

/// Lays the tracks one after the other, each from a whole sector on.
class TocLayouter {
 public:
  // Holds references to all three arguments and moves its result out, so it is meant for one
  // layout() while they live.
  TocLayouter(const TocSheet& sheet, const std::vector<int64_t>& fileSamples, const std::string& name)
      : sheet_(sheet), fileSamples_(fileSamples), name_(name) {}

  CueLayout layout() {
    for (const TocSheetTrack& track : sheet_.tracks) addTrack(track);
    // Exact, because addTrack() leaves at_ on a sector boundary.
    layout_.toc.leadOutLba = static_cast<int32_t>(at_ / kSamplesPerSector);
    auto& tracks = layout_.toc.tracks;
    for (size_t i = 0; i < tracks.size(); ++i) {
      // A track runs to the next one's start, not to the end of its own pieces: if track 1 holds
      // 1000 sectors from start 0 and track 2 starts 150 sectors in, track 1 is 1150 sectors long.
      const int32_t end = i + 1 < tracks.size() ? tracks[i + 1].startLba : layout_.toc.leadOutLba;
      tracks[i].lengthSectors = end - tracks[i].startLba;
    }
    // One note covers all the filled tracks. It goes in front of the START notes that addTrack()
    // has already added.
    if (!filledTracks_.empty()) {
      layout_.notes.insert(layout_.notes.begin(),
                           name_ + ": " + (filledTracks_.size() == 1 ? "track " : "tracks ") +
                               listed(filledTracks_) + " end inside a sector; silence fills " +
                               (filledTracks_.size() == 1 ? "it" : "each") + " up to the sector's end (" +
                               listed(fillSamples_) + " samples)");
    }
    return std::move(layout_);
  }

 private:
  void addTrack(const TocSheetTrack& track) {
    const int64_t begin = at_;
    int64_t startSample = int64_t{track.start} * kSamplesPerSector;
    for (size_t i = 0; i < track.pieces.size(); ++i) {
      // Before piece i is placed, at_ is where the first i pieces end, now in real lengths. The
      // default of -1 matches no index.
      if (static_cast<int>(i) == track.startAfterPieces) startSample = at_ - begin;
      addPiece(track.pieces[i]);
    }
    // The loop never reaches this index, so a START after the last piece is settled here and then
    // refused below for having nothing after it.
    if (track.startAfterPieces == static_cast<int>(track.pieces.size())) startSample = at_ - begin;
    const int number = static_cast<int>(layout_.toc.tracks.size()) + 1;
    const int64_t held = at_ - begin;
    const int64_t sectors = wholeSectorsOf(held);
    // A track of 1000 samples takes 2 sectors and gets 1176 - 1000 = 176 samples of silence.
    // `held` and `sectors` are worked out before push() moves at_.
    if (held % kSamplesPerSector != 0) {
      const int64_t fill = sectors * kSamplesPerSector - held;
      filledTracks_.push_back(std::to_string(number));
      fillSamples_.push_back(std::to_string(fill));
      push(fill, -1, 0);
    }
    // A start 700 samples into the track moves to sector 2, at sample 1176, and the note says 476
    // samples later.
    const int64_t startSector = wholeSectorsOf(startSample);
    if (startSample % kSamplesPerSector != 0) {
      layout_.notes.push_back(name_ + ": line " + std::to_string(track.startLine) + ": START lies " +
                              std::to_string(startSample) + " samples into track " + std::to_string(number) +
                              ", inside a sector; the track starts at the next sector, " +
                              std::to_string(startSector * kSamplesPerSector - startSample) +
                              " samples later");
    }
    // Also catches a timed START that setStart() could not check because a file's length was still
    // open.
    if (startSector >= sectors) {
      failAt(name_, track.line,
             "track " + std::to_string(number) +
                 (startSample > 0 ? " has nothing after its START" : " is empty"));
    }
    TocTrack toc;
    toc.number = number;
    toc.startLba = static_cast<int32_t>(begin / kSamplesPerSector + startSector);
    toc.audio = track.audio;
    layout_.toc.tracks.push_back(toc);
  }

  void addPiece(const TocPiece& piece) {
    int64_t samples = piece.samples;
    int file = piece.file;
    if (file >= 0) {
      const TocDataFile& data = sheet_.files[static_cast<size_t>(file)];
      // A negative file length is treated as an empty file.
      const int64_t available = std::max<int64_t>(fileSamples_[static_cast<size_t>(file)], 0);
      // The start is tested first, so the subtraction cannot go below zero. Comparing with what is
      // left, instead of adding start and length, keeps large numbers from overflowing.
      if (piece.fileSample > available || (samples >= 0 && samples > available - piece.fileSample))
        failAt(name_, piece.line, "the piece lies beyond the end of \"" + data.name + "\"");
      if (samples < 0) samples = available - piece.fileSample;
      // Done after the range check, so a data file that is too short is still reported although
      // none of its bytes are played.
      if (!data.audio) file = -1;  // a data track's sectors play as silence
    }
    // An open piece that starts exactly at the file's end has nothing to play and gets no segment.
    if (samples > 0) push(samples, file, file >= 0 ? piece.fileSample : 0);
  }

  void push(int64_t samples, int file, int64_t fileSample) {
    // Rounded up because the track will be filled to a whole sector. checkLength() sees one track
    // at a time, and open lengths as 0, so the disc as a whole is tested here.
    if (wholeSectorsOf(at_ + samples) > kMaxDiscFrames)
      throw DiscImageError(name_ + ": the disc would be longer than 255 minutes");
    // Segments follow one another without gap or overlap, since at_ moves on by exactly the length
    // just added.
    layout_.segments.push_back(CueSegment{at_, samples, file, fileSample});
    at_ += samples;
  }

  const TocSheet& sheet_;
  const std::vector<int64_t>& fileSamples_;
  const std::string& name_;
  CueLayout layout_;
  int64_t at_ = 0;  // stereo samples laid out so far
  // Filled together with fillSamples_, one entry each per filled track, so the two lists in the
  // note match in order.
  std::vector<std::string> filledTracks_;
  std::vector<std::string> fillSamples_;
};

}  // namespace

CueLayout layoutTocSheet(const TocSheet& sheet, const std::vector<int64_t>& fileSamples,
                         const std::string& name) {
  if (sheet.tracks.empty()) throw DiscImageError(name + ": the TOC file has no TRACK");
  // TocPiece::file indexes both lists, so their sizes must agree before addPiece() looks anything
  // up.
  if (fileSamples.size() != sheet.files.size()) throw DiscImageError(name + ": file lengths are missing");
  return TocLayouter(sheet, fileSamples, name).layout();
}

std::string cdTextToUtf8(std::string_view text) {
  // UTF-8 is taken as it is: TOC files written by hand in a UTF-8 editor are common, and reading
  // them as ISO 8859-1 would garble every accent.
  if (isValidUtf8(text)) return std::string(text);
  return latin1ToUtf8(text);
}

}  // namespace korbix
