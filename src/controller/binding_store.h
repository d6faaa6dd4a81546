#pragma once

#include <QString>

#include "controller/binding.h"

namespace korbix {

/// Each controller's bindings in the settings file (settings/settings_file.h), kept by the
/// controller's name: the group
/// "controllers/<name>" (a "/" of the name, which would make a subgroup, written "%2F") holds its
/// bindings as lines of a bindings file and its crossfader's curve. User-interface thread only.
class BindingStore {
 public:
  /// The settings file at `path`; empty: the user's.
  explicit BindingStore(QString path = {}) : path_(std::move(path)) {}

  /// The bindings kept for `controller`; none for a controller never seen. A line that cannot be
  /// read (a hand-edited file) is left out, and the rest are kept.
  ControllerMapping load(const QString& controller) const;
  /// Empty, or why the settings file cannot be written (a read-only home, a full disk).
  QString save(const QString& controller, const ControllerMapping& mapping) const;

 private:
  QString path_;
};

}  // namespace korbix
