// Images made by the tools rippers and burners use, from samples made here: each must open with the
// layout `cdrdao show-toc` gives and play the samples `cdrdao show-data` prints. A cue sheet is
// asked of cdrdao through the TOC file cuetools' cueconvert makes of it. A tool that is missing
// skips its images.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "discs/disc_image.h"
#include "test_discs.h"

namespace korbix {
namespace {

constexpr int kValues = kSamplesPerSector * 2;  // 16-bit values per sector

/// Samples that differ from their neighbours and from one file to the next, so that a shift by a
/// sample or a byte shows.
std::vector<int16_t> patternSamples(int64_t samples, int seed) {
  std::vector<int16_t> values(static_cast<size_t>(samples) * 2);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<int16_t>((static_cast<int64_t>(i) * 7919 + seed * 104729) % 40009 - 20004);
  return values;
}

/// Samples that sound like music rather than noise: a few tones, another mix on each channel.
std::vector<int16_t> toneSamples(int64_t samples) {
  std::vector<int16_t> values(static_cast<size_t>(samples) * 2);
  for (int64_t i = 0; i < samples; ++i) {
    values[static_cast<size_t>(2 * i)] = static_cast<int16_t>(
        test::sineAt(i, 220, 0.3) + test::sineAt(i, 1375, 0.1) + test::sineAt(i, 5013, 0.02));
    values[static_cast<size_t>(2 * i + 1)] =
        static_cast<int16_t>(test::sineAt(i, 330, 0.25) + test::sineAt(i, 2750, 0.08));
  }
  return values;
}

std::string rawBytes(const std::vector<int16_t>& values, bool bigEndian) {
  std::string bytes;
  for (int16_t value : values) {
    const auto v = static_cast<uint16_t>(value);
    bytes.push_back(static_cast<char>(bigEndian ? v >> 8 : v & 0xFF));
    bytes.push_back(static_cast<char>(bigEndian ? v & 0xFF : v >> 8));
  }
  return bytes;
}

/// The folder an image is made in, and the tools run there.
class Workshop {
 public:
  explicit Workshop(const QString& folder) : folder_(folder) {}

  std::string path(const std::string& name) const {
    return QDir(folder_).filePath(QString::fromStdString(name)).toStdString();
  }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  void writeWav(const std::string& name, const std::vector<int16_t>& values) const {
    test::writeSoundFile(path(name), values);
  }

  /// Runs a tool in the folder; its standard output. A tool that fails fails the test.
  std::string run(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.setWorkingDirectory(folder_);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    const std::string errors = process.readAllStandardError().toStdString();
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " " << arguments.join(' ').toStdString() << ": " << errors;
    return process.readAllStandardOutput().toStdString();
  }

 private:
  QString folder_;
};

/// a.wav, b.wav and c.wav: a and c end inside a sector, a and b together fill 300 sectors.
void writeTracksEndingInsideASector(const Workshop& shop, int seed) {
  shop.writeWav("a.wav", patternSamples(101430, seed));
  shop.writeWav("b.wav", patternSamples(74970, seed + 1));
  shop.writeWav("c.wav", patternSamples(88641, seed + 2));
}

struct ToolImage {
  const char* name;
  QStringList tools;  // besides cdrdao
  /// Makes the image's files; gives the name of the image Korbix opens and of the TOC file that
  /// cdrdao reads as the truth (the image itself, or what cueconvert made of the cue sheet).
  std::function<std::pair<std::string, std::string>(const Workshop&)> make;
  std::vector<int32_t> starts;  // the tracks' INDEX 01, as cdrdao shows them
  int32_t leadOut;
};

void PrintTo(const ToolImage& image, std::ostream* out) {
  *out << image.name;
}

/// The tracks' START sectors and the last END of `cdrdao show-toc`'s text.
std::pair<std::vector<int32_t>, int32_t> showTocLayout(const std::string& text) {
  std::vector<int32_t> starts;
  int32_t end = -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find('(');
    if (open == std::string::npos) continue;
    const int32_t sector = std::stoi(line.substr(open + 1));
    if (line.find("START") != std::string::npos) starts.push_back(sector);
    if (line.find("END") != std::string::npos) end = sector;
  }
  return {starts, end};
}

/// The samples `cdrdao show-data` prints, one stereo sample a line ("  1234:  -12   345").
std::vector<int16_t> showDataSamples(const std::string& text) {
  std::vector<int16_t> values;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    long index = 0;
    int left = 0;
    int right = 0;
    if (std::sscanf(line.c_str(), "%ld: %d %d", &index, &left, &right) != 3) continue;
    values.push_back(static_cast<int16_t>(left));
    values.push_back(static_cast<int16_t>(right));
  }
  return values;
}

