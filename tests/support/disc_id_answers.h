#pragma once

// Answers of the web service to a disc ID request, built as the service shapes them: releases[]
// with title, date, artist-credit[] and media[], each medium with discs[] and tracks[].

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <vector>

namespace korbix::test {

struct AnswerRelease {
  QString artist;
  QString title;
  QString date;
  std::vector<QString> tracks;
};

inline QJsonArray creditOf(const QString& artist) {
  return QJsonArray{QJsonObject{{QStringLiteral("name"), artist}, {QStringLiteral("joinphrase"), QString()}}};
}

/// The answer for `discId`, each release on one CD medium holding that disc.
inline QByteArray discIdAnswer(const QString& discId, const std::vector<AnswerRelease>& releases) {
  QJsonArray list;
  for (const AnswerRelease& release : releases) {
    QJsonArray tracks;
    int position = 1;
    for (const QString& title : release.tracks) {
      tracks.append(
          QJsonObject{{QStringLiteral("position"), position},
                      {QStringLiteral("number"), QString::number(position)},
                      {QStringLiteral("title"), title},
                      {QStringLiteral("artist-credit"), creditOf(release.artist)},
                      {QStringLiteral("recording"), QJsonObject{{QStringLiteral("title"), title}}}});
      ++position;
    }
    const QJsonObject medium{
        {QStringLiteral("position"), 1},
        {QStringLiteral("format"), QStringLiteral("CD")},
        {QStringLiteral("track-count"), static_cast<int>(release.tracks.size())},
        {QStringLiteral("discs"), QJsonArray{QJsonObject{{QStringLiteral("id"), discId}}}},
        {QStringLiteral("tracks"), tracks}};
    list.append(QJsonObject{{QStringLiteral("title"), release.title},
                            {QStringLiteral("date"), release.date},
                            {QStringLiteral("artist-credit"), creditOf(release.artist)},
                            {QStringLiteral("media"), QJsonArray{medium}}});
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("id"), discId}, {QStringLiteral("releases"), list}})
      .toJson();
}

}  // namespace korbix::test
