#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace korbix {

/// One release the web service knows for a disc ID, with the medium that holds the disc.
struct Release {
  struct Track {
    QString artist;
    QString title;
  };
  QString artist;  // the artist credit as the service joins it
  QString title;
  QString year;               // empty when the release has no date
  std::vector<Track> tracks;  // the medium's tracks, in order

  /// The disk's name: "artist - title", or the title alone when there is no artist.
  QString diskName() const;
  /// Each track by its title, with its artist in front when that is not the release's.
  std::vector<QString> trackNames() const;
};

/// The releases of a disc ID answer (JSON: releases[] with title, date, artist-credit[], media[]
/// with discs[] and tracks[]), each with the medium whose discs hold `discId`; a release without
/// such a medium is left out. Empty optional: the answer is not such a document.
std::optional<std::vector<Release>> releasesOfAnswer(const QByteArray& json, const QString& discId);

}  // namespace korbix
