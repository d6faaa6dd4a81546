// One controller's bindings at work, on recorded message bytes: buttons press once and let go;
// faders move their sliders once they have taken them (soft takeover), 14-bit ones on their fine
// half; encoders step from where the slider stands; a crossfader moves CD1 and CD2 as a pair.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controller/bound_controls.h"
#include "controller/crossfader.h"
#include "engine/volume_taper.h"
#include "fake_window.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Recorded bytes go through parseMidi into BoundControls, which looks up the bound control and
// presses buttons or moves sliders on a FakeWindow that logs both. Slider levels run from 0 to 255
// and live in the window, so a fader or encoder has to be judged against where the slider stands
// now, not against what it last sent. Most behaviour is a table row of bindings, start levels,
// messages and expected logs; separate tests cover what a row cannot express, such as a slider
// moved from elsewhere or a change of bindings midway. The last tests check the crossfader's
// curves and their inverse on their own.
struct BindingCase {
  const char* name;
  // Lines in the text form of a bindings file, bound in this order.
  std::vector<QString> bindings;
  // Where CD1, CD2 and the master stand before the first message, from 0 to 255; soft takeover
  // depends on them.
  std::array<int, 3> startLevels;
  std::vector<std::string> messages;
  // The expected button log in order, each entry a command followed by down or up.
  std::vector<std::string> presses;
  // The expected slider log in order, each entry a slider and its new level. An empty list demands
  // that nothing moved.
  std::vector<std::string> moves;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const BindingCase& c, std::ostream* os) {
  *os << c.name;
}

// A 7-bit value v becomes v * 255 / 127 rounded: 0x40 gives 129, 0x70 gives 225. A 14-bit pair 40
// 00 is 8192 of 16383 and gives 128. A slider at 200 ignores 0x10 and 0x20 (32 and 64) and follows
// from 0x70, which is past it; one at 50 is already taken at 0x1a, which is 52. Once a fine half
// has been seen, a coarse half waits for its own, or goes out alone when the next coarse half
// arrives. An encoder step is 255 / 127, about 2 levels, so 100 becomes 102; 0x7f is one step down
// in two's complement.
const BindingCase kCases[] = {
    // Buttons.
    {"ANoteHeldDownPressesOnceAndLetsGoOnItsNoteOff",
     {"note 1 36 button play cd1"},
     {0, 0, 0},
     {"90 24 7f", "90 24 7f", "80 24 00"},
     {"play cd1 down", "play cd1 up"},
     {}},
    {"ANoteOnOfVelocityZeroLetsGo", {"note 1 36 button pause cd2"}, {0, 0, 0}, {"90 24 40", "90 24 00"}, {"pause cd2 down", "pause cd2 up"}, {}},
    {"AControllerButtonPressesOnEachRise",
     {"cc 1 20 button set-stop"},
     {0, 0, 0},
     {"b0 14 7f", "b0 14 00", "b0 14 7f"},
     {"set-stop down", "set-stop up", "set-stop down"},
     {}},
    {"TheSameNoteOnAnotherChannelIsAnotherControl", {"note 1 36 button play cd1"}, {0, 0, 0}, {"91 24 7f"}, {}, {}},
    // Faders and soft takeover.
    {"AFaderOnTheSlidersLevelTakesItAtOnce",
     {"cc 1 7 absolute volume cd1"},
     {128, 0, 0},
     {"b0 07 40", "b0 07 50"},
     {},
     {"cd1 129", "cd1 161"}},
    {"AFaderAwayFromTheSliderMovesItOnlyOncePastIt",
     {"cc 1 7 absolute volume cd1"},
     {200, 0, 0},
     {"b0 07 10", "b0 07 20", "b0 07 70", "b0 07 60"},
     {},
     {"cd1 225", "cd1 193"}},
    {"AFaderComingDownOntoTheSliderTakesItNearIt",
     {"cc 1 7 absolute volume master"},
     {0, 0, 50},
     {"b0 07 7f", "b0 07 30", "b0 07 1a", "b0 07 18"},
     {},
     {"master 52", "master 48"}},
    {"AFourteenBitFaderMovesOnItsFineHalf",
     {"cc 1 1 absolute14 volume master"},
     {0, 0, 0},
     {"b0 01 00", "b0 21 10", "b0 01 40", "b0 21 00"},
     {},
     {"master 0", "master 0", "master 128"}},
    {"ACoarseHalfWithoutItsFineHalfGoesAsItIsWhenTheNextComes",
     {"cc 1 1 absolute14 volume master"},
     {0, 0, 0},
     {"b0 01 00", "b0 21 00", "b0 01 40", "b0 01 50", "b0 21 00"},
     {},
     {"master 0", "master 0", "master 128", "master 159"}},
    {"AFourteenBitFaderThatSendsNoFineHalfMovesOnItsCoarseHalf",
     {"cc 1 1 absolute14 volume cd2"},
     {0, 64, 0},
     {"b0 01 20", "b0 01 40"},
     {},
     {"cd2 64", "cd2 128"}},
    {"AFineHalfAloneCompletesTheLastCoarseHalf",
     {"cc 1 1 absolute14 volume cd2"},
     {0, 128, 0},
     {"b0 01 40", "b0 21 00", "b0 21 7f"},
     {},
     {"cd2 128", "cd2 128", "cd2 129"}},
    {"APitchBendIsAFourteenBitFader", {"bend 1 0 absolute14 volume cd1"}, {128, 0, 0}, {"e0 00 40", "e0 7f 7f"}, {}, {"cd1 128", "cd1 255"}},
    // Encoders move on from where the slider stands, a 7-bit fader's step a step.
    {"ATwosComplementEncoderStepsUpAndDown",
     {"cc 1 16 relative volume cd1"},
     {100, 0, 0},
     {"b0 10 01", "b0 10 01", "b0 10 7f", "b0 10 7e"},
     {},
     {"cd1 102", "cd1 104", "cd1 102", "cd1 98"}},
    {"AnEncoderCountingFrom64", {"cc 1 16 relative64 volume cd1"}, {100, 0, 0}, {"b0 10 41", "b0 10 3f", "b0 10 40"}, {}, {"cd1 102", "cd1 100"}},
    {"AnEncoderWithASignBit", {"cc 1 16 relative-signed volume cd1"}, {100, 0, 0}, {"b0 10 01", "b0 10 41"}, {}, {"cd1 102", "cd1 100"}},
    {"AnEncoderStopsAtTheEndOfTheTravel", {"cc 1 16 relative volume cd1"}, {254, 0, 0}, {"b0 10 05", "b0 10 01"}, {}, {"cd1 255", "cd1 255"}},
    // The crossfader moves both decks' sliders.
    {"ACrossfaderFromCd1ToCd2",
     {"cc 1 8 absolute crossfader"},
     {255, 0, 0},
     {"b0 08 00", "b0 08 40", "b0 08 7f"},
     {},
     {"cd1 255", "cd2 0", "cd1 227", "cd2 228", "cd1 0", "cd2 255"}},
    {"ACrossfaderAwayFromTheSlidersWaitsUntilItPassesWhereTheyStand",
     {"cc 1 8 absolute crossfader"},
     {255, 0, 0},
     {"b0 08 40", "b0 08 60", "b0 08 00"},
     {},
     {"cd1 255", "cd2 0"}},
    {"AnotherControlsBindingsStayApart",
     {"note 1 36 button play cd1", "cc 1 7 absolute volume cd2"},
     {0, 0, 0},
     {"90 24 7f", "b0 07 00", "b0 07 01", "80 24 00"},
     {"play cd1 down", "play cd1 up"},
     {"cd2 0", "cd2 2"}},
};

