#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "deck_fixture.h"
#include "set/volumes_dots.h"
#include "set_fixture.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAreArray;

/// The set with the volume channels, whose levels the envelopes write.
class EnvelopeTest : public SetFixture {
 protected:
  void SetUp() override {
    SetFixture::SetUp();
    bindVolumeChannels(volumes, ui, initVolumes(mixer, false));
  }

  /// An entry (not in the set) with points at these centres and levels.
  std::unique_ptr<tSongShape> shaped(const std::vector<std::pair<int, int>>& points, int widthSeconds = 30) {
    auto e = std::make_unique<tSongShape>(mix());
    e->setLengthFrames(widthSeconds * 75);
    for (const auto& [x, level] : points) addDot(e.get(), e.get(), x, level);
    return e;
  }
  static std::vector<int> centres(const tSongShape& e) {
    std::vector<int> xs;
    for (const tVolumesDots* d = e.firstDot; d != nullptr; d = d->lNext) xs.push_back(d->centreX());
    return xs;
  }

  std::array<tVolumeChannel, 3> volumeChannels{};
  VolumeChannels volumes{volumeChannelsContext(ui, volumeChannels, mixer)};
};

TEST_F(EnvelopeTest, LevelsTurnIntoChannelLevelsInExtendedPrecision) {
  struct Case {
    std::vector<std::pair<int, int>> points;
    int32_t position;
    std::optional<int32_t> sent;
  };
  const std::vector<std::pair<int, int>> falling = {{0, 25}, {10, 0}, {20, 0}};
  const std::vector<std::pair<int, int>> rising = {{0, 0}, {10, 25}, {20, 25}};
  const Case cases[] = {
      {{{0, 25}, {20, 25}}, 100, 255},  // 25 * 10.2 is exactly 255 in 80 bits (a double gives 254)
      {{{0, 20}, {20, 20}}, 100, 204},
      {{{0, 5}, {20, 5}}, 100, 51},
      {{{0, 1}, {20, 1}}, 100, 10},
      {{{0, 0}, {20, 0}}, 100, std::nullopt},  // 0 is not sent
      {{{0, 25}, {20, 25}}, 0, std::nullopt},  // position 0 sends nothing
      {falling, 375, 138},
      {falling, 750, 22},            // the divisor is the segment plus 74 frames: the fade stops short of 0
      {falling, 751, std::nullopt},  // then the flat level 0: nothing more is sent
      {rising, 375, 116},
      {rising, 750, 232},  // the centre of the segment's end point still belongs to the segment
      {{{0, 10}, {10, 20}, {20, 20}}, 1499, 204},  // on the flat second segment
      // past the last point: its level holds, as a fader left where the envelope ends
      {{{0, 25}, {10, 12}}, 10 * 75 + 76, 122},
      {{{0, 25}, {10, 0}}, 10 * 75 + 76, std::nullopt},
      // two points at one x: the slack keeps the divisor positive
      {{{0, 25}, {0, 0}, {20, 0}}, 10, 220},
      // points from a hostile file: nothing out of 1..255 is sent, nothing overflows
      {{{0, 2000}, {10, 2000}}, 100, std::nullopt},
      {{{-2147483, 25}, {2147483, 25}}, 2147483647, 255},
      {{{0, 25}, {-74, 0}}, 5, 255},  // a point placed before its predecessor: a negative divisor
  };
  for (const Case& c : cases) {
    auto e = shaped(c.points);
    EXPECT_EQ(envelopeChannelLevel(*e, c.position), c.sent) << "at " << c.position;
  }
}

TEST_F(EnvelopeTest, AnEntryBeginsAtItsEnvelopesLevelEvenAtPositionZeroAndInSilence) {
  struct Case {
    std::vector<std::pair<int, int>> points;
    int32_t position;
    std::optional<int32_t> level;
  };
  const std::vector<std::pair<int, int>> rising = {{0, 0}, {10, 25}, {20, 25}};
  const Case cases[] = {
      {{{0, 25}, {20, 25}}, 0, 255},  // at the very start of the track too
      {{{0, 10}, {20, 10}}, 0, 102},
      {rising, 0, 0},      // a fade-in from silence begins silent
      {rising, 2, 0},      // 0.027 of a level: below 1, silence
      {rising, 375, 116},  // elsewhere what the envelope sends
      {{{0, 25}, {10, 0}, {20, 0}}, 760, 0},
      {{{0, 2000}, {10, 2000}}, 100, std::nullopt},  // above 255: nothing, as ever
      {{}, 0, std::nullopt},                         // no points
  };
  for (const Case& c : cases) {
    auto e = shaped(c.points);
    EXPECT_EQ(envelopeStartLevel(*e, c.position), c.level) << "at " << c.position;
  }
  auto silentStart = shaped(rising);
  volumes.setChannelLevel(1, 255);
  applyEnvelopeStart(volumes, *silentStart, 1, 0);
  EXPECT_EQ(ui.TrackBar1->value(), 255);  // the slider at the bottom: silence
}

