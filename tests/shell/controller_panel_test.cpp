// A controller in the window: each bound message does what the key or the button of its command
// does (and nothing while a box is open over the window), faders and the crossfader move the
// sliders, learn mode binds the control clicked instead of working it, the LEDs follow the window
// at once and by themselves, a pull-out is said in the status bar, and the bindings are exported,
// imported and cleared through the "MIDI" button's menu.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "controller/binding_store.h"
#include "controller/binding_text.h"
#include "device/volume_channels.h"
#include "form_fixture.h"
#include "scripted_cd_device.h"
#include "shell/controller_panel.h"
#include "shell/window_commands.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Feeds raw MIDI bytes and mouse clicks into the window and checks what comes out at the scripted
// drives, the mixer, the sliders, the status bar, the LED output and the binding store. A test
// calls start() first, which saves its bindings, makes the panel, plugs in "DDJ" and then empties
// the logs, so later expectations hold only what the test itself caused. Messages go in through
// send(), and results are read back from cd1, cd2, output.sent, levels() and the store. What a
// drive does by itself reaches the LEDs after advance() has moved the simulated time by one lamp
// interval.
const QString kDdj = QStringLiteral("DDJ");
// Leaves room both ways for the level changes in the table: 100 + 15 = 115, 100 - 20 = 80, and 100
// + 155 = 255, the top.
constexpr int kStartLevel = 100;

class RecordingOutput final : public ControllerOutput {
 public:
  // Three bytes are written whatever the message, so expectations need three groups. Six digits,
  // two spaces and the terminator take 9 of the 16 characters.
  void send(const QString&, const MidiBytes& m) override {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%02x %02x %02x", m.bytes[0], m.bytes[1], m.bytes[2]);
    sent.emplace_back(hex);
  }
  // Kept in sending order. Tests clear it between steps so that an expectation lists just the
  // messages of the last step.
  std::vector<std::string> sent;
};

// Steps by three characters, two digits and one separator: "90 01 7f" is read at 0, 3 and 6 and
// gives 0x90, 0x01, 0x7f. Exactly one space must stand between bytes, and std::stoi throws on text
// that is not hex.
std::vector<uint8_t> bytesOf(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < hex.size(); i += 3) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Turns bindings back into their text form and keeps their order, so an ElementsAre on the result
// checks the order as well.
std::vector<std::string> linesOf(const ControllerMapping& mapping) {
  std::vector<std::string> lines;
  for (const Binding& b : mapping.bindings) lines.push_back(bindingLine(b).toStdString());
  return lines;
}

/// The window on two scripted drives, each holding the deck tests' three-track disc and playing
/// track 1, with the controllers' panel on it, a "REC" toggle, and a controller plugged in.
class ControllerPanelTest : public FormFixture {
 protected:
  // The member initialisers below have already added both drives when this body runs, and the
  // discs go in before start() makes the window.
  ControllerPanelTest() {
    cd1->loadThreeTrackDisc("65537");
    cd2->loadThreeTrackDisc("131074");
  }

  // Returns void because ASSERT_TRUE needs it. The bindings text must parse, as its mapping is
  // dereferenced at once; the learn tests pass an empty text and begin with no bindings.
  void start(const char* bindings) {
    ASSERT_TRUE(startForm());
    record = new QToolButton(form.get());
    record->setGeometry(408, 126, 34, 16);  // where "REC" is
    record->setCheckable(true);
    form->commands->setRecordButton(record);
    // Made before the window is shown, as the program makes it.
    store.save(kDdj, *parseMappingFile(QString::fromLatin1(bindings)).mapping);
    panel = std::make_unique<ControllerPanel>(*form, output, store, lampTicker);
    form->show();
    QApplication::setActiveWindow(form.get());
    form->pcGlobal->setCurrentWidget(form->CDPlayer);
    // Rows count from 0, so row 2 is track 3 and row 1 below is track 2. That is why "PL" is
    // expected as play 0x00000003 on CD1 and 0x00000002 on CD2.
    form->lbCD1->setCurrentRow(2);
    form->ListBox2->setCurrentRow(1);
    for (int channel = 0; channel < 3; ++channel) form->volumes->setChannelLevel(channel, kStartLevel);
    // Both drives play before the controller is connected, so the play LED starts lit and the
    // pause LED dark.
    cd1->setMode(kModePlay);
    cd2->setMode(kModePlay);
    panel->controllers().connected(kDdj);
    // Emptied last, because making the window and connecting the controller leave entries of their
    // own, such as the first LED messages.
    dialogs.clear();
    cd1->clearLog();
    cd2->clearLog();
    output.sent.clear();
  }

