// Each signal that asks a run to end (Ctrl+C, a kill, the terminal or session going away), in each
// state of a run, sent to the program started as a user starts it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "demo/demo_discs.h"
#include "demo/demo_set.h"
#include "discs/cue_sheet.h"
#include "library/library_file.h"
#include "library/library_location.h"
#include "set/set_file.h"

namespace korbix::test {
namespace {

/// A state of a run: how the folder is made, the program's arguments, when the run is in that
/// state, and what the folder and the outcome must show after the signal.
struct RunState {
  const char* name;
  std::function<void(const QString& dir)> prepare;
  QStringList arguments;
  std::function<bool(const QString& dir)> reached;
  std::function<void(const QString& dir, int signal, int exitCode, const QString& out)> check;
};

struct Signal {
  const char* name;
  int number;
};

void PrintTo(const std::tuple<RunState, Signal>& c, std::ostream* out) {
  *out << std::get<0>(c).name << " " << std::get<1>(c).name;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

qint64 sizeOf(const QString& path) {
  return QFileInfo(path).size();
}

/// The frames a sound file's header says it holds, and the frames a decoder reads from it.
std::pair<sf_count_t, sf_count_t> framesOf(const QString& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
  if (file == nullptr) return {-1, -1};
  std::vector<short> buffer(4096 * static_cast<size_t>(info.channels));
  sf_count_t decoded = 0;
  for (sf_count_t n; (n = sf_readf_short(file, buffer.data(), 4096)) > 0;) decoded += n;
  sf_close(file);
  return {info.frames, decoded};
}

const QByteArray kDamagedLibrary(
    "KORBIX-CDLIB\x1A\x01\x00\x00\x00\x09"
    "0012",
    22);

/// A run of the window waiting in the box of a library cut short, before anything changed.
RunState startUpBox() {
  return {"StartUpBox",
          [](const QString& dir) { writeFile(dir + "/korbix.cdl", kDamagedLibrary); },
          {QStringLiteral("--virtual")},
          [](const QString& dir) {
            return !QDir(dir).entryList({QStringLiteral("korbix.cdl.unreadable-*")}, QDir::Files).isEmpty();
          },
          [](const QString& dir, int, int exitCode, const QString&) {
            EXPECT_EQ(exitCode, 0);
            // Nothing written: what was read stays as it is on the disk.
            const QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
            ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
            QFile kept(dir + "/" + files.front());
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), kDamagedLibrary);
          }};
}

/// The window running, recording what the master plays: the session the user would not lose.
RunState windowRunning() {
  return {"WindowRunning",
          [](const QString& dir) {
            QFile set(dir + "/backup.cds");
            ASSERT_TRUE(set.open(QIODevice::WriteOnly));
            ASSERT_TRUE(writeSetHeader(set, 0));
          },
          {QStringLiteral("--virtual"), QStringLiteral("--record"), QStringLiteral("mix.wav")},
          // The recording starts once the window runs and the signals close it.
          [](const QString& dir) { return QFile::exists(dir + "/mix.wav"); },
          [](const QString& dir, int, int exitCode, const QString&) {
            EXPECT_EQ(exitCode, 0);
            // The shutdown writes were made: the library and the set.
            EXPECT_TRUE(QFile::exists(dir + "/Korbix.CDL"));
            EXPECT_TRUE(QFile::exists(dir + "/backup.cds"));
            // And the recording was finished: its header tells what it holds.
            const auto [said, decoded] = framesOf(dir + "/mix.wav");
            EXPECT_GE(said, 0) << "a sound file";
            EXPECT_EQ(said, decoded);
          }};
}

/// A set rendered to a sound file named `file` (its type by its extension), half way.
RunState rendering(const char* name, const QString& file) {
  return {name,
          [](const QString& dir) {
            const DemoDiscs demo = writeDemoDiscs((dir + "/shelf").toStdString());
            std::string error;
            ASSERT_TRUE(writeDemoSet((dir + "/demo.cds").toStdString(), demo, error)) << error;
          },
          {QStringLiteral("--render"), file, QStringLiteral("--shelf"), QStringLiteral("shelf"),
           QStringLiteral("--set"), QStringLiteral("demo.cds"), QStringLiteral("--quiet")},
          // Some seconds of the six minutes in: the run is well inside the set.
          [file](const QString& dir) { return sizeOf(dir + "/" + file) > 1024 * 1024; },
          [file](const QString& dir, int signal, int exitCode, const QString& out) {
            EXPECT_EQ(exitCode, 128 + signal);
            const auto [said, decoded] = framesOf(dir + "/" + file);
            EXPECT_GT(said, 44100) << "more than a second was rendered before the signal";
            EXPECT_EQ(said, decoded) << "the header is true to what was written";
            // The time the output says is the file's length.
            const qint64 seconds = said / 44100;
            const QString at = QString::asprintf("%.3lld:%.2lld", seconds / 60, seconds % 60);
            EXPECT_TRUE(out.contains(QStringLiteral("stopped at %1 by signal").arg(at))) << out.toStdString();
            // The track list and the cue sheet of what the file holds.
            const std::string cue = readWholeFile(dir + "/out.cue").value_or("");
            const CueSheet sheet = parseCueSheet(cue, "out.cue");
            ASSERT_GE(sheet.tracks.size(), 1u) << cue;
            EXPECT_LE(sheet.tracks.back().indexes.back().offset, said / kSamplesPerSector);
            EXPECT_EQ(
                QString::fromStdString(readWholeFile(dir + "/out.txt").value_or("")).count(QLatin1Char('\n')),
                static_cast<qsizetype>(sheet.tracks.size()));
          }};
}

class SignalRun : public testing::TestWithParam<std::tuple<RunState, Signal>> {};

TEST_P(SignalRun, EndsTheOrderlyWay) {
  const auto& [state, signal] = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  state.prepare(dir.path());
  QProcess korbix;
  korbix.setWorkingDirectory(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The analysis cache of the run's own, so that no other run's files are read or written.
  env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
  korbix.setProcessEnvironment(env);
  korbix.start(QStringLiteral(KORBIX_PROGRAM), state.arguments);
  ASSERT_TRUE(korbix.waitForStarted(30000));
  // A minute is far beyond what reaching any of these states takes.
  for (int i = 0; i < 1200 && !state.reached(dir.path()); ++i)
    if (korbix.waitForFinished(50)) break;
  ASSERT_EQ(korbix.state(), QProcess::Running) << korbix.readAllStandardError().toStdString();
  ASSERT_TRUE(state.reached(dir.path()));

  ::kill(static_cast<pid_t>(korbix.processId()), signal.number);
  ASSERT_TRUE(korbix.waitForFinished(60000)) << "the run did not end";
  const QString out = QString::fromLocal8Bit(korbix.readAllStandardOutput() + korbix.readAllStandardError());
  ASSERT_EQ(korbix.exitStatus(), QProcess::NormalExit) << "killed by the signal: " << out.toStdString();
  state.check(dir.path(), signal.number, korbix.exitCode(), out);
}

INSTANTIATE_TEST_SUITE_P(
    States, SignalRun,
    testing::Combine(
        testing::Values(startUpBox(), windowRunning(), rendering("RenderingWav", QStringLiteral("out.wav")),
                        rendering("RenderingFlac", QStringLiteral("out.flac"))),
        testing::Values(Signal{"SIGINT", SIGINT}, Signal{"SIGTERM", SIGTERM}, Signal{"SIGHUP", SIGHUP})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace korbix::test
