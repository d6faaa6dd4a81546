// The window's keys: each one's effect on the drives, the volume channels and the pages, none of them
// while a text box has the focus unless it carries Ctrl; Enter on a track list; the Tab order of the
// controls and the frame that shows the focus; the keys in the tool tips.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "device/volume_channels.h"
#include "form_fixture.h"
#include "scripted_cd_device.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/window_commands.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int kStartLevel = 100;

/// The window on two scripted drives, each holding the deck tests' three-track disc, stopped at
/// the start of track 1.
class KeyboardTest : public FormFixture {
 protected:
  KeyboardTest() {
    cd1->loadThreeTrackDisc("65537");
    cd2->loadThreeTrackDisc("131074");
  }

  void start() {
    ASSERT_TRUE(startForm());
    form->show();
    QApplication::setActiveWindow(form.get());
    form->pcGlobal->setCurrentWidget(form->CDPlayer);
    form->lbCD1->setCurrentRow(2);
    form->ListBox2->setCurrentRow(1);
    for (int channel = 0; channel < 3; ++channel) form->volumes->setChannelLevel(channel, kStartLevel);
    cd1->setMode(kModePlay);
    cd2->setMode(kModePlay);
    dialogs.clear();
    cd1->clearLog();
    cd2->clearLog();
  }

  int level(int channel) {
    return static_cast<int>((mixer.device(form->volumeChannels[channel].auxDevice).word >> 8) & 0xFFu);
  }
  std::array<int, 3> levels() { return {level(0), level(1), level(2)}; }
  int sliderLevel(int channel) const { return 255 - form->volumeChannels[channel].trackBar->value(); }

  static void press(QWidget* focus, QKeyCombination keys) {
    focus->setFocus();
    ASSERT_TRUE(focus->hasFocus()) << focus->objectName().toStdString();
    QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
  }

  ScriptedCdDevice* cd1 = addDrive(std::make_unique<ScriptedCdDevice>("cd1"));
  ScriptedCdDevice* cd2 = addDrive(std::make_unique<ScriptedCdDevice>("cd2"));
};

struct KeyCase {
  const char* name;
  QKeyCombination keys;
  std::vector<std::string> cd1;
  std::vector<std::string> cd2;
  int channel = -1;  // the channel whose level the key changes
  int levelChange = 0;
  int startPage = 0;
  int page = 0;  // the page shown afterwards
  bool stopRequested = false;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

const KeyCase kKeyCases[] = {
    {"F1PlaysCd1sSelectedTrack", Qt::Key_F1, {"play 0x00000003 0x00000000"}, {}},
    {"F2PausesCd1", Qt::Key_F2, {"pause"}, {}},
    {"F3StopsCd1", Qt::Key_F3, {"stop"}, {}},
    {"F4OpensCd1sTray", Qt::Key_F4, {"door open"}, {}},
    {"ShiftF4ClosesCd1sTray", Qt::SHIFT | Qt::Key_F4, {"door close"}, {}},
    {"F5PlaysCd2sSelectedTrack", Qt::Key_F5, {}, {"play 0x00000002 0x00000000"}},
    {"F6PausesCd2", Qt::Key_F6, {}, {"pause"}},
    {"F7StopsCd2", Qt::Key_F7, {}, {"stop"}},
    {"F8OpensCd2sTray", Qt::Key_F8, {}, {"door open"}},
    {"ShiftF8ClosesCd2sTray", Qt::SHIFT | Qt::Key_F8, {}, {"door close"}},
    {"F10StopsBothDrivesAndTheSet", Qt::Key_F10, {"stop"}, {"stop"}, -1, 0, 0, 0, true},
    {"QRaisesCd1", Qt::Key_Q, {}, {}, 0, 15},
    {"ALowersCd1", Qt::Key_A, {}, {}, 0, -15},
    {"WRaisesCd2", Qt::Key_W, {}, {}, 1, 15},
    {"SLowersCd2", Qt::Key_S, {}, {}, 1, -15},
    {"ERaisesMaster", Qt::Key_E, {}, {}, 2, 20},
    {"DLowersMaster", Qt::Key_D, {}, {}, 2, -20},
    {"Ctrl1ShowsCDPlayer", Qt::CTRL | Qt::Key_1, {}, {}, -1, 0, 2, 0},
    {"Ctrl2ShowsMixUp", Qt::CTRL | Qt::Key_2, {}, {}, -1, 0, 0, 1},
    {"Ctrl3ShowsCDLib", Qt::CTRL | Qt::Key_3, {}, {}, -1, 0, 1, 2},
};

class KeyTableTest : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTableTest, TheKeyActsOnlyWhereNoTextBoxHasTheFocus) {
  const KeyCase& c = GetParam();
  start();
  // The set list is on every page, so the keys are tried there whatever page is shown.
  form->pcGlobal->setCurrentIndex(c.startPage);
  press(form->lbSet, c.keys);
  EXPECT_EQ(cd1->commands(), c.cd1);
  EXPECT_EQ(cd2->commands(), c.cd2);
  std::array<int, 3> expected{kStartLevel, kStartLevel, kStartLevel};
  if (c.channel >= 0) expected[c.channel] += c.levelChange;
  EXPECT_EQ(levels(), expected);
  for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(sliderLevel(channel), expected[channel]);
  EXPECT_EQ(form->pcGlobal->currentIndex(), c.page);
  EXPECT_EQ(form->loops.stopRequested(), c.stopRequested);
}

