// korbix --analyse: a line (or a JSON object) a track, from the cache where it can.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "demo/demo_discs.h"
#include "discs/disc_image.h"
#include "outputs/sound_file_writer.h"
#include "shell/analyse_run.h"
#include "waveform/waveform_cache.h"

namespace korbix::test {
namespace {

/// Runs the analysis with its output and progress line into files, and reads them back.
struct Outcome {
  int exitCode = 0;
  QStringList lines;
  QString progress;
};

class AnalyseRunTest : public testing::Test {
 protected:
  void SetUp() override {
    // Two of the demo's tracks: four-on-the-floor at 124 BPM, and an arpeggio at 128 in A minor.
    image = makeImage("disc", {{0, 0}, {1, 1}});
  }

  /// A cue sheet over WAV files of demo tracks (disc, track), in a folder `name` of the shelf.
  QString makeImage(const QString& name, const std::vector<std::pair<int, int>>& tracks) {
    QDir(shelf.path()).mkpath(name);
    QString cue;
    for (size_t i = 0; i < tracks.size(); ++i) {
      const QString wav = QStringLiteral("%1.wav").arg(i + 1);
      std::string error;
      writeSoundFile(QDir(shelf.path()).filePath(name + "/" + wav).toStdString(),
                     demoTrackSamples(tracks[i].first, tracks[i].second), error);
      cue += QStringLiteral("FILE \"%1\" WAVE\n  TRACK %2 AUDIO\n    INDEX 01 00:00:00\n").arg(wav).arg(i + 1, 2, 10, QChar('0'));
    }
    const QString path = QDir(shelf.path()).filePath(name + "/" + name + ".cue");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(cue.toUtf8());
    return path;
  }

  Outcome run(const QStringList& paths, bool json) {
    std::FILE* out = std::tmpfile();
    std::FILE* progress = std::tmpfile();
    Outcome r;
    r.exitCode = analyseImages(paths, json, WaveformCache(cache.path().toStdString()), out, progress);
    const auto read = [](std::FILE* f) {
      std::rewind(f);
      QByteArray bytes;
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, qsizetype(n));
      std::fclose(f);
      return QString::fromUtf8(bytes);
    };
    r.lines = read(out).split('\n', Qt::SkipEmptyParts);
    r.progress = read(progress);
    return r;
  }

  QTemporaryDir shelf;
  QTemporaryDir cache;
  QString image;
};

TEST_F(AnalyseRunTest, ALineATrackWithItsTempoBeatsKeyAndLoudness) {
  const Outcome r = run({image}, false);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.lines.size(), 3) << r.lines.join('\n').toStdString();
  EXPECT_TRUE(r.lines[0].startsWith(image)) << "the image and its identity head its tracks";
  EXPECT_TRUE(r.lines[1].startsWith("  01  00:48'30  124.00 BPM  first beat ")) << r.lines[1].toStdString();
  EXPECT_TRUE(r.lines[2].contains(QRegularExpression("^  02  00:52'08  128.00 BPM  first beat \\d+\\.\\d{3} s  "
                                                     "first downbeat \\d+\\.\\d{3} s  A minor 8A  -\\d+\\.\\d LUFS$")))
      << r.lines[2].toStdString();
  // While a track is analysed a progress line says which; it is gone once the track's line stands.
  EXPECT_TRUE(r.progress.contains("[1/1] disc.cue: track 2 of 2")) << r.progress.toStdString();
  EXPECT_TRUE(r.progress.endsWith("\r\x1b[K"));
}

TEST_F(AnalyseRunTest, JsonGivesAnObjectATrack) {
  const Outcome r = run({image}, true);
  ASSERT_EQ(r.lines.size(), 2);
  const QJsonObject second = QJsonDocument::fromJson(r.lines[1].toUtf8()).object();
  EXPECT_EQ(second["image"].toString(), image);
  EXPECT_EQ(second["track"].toInt(), 2);
  EXPECT_DOUBLE_EQ(second["bpm"].toDouble(), 128.0);
  EXPECT_FALSE(second["tempo_varies"].toBool());
  EXPECT_EQ(second["key"].toString(), "A minor");
  EXPECT_EQ(second["camelot"].toString(), "8A");
  EXPECT_EQ(second["open_key"].toString(), "1m");
  EXPECT_LT(second["first_beat"].toDouble(), second["first_downbeat"].toDouble() + 1e-9);
  EXPECT_LT(second["loudness"].toDouble(), 0);
  EXPECT_NEAR(second["length"].toDouble(), 52.1, 0.01);
}

TEST_F(AnalyseRunTest, TheCacheIsFilledAndThenUsed) {
  run({image}, false);
  // What the cache holds is what the next run prints, without reading the disc again.
  const std::unique_ptr<DiscSource> disc = openDiscImage(image.toStdString());
  const WaveformCache kept(cache.path().toStdString());
  std::optional<TrackWaveform> first = kept.load(disc->toc(), disc->toc().tracks[0]);
  ASSERT_TRUE(first);
  first->beats.bpm = 99.99;
  ASSERT_TRUE(kept.store(disc->toc(), disc->toc().tracks[0], *first));
  const Outcome again = run({image}, false);
  EXPECT_TRUE(again.lines[1].contains("  99.99 BPM  ")) << again.lines[1].toStdString();
  EXPECT_TRUE(again.progress.isEmpty()) << "nothing to analyse";
}

TEST_F(AnalyseRunTest, AShelfFolderAnalysesEveryImageOnItAndSaysWhichCouldNotBeRead) {
  makeImage("other", {{1, 0}});
  QFile broken(QDir(shelf.path()).filePath("broken.toc"));
  broken.open(QIODevice::WriteOnly);
  broken.write("CD_DA\nTRACK AUDIO\nFILE \"missing.wav\" 0\n");
  broken.close();
  const Outcome r = run({shelf.path()}, true);
  int tracks = 0;
  for (const QString& line : r.lines) tracks += QJsonDocument::fromJson(line.toUtf8()).isObject() ? 1 : 0;
  EXPECT_EQ(tracks, 3) << r.lines.join('\n').toStdString();
  EXPECT_EQ(r.exitCode, 1) << "the broken image is named on standard error";
  const Outcome missing = run({QDir(shelf.path()).filePath("nothing.cue")}, false);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.lines.isEmpty());
}

}  // namespace
}  // namespace korbix::test
