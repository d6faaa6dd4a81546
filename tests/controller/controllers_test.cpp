// The controllers on the user-interface thread: learn mode binds what the user moves to the control
// they touched, and tells a 14-bit fader and an encoder by what they send; the bindings are kept in
// the settings by controller name, exported, imported and cleared; the LEDs show their commands'
// state in full when a controller is plugged in and then as it changes; a pull-out is said once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "controller/binding_store.h"
#include "controller/controllers.h"
#include "fake_window.h"

namespace korbix::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const QString kDdj = QStringLiteral("DDJ-SB2");

// The members are built in the order they are declared, and later ones use earlier ones: the path
// needs the folder, the store needs the path, and the controllers take the window, the output and
// the store. Moving a line up past one it depends on would hand over something not yet built.
class ControllersTest : public ::testing::Test {
 protected:
  // Calls receive directly on the test's own thread, so a test can check the window, the LEDs and
  // the settings on the next line without waiting.
  void send(const QString& controller, const std::string& hex) {
    const std::vector<uint8_t> bytes = bytesOf(hex);
    controllers.receive(controller, bytes.data(), bytes.size());
  }
  void sendAll(const QString& controller, const std::vector<std::string>& messages) {
    for (const std::string& m : messages) send(controller, m);
  }
  std::vector<std::string> lines(const QString& controller) const { return linesOf(controllers.mapping(controller)); }
  // Looking up a controller that has been sent nothing adds an empty list for it, so IsEmpty works
  // there too. The list comes back by reference so that a test can clear it and then check just
  // what follows.
  std::vector<std::string>& sent(const QString& controller) { return output.sent[controller.toStdString()]; }

  QTemporaryDir dir;
  QString settingsPath = dir.filePath(QStringLiteral("korbix.conf"));
  FakeWindow window;
  RecordingOutput output;
  BindingStore store{settingsPath};
  Controllers controllers{window, output, store};
  std::vector<QString> said;
  void SetUp() override {
    controllers.setOnStatus([this](const QString& text) { said.push_back(text); });
  }
};

// One row of the learn table: the on-screen control touched, the MIDI messages that follow in hex,
// and the binding lines expected afterwards. An empty refusal means that the status text is not
// checked.
struct LearnCase {
  const char* name;
  CommandTarget touched;
  std::vector<std::string> messages;
  std::vector<std::string> bindings;
  const char* refusal = "";
};

// GoogleTest finds this by its name and argument types, and prints a failing row by its name
// instead of as raw bytes.
void PrintTo(const LearnCase& c, std::ostream* os) {
  *os << c.name;
}

using enum WindowCommand;

// In "90 24 7f" the low digit of 90 is channel 1 counted from 0, and hex 24 is 36, hence "note 1
// 36". The fader through the middle sends 62 to 66, passing the 63 and 65 of an encoder around 64,
// but repeats no value. Controller 33 (hex 21) is the fine half of controller 1, 32 below it. A
// step back from 1 is 127 in two's complement, 63 where 64 means rest, and 65 where bit 64 is the
// sign.
const LearnCase kLearnCases[] = {
    {"APressedNoteBecomesAButton", {Play, 0}, {"90 24 7f", "80 24 00"}, {"note 1 36 button play cd1"}},
    {"AControllerButtonBecomesAButton", {Stop, 1}, {"b5 14 7f", "b5 14 00"}, {"cc 6 20 button stop cd2"}},
    {"AButtonLetGoAloneBindsNothing", {Play, 0}, {"80 24 00", "90 24 00"}, {}},
    {"AMovedFaderBecomesAFader", {Volume, 2}, {"b0 07 10", "b0 07 11", "b0 07 12"}, {"cc 1 7 absolute volume master"}},
    {"AFaderThroughTheMiddleStaysAFader",
     {Volume, 0},
     {"b0 07 3e", "b0 07 3f", "b0 07 40", "b0 07 41", "b0 07 42"},
     {"cc 1 7 absolute volume cd1"}},
    {"AFineHalfAfterTheCoarseMakesAFourteenBitFader",
     {Volume, 0},
     {"b0 01 10", "b0 21 05", "b0 01 11", "b0 21 00"},
     {"cc 1 1 absolute14 volume cd1"}},
    {"RepeatedStepsOf1And127MakeATwosComplementEncoder",
     {Volume, 1},
     {"b0 10 01", "b0 10 01", "b0 10 01", "b0 10 7f"},
     {"cc 1 16 relative volume cd2"}},
    {"RepeatedStepsOf65And63MakeAnEncoderFrom64", {Volume, 1}, {"b0 10 41", "b0 10 41", "b0 10 41", "b0 10 3f"}, {"cc 1 16 relative64 volume cd2"}},
    {"RepeatedStepsOf1And65MakeASignBitEncoder", {Volume, 1}, {"b0 10 01", "b0 10 01", "b0 10 01", "b0 10 41"}, {"cc 1 16 relative-signed volume cd2"}},
    {"APitchBendBecomesAFourteenBitCrossfader", {Crossfader, 0}, {"e0 00 40"}, {"bend 1 0 absolute14 crossfader"}},
    {"ANoteForASliderIsRefused", {Volume, 0}, {"90 24 7f"}, {}, "CD1 volume needs a fader, a knob or a wheel"},
    {"APitchBendForAButtonIsRefused", {Pause, 0}, {"e0 00 40"}, {}, "CD1 pause needs a button"},
    {"AnotherControlMovedAfterTakesTheBindingOver",
     {Play, 0},
     {"90 24 7f", "80 24 00", "90 25 7f"},
     {"note 1 37 button play cd1"}},
};