TEST_F(EnvelopeTest, ApplyingTheEnvelopeSetsTheDecksChannel) {
  auto flat20 = shaped({{0, 20}, {30, 20}});
  auto silent = shaped({{0, 0}, {30, 0}});
  applyEnvelope(volumes, *flat20, 1, 375);
  EXPECT_EQ(ui.TrackBar1->value(), 255 - 204);
  mixer.clearWrites();
  applyEnvelope(volumes, *silent, 1, 375);  // level 0 is not sent
  applyEnvelope(volumes, *flat20, 0, 0);    // nor anything at position 0
  EXPECT_TRUE(mixer.writes().empty());
  EXPECT_EQ(ui.TrackBar1->value(), 255 - 204);
}

TEST_F(EnvelopeTest, ANewEntrysPointsRunEvenlyAtFullVolume) {
  deckTracks(0, "0012-ABCD", {msf(3, 0), msf(0, 13, 40)}, 0);
  tSongShape* minutes3 = mix().Add(0);
  ASSERT_NE(minutes3, nullptr);
  EXPECT_EQ(minutes3->width(), 180);
  EXPECT_THAT(centres(*minutes3), ElementsAreArray({0, 20, 40, 60, 80, 100, 120, 140, 160, 180}));
  for (const tVolumesDots* d = minutes3->firstDot; d != nullptr; d = d->lNext) EXPECT_EQ(d->level(), 25);
  EXPECT_EQ(minutes3->lastDot->lNext, nullptr);
  EXPECT_EQ(minutes3->firstDot->lPrev, nullptr);
  EXPECT_EQ(minutes3->lastDot->lPrev->lNext, minutes3->lastDot);

  ui.lbCD1->setCurrentRow(1);
  tSongShape* seconds13 = mix().Add(0);
  EXPECT_THAT(centres(*seconds13), ElementsAreArray({0, 1, 2, 4, 5, 7, 8, 10, 11, 13}));

  deckTracks(0, "0012-ABCD", {msf(0, 0, 74), msf(1, 0)}, 0);  // shorter than a second: 0 pixels wide
  tSongShape* blip = mix().Add(0);
  EXPECT_EQ(blip->width(), 0);
  EXPECT_THAT(centres(*blip), ElementsAreArray({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(EnvelopeTest, DraggingAPointKeepsItBetweenItsNeighboursAndInTheBand) {
  auto e = shaped({{0, 25}, {10, 25}, {20, 15}, {30, 25}}, 30);
  tVolumesDots* first = e->firstDot;
  tVolumesDots* second = first->lNext;
  tVolumesDots* third = second->lNext;
  tVolumesDots* last = e->lastDot;
  const ShiftState left{ShiftState::Left};
  const auto drag = [&](tVolumesDots* dot, int dx, int dy) {
    dot->dotsMouseMove(-5, 0, ShiftState{});  // the pointer arrives: no drag yet
    dot->dotsMouseMove(2, 2, left);           // takes hold at (2, 2)
    dot->dotsMouseMove(2 + dx, 2 + dy, left);
    dot->dotsMouseMove(0, 0, ShiftState{});  // released
  };
  struct Case {
    tVolumesDots* dot;
    int dx, dy;
    int centre, level;
  };
  const Case cases[] = {
      {first, 8, -3, 0, 25},  // the first point moves only up and down, and not above level 25
      {first, 8, 5, 0, 20},    {last, -8, 30, 30, 0},    // the last point too, and not below level 0
      {second, 4, 0, 14, 25},  {second, 40, 0, 20, 25},  // not past the next point (it may share its x)
      {second, -40, 0, 0, 25},                           // nor back past the previous one
      {third, 0, -40, 20, 25},                           // the top stops at 40
  };
  for (const Case& c : cases) {
    drag(c.dot, c.dx, c.dy);
    EXPECT_EQ(c.dot->centreX(), c.centre) << c.dx << "," << c.dy;
    EXPECT_EQ(c.dot->level(), c.level) << c.dx << "," << c.dy;
  }
  second->dotsMouseMove(3, 3, ShiftState{ShiftState::Left | ShiftState::Shift});
  EXPECT_EQ(second->grabX, -1) << "anything but the left button alone ends the drag";
}

TEST_F(EnvelopeTest, ADraggedPointChangesTheLevelAtOnce) {
  auto e = shaped({{0, 25}, {10, 25}, {20, 25}}, 20);
  EXPECT_EQ(envelopeChannelLevel(*e, 375), 255);
  tVolumesDots* middle = e->firstDot->lNext;
  middle->dotsMouseMove(0, 0, ShiftState{});
  middle->dotsMouseMove(2, 2, ShiftState{ShiftState::Left});
  middle->dotsMouseMove(2, 12, ShiftState{ShiftState::Left});  // 10 levels down
  EXPECT_EQ(middle->level(), 15);
  EXPECT_EQ(envelopeChannelLevel(*e, 375), 208);
}

}  // namespace
}  // namespace korbix::test