  void send(const std::string& hex) {
    const std::vector<uint8_t> bytes = bytesOf(hex);
    panel->controllers().receive(kDdj, bytes.data(), bytes.size());
  }
  // The level is the second byte of the aux device's volume word: 0x6400 reads as 100.
  int level(int channel) {
    return static_cast<int>((mixer.device(form->volumeChannels[channel].auxDevice).word >> 8) & 0xFFu);
  }
  std::array<int, 3> levels() { return {level(0), level(1), level(2)}; }
  // The slider has 0 at the top and 255 at the bottom, so its value is the level turned over:
  // level 100 stands at value 155.
  int sliderLevel(int channel) const { return 255 - form->volumeChannels[channel].trackBar->value(); }
  QString status() const { return form->StatusBar->panelText(1); }

  // The fixture takes over the drive, and the pointer kept here does not own it.
  ScriptedCdDevice* cd1 = addDrive(std::make_unique<ScriptedCdDevice>("cd1"));
  ScriptedCdDevice* cd2 = addDrive(std::make_unique<ScriptedCdDevice>("cd2"));
  RecordingOutput output;
  BindingStore store{path(QStringLiteral("korbix.conf"))};
  SimTicker lampTicker{clock};
  // Declared after output, store and lampTicker, which it is handed in start(), so that it is
  // destroyed before them.
  std::unique_ptr<ControllerPanel> panel;
  // Owned by the window as its child, and null until start() has run.
  QToolButton* record = nullptr;
};

