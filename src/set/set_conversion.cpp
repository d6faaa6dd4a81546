/*
 * Prepares the conversion of a folder's set files in memory and writes nothing to disk. Each file
 * is read whole, parsed into records and written again to a second buffer with its names
 * converted; the old and new bytes then go together into the check. A file that cannot be read or
 * parsed ends the walk, while names that cannot be converted are collected.
 */
#include "set/set_conversion.h"

#include <QBuffer>

#include "library/code_page.h"
#include "library/library_location.h"
#include "set/set_file.h"

namespace korbix {

namespace {

// A set record's track name has one length byte.
constexpr size_t kSetNameBytes = 255;

void checkSet(const QDir& dir, const QString& name, const CodePage& from, const CodePage& to,
              ConversionCheck& check) {
  const QString path = dir.absoluteFilePath(name);
  QString error;
  std::optional<std::string> bytes = readWholeFile(path, &error);
  if (!bytes) {
    check.error = QStringLiteral("Cannot open file %1: %2").arg(path, error);
    return;
  }
  QByteArray raw = QByteArray::fromStdString(*bytes);
  QBuffer in(&raw);
  in.open(QIODevice::ReadOnly);
  std::vector<SetFileRecord> records;
  const SetFileStatus status = readSetFile(in, [&](const SetFileRecord& r) { records.push_back(r); });
  if (status != SetFileStatus::Ok) {
    check.error = QStringLiteral("%1: %2").arg(
        path,
        QString::fromLatin1(status == SetFileStatus::WrongFormat ? kWrongFileFormat : kStreamReadError));
    return;
  }
  QByteArray converted;
  QBuffer out(&converted);
  out.open(QIODevice::WriteOnly);
  writeSetHeader(out, static_cast<int32_t>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    SetFileRecord& r = records[i];
    std::string name8;
    const QString why = convertName(r.trackName.toStdString(), from, to, kSetNameBytes, name8);
    if (!why.isEmpty()) {
      check.refused << QStringLiteral("  %1, entry %2 \"%3\": %4")
                           .arg(name)
                           .arg(i + 1)
                           .arg(from.decode(r.trackName.toStdString()), why);
      // Going on gathers the file's other refusals in the same pass. The header still counts the
      // skipped record: with 3 records and 1 refused, it says 3 and 2 follow, so the converted
      // bytes are usable only without refusals.
      continue;
    }
    r.trackName = QByteArray::fromStdString(name8);
    writeSetRecord(out, r);
  }
  // The parser worked on its own copy in raw, so the original bytes can be moved out here.
  check.files.push_back({name, std::move(*bytes), converted.toStdString()});
}

}  // namespace

void checkSetConversions(const QDir& dir, const CodePage& from, const CodePage& to, ConversionCheck& check) {
  const QStringList sets = dir.entryList({QStringLiteral("*.cds")}, QDir::Files, QDir::Name);
  for (const QString& name : sets) {
    checkSet(dir, name, from, to, check);
    // Files handled before the failing one stay in the check, so its error must be looked at
    // before its files.
    if (!check.error.isEmpty()) return;
  }
}

}  // namespace korbix
