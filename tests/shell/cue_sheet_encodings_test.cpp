// Cue sheets in the encodings rippers write them in, read as the program reads them: UTF-8 with or
// without a byte-order mark, UTF-16 with one, and a Windows code page, which is the library's when
// that is a single-byte one and windows-1252 otherwise.

#include <gtest/gtest.h>

#include "discs/disc_image.h"
#include "discs/sheet_text.h"
#include "library/code_page.h"
#include "shell/image_reading.h"
#include "support/scratch_folder_test.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

std::string utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

/// A sheet of one file and two tracks, in UTF-16.
std::string utf16Sheet(bool bigEndian) {
  return utf16(
      u"PERFORMER \"Café Müller\"\r\nTITLE \"Nuit \U0001F3B5\"\r\nFILE \"Café.wav\" WAVE\r\n"
      u"  TRACK 01 AUDIO\r\n    TITLE \"Été\"\r\n    INDEX 01 00:00:00\r\n"
      u"  TRACK 02 AUDIO\r\n    TITLE \"Ωmega\"\r\n    INDEX 01 00:00:40\r\n",
      bigEndian);
}

/// The same sheet in single bytes: `performer`, `title` and the track titles as given, the file
/// named `file`.
std::string byteSheet(const std::string& performer, const std::string& title, const std::string& file,
                      const std::string& first, const std::string& second) {
  return "PERFORMER \"" + performer + "\"\nTITLE \"" + title + "\"\nFILE \"" + file +
         "\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"" + first +
         "\"\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    TITLE \"" +
         second + "\"\n    INDEX 01 00:00:40\n";
}

struct Encoding {
  const char* name;
  const char* libraryCodePage;
  std::string sheet;
  std::string fileOnDisk;  // the WAV file's name as the file system holds it
  std::string title;       // UTF-8
  std::vector<std::string> trackTitles;
};

void PrintTo(const Encoding& encoding, std::ostream* out) {
  *out << encoding.name;
}

class CueSheetEncodings : public ScratchFolderTest, public testing::WithParamInterface<Encoding> {
 protected:
  CueSheetEncodings() : ScratchFolderTest("korbix-encodings-") {}
  void TearDown() override {
    setSheetCodePage(nullptr);
    ScratchFolderTest::TearDown();
  }
};

TEST_P(CueSheetEncodings, TitlesKeepEveryLetterAndTheFileIsFound) {
  const Encoding& encoding = GetParam();
  const CodePage* library = CodePage::named(QString::fromLatin1(encoding.libraryCodePage));
  ASSERT_NE(library, nullptr);
  readSheetsInCodePageOf(*library);
  writeSoundFile(path(encoding.fileOnDisk), std::vector<int16_t>(60 * kSamplesPerSector * 2, 5));
  writeText("disc.cue", encoding.sheet);
  std::string error;
  const auto disc = openDiscImage(path("disc.cue"), error);
  ASSERT_NE(disc, nullptr) << error;
  EXPECT_EQ(disc->toc().tracks.size(), 2u);
  EXPECT_EQ(disc->title(), encoding.title);
  EXPECT_EQ(disc->trackTitles(), encoding.trackTitles);
}

const std::string kCafe = "Caf\xC3\xA9";  // "Café" in UTF-8
const std::string kUtf8Sheet = byteSheet("Caf\xC3\xA9 M\xC3\xBCller", "Nuit \xF0\x9F\x8E\xB5", kCafe + ".wav",
                                         "\xC3\x89t\xC3\xA9", "\xCE\xA9mega");
const std::string kUtf8Title = "Caf\xC3\xA9 M\xC3\xBCller - Nuit \xF0\x9F\x8E\xB5";
const std::vector<std::string> kUtf8Tracks = {"\xC3\x89t\xC3\xA9", "\xCE\xA9mega"};
// As a Western European Windows ripper writes it: é, ü, É and the euro sign in windows-1252.
const std::string kWindows1252Sheet =
    byteSheet("Caf\xE9 M\xFCller", "Nuit \x80", "Caf\xE9.wav", "\xC9t\xE9", "Omega");
const std::string kWindows1252Title = "Caf\xC3\xA9 M\xC3\xBCller - Nuit \xE2\x82\xAC";
const std::vector<std::string> kWindows1252Tracks = {"\xC3\x89t\xC3\xA9", "Omega"};

INSTANTIATE_TEST_SUITE_P(
    Sheets, CueSheetEncodings,
    testing::Values(
        Encoding{"Utf8", "windows-1251", kUtf8Sheet, kCafe + ".wav", kUtf8Title, kUtf8Tracks},
        Encoding{"Utf8WithByteOrderMark", "windows-1251", "\xEF\xBB\xBF" + kUtf8Sheet, kCafe + ".wav",
                 kUtf8Title, kUtf8Tracks},
        Encoding{"Utf16LittleEndian", "windows-1251", utf16Sheet(false), kCafe + ".wav", kUtf8Title,
                 kUtf8Tracks},
        Encoding{"Utf16BigEndian", "UTF-8", utf16Sheet(true), kCafe + ".wav", kUtf8Title, kUtf8Tracks},
        // The files were copied with their names turned into UTF-8, or kept as the bytes they were.
        Encoding{"Windows1252InAWindows1252Library", "windows-1252", kWindows1252Sheet, kCafe + ".wav",
                 kWindows1252Title, kWindows1252Tracks},
        Encoding{"Windows1252FileNamedInItsOwnBytes", "windows-1252", kWindows1252Sheet, "Caf\xE9.wav",
                 kWindows1252Title, kWindows1252Tracks},
        // A library of UTF-8 names says nothing of the rips' code page: the most common one is taken.
        Encoding{"Windows1252InAUtf8Library", "UTF-8", kWindows1252Sheet, kCafe + ".wav", kWindows1252Title,
                 kWindows1252Tracks},
        // A Cyrillic ripper's sheet in the library's windows-1251.
        Encoding{"Windows1251InAWindows1251Library",
                 "windows-1251",
                 byteSheet("\xCA\xE8\xED\xEE", "\xCD\xEE\xF7\xFC", "\xCD\xEE\xF7\xFC.wav", "\xCE\xE4\xE8\xED",
                           "Two"),
                 "\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.wav",
                 "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE - \xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C",
                 {"\xD0\x9E\xD0\xB4\xD0\xB8\xD0\xBD", "Two"}}),
    [](const testing::TestParamInfo<Encoding>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korbix::test
