// "Look up names…": the selected disk named from the web service (a server of the test's own on
// 127.0.0.1), at once for one release, by the user's pick among several; every failure leaves the
// names as they were.

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "disc_id_answers.h"
#include "library_test_support.h"
#include "lookup/lookup_box.h"
#include "lookup/names_lookup.h"
#include "stub_http_server.h"
#include "toc_builder.h"

namespace korbix::test {
namespace {

// The example disc of the disc ID's description: six tracks, lead-out at absolute frame 95462.
const QString kDiscId = QStringLiteral("49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
// Absolute frames, 75 to the second. The first track starts at 150 because two seconds come before
// it on a disc.
const std::vector<int32_t> kStarts = {150, 15363, 32314, 46592, 63414, 80489};
constexpr int32_t kLeadOut = 95462;
const QString kDefaultName = QStringLiteral("Disk № 0012-ABCD");

// The disc ID is worked out from this table, so the starts and the lead-out must stay as they are
// for kDiscId to match.
DiscToc exampleToc() {
  return TocBuilder::absoluteStarts(kStarts, kLeadOut);
}

// Six titles, one for each start in kStarts. The stem "Track " gives the names that an added disk
// has by default.
std::vector<QString> titled(const QString& stem) {
  std::vector<QString> titles;
  for (int i = 1; i <= 6; ++i) titles.push_back(stem + QString::number(i));
  return titles;
}

// Has a full date, of which the chooser shows only the year. The other release has nothing but a
// year.
const AnswerRelease kNightDrive{QStringLiteral("The Examples"), QStringLiteral("Night Drive"),
                                QStringLiteral("1998-05-04"), titled(QStringLiteral("Night "))};
const AnswerRelease kDayDrive{QStringLiteral("The Samples"), QStringLiteral("Day Drive"),
                              QStringLiteral("2004"), titled(QStringLiteral("Day "))};

// Joins the tab to a look-up that asks a local server and takes its time from the simulated clock.
// A test first scripts the server's answer, then calls start, then lookUp, and waits for events
// until the box leaves the asking stage.
class LookUpNames : public LibraryFixture {
 protected:
  // The members of this class are destroyed before those of its base, where form lives. Without
  // the reset the look-up would be gone while the window still had a pointer to it.
  ~LookUpNames() override { form.reset(); }  // the tab goes before the look-up it was given

  /// The window with the example disc in CD1, added to the library as "Add from CD1" adds it.
  void start(const QString& url = {}) {
    ASSERT_TRUE(server.listening());
    LookupSettings settings;
    settings.baseUrl = url.isEmpty() ? server.baseUrl() : url;
    settings.version = QStringLiteral("1.0");
    lookup = std::make_unique<NamesLookup>(settings, clock, lookupTimer);
    // Set before startForm, because the window receives the look-up when it is built.
    namesLookup = lookup.get();
    ASSERT_TRUE(startForm());
    insertDisk(cd1, kIdentity0012ABCD, {0x1, 0x2, 0x3, 0x4, 0x5, 0x6});
    // The table of contents is set apart from the track lengths. insertDisk does not give one, so
    // each test that puts the example disc in a drive must add it.
    cd1->setTableOfContents(exampleToc());
    form->Add1->trigger();
    ASSERT_EQ(library().diskCount(), 1);
  }

  /// Opens the disk list's menu and takes "Look up names…" when it is enabled.
  bool lookUp() {
    // Whether the item is enabled is decided as the menu opens, so the signal has to come before
    // the check. A false result means that nothing was asked.
    emit form->pmCDs->aboutToShow();
    if (!form->LookUp1->isEnabled()) return false;
    form->LookUp1->trigger();
    return true;
  }

  // The pointer is not checked. The tests here use it only once a look-up has been called for.
  LookupBox& box() { return *library().lookupBox(); }
  // True for any outcome, be it closed, choosing or failed, so a test must still check which stage
  // it got.
  bool answered() { return box().stage() != LookupBox::Stage::Asking; }
  // The button has to exist at the current stage, as Qt gives a null pointer for one that the box
  // does not have: Cancel while asking or choosing, Ok while choosing, Close after a failure.
  void click(QDialogButtonBox::StandardButton button) { box().buttons()->button(button)->click(); }

  std::vector<QString> trackNames() const {
    std::vector<QString> names;
    for (const StringItem& track : form->libraryTab->disk(0).slTracks()) names.push_back(track.text);
    return names;
  }
  // Compares with the names that "Add" gave, so it is of use only while no test step has renamed
  // the disk or a track.
  void expectNamesAsTheyWere() {
    EXPECT_EQ(library().diskName(0), kDefaultName);
    EXPECT_EQ(trackNames(), titled(QStringLiteral("Track ")));
  }

  // Declared before the look-up that refers to it, and so destroyed after it.
  SimTicker lookupTimer{clock};
  StubHttpServer server{clock};
  std::unique_ptr<NamesLookup> lookup;
};

TEST_F(LookUpNames, OneReleaseNamesTheDiskAndItsTracksAtOnce) {
  server.answer(200, discIdAnswer(kDiscId, {kNightDrive}));
  start();
  ASSERT_TRUE(lookUp());
  // The request is out but no events have run yet, so this stage can be seen even though the
  // server answers at once.
  EXPECT_EQ(box().stage(), LookupBox::Stage::Asking);
  EXPECT_TRUE(box().isVisible());
  expectNamesAsTheyWere();  // nothing changes before the answer
  ASSERT_TRUE(waitForEvents([&] { return answered(); }));
  EXPECT_EQ(box().stage(), LookupBox::Stage::Closed);
  // The path is 13 characters, the disc ID 28 and the question mark 1, which makes 42. What
  // follows in the query is left unchecked.
  EXPECT_EQ(server.requests().at(0).target.left(42), "/ws/2/discid/49HHV7Eb8UKF3aQiNmu1GR8vKTY-?");
  EXPECT_EQ(library().diskName(0), QStringLiteral("The Examples - Night Drive"));
  EXPECT_EQ(form->eLDisk->text(), QStringLiteral("The Examples - Night Drive"));
  EXPECT_EQ(trackNames(), titled(QStringLiteral("Night ")));
  EXPECT_EQ(form->lbLTracks->lineText(2), QStringLiteral("Night 3"));
  EXPECT_EQ(form->lbLTracks->lineValue(2), 0x3u);  // the lengths stay
  // The names stay the DJ's to edit.
  form->lbLTracks->setCurrentRow(0);
  form->eLTrack->setText(QStringLiteral("Opening"));
  QTest::keyClick(form->eLTrack, Qt::Key_Return);
  // A name from the service can be edited like any other, and the answer already received does not
  // come back over it.
  EXPECT_EQ(trackNames().front(), QStringLiteral("Opening"));
}

// One choice in the list of releases, with the names the disk must have after it.
struct Pick {
  const char* name;
  int row;  // -1: Cancel
  QString diskName;
  std::vector<QString> tracks;
};

// Lets the test framework print a readable name for the parameter. It is found through the
// parameter's type, so it has to stay in the same namespace as the struct.
void PrintTo(const Pick& pick, std::ostream* out) {
  *out << pick.name;
}

class LookUpChoice : public LookUpNames, public testing::WithParamInterface<Pick> {};

TEST_P(LookUpChoice, SeveralReleasesAreChosenFromAndOnlyAPickNamesTheDisk) {
  const Pick& pick = GetParam();
  server.answer(200, discIdAnswer(kDiscId, {kNightDrive, kDayDrive}));
  start();
  ASSERT_TRUE(lookUp());
  ASSERT_TRUE(waitForEvents([&] { return answered(); }));
  ASSERT_EQ(box().stage(), LookupBox::Stage::Choosing);
  // The main window must stay usable while the user is choosing.
  EXPECT_FALSE(box().isModal());
  const QTreeWidget& list = *box().releaseList();
  ASSERT_EQ(list.topLevelItemCount(), 2);
  // The columns are artist, title, year and number of tracks. The 6 comes from the six titles of
  // the release.
  const QStringList second = {QStringLiteral("The Samples"), QStringLiteral("Day Drive"),
                              QStringLiteral("2004"), QStringLiteral("6")};
  for (int column = 0; column < 4; ++column) EXPECT_EQ(list.topLevelItem(1)->text(column), second[column]);
  // The date 1998-05-04 is shortened to its year.
  EXPECT_EQ(list.topLevelItem(0)->text(2), QStringLiteral("1998"));
  expectNamesAsTheyWere();  // the chooser alone changes nothing

  if (pick.row >= 0) {
    box().releaseList()->setCurrentItem(box().releaseList()->topLevelItem(pick.row));
    click(QDialogButtonBox::Ok);
  } else {
    click(QDialogButtonBox::Cancel);
  }
  EXPECT_EQ(box().stage(), LookupBox::Stage::Closed);
  EXPECT_EQ(library().diskName(0), pick.diskName);
  EXPECT_EQ(trackNames(), pick.tracks);
}

// Both rows are picked in turn, so a chooser that always took the first release would fail. Cancel
// expects the default names.
INSTANTIATE_TEST_SUITE_P(Picks, LookUpChoice,
                         testing::Values(Pick{"TheFirst", 0, QStringLiteral("The Examples - Night Drive"),
                                              titled(QStringLiteral("Night "))},
                                         Pick{"TheSecond", 1, QStringLiteral("The Samples - Day Drive"),
                                              titled(QStringLiteral("Day "))},
                                         Pick{"Cancel", -1, kDefaultName, titled(QStringLiteral("Track "))}));

// A way for the service to fail, and a part of the message that the box must then show.
struct Failing {
  const char* name;
  int status;  // 0: no answer ever (the time-out)
  QByteArray body;
  const char* says;
};

void PrintTo(const Failing& failing, std::ostream* out) {
  *out << failing.name;
}

class LookUpFailure : public LookUpNames, public testing::WithParamInterface<Failing> {};

TEST_P(LookUpFailure, SaysWhyAndLeavesTheNamesAsTheyWere) {
  const Failing& f = GetParam();
  if (f.status == 0) {
    server.answerNever();
  } else {
    server.answer(f.status, f.body);
  }
  start();
  ASSERT_TRUE(lookUp());
  if (f.status == 0) {
    // The request has to reach the server before the clock moves. Otherwise the time could run out
    // on a look-up that had not yet asked anything.
    ASSERT_TRUE(waitForEvents([&] { return !server.requests().empty(); }));
    // Moves the simulated clock by the full limit, so the test does not wait 15 real seconds.
    clock.advance(kDefaultLookupTimeoutMs);
  }
  ASSERT_TRUE(waitForEvents([&] { return answered(); }));
  EXPECT_EQ(box().stage(), LookupBox::Stage::Failed);
  EXPECT_TRUE(box().message().contains(QLatin1String(f.says))) << box().message().toStdString();
  expectNamesAsTheyWere();
  click(QDialogButtonBox::Close);
  EXPECT_FALSE(box().isVisible());
}

// An unknown disc has its own message, while another HTTP error is given by its number. The
// malformed answer comes with status 200, so it fails only when its cut-off JSON is read.
INSTANTIATE_TEST_SUITE_P(
    Answers, LookUpFailure,
    testing::Values(Failing{"UnknownDisc", 404, R"({"error":"Not Found"})", "does not know this disc"},
                    Failing{"RateLimited", 503, "{}", "HTTP 503"},
                    Failing{"MalformedJson", 200, R"({"releases":[{)", "could not be read"},
                    Failing{"TimedOut", 0, {}, "did not answer within 15 seconds"}));

TEST_F(LookUpNames, NoServerSaysWhereItCouldNotReach) {
  // An address where nothing listens, so the connection itself fails. The fixture's server still
  // runs but is not asked.
  const QString url = closedLocalUrl();
  start(url);
  ASSERT_TRUE(lookUp());
  ASSERT_TRUE(waitForEvents([&] { return answered(); }));
  EXPECT_EQ(box().stage(), LookupBox::Stage::Failed);
  // The message has to give the address that was tried, which here is not the default one of the
  // fixture.
  EXPECT_TRUE(box().message().startsWith(QStringLiteral("Cannot reach MusicBrainz at ") + url));
  expectNamesAsTheyWere();
}

struct Script {
  const char* name;
  QString codePage;
  bool named;
};

void PrintTo(const Script& script, std::ostream* out) {
  *out << script.name;
}

class LookUpScripts : public LookUpNames, public testing::WithParamInterface<Script> {};

// The release mixes accented Latin letters with Cyrillic titles, so a one-byte code page that
// holds the one kind lacks the other. The names are taken all together or not at all.
TEST_P(LookUpScripts, NamesTheCodePageCannotKeepAreRefusedWhole) {
  AnswerRelease release{QStringLiteral("Beyonc\u00e9"), QStringLiteral("D\u00e9j\u00e0 Vu"),
                        QStringLiteral("2006"),
                        titled(QStringLiteral("\u041f\u0435\u0441\u043d\u044f "))};  // Cyrillic "song"
  // Must be set before start, since the window takes its code page as it is built.
  codePage = GetParam().codePage;
  server.answer(200, discIdAnswer(kDiscId, {release}));
  start();
  ASSERT_TRUE(lookUp());
  ASSERT_TRUE(waitForEvents([&] { return answered(); }));
  if (GetParam().named) {
    EXPECT_EQ(box().stage(), LookupBox::Stage::Closed);
    EXPECT_EQ(library().diskName(0), QStringLiteral("Beyonc\u00e9 - D\u00e9j\u00e0 Vu"));
    EXPECT_EQ(trackNames(), release.tracks);
  } else {
    // windows-1251 holds the Cyrillic titles but neither é nor à: none of the names is taken.
    EXPECT_EQ(box().stage(), LookupBox::Stage::Failed);
    // The message lists the characters that do not fit, with a space between them. It also has to
    // name the option that would let them be kept.
    EXPECT_TRUE(box().message().contains(QStringLiteral("\u00e9 \u00e0"))) << box().message().toStdString();
    EXPECT_TRUE(box().message().contains(QLatin1String("--codepage UTF-8")));
    EXPECT_EQ(library().diskName(0), QStringLiteral("Disk \u2116 0012-ABCD"));
    EXPECT_EQ(trackNames(), titled(QStringLiteral("Track ")));
  }
}

INSTANTIATE_TEST_SUITE_P(CodePages, LookUpScripts,
                         testing::Values(Script{"Windows1251", QStringLiteral("windows-1251"), false},
                                         Script{"Utf8", QStringLiteral("UTF-8"), true}));

TEST_F(LookUpNames, TheItemIsForASelectedDiskWhoseDiscIsInADrive) {
  server.answer(200, discIdAnswer(kDiscId, {kNightDrive}));
  start();
  emit form->pmCDs->aboutToShow();
  EXPECT_TRUE(form->LookUp1->isEnabled());  // right after "Add"
  // The other items of the menu are never disabled.
  EXPECT_TRUE(form->Add1->isEnabled());
  EXPECT_TRUE(form->Delete1->isEnabled());

  ejectDisk(cd1);
  emit form->pmCDs->aboutToShow();
  // The disk is still selected in the library, so it is the empty drive alone that disables the
  // item.
  EXPECT_FALSE(form->LookUp1->isEnabled());
  // Called all the same: it says what is missing and asks nothing.
  library().LookUp1Click();
  EXPECT_EQ(box().stage(), LookupBox::Stage::Failed);
  EXPECT_TRUE(box().message().contains(QLatin1String("CD1 or CD2")));
  // The server has an answer ready, so an empty list of requests shows that the check for a disc
  // comes before the question.
  EXPECT_TRUE(server.requests().empty());

  // In CD2 it is found there.
  insertDisk(cd2, kIdentity0012ABCD, {0x1, 0x2, 0x3, 0x4, 0x5, 0x6});
  cd2->setTableOfContents(exampleToc());
  ASSERT_TRUE(lookUp());
  ASSERT_TRUE(waitForEvents([&] { return answered(); }));
  EXPECT_EQ(library().diskName(0), QStringLiteral("The Examples - Night Drive"));

  // The disc is still in CD2 here, so this time only the missing selection can disable the item.
  form->lbLDisks->setCurrentRow(-1);
  form->lbLDisks->clearSelection();
  emit form->pmCDs->aboutToShow();
  EXPECT_FALSE(form->LookUp1->isEnabled());
}

TEST_F(LookUpNames, CancelEndsTheLookUpAndTheNamesStay) {
  server.answerNever();
  start();
  ASSERT_TRUE(lookUp());
  // Cancel has to meet a request that is really under way, not one still waiting to be sent.
  ASSERT_TRUE(waitForEvents([&] { return !server.requests().empty(); }));
  click(QDialogButtonBox::Cancel);
  EXPECT_EQ(box().stage(), LookupBox::Stage::Closed);
  EXPECT_FALSE(lookup->busy());
  // Goes past the moment when the time-out would have come, to show that Cancel stopped that as
  // well.
  clock.advance(kDefaultLookupTimeoutMs);
  EXPECT_EQ(box().stage(), LookupBox::Stage::Closed);  // no late time-out message
  expectNamesAsTheyWere();
}

TEST_F(LookUpNames, ADiskDeletedWhileTheServiceIsAskedIsLeftAlone) {
  server.answer(200, discIdAnswer(kDiscId, {kNightDrive}));
  start();
  ASSERT_TRUE(lookUp());
  // No wait for events comes between the look-up and this Delete, so the disk is gone before the
  // answer is handled.
  dialogs.answer(DialogAnswer::Ok);
  form->Delete1->trigger();
  ASSERT_EQ(library().diskCount(), 0);
  insertDisk(cd2, kIdentity0034EF01, {0x1});
  form->getCD21->trigger();  // another disk takes the place
  ASSERT_TRUE(waitForEvents([&] { return answered(); }));
  ASSERT_EQ(library().diskCount(), 1);
  // The new disk has index 0, the same as the one the question was about. An answer applied by
  // index would have named it "The Examples - Night Drive".
  EXPECT_EQ(library().diskName(0), QStringLiteral("Disk № 0034-EF01"));
  EXPECT_EQ(library().disk(0).slTracks().front().text, QStringLiteral("Track 1"));
}

}  // namespace
}  // namespace korbix::test
