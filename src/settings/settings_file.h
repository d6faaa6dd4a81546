#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace korbix {

/// The user's settings file: `$XDG_CONFIG_HOME/korbix/korbix.conf`, or `~/.config/korbix/korbix.conf`
/// when that is unset or relative (a relative one is to be ignored, as if unset).
QString settingsFilePath();

/// The settings in that file, or in `path` when one is given (a test's own). Each part of the program
/// keeps its values under a group of its own ("audio/device", "controllers/<name>/..."). A missing
/// file reads as empty and is made by the first save. User-interface thread: a QSettings is no
/// object to share between threads.
std::unique_ptr<QSettings> openSettings(const QString& path = {});

/// Writes what `settings` holds to its file, at once, readable by its owner alone (it may hold a
/// password); false, with the reason in `error`, when the file cannot be written (a read-only home,
/// a full disk) or could not be read as settings.
bool saveSettings(QSettings& settings, QString& error);

/// A whole number of `settings` at `key`, or `fallback` when it is missing, no number, or outside
/// `min` to `max`: a file edited by hand never sets a value the program cannot use.
int settingsNumber(const QSettings& settings, const QString& key, int fallback, int min, int max);

}  // namespace korbix
