#include "library/library_conversion.h"

#include <QFile>
#include <cstdio>

#include "library/code_page.h"
#include "library/library_file.h"
#include "library/library_location.h"
#include "runtime/atomic_write.h"

namespace korbix {

QString convertName(const std::string& name, const CodePage& from, const CodePage& to, size_t maxBytes,
                    std::string& converted) {
  const QString text = from.decode(name);
  // Asked before encoding, because encode() reports nothing and writes '?' for a character the
  // code page lacks.
  const QStringList missing = to.unheld(text);
  if (!missing.isEmpty()) return QStringLiteral("cannot hold %1").arg(missing.join(QLatin1Char(' ')));
  converted = to.encode(text);
  // The limit counts bytes, not characters: 100 Cyrillic letters take 100 bytes in windows-1251
  // but 200 in UTF-8, over the 127 the writer keeps. `converted` is already filled here, so a
  // caller may use it only when the returned text is empty.
  if (converted.size() > maxBytes)
    return QStringLiteral("%1 bytes, more than the %2 a name may have").arg(converted.size()).arg(maxBytes);
  return {};
}

namespace {

/// Converts every name of `disks` in place; adds a line to `refused` for each one that cannot be kept.
void convertNames(const QString& file, std::vector<LibraryFileDisk>& disks, const CodePage& from,
                  const CodePage& to, QStringList& refused) {
  auto convert = [&](std::string& name, const QString& where) {
    std::string converted;
    const QString why = convertName(name, from, to, kLibraryMaxText, converted);
    if (why.isEmpty()) {
      name = std::move(converted);
    } else {
      // `name` still has its old bytes here, so `from` is the code page that makes it readable.
      refused << QStringLiteral("  %1, %2 \"%3\": %4").arg(file, where, from.decode(name), why);
    }
  };
  for (size_t d = 0; d < disks.size(); ++d) {
    const QString disk = QStringLiteral("disk %1").arg(d + 1);
    convert(disks[d].name, disk);
    for (size_t t = 0; t < disks[d].tracks.size(); ++t)
      convert(disks[d].tracks[t].name, QStringLiteral("%1, track %2").arg(disk).arg(t + 1));
  }
}

/// What a run has written so far: each file's copy aside and its new bytes, staged beside it.
struct Prepared {
  const FileConversion* file = nullptr;
  QString aside;
  StagedFile staged;
};

/// Removes what a run that cannot finish has written: the copies aside and the staged bytes. The
/// files themselves were never touched.
void undo(const QDir& dir, std::vector<Prepared>& prepared) {
  for (Prepared& p : prepared) {
    p.staged.abandon();
    if (!p.aside.isEmpty()) QFile::remove(dir.absoluteFilePath(p.aside));
  }
}

QString unchangedText(const QString& what, const QString& where) {
  return QStringLiteral("%1\nNothing was changed in %2: run the conversion again once that is mended.")
      .arg(what, where);
}

/// A rename refused after the first ones were made (it takes no room, so only a failing medium or
/// another program does that): the files already replaced get their old bytes back.
LibraryConversion rollBack(const QDir& dir, std::vector<Prepared>& prepared, size_t failed,
                           const QString& error) {
  QStringList lines{QStringLiteral("Cannot convert %1: %2").arg(prepared[failed].file->name, error)};
  bool restored = true;
  for (size_t i = 0; i < failed; ++i) {
    Prepared& p = prepared[i];
    // The copy aside goes back by a rename, which takes no room, where it can (the file is no link
    // to another file system); else its bytes are written again.
    const QByteArray aside = QFile::encodeName(dir.absoluteFilePath(p.aside));
    if (std::rename(aside.constData(), QFile::encodeName(p.staged.target()).constData()) == 0) {
      p.aside.clear();
      continue;
    }
    QString why;
    if (writeFileAtomically(p.staged.target(), p.file->before, &why)) continue;
    restored = false;
    lines << QStringLiteral("%1 could not be given back its old bytes (%2): they are in %3.")
                 .arg(p.file->name, why, p.aside);
  }
  for (size_t i = failed; i < prepared.size(); ++i) prepared[i].staged.abandon();
  if (!restored) return {false, lines.join(QLatin1Char('\n'))};
  undo(dir, prepared);
  return {false, unchangedText(lines.join(QLatin1Char('\n')), dir.absolutePath())};
}

/// All or nothing: first every file's old bytes are kept aside and its new bytes written beside it,
/// each on the disk; only when all of them are there do the files change, each by a rename, which
/// needs no room. So a disk that fills up, or a file that cannot be written, leaves every file as
/// it was, and running the conversion again converts each file once.
LibraryConversion replaceAll(const QDir& dir, const std::vector<FileConversion>& files, const CodePage& from,
                             const CodePage& to) {
  const QString where = dir.absolutePath();
  std::vector<Prepared> prepared(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    const FileConversion& file = files[i];
    Prepared& p = prepared[i];
    p.file = &file;
    QString error;
    p.aside = keepCopyAside(dir, file.name, file.before, from.name(), &error);
    if (p.aside.isEmpty()) {
      undo(dir, prepared);
      return {false,
              unchangedText(QStringLiteral("Cannot keep a copy of %1: %2").arg(file.name, error), where)};
    }
    if (!p.staged.stage(dir.absoluteFilePath(file.name), file.after, &error)) {
      undo(dir, prepared);
      return {false, unchangedText(QStringLiteral("Cannot convert %1: %2").arg(file.name, error), where)};
    }
  }
  QStringList done;
  for (size_t i = 0; i < prepared.size(); ++i) {
    Prepared& p = prepared[i];
    QString error;
    if (!p.staged.commit(&error)) return rollBack(dir, prepared, i, error);
    done << QStringLiteral("%1 now holds its names in %2; the old file was kept as %3.")
                .arg(p.file->name, to.name(), p.aside);
  }
  done << QStringLiteral("In %1. Start Korbix with --codepage %2 (or KORBIX_CODEPAGE=%2) from now on.")
              .arg(where, to.name());
  return {true, done.join(QLatin1Char('\n'))};
}

}  // namespace

ConversionCheck checkLibraryConversion(const QDir& dir, const CodePage& from, const CodePage& to) {
  ConversionCheck check;
  const QStringList files = libraryFileNames(dir);
  if (files.isEmpty()) {
    check.error = QStringLiteral("There is no library file in %1.").arg(dir.absolutePath());
    return check;
  }
  const QString name = files.front();
  QString error;
  std::optional<std::string> bytes = readWholeFile(dir.absoluteFilePath(name), &error);
  if (!bytes) {
    check.error = QStringLiteral("Cannot open file %1: %2").arg(dir.absoluteFilePath(name), error);
    return check;
  }
  LibraryFileContent content = parseLibrary(*bytes);
  // Records read before a fault are in `content` too; going on with them would write back a file
  // cut short at the fault.
  if (content.error != LibraryReadError::None) {
    check.error =
        QStringLiteral("%1: %2").arg(dir.absoluteFilePath(name), libraryReadErrorText(content.error));
    return check;
  }
  convertNames(name, content.disks, from, to, check.refused);
  // Added even when names were refused, with those names still unconverted in `after`, so
  // `refused` must be looked at before `files` is used.
  check.files.push_back({name, std::move(*bytes), serializeLibrary(content.disks)});
  return check;
}

LibraryConversion applyConversion(const QDir& dir, const ConversionCheck& check, const CodePage& from,
                                  const CodePage& to) {
  const QString where = dir.absolutePath();
  if (!check.error.isEmpty())
    return {false, QStringLiteral("%1\nThe files in %2 were left as they were.").arg(check.error, where)};
  if (!check.refused.isEmpty()) {
    return {false,
            QStringLiteral("The files in %1 were left as they were: these names cannot be kept in %2.\n"
                           "%3\nRename them (with --codepage %4), then convert again.")
                .arg(where, to.name(), check.refused.join(QLatin1Char('\n')), from.name())};
  }
  return replaceAll(dir, check.files, from, to);
}

// `from` must be the code page the names are really in: windows-1251 gives a character for every
// byte, so a wrong choice raises no error there.
LibraryConversion convertLibrary(const QDir& dir, const CodePage& from, const CodePage& to) {
  return applyConversion(dir, checkLibraryConversion(dir, from, to), from, to);
}

}  // namespace korbix
