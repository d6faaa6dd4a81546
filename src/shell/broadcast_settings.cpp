/*
 * Gathers what a broadcast needs in a fixed order: address, bitrate, password. The first step that
 * fails returns without a target and with a text for the user, so a target is handed out only once
 * its password has been filled in.
 */
#include "shell/broadcast_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <memory>

#include "settings/settings_file.h"

namespace korbix {

namespace {

// One read bit for group or others is enough: mode 0640 gives true, 0600 false.
bool readableByOthers(const QString& path) {
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
  return (QFile::permissions(path) & others) != 0;
}

}  // namespace

BroadcastSetup broadcastSetup(const QString& commandLineUrl) {
  const QString path = settingsFilePath();
  const std::unique_ptr<QSettings> file = openSettings(path);
  const QSettings& settings = *file;
  const QString url = !commandLineUrl.isEmpty() ? commandLineUrl : settings.value("broadcast/url").toString();
  if (url.isEmpty()) {
    return {std::nullopt,
            QCoreApplication::translate("korbix::AirControl",
                                        "No broadcast address: start Korbix with --broadcast "
                                        "icecast://user@host:port/mount, or set broadcast/url in %1")
                .arg(path)};
  }
  std::string whyNot;
  std::optional<BroadcastTarget> target = parseBroadcastUrl(url.toStdString(), &whyNot);
  if (!target) return {std::nullopt, QString::fromStdString(whyNot)};
  // A missing or non-numeric setting reads as 0 and so falls outside the range; 500 is ignored
  // too, not clamped to 320. The target then keeps the bitrate it came with.
  if (const int bitrate = settings.value("broadcast/bitrate").toInt(); bitrate >= 32 && bitrate <= 320)
    target->bitrateKbps = bitrate;

  const QByteArray fromEnvironment = qgetenv(kBroadcastPasswordVariable);
  // An empty variable counts as unset. Returning here skips the permission check below, since the
  // file's password is not used.
  if (!fromEnvironment.isEmpty()) {
    target->password = fromEnvironment.toStdString();
    return {target, {}};
  }
  const QString fromFile = settings.value("broadcast/password").toString();
  if (fromFile.isEmpty()) {
    return {std::nullopt,
            QCoreApplication::translate("korbix::AirControl",
                                        "No broadcast password: set broadcast/password in %1 (readable by "
                                        "you alone) or the environment variable %2")
                .arg(path, QString::fromLatin1(kBroadcastPasswordVariable))};
  }
  // Checked only once the file is known to hold a password, so a readable file without one gets
  // the message above instead.
  if (readableByOthers(path)) {
    return {std::nullopt,
            QCoreApplication::translate("korbix::AirControl",
                                        "%1 holds the broadcast password but others may read it: "
                                        "chmod 600 %1")
                .arg(path)};
  }
  target->password = fromFile.toStdString();
  return {target, {}};
}

}  // namespace korbix
