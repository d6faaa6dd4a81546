// The disc ID of a table of contents: the documented example, and tables of other shapes against the
// documented algorithm worked out here on its own.

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "cdtime/cd_time.h"
#include "lookup/disc_id.h"
#include "support/toc_builder.h"

namespace korbix::test {
namespace {

/// The algorithm as the service describes it: SHA-1 of the first and last track numbers as two hex
/// digits each and of 100 offsets (lead-out, then tracks 1 to 99, 0 for none) as eight hex digits
/// each, upper case; the digest in base64 with '.', '_' and '-' for '+', '/' and '='.
std::string documentedDiscId(int first, int last, int32_t leadOut, const std::vector<int32_t>& starts) {
  QByteArray text = QByteArray::number(first, 16).rightJustified(2, '0').toUpper();
  text += QByteArray::number(last, 16).rightJustified(2, '0').toUpper();
  std::vector<int32_t> offsets(100, 0);
  offsets[0] = leadOut;
  for (size_t i = 0; i < starts.size(); ++i) offsets[static_cast<size_t>(first) + i] = starts[i];
  for (int32_t offset : offsets) text += QByteArray::number(offset, 16).rightJustified(8, '0').toUpper();
  QByteArray id = QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64();
  id.replace('+', '.').replace('/', '_').replace('=', '-');
  return id.toStdString();
}

TEST(DiscId, TheDocumentedExampleDisc) {
  // Six tracks, lead-out at 95462: the example of the disc ID's own description.
  const DiscToc toc = TocBuilder::absoluteStarts({150, 15363, 32314, 46592, 63414, 80489}, 95462);
  EXPECT_EQ(musicBrainzDiscId(toc), "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
}

struct Shape {
  const char* name;
  std::vector<int32_t> starts;  // absolute frames
  int32_t leadOut;
  std::vector<int> dataTracks;
  // What the algorithm is given: first and last audio track, the end of the audio.
  int first;
  int last;
  int32_t audioEnd;
};

void PrintTo(const Shape& shape, std::ostream* out) {
  *out << shape.name;
}

class DiscIdShapes : public testing::TestWithParam<Shape> {};

TEST_P(DiscIdShapes, AgreesWithTheDocumentedAlgorithm) {
  const Shape& s = GetParam();
  const DiscToc toc =
      TocBuilder::absoluteStarts(s.starts, s.leadOut).numberedFrom(s.first).dataTracks(s.dataTracks);
  std::vector<int32_t> audioStarts(s.starts.begin(), s.starts.begin() + (s.last - s.first + 1));
  const std::string id = musicBrainzDiscId(toc);
  EXPECT_EQ(id, documentedDiscId(s.first, s.last, s.audioEnd, audioStarts));
  EXPECT_EQ(id.size(), 28u);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DiscIdShapes,
    testing::Values(Shape{"OneTrack", {150}, 20000, {}, 1, 1, 20000},
                    // A first track after a hidden pregap: the first start is not 150.
                    Shape{"FirstTrackLate", {182, 30000, 61234}, 90001, {}, 1, 3, 90001},
                    Shape{"NinetyNineTracks",
                          [] {
                            std::vector<int32_t> starts;
                            for (int i = 0; i < 99; ++i) starts.push_back(150 + i * 3000);
                            return starts;
                          }(),
                          150 + 99 * 3000,
                          {},
                          1,
                          99,
                          150 + 99 * 3000},
                    // An enhanced CD: the data session after the audio is left out, and
                    // the audio ends 11400 sectors before the data track.
                    Shape{"AudioThenData", {150, 20000, 40000, 71400}, 90000, {4}, 1, 3, 71400 - 11400},
                    // An image of such a disc without the gap between the sessions: the data track
                    // follows the audio, and 11400 sectors before it lies inside an earlier track.
                    Shape{"AudioThenDataWithoutTheGap", {150, 20000, 25000}, 40000, {3}, 1, 2, 25000},
                    // Exactly at the last audio track's start: that track would be empty.
                    Shape{"GapEndingAtTheLastAudioStart", {150, 20000, 31400}, 40000, {3}, 1, 2, 31400},
                    // One sector further the gap leaves the last track a sector: a real session.
                    Shape{"GapLeavingTheLastTrackASector", {150, 20000, 31401}, 40000, {3}, 1, 2, 20001}));

TEST(DiscId, ADiscWithoutAudioHasNone) {
  EXPECT_EQ(musicBrainzDiscId(DiscToc{}), "");
  EXPECT_EQ(musicBrainzDiscId(TocBuilder::absoluteStarts({150}, 20000).dataTracks({1})), "");
}

TEST(DiscId, DiscsThatDifferInOneSectorHaveDifferentIds) {
  EXPECT_NE(musicBrainzDiscId(TocBuilder::absoluteStarts({150, 15363}, 30000)),
            musicBrainzDiscId(TocBuilder::absoluteStarts({150, 15364}, 30000)));
  EXPECT_NE(musicBrainzDiscId(TocBuilder::absoluteStarts({150, 15363}, 30000)),
            musicBrainzDiscId(TocBuilder::absoluteStarts({150, 15363}, 30001)));
}

}  // namespace
}  // namespace korbix::test