// One row of the table: a single binding line, the messages to send and everything that may differ
// from the state start() leaves. Fields left out of a row mean that nothing changes there.
struct CommandCase {
  const char* name;
  const char* binding;
  // Sent in this order with nothing added, so a button counts as released only where the row lists
  // its release.
  std::vector<std::string> messages;
  // The full list of commands the drive must get. An empty list demands that it gets none.
  std::vector<std::string> cd1;
  std::vector<std::string> cd2;
  int channel = -1;  // the channel whose level the command changes
  int levelChange = 0;
  bool stopRequested = false;
  // Index of the tab expected in front at the end; 0 is the "CDPlayer" page that start() selects.
  int page = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

// The keys' table (keyboard_test.cpp), given by a controller: the same drive commands and levels.
const CommandCase kCommandCases[] = {
    {"PlayPlaysCd1sSelectedTrack", "note 1 1 button play cd1", {"90 01 7f", "80 01 00"}, {"play 0x00000003 0x00000000"}, {}},
    {"PausePausesCd1", "note 1 2 button pause cd1", {"90 02 7f"}, {"pause"}, {}},
    {"StopStopsCd2", "note 1 3 button stop cd2", {"90 03 7f"}, {}, {"stop"}},
    {"EjectOpensCd2sTray", "cc 1 20 button eject cd2", {"b0 14 7f", "b0 14 00"}, {}, {"door open"}},
    {"CloseTrayClosesCd1sTray", "note 1 5 button close-tray cd1", {"90 05 7f"}, {"door close"}, {}},
    {"PlayPlaysCd2sSelectedTrack", "note 2 1 button play cd2", {"91 01 7f"}, {}, {"play 0x00000002 0x00000000"}},
    {"AHeldButtonPlaysOnce", "note 1 1 button play cd1", {"90 01 7f", "90 01 7f"}, {"play 0x00000003 0x00000000"}, {}},
    {"SetStopStopsBothDrivesAndTheSet", "note 1 9 button set-stop", {"90 09 7f"}, {"stop"}, {"stop"}, -1, 0, true},
    {"LouderRaisesCd1ByAPage", "note 1 10 button louder cd1", {"90 0a 7f"}, {}, {}, 0, 15},
    {"SofterLowersTheMasterByAPage", "note 1 11 button softer master", {"90 0b 7f"}, {}, {}, 2, -20},
    {"PageShowsCdLib", "note 1 12 button page cdlib", {"90 0c 7f"}, {}, {}, -1, 0, false, 2},
    {"AFaderMovesItsChannelOnceItHasTakenIt", "cc 1 7 absolute volume cd2", {"b0 07 00", "b0 07 32", "b0 07 7f"}, {}, {}, 1, 155},
    {"AnUnboundMessageDoesNothing", "note 1 1 button play cd1", {"90 02 7f", "b0 01 40"}, {}, {}},
};

class CommandTableTest : public ControllerPanelTest, public ::testing::WithParamInterface<CommandCase> {};

// Checks every output for each row, so a command that also touches something else fails too. In
// the fader row, 0x32 is 50 of 127, about level 100 of 255, where CD2 already stands; the fader
// takes the channel there, and 7f then lifts it to 255.
TEST_P(CommandTableTest, TheBoundMessageDoesWhatItsKeyDoes) {
  const CommandCase& c = GetParam();
  start((std::string(c.binding) + "\n").c_str());
  for (const std::string& m : c.messages) send(m);
  EXPECT_EQ(cd1->commands(), c.cd1);
  EXPECT_EQ(cd2->commands(), c.cd2);
  std::array<int, 3> expected{kStartLevel, kStartLevel, kStartLevel};
  // Only the named channel moves; the other two must still be at 100.
  if (c.channel >= 0) expected[c.channel] += c.levelChange;
  EXPECT_EQ(levels(), expected);
  // The mixer and the slider are checked separately, since a command must bring both to the same
  // level.
  for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(sliderLevel(channel), expected[channel]);
  EXPECT_EQ(form->loops.stopRequested(), c.stopRequested);
  EXPECT_EQ(form->pcGlobal->currentIndex(), c.page);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, CommandTableTest, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerPanelTest, ACrossfaderFadesFromCd1ToCd2) {
  start("bend 1 0 absolute14 crossfader\n");
  // Puts the levels where the crossfader's CD1 end has them, 255 and 0, so the first message, e0
  // 00 00, agrees with the sliders.
  form->volumes->setChannelLevel(0, 255);
  form->volumes->setChannelLevel(1, 0);
  send("e0 00 00");
  // Bend messages carry the low seven bits first: 00 40 is 0x40 * 128 = 8192 of 16383, the middle,
  // and 7f 7f below is 16383, the CD2 end.
  send("e0 00 40");
  EXPECT_EQ(levels(), (std::array<int, 3>{227, 227, kStartLevel})) << "the middle: both at the same level";
  send("e0 7f 7f");
  EXPECT_EQ(levels(), (std::array<int, 3>{0, 255, kStartLevel}));
  EXPECT_EQ(sliderLevel(0), 0);
  EXPECT_EQ(sliderLevel(1), 255);
}

TEST_F(ControllerPanelTest, NothingHappensWhileABoxIsOpenOverTheWindow) {
  start("note 1 1 button play cd1\ncc 1 7 absolute volume cd1\n");
  QDialog box(form.get());
  box.setModal(true);
  box.show();
  // Makes sure the box really blocks the window; otherwise the empty log below would prove
  // nothing.
  ASSERT_EQ(QApplication::activeModalWidget(), &box);
  send("90 01 7f");
  send("b0 07 32");
  EXPECT_THAT(cd1->commands(), IsEmpty());
  EXPECT_EQ(level(0), kStartLevel);
  box.hide();
  // The release comes first because a second press without one counts as a held button and plays
  // nothing, as the row AHeldButtonPlaysOnce shows.
  send("80 01 00");
  send("90 01 7f");
  EXPECT_THAT(cd1->commands(), ElementsAre("play 0x00000003 0x00000000"));
}

TEST_F(ControllerPanelTest, LearnModeBindsTheClickedControlInsteadOfWorkingIt) {
  start("");
  panel->button()->click();
  ASSERT_TRUE(panel->controllers().learning());
  QTest::mouseClick(form->sb1, Qt::LeftButton);
  EXPECT_THAT(cd1->commands(), IsEmpty()) << "the click picks \"PL\", it does not play";
  EXPECT_EQ(status(), QStringLiteral("Learn CD1 play: move or press its control on the controller"));
  // 0x24 is 36 and status 0x90 is a note on channel 1, as the status text spells out. The release
  // that follows must not change what was learned.
  send("90 24 7f");
  send("80 24 00");
  EXPECT_EQ(status(), QStringLiteral("CD1 play: note 36 on channel 1 of \"DDJ\""));
  QTest::mouseClick(form->TrackBar1, Qt::LeftButton, {}, QPoint(20, 90));
  EXPECT_EQ(level(1), kStartLevel) << "the click picks the slider, it does not move it";
  // Two values of the same controller, as a moving fader sends them, must end up as one binding.
  send("b0 07 10");
  send("b0 07 11");
  // Shift with the eject button picks "close-tray" instead of "eject".
  QTest::mouseClick(form->SpeedButton4, Qt::LeftButton, Qt::ShiftModifier);
  send("90 25 7f");
  // The set list's clicks go to its viewport.
  QTest::mouseClick(form->lbSet->viewport(), Qt::LeftButton);
  send("90 26 7f");
  QTest::mouseClick(form->me1, Qt::LeftButton);
  send("90 27 7f");
  // CD2's eject button was clicked in learn mode, yet its drive must have got no command.
  EXPECT_THAT(cd2->commands(), IsEmpty());
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(panel->controllers().learning());
  EXPECT_FALSE(panel->button()->isChecked());
  // The bindings stand in the order they were learned: 0x24 to 0x27 are notes 36 to 39, with the
  // fader second.
  EXPECT_THAT(linesOf(store.load(kDdj)),
              ElementsAre("note 1 36 button play cd1", "cc 1 7 absolute volume cd2", "note 1 37 button close-tray cd2",
                          "note 1 38 button set-play", "note 1 39 button prelisten"));
  send("90 24 7f");
  // The slider stands at 100. The fader starts below it at 00 and passes it on the way to 7f, so
  // it takes the channel and sets 255.
  send("b0 07 00");
  send("b0 07 7f");
  EXPECT_THAT(cd1->commands(), ElementsAre("play 0x00000003 0x00000000"));
  EXPECT_EQ(level(1), 255);
}

TEST_F(ControllerPanelTest, TheCrossfaderIsLearnedFromTheMenu) {
  start("");
  // Unlike exec(), popup() returns at once, so the test can go on while the menu is open.
  panel->menu()->popup(QPoint(0, 0));
  QMenu* menu = panel->menu();
  QAction* learn = menu->actions().front();
  ASSERT_EQ(learn->text(), QStringLiteral("Learn the crossfader"));
  learn->trigger();
  menu->hide();
  EXPECT_TRUE(panel->controllers().learning());
  // No control is clicked in between: the menu entry alone picks the target, and the next message
  // binds controller 8 to it.
  send("b0 08 10");
  EXPECT_THAT(linesOf(store.load(kDdj)), ElementsAre("cc 1 8 absolute crossfader"));
}

TEST_F(ControllerPanelTest, TheLedsFollowTheWindowAtOnceAndWhatChangesByItself) {
  start("note 1 36 button play cd1\nnote 1 37 button pause cd1\ncc 1 64 button rec\nnote 1 40 button stop cd1\n");
  panel->controllers().connected(kDdj);  // plugged in again: everything, in the bindings' order
  // Four bindings give three messages, as "stop" has no LED. A controller number is answered on
  // the same number: 64 is 0x40, hence b0 40.
  EXPECT_THAT(output.sent, ElementsAre("90 24 7f", "90 25 00", "b0 40 00"));
  output.sent.clear();
  cd1->followCommands();
  QTest::mouseClick(form->sb2, Qt::LeftButton);  // "II" pauses the playing drive
  // Only LEDs that change are sent, so "REC" is absent, and no time has to pass after a click in
  // the window.
  EXPECT_THAT(output.sent, ElementsAre("90 24 00", "90 25 7f"));
  output.sent.clear();
  QTest::mouseClick(record, Qt::LeftButton);
  EXPECT_THAT(output.sent, ElementsAre("b0 40 7f"));
  output.sent.clear();
  cd1->setMode(kModePlay);  // the set player starts it
  // Nothing in the window was clicked, so the change is noticed at the next lamp tick.
  advance(ControllerPanel::kLampIntervalMs);
  EXPECT_THAT(output.sent, ElementsAre("90 24 7f", "90 25 00"));
  output.sent.clear();
  cd1->setMode(kModeStop);  // its disc has played to the end: stopped, not paused
  advance(ControllerPanel::kLampIntervalMs);
  // The pause LED was dark already, so only the play LED gets a message.
  EXPECT_THAT(output.sent, ElementsAre("90 24 00"));
}

TEST_F(ControllerPanelTest, APulledOutControllerSaysSoInTheStatusBar) {
  start("note 1 36 button play cd1\n");
  EXPECT_TRUE(lampTicker.enabled()) << "the LEDs are kept up with while a controller is plugged in";
  panel->controllers().disconnected(kDdj);
  EXPECT_FALSE(lampTicker.enabled()) << "with none plugged in, the window wakes for nothing";
  EXPECT_EQ(status(), QStringLiteral("Controller \"DDJ\" was unplugged"));
  // Emptied so that a second report for a controller already gone can be seen to say nothing.
  form->StatusBar->setPanelText(1, QString());
  panel->controllers().disconnected(kDdj);
  EXPECT_EQ(status(), QString());
}

TEST_F(ControllerPanelTest, TheBindingsAreExportedImportedAndCleared) {
  start("note 1 36 button play cd1\ncc 1 7 absolute volume master\n");
  const QString file = path(QStringLiteral("ddj.midi.txt"));
  // The answer is set beforehand, because exportBindings() asks for the file name while it runs.
  dialogs.answerFileName(file);
  panel->exportBindings(kDdj);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(written.readAll());
  EXPECT_THAT(text.toStdString(), HasSubstr("note 1 36 button play cd1\ncc 1 7 absolute volume master\n"));

  writeFile(QStringLiteral("other.midi.txt"), "note 1 50 button stop cd2\n");
  dialogs.answerFileName(path(QStringLiteral("other.midi.txt")));
  panel->importBindings(kDdj);
  // Importing replaces the bindings: neither of the two lines from start() is left.
  EXPECT_THAT(linesOf(store.load(kDdj)), ElementsAre("note 1 50 button stop cd2"));
  EXPECT_EQ(status(), QStringLiteral("Controller \"DDJ\": 1 bindings imported"));

  writeFile(QStringLiteral("bad.midi.txt"), "note 1 50 button stop cd9\n");
  dialogs.answerFileName(path(QStringLiteral("bad.midi.txt")));
  panel->importBindings(kDdj);
  // The first message box of the test, so the export and the good import before it showed none.
  // The bad file is refused whole and the stored binding stays.
  ASSERT_EQ(dialogs.texts().size(), 1u);
  EXPECT_THAT(dialogs.texts().back().toStdString(), HasSubstr("line 1: unknown command \"stop cd9\""));
  EXPECT_THAT(linesOf(store.load(kDdj)), ElementsAre("note 1 50 button stop cd2"));

  // Clearing asks first: No keeps the bindings, and Yes removes them.
  dialogs.answer(DialogAnswer::No);
  panel->clearBindings(kDdj);
  EXPECT_THAT(linesOf(store.load(kDdj)), ElementsAre("note 1 50 button stop cd2"));
  dialogs.answer(DialogAnswer::Yes);
  panel->clearBindings(kDdj);
  EXPECT_THAT(linesOf(store.load(kDdj)), IsEmpty());
}

TEST_F(ControllerPanelTest, TheMidiButtonSitsInTheTabRowBetweenTheTabsAndTheCorner) {
  start("");
  // The window's owner puts "Preferences…" into the tab row's corner after the panel is made.
  auto* corner = new QToolButton(form->pcGlobal);
  corner->setText(QStringLiteral("Preferences…"));
  form->pcGlobal->setCornerWidget(corner, Qt::TopRightCorner);
  corner->show();
  // Lets the new corner widget be laid out, and the button moved if need be, before anything is
  // measured.
  QApplication::processEvents();
  // Widgets inside pcGlobal have positions relative to their own parent, so they are mapped to the
  // window's coordinates before being compared with the button.
  const QRect cornerRect(corner->mapTo(form.get(), QPoint(0, 0)), corner->size());
  EXPECT_FALSE(panel->button()->geometry().intersects(cornerRect));
  EXPECT_EQ(form->size(), QSize(601, 423)) << "the window keeps its size";
  const QRect button = panel->button()->geometry();
  EXPECT_TRUE(form->rect().contains(button));
  const QTabBar* tabs = form->pcGlobal->tabBar();
  EXPECT_FALSE(button.intersects(QRect(tabs->mapTo(form.get(), QPoint(0, 0)), tabs->size()))) << "the tabs";
  const QRect page(form->pcGlobal->currentWidget()->mapTo(form.get(), QPoint(0, 0)),
                   form->pcGlobal->currentWidget()->size());
  EXPECT_FALSE(button.intersects(page));
  // pcGlobal is skipped because the button lies within its rectangle, in the tab row; its corner,
  // tabs and page were checked one by one above. Hidden widgets cannot be covered and are skipped
  // too.
  for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child == panel->button() || child == form->pcGlobal || !child->isVisible()) continue;
    EXPECT_FALSE(button.intersects(child->geometry())) << child->objectName().toStdString();
  }
}

}  // namespace
}  // namespace korbix::test
