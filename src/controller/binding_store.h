#pragma once

#include <QString>
#include <memory>

#include "controller/binding.h"

class QSettings;

namespace korbix {

/// The user's settings file, `$XDG_CONFIG_HOME/korbix/korbix.conf` (`~/.config/korbix/korbix.conf`).
QString settingsFilePath();
/// The settings in that file, or in `path` when one is given.
std::unique_ptr<QSettings> openSettings(const QString& path = {});

/// Each controller's bindings in the settings, kept by the controller's name: the group
/// "controllers/<name>" (a "/" of the name, which would make a subgroup, written "%2F") holds its
/// bindings as lines of a bindings file and its crossfader's curve. User-interface thread only.
class BindingStore {
 public:
  /// The settings file at `path`; empty: the user's.
  explicit BindingStore(QString path = {}) : path_(std::move(path)) {}

  /// The bindings kept for `controller`; none for a controller never seen. A line that cannot be
  /// read (a hand-edited file) is left out, and the rest are kept.
  ControllerMapping load(const QString& controller) const;
  void save(const QString& controller, const ControllerMapping& mapping) const;

 private:
  QString path_;
};

}  // namespace korbix