TEST_P(KeyTableTest, APlainKeyInATextBoxTypesThereAndNothingElse) {
  const KeyCase& c = GetParam();
  start();
  form->pcGlobal->setCurrentIndex(c.startPage);
  form->eSetName->setText(QString());
  press(form->eSetName, c.keys);
  const bool withCtrl = (c.keys.keyboardModifiers() & Qt::ControlModifier) != 0;
  EXPECT_THAT(cd1->commands(), IsEmpty());
  EXPECT_THAT(cd2->commands(), IsEmpty());
  EXPECT_EQ(levels(), (std::array<int, 3>{kStartLevel, kStartLevel, kStartLevel}));
  EXPECT_FALSE(form->loops.stopRequested());
  if (withCtrl) {
    // Ctrl types nothing: the key is the window's even here.
    EXPECT_EQ(form->pcGlobal->currentIndex(), c.page);
    EXPECT_EQ(form->eSetName->text(), QString());
  } else {
    EXPECT_EQ(form->pcGlobal->currentIndex(), c.startPage);
    EXPECT_EQ(form->eSetName->text(), QTest::keyToAscii(c.keys.key()) != 0
                                          ? QString(QChar(QTest::keyToAscii(c.keys.key()))).toLower()
                                          : QString());
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, KeysInAMarkerBoxKeepTheirMeaningThere) {
  start();
  form->pcGlobal->setCurrentWidget(form->MixUp);
  // A function key types nothing, so it neither plays nor stops anything from here.
  press(form->me1, Qt::Key_F1);
  EXPECT_THAT(cd1->commands(), IsEmpty());
  EXPECT_FALSE(form->loops.stopRequested());
  // A typed key stops a running set, as every key typed into a marker box does; the volume it would
  // turn elsewhere stays.
  press(form->me1, Qt::Key_Q);
  EXPECT_TRUE(form->loops.stopRequested());
  EXPECT_EQ(level(0), kStartLevel);
  form->loops.clearStopRequest();
  press(form->me1, Qt::Key_5);
  EXPECT_TRUE(form->loops.stopRequested());
  EXPECT_THAT(form->me1->displayText().toStdString(), HasSubstr("5"));
}

TEST_F(KeyboardTest, EnterOnATrackListPlaysItsSelectedLineAsADoubleClickDoes) {
  start();
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    cd1->clearLog();
    cd2->clearLog();
    press(form->lbCD1, key);
    press(form->ListBox2, key);
    EXPECT_THAT(cd1->commands(), ElementsAre("play 0x00000003 0x00000000"));
    EXPECT_THAT(cd2->commands(), ElementsAre("play 0x00000002 0x00000000"));
  }
}