// The first base gives the tests the fixture's members, the second gives them GetParam().
class LearnTableTest : public ControllersTest, public ::testing::WithParamInterface<LearnCase> {};

TEST_P(LearnTableTest, TheControlMovedIsBoundToTheOneTouched) {
  const LearnCase& c = GetParam();
  controllers.connected(kDdj);
  controllers.setLearning(true);
  controllers.touch(c.touched);
  sendAll(kDdj, c.messages);
  EXPECT_THAT(lines(kDdj), ElementsAreArray(c.bindings));
  // The messages include presses of the very control just bound, so a binding that took effect
  // while learning would show up here.
  EXPECT_THAT(window.presses, IsEmpty()) << "learn mode works no command";
  if (*c.refusal != 0) EXPECT_EQ(said.back(), QString::fromLatin1(c.refusal));
  // Kept in the settings, for the next run.
  BindingStore again(settingsPath);
  EXPECT_THAT(linesOf(again.load(kDdj)), ElementsAreArray(c.bindings));
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Moves, LearnTableTest, ::testing::ValuesIn(kLearnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllersTest, ALearnedBindingGivesItsCommandOnceLearnModeIsOff) {
  controllers.connected(kDdj);
  controllers.setLearning(true);
  send(kDdj, "90 24 7f");  // nothing touched yet: nothing bound
  controllers.touch({Play, 1});
  // This press makes the binding and is used up by it: the single "play cd2 down" expected at the
  // end comes from the press sent after learn mode is off.
  send(kDdj, "90 24 7f");
  send(kDdj, "80 24 00");
  EXPECT_EQ(said.back(), QStringLiteral("CD2 play: note 36 on channel 1 of \"DDJ-SB2\""));
  controllers.setLearning(false);
  send(kDdj, "90 24 7f");
  EXPECT_THAT(window.presses, ElementsAre("play cd2 down"));
}

// Note 36 goes from play to pause and its play line disappears, so one control never holds two
// commands here. Note 38 (hex 26) is another control and gets a line of its own beside it.
TEST_F(ControllersTest, AControlBoundAgainDoesOnlyItsNewCommand) {
  controllers.connected(kDdj);
  controllers.setLearning(true);
  controllers.touch({Play, 0});
  send(kDdj, "90 24 7f");
  controllers.touch({Pause, 0});
  send(kDdj, "90 24 7f");
  controllers.touch({Stop, 0});
  send(kDdj, "90 26 7f");
  EXPECT_THAT(lines(kDdj), ElementsAre("note 1 36 button pause cd1", "note 1 38 button stop cd1"));
}

TEST_F(ControllersTest, EachControllerKeepsItsOwnBindingsByName) {
  const QString other = QStringLiteral("Nano/Kontrol 2");  // a "/" makes no group of the settings
  controllers.connected(kDdj);
  controllers.connected(other);
  controllers.setLearning(true);
  controllers.touch({Play, 0});
  send(kDdj, "90 24 7f");
  controllers.touch({Volume, 1});
  send(other, "b0 00 10");
  controllers.setLearning(false);
  // The same note that plays CD1 from the first controller. It must do nothing here, because this
  // controller has just its volume binding.
  send(other, "90 24 7f");
  EXPECT_THAT(window.presses, IsEmpty());
  BindingStore again(settingsPath);
  EXPECT_THAT(linesOf(again.load(kDdj)), ElementsAre("note 1 36 button play cd1"));
  EXPECT_THAT(linesOf(again.load(other)), ElementsAre("cc 1 0 absolute volume cd2"));
  // Had the "/" split the name, the settings would hold a group called "Nano".
  EXPECT_THAT(linesOf(again.load(QStringLiteral("Nano"))), IsEmpty());
}

TEST_F(ControllersTest, TheLedsShowEveryLampCommandWhenPluggedInAndThenWhatChanges) {
  const ControllerMapping mapping = *parseMappingFile(
                                         "note 1 36 button play cd1\n"
                                         "note 1 37 button pause cd1\n"
                                         "cc 2 64 button rec\n"
                                         "note 1 38 button stop cd1\n"
                                         "cc 1 7 absolute volume cd1\n")
                                         .mapping;
  // Saved before the controller is connected, because connecting is when its bindings are taken
  // from the store and its LEDs first sent.
  store.save(kDdj, mapping);
  window.lamps[{Play, 0}] = true;
  controllers.connected(kDdj);
  // Play is lit and goes out as 7f; pause and rec are dark and are still sent, as 00, since the
  // state of the LEDs is not known at this point. Rec keeps its own kind of message: controller 64
  // on channel 2 is "b1 40". The stop button and the volume fader get no message.
  EXPECT_THAT(sent(kDdj), ElementsAre("90 24 7f", "90 25 00", "b1 40 00"));
  sent(kDdj).clear();
  controllers.refreshLamps();
  // No lamp changed since the last sending, so a refresh sends nothing.
  EXPECT_THAT(sent(kDdj), IsEmpty());
  window.lamps[{Play, 0}] = false;
  window.lamps[{Pause, 0}] = true;
  controllers.refreshLamps();
  // Rec did not change and is not sent again.
  EXPECT_THAT(sent(kDdj), ElementsAre("90 24 00", "90 25 7f"));
}

TEST_F(ControllersTest, ABoundCommandSendsTheLedsItChangesAtOnce) {
  store.save(kDdj, *parseMappingFile("note 1 36 button play cd1\nnote 1 37 button pause cd1\n").mapping);
  controllers.connected(kDdj);
  sent(kDdj).clear();
  // Runs inside the window's press, so the lamp changes while the message is still being handled.
  // The test never calls refreshLamps itself: the LED message has to come out of receive.
  window.onPress = [this](const CommandTarget& target, bool down) {
    if (down && target == CommandTarget{Pause, 0}) window.lamps[{Pause, 0}] = true;
  };
  send(kDdj, "90 25 7f");
  EXPECT_THAT(sent(kDdj), ElementsAre("90 25 7f"));
}

TEST_F(ControllersTest, APullOutIsSaidOnceAndAComebackShowsTheLedsInFull) {
  store.save(kDdj, *parseMappingFile("note 1 36 button play cd1\n").mapping);
  controllers.connected(kDdj);
  controllers.disconnected(kDdj);
  controllers.disconnected(kDdj);
  EXPECT_EQ(std::count(said.begin(), said.end(), QStringLiteral("Controller \"DDJ-SB2\" was unplugged")), 1);
  EXPECT_THAT(controllers.connectedNames(), IsEmpty());
  // The lamp changes while the controller is out. The refresh must not count this as shown, or the
  // LED would stay dark after the comeback.
  window.lamps[{Play, 0}] = true;
  controllers.refreshLamps();
  EXPECT_THAT(sent(kDdj), ElementsAre("90 24 00")) << "nothing goes to a controller that is not there";
  controllers.connected(kDdj);
  EXPECT_THAT(sent(kDdj), ElementsAre("90 24 00", "90 24 7f"));
  EXPECT_EQ(said.back(), QStringLiteral("Controller \"DDJ-SB2\" plugged in: 1 binding"));
  EXPECT_THAT(controllers.connectedNames(), ElementsAre(kDdj));
}

TEST_F(ControllersTest, AnExportedFileImportsAsTheSameBindings) {
  const ControllerMapping mapping = *parseMappingFile(
                                         "crossfader-curve cut\n"
                                         "note 1 36 button play cd1\n"
                                         "cc 1 1 absolute14 volume master\n"
                                         "bend 3 0 absolute14 crossfader\n")
                                         .mapping;
  store.save(kDdj, mapping);
  controllers.connected(kDdj);
  const QString text = controllers.exportText(kDdj);
  EXPECT_THAT(text.toStdString(), HasSubstr("controller DDJ-SB2\n"));
  const QString other = QStringLiteral("DDJ-SB2 (2)");
  // An empty text means that the import worked; otherwise it is the error. The file still says
  // "controller DDJ-SB2", yet the bindings go to the name passed in.
  EXPECT_EQ(controllers.importText(other, text), QString());
  // Whole mappings are compared because lines() gives the bindings alone and would leave out the
  // crossfader curve.
  EXPECT_EQ(controllers.mapping(other), mapping);
  EXPECT_EQ(BindingStore(settingsPath).load(other), mapping);
}

TEST_F(ControllersTest, AFileThatCannotBeReadChangesNothingAndAClearForgetsAll) {
  store.save(kDdj, *parseMappingFile("note 1 36 button play cd1\ncrossfader-curve linear\n").mapping);
  window.lamps[{Play, 0}] = true;
  controllers.connected(kDdj);
  // The first line is good and the second is not; the error counts lines from 1 and quotes the
  // command it could not read.
  EXPECT_EQ(controllers.importText(kDdj, QStringLiteral("note 1 36 button play cd1\nnote 1 37 button plya cd1\n")),
            QStringLiteral("line 2: unknown command \"plya cd1\""));
  EXPECT_THAT(lines(kDdj), ElementsAre("note 1 36 button play cd1"));
  // Drops the "90 24 7f" sent on connecting, so that what remains comes from the clear.
  sent(kDdj).clear();
  controllers.clear(kDdj);
  EXPECT_THAT(lines(kDdj), IsEmpty());
  EXPECT_THAT(sent(kDdj), ElementsAre("90 24 00")) << "a lit LED of a binding that goes is darkened";
  EXPECT_THAT(linesOf(BindingStore(settingsPath).load(kDdj)), IsEmpty());
  EXPECT_EQ(BindingStore(settingsPath).load(kDdj).curve, CrossfaderCurve::Linear) << "the curve is no binding";
}

TEST(BindingStoreTest, BindingsThatCannotBeKeptAreSaidAndStillWork) {
  FakeWindow window;
  RecordingOutput output;
  BindingStore store(QStringLiteral("/proc/korbix-nowhere/korbix.conf"));  // not even root writes there
  Controllers controllers(window, output, store);
  std::vector<std::string> said;
  controllers.setOnStatus([&said](const QString& text) { said.push_back(text.toStdString()); });
  controllers.connected(kDdj);
  controllers.setLearning(true);
  controllers.touch({Play, 0});
  const std::vector<uint8_t> press = bytesOf("90 24 7f");
  controllers.receive(kDdj, press.data(), press.size());
  EXPECT_THAT(said, Contains(HasSubstr("The bindings of \"DDJ-SB2\" cannot be kept: ")));
  controllers.setLearning(false);
  // Lets go of the press that learn mode took. It gives no "play cd1 up", so the next press is the
  // first the window hears of, and it works from the binding held in memory.
  const std::vector<uint8_t> release = bytesOf("80 24 00");
  controllers.receive(kDdj, release.data(), release.size());
  controllers.receive(kDdj, press.data(), press.size());
  EXPECT_THAT(window.presses, ElementsAre("play cd1 down"));
}

TEST(BindingStoreTest, TheBindingsGoToKorbixConfInTheUsersConfigFolder) {
  QTemporaryDir home;
  // Asked separately because qgetenv gives an empty value both for a variable that is unset and
  // for one set to nothing, and the two are put back differently.
  const bool had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  // Points the default store at a temporary folder, so the test leaves the user's own settings
  // alone. The variable belongs to the whole process, which is why it is put back at the end.
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  BindingStore().save(QStringLiteral("X1"), *parseMappingFile("note 1 1 button rec\n").mapping);
  QSettings file(home.filePath(QStringLiteral("korbix/korbix.conf")), QSettings::IniFormat);
  // Read with QSettings directly to pin down the file and the key. toString() suits a single
  // binding; a list of several would come back as an empty string.
  EXPECT_EQ(file.value(QStringLiteral("controllers/X1/bindings")).toString(), QStringLiteral("note 1 1 button rec"));
  if (had) {
    qputenv("XDG_CONFIG_HOME", previous);
  } else {
    qunsetenv("XDG_CONFIG_HOME");
  }
}

TEST(BindingStoreTest, ALineOfTheSettingsThatCannotBeReadIsLeftOut) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("korbix.conf"));
  {
    // The inner block ends this object before the store opens the file: QSettings writes its
    // pending changes when it is destroyed.
    QSettings file(path, QSettings::IniFormat);
    // The line in the middle is the bad one, as MIDI channels end at 16. The lines on both sides
    // of it must survive, in their order.
    file.setValue(QStringLiteral("controllers/X1/bindings"),
                  QStringList{QStringLiteral("note 1 1 button rec"), QStringLiteral("note 99 1 button rec"),
                              QStringLiteral("cc 1 2 absolute volume cd2")});
    file.setValue(QStringLiteral("controllers/X1/crossfader-curve"), QStringLiteral("wobbly"));
  }
  const ControllerMapping mapping = BindingStore(path).load(QStringLiteral("X1"));
  EXPECT_THAT(linesOf(mapping), ElementsAre("note 1 1 button rec", "cc 1 2 absolute volume cd2"));
  // An unknown curve word does not spoil the bindings; the curve falls back to Smooth.
  EXPECT_EQ(mapping.curve, CrossfaderCurve::Smooth);
}

}  // namespace
}  // namespace korbix::test