class BindingTableTest : public ::testing::TestWithParam<BindingCase> {};

TEST_P(BindingTableTest, TheMessagesGiveTheirCommands) {
  const BindingCase& c = GetParam();
  FakeWindow window;
  // Set before any message, since the first one is already compared with these levels.
  window.levels = c.startLevels;
  // Works on the window by reference, so the window is declared first and outlives it.
  BoundControls controls(window);
  ControllerMapping mapping;
  for (const QString& line : c.bindings) mapping.bind(bindingOf(line));
  controls.setMapping(mapping);
  for (const std::string& message : c.messages) {
    const std::vector<uint8_t> bytes = bytesOf(message);
    const std::optional<MidiEvent> event = parseMidi(bytes.data(), bytes.size());
    // Each table message must be one that parseMidi accepts; a typing error in the bytes stops
    // here instead of reading an empty optional.
    ASSERT_TRUE(event) << message;
    controls.handle(*event);
  }
  // Presses and moves are kept in separate logs, so a row fixes the order within each but not
  // between them.
  EXPECT_THAT(window.presses, ElementsAreArray(c.presses));
  EXPECT_THAT(window.moves, ElementsAreArray(c.moves));
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Messages, BindingTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoundControlsTest, AFaderLetsGoOfASliderMovedElsewhereUntilItPassesItAgain) {
  FakeWindow window;
  window.levels = {64, 0, 0};
  BoundControls controls(window);
  ControllerMapping mapping;
  mapping.bind(bindingOf(QStringLiteral("cc 1 7 absolute volume cd1")));
  controls.setMapping(mapping);
  // Reads the parsed event unchecked, so it takes only bytes that form a complete note, cc or
  // bend.
  const auto send = [&](const char* hex) {
    const std::vector<uint8_t> bytes = bytesOf(hex);
    controls.handle(*parseMidi(bytes.data(), bytes.size()));
  };
  // 32 * 255 / 127 rounds to 64, so the fader takes the slider with its first message.
  send("b0 07 20");  // 32: on the slider's 64 of 255
  ASSERT_THAT(window.moves, ElementsAre("cd1 64"));
  // Written straight into the window, so the controls are not told; they can notice it only by
  // comparing the level at the next message.
  window.levels[0] = 200;  // the mouse, a key or the set's envelope moves it
  send("b0 07 22");
  send("b0 07 40");
  // 0x22 and 0x40 stand for 68 and 129, both below 200. Had the fader kept its hold, the slider
  // would have jumped down to 68.
  EXPECT_EQ(window.levels[0], 200);
  send("b0 07 70");  // past 200 of 255
  EXPECT_EQ(window.levels[0], 225);
}

