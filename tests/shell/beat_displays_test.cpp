// The tracks' tempos and keys where a DJ looks: beside the lines of the decks' and the library's
// track lists, and on the deck strip between the track name and the disk title.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "cd_time_helpers.h"
#include "discs/disc_identity.h"
#include "form_fixture.h"
#include "known_analyses.h"
#include "library/library_file.h"
#include "scripted_cd_device.h"
#include "shell/beat_displays.h"
#include "widgets/aside_text.h"

namespace korbix::test {
namespace {

constexpr int32_t kMinute = 60 * kFramesPerSecond;

class BeatDisplaysTest : public FormFixture {
 protected:
  void SetUp() override {
    inDrive = known.disc({{3 * kMinute, KnownAnalyses::grid(124, 0.1, 3 * kMinute, 0, MusicalKey{9, true})},
                          {4 * kMinute, KnownAnalyses::grid(90, 0.2, 4 * kMinute)},
                          {2 * kMinute, TrackBeats{}}});
    onlyInLibrary = known.disc(5 * kMinute, KnownAnalyses::grid(128, 0.1, 5 * kMinute, 0, MusicalKey{0, false}));
    // The disc in no drive and on no shelf is not to be read: only the cache knows it.
    analyses = std::make_unique<WaveformLibrary>(known.folder(), [this](const std::string& id) {
      return id == inDrive ? known.resolver()(id) : std::nullopt;
    });
    waveforms = analyses.get();
    cd1 = addDrive(std::make_unique<ScriptedCdDevice>());
    cd1->setMediaPresent(true);
    // A drive tells its disc's identity number in decimal.
    cd1->setIdentity(std::to_string(discIdentityNumber(known.tocOf(inDrive))));
    cd1->setTracks({packMsf(3, 0, 0), packMsf(4, 0, 0), packMsf(2, 0, 0)});
    cd1->setPosition(packTmsf(1, packMsf(0, 0, 0)));
    cd1->setCurrentTrack(1);
    addDrive(std::make_unique<EmptyCdDevice>());
    LibraryWriter library(2);
    library.disk(inDrive, "In the drive", 3);
    for (const char* name : {"Opener, whose name is long enough to need the whole line", "Second", "Talk"})
      library.track(name, packMsf(3, 0, 0));
    library.disk(onlyInLibrary, "On the shelf at home", 1);
    library.track("Far away", packMsf(5, 0, 0));
    writeFile(QStringLiteral("Korbix.CDL"), QByteArray::fromStdString(library.take()));
    ASSERT_TRUE(startForm());
    form->show();
    settle();
  }
  void TearDown() override {
    closeForm();
    analyses.reset();
  }
  void settle() {
    form->beatDisplays->refresh();
    analyses->waitIdle();
    QCoreApplication::processEvents();
  }
  static const AsideTextDelegate& delegate(const ListBox* list) {
    return *qobject_cast<const AsideTextDelegate*>(list->itemDelegate());
  }

  QTemporaryDir cache;
  KnownAnalyses known{cache.path().toStdString()};
  std::string inDrive, onlyInLibrary;
  std::unique_ptr<WaveformLibrary> analyses;
  ScriptedCdDevice* cd1 = nullptr;
};

TEST_F(BeatDisplaysTest, TheDecksTrackListAndStripShowEachTracksTempoAndKey) {
  const AsideTextDelegate& lines = delegate(form->lbCD1);
  EXPECT_EQ(lines.asideText(0), "124.0 8A");
  EXPECT_EQ(lines.asideText(1), "90.0") << "a track without a key shows its tempo alone";
  EXPECT_EQ(lines.asideText(2), "") << "no beat, no key: nothing";
  EXPECT_EQ(delegate(form->ListBox2).asideText(0), "") << "CD2 has no disc";
  // The line's own text stays the name; drawn beside the tempo, a long one is cut short.
  EXPECT_EQ(form->lbCD1->item(0)->text(), "Opener, whose name is long enough to need the whole line");
  QStyleOptionViewItem option;
  option.initFrom(form->lbCD1->viewport());
  option.rect = form->lbCD1->visualItemRect(form->lbCD1->item(0));
  const QString shown = lines.shownText(option, form->lbCD1->model()->index(0, 0));
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_LE(option.fontMetrics.horizontalAdvance(shown) + option.fontMetrics.horizontalAdvance("124.0 8A"),
            option.rect.width());

  // On the strip the names come first: beside this long one there is no room for the tempo.
  EXPECT_EQ(form->lDeckBeat1->text(), "124.00 BPM  8A A minor");
  EXPECT_FALSE(form->lDeckBeat1->isVisible());
  EXPECT_FALSE(form->lDeckBeat2->isVisible()) << "CD2 has no disc";
  // The deck goes on to track 2: its strip shows that track's tempo, between the track name's end
  // and the disk title's start.
  cd1->setPosition(packTmsf(2, packMsf(0, 3, 0)));
  cd1->setCurrentTrack(2);
  advance(1000);
  form->beatDisplays->refresh();
  ASSERT_EQ(form->Label3->text(), "Second");
  EXPECT_EQ(form->lDeckBeat1->text(), "90.00 BPM");
  EXPECT_TRUE(form->lDeckBeat1->isVisible());
  EXPECT_GT(form->lDeckBeat1->x(), form->Label3->x() + form->Label3->fontMetrics().horizontalAdvance(form->Label3->text()));
  EXPECT_LT(form->lDeckBeat1->geometry().right(),
            form->Label12->geometry().right() - form->Label12->fontMetrics().horizontalAdvance(form->Label12->text()));
  // Same track, a longer disk title (as a look-up of the names gives it): the tempo gives way, and
  // comes back beside the short one.
  const QString title = form->Label12->text();
  form->Label12->setText(QStringLiteral("A disk title long enough to take the whole strip, and more"));
  form->beatDisplays->refresh();
  EXPECT_FALSE(form->lDeckBeat1->isVisible());
  form->Label12->setText(title);
  form->beatDisplays->refresh();
  EXPECT_TRUE(form->lDeckBeat1->isVisible());
}

TEST_F(BeatDisplaysTest, TheLibrarysTrackListShowsADiscInNoDriveFromTheCache) {
  form->pcGlobal->setCurrentWidget(form->CDLib);
  QCoreApplication::processEvents();
  const QPoint at = form->lbLDisks->visualItemRect(form->lbLDisks->item(1)).center();
  QTest::mousePress(form->lbLDisks->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(form->lbLDisks->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(form->lbLTracks->item(0)->text(), "Far away");
  settle();
  EXPECT_EQ(delegate(form->lbLTracks).asideText(0), "128.0 8B");
}

}  // namespace
}  // namespace korbix::test
