/*
 * Turns the service's JSON answer into the releases that hold one disc, and builds the names a
 * disk and its tracks get from a release. Parsing is strict about the frame (an object with a
 * `releases` array of objects) but lenient inside it, where a missing or mistyped text reads as
 * empty. Artists and titles are cleaned while parsing, so diskName and trackNames only join them.
 */
#include "lookup/release_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "discs/outside_name.h"

namespace korbix {

namespace {

const QString kJoin = QStringLiteral(" - ");

/// A name of the answer as the library may keep it: the service's data, like any outside name,
/// may hold line ends, escapes or a right-to-left override.
QString nameOf(const QString& text) {
  return cleanOutsideName(text).trimmed();
}

/// An artist credit joined as the service means it to be read: each name, then its join phrase.
QString creditText(const QJsonValue& credit) {
  // Names "A" with join phrase " & " and "B" with none give "A & B". The name as credited comes
  // before the artist's own, and cleaning waits until all is joined so that the spaces in the
  // phrases survive.
  QString text;
  for (const QJsonValue& name : credit.toArray()) {
    const QJsonObject part = name.toObject();
    QString shown = part.value(QStringLiteral("name")).toString();
    if (shown.isEmpty())
      shown = part.value(QStringLiteral("artist")).toObject().value(QStringLiteral("name")).toString();
    text += shown + part.value(QStringLiteral("joinphrase")).toString();
  }
  return nameOf(text);
}

bool holdsDisc(const QJsonObject& medium, const QString& discId) {
  for (const QJsonValue& disc : medium.value(QStringLiteral("discs")).toArray()) {
    if (disc.toObject().value(QStringLiteral("id")).toString() == discId) return true;
  }
  return false;
}

// Each entry gives one track, even with an empty title, so a track's index keeps its place on the
// medium. Title and artist credit each fall back to the recording's.
std::vector<Release::Track> tracksOf(const QJsonObject& medium) {
  std::vector<Release::Track> tracks;
  for (const QJsonValue& value : medium.value(QStringLiteral("tracks")).toArray()) {
    const QJsonObject track = value.toObject();
    const QJsonObject recording = track.value(QStringLiteral("recording")).toObject();
    QString title = track.value(QStringLiteral("title")).toString();
    if (title.isEmpty()) title = recording.value(QStringLiteral("title")).toString();
    QJsonValue credit = track.value(QStringLiteral("artist-credit"));
    if (!credit.isArray()) credit = recording.value(QStringLiteral("artist-credit"));
    tracks.push_back({creditText(credit), nameOf(title)});
  }
  return tracks;
}

}  // namespace

QString Release::diskName() const {
  return artist.isEmpty() ? title : artist + kJoin + title;
}

std::vector<QString> Release::trackNames() const {
  std::vector<QString> names;
  names.reserve(tracks.size());
  for (const Track& track : tracks) {
    // The artist is put in front only where it differs from the release's: on a compilation "X -
    // Song", on X's own album just "Song".
    names.push_back(track.artist.isEmpty() || track.artist == artist ? track.title
                                                                     : track.artist + kJoin + track.title);
  }
  return names;
}

std::optional<std::vector<Release>> releasesOfAnswer(const QByteArray& json, const QString& discId) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  // nullopt means the answer could not be understood; an empty list means it was, but no release
  // in it holds the disc. The caller tells the user different things for the two.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue list = document.object().value(QStringLiteral("releases"));
  if (!list.isArray()) return std::nullopt;
  std::vector<Release> releases;
  for (const QJsonValue& value : list.toArray()) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject release = value.toObject();
    for (const QJsonValue& medium : release.value(QStringLiteral("media")).toArray()) {
      // In a set of several discs only the medium with this disc ID gives its tracks. A release
      // without such a medium is left out.
      if (!holdsDisc(medium.toObject(), discId)) continue;
      // The first four characters of the date are the year: "1997-05-12" gives "1997".
      releases.push_back({creditText(release.value(QStringLiteral("artist-credit"))),
                          nameOf(release.value(QStringLiteral("title")).toString()),
                          nameOf(release.value(QStringLiteral("date")).toString().left(4)),
                          tracksOf(medium.toObject())});
      break;  // a release that holds the disc twice is still one choice
    }
  }
  return releases;
}

}  // namespace korbix
