#pragma once

#include <QDir>

#include "library/library_conversion.h"

namespace korbix {

class CodePage;

/// Adds to `check` every set file (*.cds) of `dir` with its track names converted from `from` to
/// `to`, the other bytes as they are: a set holds copies of the library's names, so it moves with
/// the library. A set file that cannot be read whole is an error of the check.
void checkSetConversions(const QDir& dir, const CodePage& from, const CodePage& to, ConversionCheck& check);

}  // namespace korbix
