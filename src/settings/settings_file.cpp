/*
 * Locates, opens and saves the settings file, and reads whole numbers from it with a range check.
 * openSettings falls back on settingsFilePath when given no path, and the object it returns is
 * what saveSettings and settingsNumber work on.
 */
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>

namespace korbix {

QString settingsFilePath() {
  QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
    configHome = QDir::homePath() + QStringLiteral("/.config");
  return configHome + QStringLiteral("/korbix/korbix.conf");
}

std::unique_ptr<QSettings> openSettings(const QString& path) {
  return std::make_unique<QSettings>(path.isEmpty() ? settingsFilePath() : path, QSettings::IniFormat);
}

bool saveSettings(QSettings& settings, QString& error) {
  // status() is read only after sync(), since it is the sync that touches the file and sets the
  // outcome.
  settings.sync();
  switch (settings.status()) {
    case QSettings::NoError:
      error.clear();
      // It may hold a password (a streaming server's): nobody but its owner reads it.
      QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      return true;
    case QSettings::AccessError:
      error = QStringLiteral("cannot write %1").arg(settings.fileName());
      return false;
    case QSettings::FormatError:
      error = QStringLiteral("%1 holds no settings Korbix can read").arg(settings.fileName());
      return false;
  }
  return false;
}

int settingsNumber(const QSettings& settings, const QString& key, int fallback, int min, int max) {
  bool ok = false;
  // A missing key reads as an empty string, which fails the conversion and so gives the fallback.
  // A number out of range is replaced, not clamped: with 1 to 10 allowed and a fallback of 5, a
  // stored 12 gives 5.
  const int value = settings.value(key).toString().trimmed().toInt(&ok);
  return ok && value >= min && value <= max ? value : fallback;
}

}  // namespace korbix
