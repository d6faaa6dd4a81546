// "Export disc image…" in the set list's menu: the set the window holds, rendered by a Korbix of its
// own into the same BIN/TOC image `--render OUT.toc` writes, with what went wrong in a box.

#include "shell/disc_image_export.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>

#include "demo_set_entry.h"
#include "external_tool.h"
#include "form_fixture.h"
#include "recording/burnable_image.h"
#include "scripted_cd_device.h"
#include "set/set_mix.h"
#include "shell/command_line.h"

namespace korbix::test {
namespace {

// A bound, not a timing: a rendering of two demo tracks takes a second or two.
constexpr int kRenderWaitMs = 120000;

class DiscImageExportTest : public FormFixture {
 protected:
  void SetUp() override {
    demo = writeDemoDiscs(path(QStringLiteral("shelf")).toStdString());
    QFile file(path(QStringLiteral("backup.cds")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeSetHeader(file, 2));
    ASSERT_TRUE(writeSetRecord(file, demoEntry(demo.disks[0], 0)));
    ASSERT_TRUE(writeSetRecord(file, demoEntry(demo.disks[1], 1)));
    file.close();
    addDrive(std::make_unique<ScriptedCdDevice>("cd1"));
    addDrive(std::make_unique<ScriptedCdDevice>("cd2"));
    ASSERT_TRUE(startForm());
    ASSERT_EQ(form->mix->count(), 2);
  }

  /// The export on `shelf`, as a run started with `--shelf shelf` makes it.
  std::unique_ptr<DiscImageExport> exportOn(const QString& shelf) {
    CommandLine line;
    line.shelf = shelf;
    line.codePage = codePage;
    return std::make_unique<DiscImageExport>(*form, QStringLiteral(KORBIX_PROGRAM), line);
  }

  /// Exports through the menu entry into `name`; true when the image was written.
  bool exportInto(DiscImageExport& exporter, const QString& name) {
    dialogs.answerFileName(path(name));
    QSignalSpy ended(&exporter, &DiscImageExport::finished);
    exporter.action->trigger();
    if (ended.isEmpty() && !ended.wait(kRenderWaitMs)) return false;
    return ended.first().first().toBool();
  }

  static QString audioOf(const QString& toc) {
    return QString::fromStdString(discAudioPath(toc.toStdString()));
  }

  DemoDiscs demo;
};

TEST_F(DiscImageExportTest, TheMenuEntryWritesTheImageTheRenderWritesAndSaysWhereItIs) {
  auto exporter = exportOn(path(QStringLiteral("shelf")));
  EXPECT_EQ(exporter->action->text(), QStringLiteral("Export disc image…"));
  EXPECT_TRUE(form->pmSet->actions().contains(exporter->action));
  // The set as the window holds it: the second entry moved up, the file on disk not yet saved.
  form->mix->Remove(0);
  ASSERT_TRUE(exportInto(*exporter, QStringLiteral("mix")));  // ".toc" is added
  const QString toc = path(QStringLiteral("mix.toc"));
  ASSERT_TRUE(QFile::exists(toc));
  ASSERT_FALSE(dialogs.texts().empty());
  EXPECT_TRUE(dialogs.texts().back().contains(toc)) << dialogs.texts().back().toStdString();
  EXPECT_EQ(dialogs.shown().back().icon, DialogIcon::Information);
  EXPECT_FALSE(exporter->progress->isVisible());

  // The same image as a rendering of that set from the command line.
  form->mix->saveSet(path(QStringLiteral("one.cds")));
  const int rendered = QProcess::execute(
      QStringLiteral(KORBIX_PROGRAM),
      {QStringLiteral("--render"), path(QStringLiteral("direct.toc")), QStringLiteral("--set"),
       path(QStringLiteral("one.cds")), QStringLiteral("--shelf"), path(QStringLiteral("shelf")),
       QStringLiteral("--codepage"), codePage, QStringLiteral("--quiet")});
  ASSERT_EQ(rendered, 0);
  const QByteArray audio = readFile(QStringLiteral("mix.bin"));
  EXPECT_GT(audio.size(), 0);
  EXPECT_EQ(audio.size() % kBytesPerSector, 0);
  EXPECT_TRUE(audio == readFile(QStringLiteral("direct.bin")))
      << "the exported audio differs from the render's";
  EXPECT_EQ(QFileInfo(audioOf(toc)).fileName(), QStringLiteral("mix.bin"));

  const ToolRun check = runTool("cdrdao", {"show-toc", "mix.toc"}, path(QString()).toStdString());
  if (!check.found) GTEST_SKIP() << "cdrdao is not installed";
  EXPECT_EQ(check.exitCode, 0) << check.err;
}

TEST_F(DiscImageExportTest, WhatStopsTheRenderingIsSaidInABoxAndLeavesNoImage) {
  // No disc of the set on the shelf: the rendering gives up, and the box says why.
  QDir().mkpath(path(QStringLiteral("empty shelf")));
  auto exporter = exportOn(path(QStringLiteral("empty shelf")));
  EXPECT_FALSE(exportInto(*exporter, QStringLiteral("nowhere.toc")));
  ASSERT_FALSE(dialogs.texts().empty());
  const QString said = dialogs.texts().back();
  EXPECT_TRUE(said.contains(QStringLiteral("could not be made"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("not on the shelf"))) << said.toStdString();
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("nowhere.toc"))));
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("nowhere.bin"))));

  // An empty set is no disc: nothing is started.
  form->mix->clearSet();
  dialogs.clear();
  EXPECT_FALSE(exportInto(*exporter, QStringLiteral("empty.toc")));
  ASSERT_EQ(dialogs.texts().size(), 1u);
  EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("The set is empty")));
  EXPECT_FALSE(exporter->running());
}

}  // namespace
}  // namespace korbix::test
