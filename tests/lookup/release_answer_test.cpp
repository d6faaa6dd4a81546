// The releases of a disc ID answer: artist credits joined as the service means them, the year, the
// medium that holds the disc, and answers that are no such document.

#include <gtest/gtest.h>

#include "disc_id_answers.h"
#include "lookup/release_answer.h"

namespace korbix::test {
namespace {

// The disc every test asks for; a release counts only if one of its media lists this ID.
const QString kDisc = QStringLiteral("49HHV7Eb8UKF3aQiNmu1GR8vKTY-");

TEST(ReleaseAnswer, ReadsTheReleasesWithTheMediumThatHoldsTheDisc) {
  // Two CDs in one release, this disc the second; artists credited with join phrases; a guest
  // on one track.
  const QByteArray json = R"({
    "id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-",
    "releases": [{
      "title": "Night Drive",
      "date": "1998-05-04",
      "artist-credit": [{"name": "Ann Example", "joinphrase": " & "},
                        {"name": "The Samples", "joinphrase": ""}],
      "media": [
        {"position": 1, "discs": [{"id": "otherdiscAAAAAAAAAAAAAAAAAA-"}],
         "tracks": [{"title": "Wrong One"}]},
        {"position": 2, "discs": [{"id": "xx"}, {"id": "49HHV7Eb8UKF3aQiNmu1GR8vKTY-"}],
         "tracks": [
           {"title": "First Light",
            "artist-credit": [{"name": "Ann Example", "joinphrase": " & "}, {"name": "The Samples"}]},
           {"title": "Second", "artist-credit": [{"name": "A Guest"}]},
           {"recording": {"title": "Only The Recording Names It"}}
         ]}
      ]
    }]
  })";
  // The first medium belongs to another disc, and the second lists the wanted ID only as its
  // second entry. The reader therefore has to go through all discs of a medium, and must not
  // settle for the first medium's tracks.
  const auto releases = releasesOfAnswer(json, kDisc);
  ASSERT_TRUE(releases.has_value());
  ASSERT_EQ(releases->size(), 1u);
  const Release& release = releases->front();
  // Each name is followed by its own join phrase: "Ann Example", then " & ", then "The Samples"
  // with nothing after it.
  EXPECT_EQ(release.artist, QStringLiteral("Ann Example & The Samples"));
  EXPECT_EQ(release.title, QStringLiteral("Night Drive"));
  EXPECT_EQ(release.year, QStringLiteral("1998"));
  EXPECT_EQ(release.diskName(), QStringLiteral("Ann Example & The Samples - Night Drive"));
  // The first track is credited to the release's own artist and so keeps its bare title, although
  // its last credit has no join phrase where the release has an empty one. The guest's track gets
  // the guest in front. The third has neither title nor credit of its own, so the title comes from
  // its recording.
  const std::vector<QString> names = {QStringLiteral("First Light"), QStringLiteral("A Guest - Second"),
                                      QStringLiteral("Only The Recording Names It")};
  EXPECT_EQ(release.trackNames(), names);
}

TEST(ReleaseAnswer, AReleaseWithoutTheDiscIsLeftOutAndTheOthersKeepTheirOrder) {
  // Each entry gives artist, title, date and track titles, in that order.
  const QByteArray json = discIdAnswer(
      kDisc, {{QStringLiteral("A"), QStringLiteral("One"), QStringLiteral("2001"), {QStringLiteral("x")}},
              {QStringLiteral("B"), QStringLiteral("Two"), QString(), {QStringLiteral("y")}}});
  const QByteArray other = discIdAnswer(QStringLiteral("another"),
                                        {{QStringLiteral("C"), QStringLiteral("Three"), QString(), {}}});
  // The second answer's release is merged into the first's list: it holds another disc.
  QJsonObject document = QJsonDocument::fromJson(json).object();
  QJsonArray list = document.value(QStringLiteral("releases")).toArray();
  // Put at index 1, between the two that hold the disc: One, Three, Two. Leaving out the middle
  // one must give One, Two; at either end it would say less about the order being kept.
  list.insert(1, QJsonDocument::fromJson(other).object().value(QStringLiteral("releases")).toArray().at(0));
  document.insert(QStringLiteral("releases"), list);
  const auto releases = releasesOfAnswer(QJsonDocument(document).toJson(), kDisc);
  ASSERT_TRUE(releases.has_value());
  ASSERT_EQ(releases->size(), 2u);
  EXPECT_EQ((*releases)[0].title, QStringLiteral("One"));
  EXPECT_EQ((*releases)[1].title, QStringLiteral("Two"));
  EXPECT_EQ((*releases)[1].year, QString());  // no date: no year
  EXPECT_EQ((*releases)[1].diskName(), QStringLiteral("B - Two"));
}

// A well-formed answer with nothing in it is a value holding an empty list, not a missing value.
// The look-up relies on that difference to say that no release is known instead of that the answer
// could not be read.
TEST(ReleaseAnswer, NoReleasesIsAnEmptyList) {
  const auto releases = releasesOfAnswer(R"({"id":"x","releases":[]})", kDisc);
  ASSERT_TRUE(releases.has_value());
  EXPECT_TRUE(releases->empty());
}

// Without an artist the " - " has to go as well, or the name would start with a separator.
TEST(ReleaseAnswer, AReleaseWithoutArtistIsNamedByItsTitle) {
  const auto releases =
      releasesOfAnswer(discIdAnswer(kDisc, {{QString(), QStringLiteral("Untitled"), QString(), {}}}), kDisc);
  ASSERT_TRUE(releases.has_value());
  ASSERT_EQ(releases->size(), 1u);
  EXPECT_EQ(releases->front().diskName(), QStringLiteral("Untitled"));
}

class MalformedAnswer : public testing::TestWithParam<const char*> {};

// No value at all, as opposed to an empty list: the text is not a release answer.
TEST_P(MalformedAnswer, IsNoListOfReleases) {
  EXPECT_FALSE(releasesOfAnswer(QByteArray(GetParam()), kDisc).has_value()) << GetParam();
}

// Besides text that does not parse, the rows hold valid JSON of the wrong shape: an array at the
// top, an object without "releases", "releases" as an object, and a list whose entry is a string
// instead of an object.
INSTANTIATE_TEST_SUITE_P(Answers, MalformedAnswer,
                         testing::Values("", "<html>Service down</html>", R"({"releases": [{"title": "cut)",
                                         R"([{"releases": []}])", R"({"error": "Not Found"})",
                                         R"({"releases": {"title": "x"}})", R"({"releases": ["x"]})"));

}  // namespace
}  // namespace korbix::test