TEST_F(KeyboardTest, SpaceOnAFocusedButtonPressesItShiftSpaceOnTheDoorButtonClosesIt) {
  start();
  struct Press {
    SpeedButton* button;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> cd1;
    std::vector<std::string> cd2;
  };
  const Press presses[] = {
      {form->sb1, Qt::NoModifier, {"play 0x00000003 0x00000000"}, {}},
      {form->sb3, Qt::NoModifier, {"stop"}, {}},
      {form->sb4, Qt::NoModifier, {"door open"}, {}},
      {form->sb4, Qt::ShiftModifier, {"door close"}, {}},
      {form->SpeedButton2, Qt::NoModifier, {}, {"pause"}},
      {form->SpeedButton4, Qt::NoModifier, {}, {"door open"}},
  };
  for (const Press& p : presses) {
    cd1->clearLog();
    cd2->clearLog();
    p.button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(p.button->hasFocus());
    QTest::keyClick(p.button, Qt::Key_Space, p.modifiers);
    EXPECT_EQ(cd1->commands(), p.cd1) << p.button->objectName().toStdString();
    EXPECT_EQ(cd2->commands(), p.cd2) << p.button->objectName().toStdString();
  }
}

/// The names of the controls Tab reaches from `first` on, until it comes back to it.
QStringList tabWalk(QWidget* first) {
  first->setFocus(Qt::TabFocusReason);
  QStringList names;
  for (int i = 0; i < 60; ++i) {
    QWidget* at = QApplication::focusWidget();
    // The tab widget's focus goes to its tab bar, a part of the tab widget.
    while (at != nullptr && (at->objectName().isEmpty() || at->objectName().startsWith(u"qt_")))
      at = at->parentWidget();
    const QString name = at != nullptr ? at->objectName() : QStringLiteral("(none)");
    if (i > 0 && at == first) break;
    names << name;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return names;
}

TEST_F(KeyboardTest, TabWalksEachPagesControlsFromLeftToRightThenTheSlidersAndTheSet) {
  start();
  const QStringList right = {"TrackBar0", "TrackBar1", "TrackBar2", "eSetName",
                             "lbSet",     "sbSetLoad", "sbSetSave", "sbSetClear"};
  struct Page {
    QWidget* page;
    QStringList controls;
  };
  const Page pages[] = {
      {form->CDPlayer,
       {"lbCD1", "tbTempoCD1", "sbTempoRangeCD1", "sbKeyLockCD1", "sbTempoResetCD1", "sb1", "sb3", "sb2", "sb4",
        "ListBox2", "tbTempoCD2", "sbTempoRangeCD2", "sbKeyLockCD2", "sbTempoResetCD2", "SpeedButton1",
        "SpeedButton2", "SpeedButton3", "SpeedButton4"}},
      {form->MixUp, {"me1", "me2", "me3", "sbSet", "sb5", "pips"}},
      {form->CDLib, {"lbLTracks", "lbLDisks", "eLTrack", "eLDisk"}},
  };
  for (const Page& p : pages) {
    form->pcGlobal->setCurrentWidget(p.page);
    EXPECT_EQ(tabWalk(form->pcGlobal), QStringList{"pcGlobal"} + p.controls + right)
        << p.page->objectName().toStdString();
  }
}

TEST_F(KeyboardTest, AFocusedButtonOrSliderDrawsAFrameAClickTakesNoFocus) {
  start();
  for (QWidget* control : std::initializer_list<QWidget*>{form->sb1, form->SpeedButton4, form->TrackBar2}) {
    form->lbSet->setFocus();
    const QImage without = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control->hasFocus());
    EXPECT_NE(control->grab().toImage(), without) << control->objectName().toStdString();
    // The mouse leaves the focus where it was: a click on a transport button from a marker box
    // keeps typing in the box.
    form->lbSet->setFocus();
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(form->lbSet->hasFocus()) << control->objectName().toStdString();
  }
}