/// A cue sheet handed to cdrdao as the TOC file cueconvert makes of it.
std::string tocOfCueSheet(const Workshop& shop, const std::string& cue) {
  const std::string toc = cue.substr(0, cue.rfind('.')) + "-cueconvert.toc";
  shop.run("cueconvert", {QString::fromStdString(cue), QString::fromStdString(toc)});
  return toc;
}

class ToolImages : public testing::TestWithParam<ToolImage> {};

TEST_P(ToolImages, OpenWithCdrdaosLayoutAndPlayItsSamples) {
  const ToolImage& image = GetParam();
  for (const QString& tool : QStringList{"cdrdao"} + image.tools) {
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool.toStdString() << " is not installed (scripts/deps.sh installs it)";
  }
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const Workshop shop(folder.path());
  const auto [imageName, truthToc] = image.make(shop);

  // --force: cdrdao refuses to burn tracks shorter than 4 seconds, but reads them all the same.
  const auto [toolStarts, toolLeadOut] =
      showTocLayout(shop.run("cdrdao", {"show-toc", "--force", QString::fromStdString(truthToc)}));
  EXPECT_EQ(toolStarts, image.starts) << "cdrdao lays the image out otherwise than the table says";
  EXPECT_EQ(toolLeadOut, image.leadOut);
  const std::vector<int16_t> toolSamples =
      showDataSamples(shop.run("cdrdao", {"show-data", "--force", QString::fromStdString(truthToc)}));

  const auto disc = openDiscImage(shop.path(imageName));
  std::vector<int32_t> starts;
  for (const TocTrack& track : disc->toc().tracks) starts.push_back(track.startLba);
  EXPECT_EQ(starts, image.starts);
  ASSERT_EQ(disc->toc().leadOutLba, image.leadOut);
  ASSERT_EQ(toolSamples.size(), static_cast<size_t>(image.leadOut) * kValues);
  std::vector<int16_t> played(toolSamples.size());
  EXPECT_EQ(disc->readSectors(0, image.leadOut, played.data()), image.leadOut);
  for (size_t track = 0; track < image.starts.size(); ++track) {
    const auto first = played.begin() + int64_t{image.starts[track]} * kValues;
    const auto expected = toolSamples.begin() + int64_t{image.starts[track]} * kValues;
    EXPECT_TRUE(std::equal(first, first + kValues, expected)) << "the first samples of track " << track + 1;
  }
  const auto differ = std::mismatch(played.begin(), played.end(), toolSamples.begin());
  EXPECT_TRUE(differ.first == played.end())
      << "the samples differ from stereo sample " << (differ.first - played.begin()) / 2;
}

