#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "controller/binding.h"

namespace korbix {

// A controller's bindings as text, one binding a line, the same in the settings and in an exported
// file (README.md shows the format):
//
//   note 1 36 button play cd1
//   cc 1 7 absolute volume master
//   cc 1 1 absolute14 volume cd1        (its fine half is controller 33)
//   cc 2 16 relative volume cd2
//   bend 1 0 absolute14 crossfader
//
// that is: message (note, cc, bend), channel 1-16, note or controller number 0-127 (0 for bend),
// how its values are read, the command and, for a command of a deck, a channel or a page, which.

/// A binding's line.
QString bindingLine(const Binding& binding);
/// The binding of a line; nothing, with the reason in `error`, for a line that is not one.
std::optional<Binding> parseBindingLine(const QString& line, QString& error);

/// The curve's word: "smooth", "linear", "cut".
QString curveWord(CrossfaderCurve curve);
std::optional<CrossfaderCurve> curveOfWord(const QString& word);

/// A bindings file: a comment that says what it is, the controller's name, the crossfader's curve
/// and a line per binding.
QString mappingFileText(const QString& controller, const ControllerMapping& mapping);

/// What a bindings file holds, or why it cannot be read (the first line at fault, by its number).
/// Blank lines and lines from "#" on are comments; the controller line is for the reader, since a
/// file may be imported for another controller of the same kind.
struct MappingFile {
  std::optional<ControllerMapping> mapping;
  QString error;
};
MappingFile parseMappingFile(const QString& text);

}  // namespace korbix
