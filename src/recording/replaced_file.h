#pragma once

#include <string>

namespace korbix {

/// Writes `text` beside `path`, then renames it over `path`: a reader, or the file left by a
/// killed program, has the old text or the new one, never a part. False with `error` naming the
/// file when it cannot be written.
bool replaceText(const std::string& path, const std::string& text, std::string& error);

}  // namespace korbix
