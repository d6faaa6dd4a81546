// Image paths on the command line, run as a user types them: a bare file name, ./name and a path
// that --dir must not move, each with the fallbacks a rip made elsewhere needs.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "test_discs.h"

namespace korbix::test {
namespace {

struct ImagePath {
  const char* name;
  const char* workingFolder;  // in the test's folder
  QStringList arguments;
};

void PrintTo(const ImagePath& image, std::ostream* out) {
  *out << image.name;
}

class ImagePathsRun : public testing::TestWithParam<ImagePath> {};

TEST_P(ImagePathsRun, TheImageOpensWithItsFallbacks) {
  const ImagePath& image = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir(dir.path()).mkpath(QStringLiteral("rips"));
  QDir(dir.path()).mkpath(QStringLiteral("data"));
  const std::string rips = dir.filePath(QStringLiteral("rips")).toStdString();
  // Made on Windows: the sheet names the file in upper case. Re-encoded later: the sheet still names
  // the WAV file it was made with.
  writeSoundFile(rips + "/all.wav", std::vector<int16_t>(150 * kSamplesPerSector * 2, 3));
  std::ofstream(rips + "/c05-case.cue") << "FILE \"ALL.WAV\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n";
  writeSoundFile(rips + "/flac.flac", std::vector<int16_t>(75 * kSamplesPerSector * 2, 4),
                 {.sndfileFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
  std::ofstream(rips + "/reencoded.cue")
      << "FILE \"flac.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";

  QProcess korbix;
  korbix.setWorkingDirectory(dir.filePath(QString::fromLatin1(image.workingFolder)));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  korbix.setProcessEnvironment(env);
  korbix.start(QStringLiteral(KORBIX_PROGRAM),
               QStringList{QStringLiteral("--list-drives")} + image.arguments);
  ASSERT_TRUE(korbix.waitForFinished(60000));
  const std::string out = korbix.readAllStandardOutput().toStdString();
  const std::string err = korbix.readAllStandardError().toStdString();
  EXPECT_EQ(korbix.exitCode(), 0) << err;
  EXPECT_EQ(err.find("cannot"), std::string::npos) << err;
  EXPECT_EQ(out.find("no disc"), std::string::npos) << out;
  EXPECT_NE(out.find(", 2 tracks, 00:02'00"), std::string::npos) << out;  // the disc of c05-case.cue
  EXPECT_NE(out.find(", 1 track, 00:01'00"), std::string::npos) << out;   // the disc of reencoded.cue
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ImagePathsRun,
    testing::Values(
        ImagePath{"BareFileNames", "rips", {"--disc1", "c05-case.cue", "--disc2", "reencoded.cue"}},
        ImagePath{
            "NamesInTheCurrentFolder", "rips", {"--disc1", "./c05-case.cue", "--disc2", "./reencoded.cue"}},
        // --dir makes another folder the working directory: the images stay where the shell is.
        ImagePath{"RelativePathsWithDir",
                  ".",
                  {"--dir", "data", "--disc1", "rips/c05-case.cue", "--disc2", "rips/reencoded.cue"}},
        ImagePath{"BareFileNamesWithDir",
                  "rips",
                  {"--dir", "../data", "--disc1", "c05-case.cue", "--disc2", "reencoded.cue"}}),
    [](const testing::TestParamInfo<ImagePath>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korbix::test