TEST(BoundControlsTest, NewBindingsStartUntouched) {
  // A fader that held its slider under the old bindings takes it again only as any fader would.
  FakeWindow window;
  window.levels = {0, 0, 0};
  BoundControls controls(window);
  controls.bind(bindingOf(QStringLiteral("cc 1 7 absolute volume cd1")));
  const std::vector<uint8_t> low = bytesOf("b0 07 00");
  controls.handle(*parseMidi(low.data(), low.size()));
  // The same line again: binding resets the control's state even when nothing in it differs.
  controls.bind(bindingOf(QStringLiteral("cc 1 7 absolute volume cd1")));
  const std::vector<uint8_t> high = bytesOf("b0 07 7f");
  controls.handle(*parseMidi(high.data(), high.size()));
  // The first message took the slider at 0. The second means 255, far from 0 and with no earlier
  // position to have passed it from, so it is held back; a hold that survived the binding would
  // add a move to 255.
  EXPECT_THAT(window.moves, ElementsAre("cd1 0"));
}

TEST(BoundControlsTest, AMessageOfNoBoundControlIsNotHandled) {
  FakeWindow window;
  BoundControls controls(window);
  controls.bind(bindingOf(QStringLiteral("cc 1 1 absolute14 volume cd1")));
  // Near misses of cc 1 on channel 1: another cc, that cc's fine half, a note with the same number
  // 1, and a bend on the same channel.
  for (const char* hex : {"b0 02 10", "b0 22 10", "90 01 7f", "e0 00 40"}) {
    const std::vector<uint8_t> bytes = bytesOf(hex);
    EXPECT_FALSE(controls.handle(*parseMidi(bytes.data(), bytes.size()))) << hex;
  }
  const std::vector<uint8_t> fine = bytesOf("b0 21 10");
  // 0x21 is 33, the fine half of cc 1. It counts as handled even though no coarse half has come
  // yet.
  EXPECT_TRUE(controls.handle(*parseMidi(fine.data(), fine.size())));
}

// The curves, in the engine's own taper: a slider's level as a volume word, and its gain from it.
double gainAt(double level) {
  // Takes levels from 0 to 1, so the word runs from 0 to 65535. Rounding to that step and the
  // taper itself are part of what the tolerances below allow for.
  return gainFromVolumeWord(static_cast<uint32_t>(std::lround(level * 65535)));
}

TEST(CrossfaderTest, EachCurveSharesTheGainsAsItSays) {
  // Twenty-one places from 0 to 1 in steps of 0.05, both ends included.
  for (int i = 0; i <= 20; ++i) {
    const double p = i / 20.0;
    const auto smooth = crossfaderLevels(CrossfaderCurve::Smooth, p);
    const double g1 = gainAt(smooth[0]);
    const double g2 = gainAt(smooth[1]);
    // Equal power: the squares of the gains add up to 1, so decks of equal gain would each stand
    // at about 0.707.
    EXPECT_NEAR(g1 * g1 + g2 * g2, 1.0, 1e-3) << "smooth at " << p;
    const auto linear = crossfaderLevels(CrossfaderCurve::Linear, p);
    // Equal sum: here the gains themselves add up to 1, so decks of equal gain would each stand at
    // 0.5.
    EXPECT_NEAR(gainAt(linear[0]) + gainAt(linear[1]), 1.0, 1e-3) << "linear at " << p;
  }
  // Compared exactly, unlike the other curves: full and silent must be precisely 1 and 0.
  EXPECT_EQ(crossfaderLevels(CrossfaderCurve::Cut, 0.5), (std::array<double, 2>{1.0, 1.0}));
  EXPECT_EQ(crossfaderLevels(CrossfaderCurve::Cut, 0.0), (std::array<double, 2>{1.0, 0.0}));
  EXPECT_EQ(crossfaderLevels(CrossfaderCurve::Cut, 1.0), (std::array<double, 2>{0.0, 1.0}));
  // A fiftieth of the travel already opens CD2 past half its level, which sets this curve apart
  // from a gradual fade.
  EXPECT_GT(crossfaderLevels(CrossfaderCurve::Cut, 0.02)[1], 0.5);
}

TEST(CrossfaderTest, WhereTheSlidersStandIsFoundOnEachCurve) {
  // Goes from a position to levels and back again; the ends are included because one of the two
  // sliders is at nothing there.
  for (const CrossfaderCurve curve : {CrossfaderCurve::Smooth, CrossfaderCurve::Linear}) {
    for (const double p : {0.0, 0.25, 0.5, 0.9, 1.0})
      EXPECT_NEAR(crossfaderPositionOf(curve, crossfaderLevels(curve, p)), p, 2e-3) << p;
  }
  // Sliders a crossfader would never set: the nearest place.
  EXPECT_NEAR(crossfaderPositionOf(CrossfaderCurve::Linear, {1.0, 0.1}), 0.0, 2e-3);
}

}  // namespace
}  // namespace korbix::test