// Each deck's tempo from its keys: a page faster or slower, back to 0 %, the range, key lock; a bend
// lasts exactly as long as its key is held, wherever the focus is in the window but a text box.
TEST_F(KeyboardTest, TheTempoKeysMoveEachDecksFaderAndABendLastsWhileItsKeyIsHeld) {
  start();
  TempoFader& cd1 = *form->tempoFaders[0];
  TempoFader& cd2 = *form->tempoFaders[1];
  press(form->lbCD1, Qt::Key_R);
  press(form->lbCD1, Qt::Key_R);
  press(form->lbCD1, Qt::Key_G);
  EXPECT_DOUBLE_EQ(cd1.faderPercent(), 2.0);
  EXPECT_DOUBLE_EQ(cd2.faderPercent(), -1.0);
  press(form->lbCD1, Qt::Key_V);
  press(form->lbCD1, Qt::CTRL | Qt::Key_T);
  press(form->lbCD1, Qt::CTRL | Qt::Key_K);
  EXPECT_DOUBLE_EQ(cd1.faderPercent(), 0.0);
  EXPECT_EQ(cd2.rangePercent(), 16);
  EXPECT_TRUE(cd1.keyLock());
  // A controller's fader, through the same commands: three quarters of ±16 % is +8 %.
  form->commands->setLevel({WindowCommand::Tempo, 1}, 0.75);
  EXPECT_DOUBLE_EQ(cd2.faderPercent(), 8.0);
  EXPECT_DOUBLE_EQ(form->commands->level({WindowCommand::Tempo, 1}), 0.75);
  EXPECT_TRUE(form->commands->lit({WindowCommand::KeyLock, 0}));

  for (QWidget* focus : std::initializer_list<QWidget*>{form->lbCD1, form->lbSet, form->tempoControls[1].fader}) {
    focus->setFocus();
    QTest::keyPress(focus, Qt::Key_X);
    EXPECT_EQ(cd1.bending(), 1) << focus->objectName().toStdString();
    QTest::keyRelease(focus, Qt::Key_X);
    EXPECT_EQ(cd1.bending(), 0) << focus->objectName().toStdString();
    QTest::keyPress(focus, Qt::Key_N);
    EXPECT_EQ(cd2.bending(), -1);
    QTest::keyRelease(focus, Qt::Key_N);
    EXPECT_EQ(cd2.bending(), 0);
  }
  // In a text box the letter is typed.
  form->eSetName->setFocus();
  QTest::keyPress(form->eSetName, Qt::Key_X);
  EXPECT_EQ(cd1.bending(), 0);
  QTest::keyRelease(form->eSetName, Qt::Key_X);
}

TEST_F(KeyboardTest, EveryKeyIsNamedInItsControlsToolTip) {
  start();
  const std::vector<std::pair<QWidget*, QKeyCombination>> named = {
      {form->sb1, Qt::Key_F1},
      {form->sb2, Qt::Key_F2},
      {form->sb3, Qt::Key_F3},
      {form->sb4, Qt::Key_F4},
      {form->sb4, Qt::SHIFT | Qt::Key_F4},
      {form->SpeedButton1, Qt::Key_F5},
      {form->SpeedButton2, Qt::Key_F6},
      {form->SpeedButton3, Qt::Key_F7},
      {form->SpeedButton4, Qt::Key_F8},
      {form->SpeedButton4, Qt::SHIFT | Qt::Key_F8},
      {form->lbSet, Qt::Key_F9},
      {form->sb5, Qt::Key_F10},
      {form->TrackBar0, Qt::Key_Q},
      {form->TrackBar0, Qt::Key_A},
      {form->TrackBar1, Qt::Key_W},
      {form->TrackBar1, Qt::Key_S},
      {form->TrackBar2, Qt::Key_E},
      {form->TrackBar2, Qt::Key_D},
      {form->tempoControls[0].fader, Qt::Key_R},
      {form->tempoControls[0].fader, Qt::Key_Z},
      {form->tempoControls[1].fader, Qt::Key_G},
      {form->tempoControls[1].fader, Qt::Key_M},
      {form->tempoControls[0].reset, Qt::Key_V},
      {form->tempoControls[1].keyLock, Qt::CTRL | Qt::Key_L},
      {form->tempoControls[0].range, Qt::CTRL | Qt::Key_R},
  };
  for (const auto& [control, keys] : named)
    EXPECT_THAT(control->toolTip().toStdString(), HasSubstr("(" + keyText(keys).toStdString() + ")"))
        << control->objectName().toStdString();
  for (int page = 0; page < 3; ++page)
    EXPECT_THAT(form->pcGlobal->tabToolTip(page).toStdString(),
                HasSubstr("Ctrl+" + std::to_string(page + 1)));
}

}  // namespace
}  // namespace korbix::test
