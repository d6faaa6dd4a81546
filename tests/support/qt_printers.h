#pragma once

#include <QString>
#include <ostream>

// Readable QStrings in test failures: GoogleTest finds this by the argument's namespace, Qt's global one.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
