// Names from outside (the service's answers, CD-Text, cue sheets, TOC files, tags, file names) lose
// what would break the files and boxes they go into, whichever source they come from.

#include "discs/outside_name.h"

#include <gtest/gtest.h>

#include <functional>

#include "discs/disc_image.h"
#include "support/scratch_folder_test.h"
#include "test_discs.h"

namespace korbix {
namespace {

// One row of the rule's table: the raw bytes of a name and what is left of it after cleaning, both
// in UTF-8.
struct NameCase {
  const char* name;
  std::string given;
  std::string kept;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failure would show the struct as raw bytes instead of the case's name.
void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.name;
}

class OutsideNames : public testing::TestWithParam<NameCase> {};

TEST_P(OutsideNames, LoseControlsAndReorderingAndKeepTheRest) {
  const NameCase& c = GetParam();
  // The bytes overload is checked first, then the QString one against the same expectation. Both
  // conversions pass an explicit length because a name can hold a NUL, where a plain C string
  // would end.
  EXPECT_EQ(cleanOutsideName(c.given), c.kept);
  // The same rule for names that come as text.
  EXPECT_EQ(cleanOutsideName(QString::fromUtf8(c.given.data(), static_cast<qsizetype>(c.given.size()))),
            QString::fromUtf8(c.kept.data(), static_cast<qsizetype>(c.kept.size())));
}

// Removed controls leave no gap, while a run of line ends and tabs gives one space, and none at
// the ends or next to a space already there. So "\r\n" becomes a single space, but the real spaces
// around "Intro" stay. Some literals are split because a hex escape swallows every hex digit after
// it: "\x85B" would be read as one escape. The right-to-left mark (e2 80 8f) is kept, unlike the
// overrides and isolates.
INSTANTIATE_TEST_SUITE_P(
    Rule, OutsideNames,
    testing::Values(
        NameCase{"LineEndsAndTabsBecomeOneSpace", "Night\r\nDrive\tRemix", "Night Drive Remix"},
        NameCase{"NoSpaceAtEitherEndOrBesideASpace", "\n Intro \t\r\n", " Intro "},
        NameCase{"NulEscapeAndDeleteGo", std::string("Ca\0fe", 5) + "\x1b[31mRed\x7f", "Cafe[31mRed"},
        NameCase{"TheC1ControlsGoAndNextLineIsALineEnd",
                 "A\xc2\x85"
                 "B\xc2\x9b"
                 "C",
                 "A BC"},
        NameCase{"RightToLeftOverrideAndEmbeddingsGo",
                 "\xe2\x80\xae"
                 "gnp.exe\xe2\x80\xaa"
                 "x\xe2\x80\xac",
                 "gnp.exex"},
        NameCase{"IsolatesGo",
                 "\xe2\x81\xa7"
                 "a\xe2\x81\xa9"
                 "b\xe2\x81\xa6\xe2\x81\xa8",
                 "ab"},
        NameCase{"LineAndParagraphSeparatorsAreLineEnds", "One\xe2\x80\xa8Two\xe2\x80\xa9Three",
                 "One Two Three"},
        NameCase{
            "OtherScriptsMarksAndEmojiStay",
            "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\xe2\x80\x8f "
            "\xf0\x9f\x8e\xb5 Caf\xc3\xa9",
            "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\xe2\x80\x8f "
            "\xf0\x9f\x8e\xb5 Caf\xc3\xa9"}));

// Kept out of the table because that test also goes through fromUtf8, which would replace these
// bytes. The lone 0x85 must not count as the next-line control, nor the cut-off e2 80 as a
// separator; only the tab changes.
TEST(OutsideNameBytes, BytesThatAreNotUtf8StayAsTheyAre) {
  // A cue sheet in a single-byte code page: its letters are no control characters.
  EXPECT_EQ(cleanOutsideName(std::string("\xcd\xee\xf7\xfc\t\x85\xe2\x80")), "\xcd\xee\xf7\xfc \x85\xe2\x80");
}

/// An image whose names carry a line end, a tab, an escape and a right-to-left override, written
/// the way its own kind of file carries them.
struct HostileSource {
  const char* name;
  // Called from the test body, since the table is built before any fixture exists. The second
  // argument turns a file name into its path in the scratch folder.
  std::function<std::string(test::ScratchFolderTest&, const std::function<std::string(const std::string&)>&)>
      write;  // gives the path to open
  std::string title;
  std::vector<std::string> trackTitles;
};

void PrintTo(const HostileSource& s, std::ostream* out) {
  *out << s.name;
}

const std::string kOverride = "\xe2\x80\xae";

// TEST_P needs both the fixture's scratch folder and GetParam(), hence the two bases.
class HostileSources : public test::ScratchFolderTest, public testing::WithParamInterface<HostileSource> {
 protected:
  HostileSources() : ScratchFolderTest("korbix-names-") {}
};

std::vector<int16_t> oneSecond() {
  // 75 sectors make one second of CD audio, and the 2 is for the stereo channels.
  return std::vector<int16_t>(static_cast<size_t>(kSamplesPerSector) * 75 * 2, 100);
}

TEST_P(HostileSources, GiveTheDiscCleanNames) {
  const HostileSource& s = GetParam();
  const std::string image = s.write(*this, [this](const std::string& name) { return path(name); });
  auto disc = openDiscImage(image);
  EXPECT_EQ(disc->title(), s.title);
  EXPECT_EQ(disc->trackTitles(), s.trackTitles);
}

INSTANTIATE_TEST_SUITE_P(
    Images, HostileSources,
    testing::Values(
        HostileSource{"CueSheet",
                      [](test::ScratchFolderTest&, const auto& at) {
                        test::writeSoundFile(at("a.wav"), oneSecond());
                        // The temporary stream closes at the end of this statement, so the sheet
                        // is completely written before its path is returned.
                        std::ofstream(at("a.cue"), std::ios::binary)
                            << "PERFORMER \"" + kOverride +
                                   "Band\"\nTITLE \"Live\tAt\x1b[2J Home\"\n"
                                   "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"First\x07\"\n"
                                   "    INDEX 01 00:00:00\n";
                        return at("a.cue");
                      },
                      "Band - Live At[2J Home",
                      {"First"}},
        HostileSource{
            "TocFileWithEscapes",
            [](test::ScratchFolderTest&, const auto& at) {
              test::writeSoundFile(at("a.wav"), oneSecond());
              // The doubled backslashes put octal escapes into the file as text: \012 is a line
              // feed, \015 a carriage return, \033 an escape and \011 a tab. The expected names
              // therefore need cleaning after the escapes are decoded.
              std::ofstream(at("a.toc"), std::ios::binary)
                  << "CD_DA\nCD_TEXT { LANGUAGE_MAP { 0 : EN } LANGUAGE 0 { TITLE \"Night\\012Drive\\015\" "
                     "PERFORMER \"\\033Band\" } }\n"
                     "TRACK AUDIO\nCD_TEXT { LANGUAGE 0 { TITLE \"One\\011Two\" } }\nFILE \"a.wav\" 0\n";
              return at("a.toc");
            },
            "Band - Night Drive",
            {"One Two"}},
        HostileSource{"Tags",
                      [](test::ScratchFolderTest&, const auto& at) {
                        std::filesystem::create_directories(at("rip"));
                        test::writeTaggedFlac(at("rip/1.flac"), oneSecond(),
                                              {"One\r\nTwo", kOverride + "Band", "Album\x1b"});
                        return at("rip");
                      },
                      "Band - Album",
                      {"Band - One Two"}},
        HostileSource{"FileNames",
                      [](test::ScratchFolderTest&, const auto& at) {
                        // With neither tags nor a sheet, the folder's name gives the disc title
                        // and the file's name, less its extension, the track title.
                        std::filesystem::create_directories(at("Live\tSet"));
                        test::writeSoundFile(at("Live\tSet/Side\nA.wav"), oneSecond());
                        return at("Live\tSet");
                      },
                      "Live Set",
                      {"Side A"}}));

}  // namespace
}  // namespace korbix