// What `cdrdao read-cd` leaves: one raw file of big-endian samples, tracks by position in it.
const ToolImage kReadCdImage{
    "RawBigEndianAsReadCdWritesIt",
    {},
    [](const Workshop& shop) {
      shop.write("data.bin", rawBytes(patternSamples(200 * kSamplesPerSector, 1), true));
      shop.write("disc.toc",
                 "CD_DA\n\n// Track 1\nTRACK AUDIO\nNO COPY\nNO PRE_EMPHASIS\nTWO_CHANNEL_AUDIO\n"
                 "FILE \"data.bin\" 0 00:01:20\n\n// Track 2\nTRACK AUDIO\nTWO_CHANNEL_AUDIO\n"
                 "FILE \"data.bin\" 00:01:20 00:01:05\nSTART 00:00:30\n\n// Track 3\nTRACK AUDIO\n"
                 "FILE \"data.bin\" 00:02:25\n");
      return std::pair<std::string, std::string>{"disc.toc", "disc.toc"};
    },
    {0, 125, 175},
    200};

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolImages,
    testing::Values(
        kReadCdImage,
        // toc2cue keeps the file and calls it BINARY, least significant byte first, which cdrdao itself
        // would play as noise (toc2cue says so): the samples read-cd wrote play all the same.
        ToolImage{"Toc2cueOfARawBigEndianRip",
                  {"toc2cue"},
                  [](const Workshop& shop) {
                    shop.write("data.bin", rawBytes(toneSamples(200 * kSamplesPerSector), true));
                    shop.write("disc.toc",
                               "CD_DA\nTRACK AUDIO\nFILE \"data.bin\" 0 00:01:20\n"
                               "TRACK AUDIO\nFILE \"data.bin\" 00:01:20 00:01:05\nSTART 00:00:30\n"
                               "TRACK AUDIO\nFILE \"data.bin\" 00:02:25\n");
                    shop.run("toc2cue", {"disc.toc", "disc.cue"});
                    return std::pair<std::string, std::string>{"disc.cue", "disc.toc"};
                  },
                  {0, 125, 175},
                  200},
        ToolImage{"RawLittleEndianWithSwap",
                  {},
                  [](const Workshop& shop) {
                    shop.write("data.raw", rawBytes(patternSamples(150 * kSamplesPerSector, 2), false));
                    shop.write("disc.toc",
                               "CD_DA\nTRACK AUDIO\nFILE \"data.raw\" SWAP 0 00:01:00\n"
                               "TRACK AUDIO\nFILE \"data.raw\" SWAP 00:01:00\n");
                    return std::pair<std::string, std::string>{"disc.toc", "disc.toc"};
                  },
                  {0, 75},
                  150},
        ToolImage{"RawWithAByteOffset",
                  {},
                  [](const Workshop& shop) {
                    // A header of 1000 bytes before the samples, skipped by #1000.
                    shop.write("data.img", std::string(1000, '\x7F') +
                                               rawBytes(patternSamples(100 * kSamplesPerSector, 3), true));
                    shop.write("disc.toc",
                               "CD_DA\nTRACK AUDIO\nFILE \"data.img\" #1000 0 00:00:40\n"
                               "TRACK AUDIO\nFILE \"data.img\" #1000 00:00:40 0\n");
                    return std::pair<std::string, std::string>{"disc.toc", "disc.toc"};
                  },
                  {0, 40},
                  100},
        ToolImage{"LengthsInSamplesOffTheSectors",
                  {},
                  [](const Workshop& shop) {
                    shop.writeWav("joined.wav", patternSamples(220500, 4));
                    shop.write("disc.toc",
                               "CD_DA\nTRACK AUDIO\nFILE \"joined.wav\" 0 100001\n"
                               "TRACK AUDIO\nFILE \"joined.wav\" 100001 70000\n"
                               "TRACK AUDIO\nFILE \"joined.wav\" 170001 0\n");
                    return std::pair<std::string, std::string>{"disc.toc", "disc.toc"};
                  },
                  {0, 171, 291},
                  377},
        ToolImage{"SeveralWholeFilesInATrack",
                  {},
                  [](const Workshop& shop) {
                    writeTracksEndingInsideASector(shop, 5);
                    shop.write("disc.toc",
                               "CD_DA\nTRACK AUDIO\nAUDIOFILE \"a.wav\" 0\nAUDIOFILE \"b.wav\" 0\n"
                               "TRACK AUDIO\nSILENCE 700\nSTART\nAUDIOFILE \"c.wav\" 0 0\n");
                    return std::pair<std::string, std::string>{"disc.toc", "disc.toc"};
                  },
                  {0, 302},
                  452},
        ToolImage{"FlacWithTheCueSheetFlacPutInIt",
                  {"flac", "cueconvert"},
                  [](const Workshop& shop) {
                    shop.writeWav("disc.wav", patternSamples(176400, 8));
                    shop.write("disc.cue",
                               "FILE \"disc.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                               "  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n    INDEX 01 00:01:30\n"
                               "  TRACK 03 AUDIO\n    INDEX 01 00:03:10\n");
                    shop.run("flac", {"--silent", "--cuesheet=disc.cue", "disc.wav", "-o", "disc.flac"});
                    return std::pair<std::string, std::string>{"disc.flac", tocOfCueSheet(shop, "disc.cue")};
                  },
                  {0, 105, 235},
                  300},
        ToolImage{
            "ShntoolJoinWithShntoolsCueSheet",
            {"shntool", "cueconvert"},
            [](const Workshop& shop) {
              // Files that end inside a sector: shntool joins them sample to sample and its
              // cue sheet rounds the starts to sectors.
              writeTracksEndingInsideASector(shop, 9);
              shop.write("joined.cue", shop.run("shntool", {"cue", "a.wav", "b.wav", "c.wav"}));
              shop.run("shntool", {"join", "-q", "-r", "none", "a.wav", "b.wav", "c.wav"});
              return std::pair<std::string, std::string>{"joined.cue", tocOfCueSheet(shop, "joined.cue")};
            },
            {0, 173, 300},
            451}),
    [](const testing::TestParamInfo<ToolImage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korbix
