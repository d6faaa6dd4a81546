// `korbix --convert-library FROM TO`, run as a user runs it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "library/library_file.h"
#include "library/library_location.h"
#include "set/set_file.h"
#include "small_mount.h"

namespace korbix::test {
namespace {

// Each test lays a library, and in some cases set files, in a folder, runs the real program on it
// as a child process, and judges the result by exit code, captured output and the bytes left on
// disk. The helpers find their files through folder_, so a derived test can move everything
// elsewhere by assigning it before the first write. run() overwrites out_ and err_, which
// therefore describe only the latest run. The expected exit codes are 0 for a conversion, 1 for
// one that was refused or failed, and 2 for an unknown code page.
class ConvertLibraryRun : public testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test writes into a folder that
  // could not be created.
  void SetUp() override { ASSERT_TRUE(scratch_.isValid()); }

  // The name is stored as raw bytes, so the caller picks the encoding by the literal it passes.
  // The file is closed when the helper returns, before the program is started.
  void writeLibrary(const std::string& diskName) {
    QFile file(QDir(folder_).filePath(QStringLiteral("Korbix.CDL")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string bytes = serializeLibrary({{"0012-ABCD", diskName, {{"Intro", 0x00000401}}}});
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  /// A set file of one entry per name, the names as bytes.
  void writeSet(const QString& fileName, const std::vector<QByteArray>& names) {
    QFile file(QDir(folder_).filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeSetHeader(file, static_cast<int32_t>(names.size())));
    for (size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(writeSetRecord(file, entry(names[i], i)));
  }
  // The index goes into several fields so that swapped or altered entries compare unequal: i = 1
  // gives position 1, track 2 and mixFrame 4001. The dots differ from one another too, with d = 2
  // giving {14, 27}.
  static SetFileRecord entry(const QByteArray& name, size_t i) {
    SetFileRecord r;
    r.position = static_cast<int32_t>(i);
    r.diskId.assign("0012-ABCD");
    r.trackNo = static_cast<int32_t>(i + 1);
    r.trackName = name;
    r.lengthFrames = 4500;
    r.endFrame = 4500;
    r.mixFrame = 4000 + static_cast<int32_t>(i);
    for (int d = 0; d < kDotsPerEntry; ++d) r.dots[static_cast<size_t>(d)] = {d * 7, 25 + d};
    return r;
  }
  // Checks with EXPECT because the ASSERT macros return without a value, which a function
  // returning a vector cannot do.
  std::vector<SetFileRecord> readSet(const QString& fileName) const {
    QFile file(QDir(folder_).filePath(fileName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<SetFileRecord> records;
    EXPECT_EQ(readSetFile(file, [&](const SetFileRecord& r) { records.push_back(r); }), SetFileStatus::Ok);
    return records;
  }
  // A read that yields no value becomes an empty string, not a test failure.
  std::string read(const QString& fileName) const {
    return readWholeFile(QDir(folder_).filePath(fileName)).value_or("");
  }
  std::string library() const {
    return readWholeFile(QDir(folder_).filePath(QStringLiteral("Korbix.CDL"))).value_or("");
  }

  // Returns the exit code and leaves the output in out_ and err_. The output is collected after
  // the process ends, so it is complete; the minute is an upper limit on the wait, not an expected
  // duration.
  int run(const QString& from, const QString& to) {
    QProcess korbix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform lets the program start on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    korbix.setProcessEnvironment(env);
    korbix.start(QStringLiteral(KORBIX_PROGRAM),
                 {QStringLiteral("--dir"), folder_, QStringLiteral("--convert-library"), from, to});
    EXPECT_TRUE(korbix.waitForFinished(60000));
    out_ = QString::fromUtf8(korbix.readAllStandardOutput());
    err_ = QString::fromUtf8(korbix.readAllStandardError());
    return korbix.exitCode();
  }

  QTemporaryDir scratch_;
  // Members are initialised in declaration order, so scratch_ has to stay above this one.
  QString folder_ = scratch_.path();  // where the files are and the program runs
  QString out_;
  QString err_;
};

TEST_F(ConvertLibraryRun, RewritesTheLibraryOfTheFolderAndSaysWhereTheOldOneIs) {
  // The literal is split because a hex escape takes in every hex digit after it: "\xB91" would be
  // read as one escape.
  writeLibrary(
      "\xCD\xEE\xF7\xFC \xB9"
      "1");  // "Ночь №1" in windows-1251
  const std::string before = library();
  ASSERT_EQ(run(QStringLiteral("windows-1251"), QStringLiteral("UTF-8")), 0) << err_.toStdString();
  EXPECT_EQ(parseLibrary(library()).disks.at(0).name, "Ночь №1");
  // The end of the copy's name is matched by a wildcard, so the test depends only on the library's
  // name and the source code page.
  const QStringList aside =
      QDir(folder_).entryList({QStringLiteral("Korbix.CDL.windows-1251-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(readWholeFile(QDir(folder_).filePath(aside[0])), before);
  EXPECT_TRUE(out_.contains(aside[0])) << out_.toStdString();
}

TEST_F(ConvertLibraryRun, RefusesANameTheTargetCannotHoldAndChangesNothing) {
  writeLibrary("Déjà Vu ♪");
  const std::string before = library();
  // Only the characters that windows-1251 lacks are reported, in the order they occur in the name,
  // and the disk is counted from 1.
  EXPECT_EQ(run(QStringLiteral("UTF-8"), QStringLiteral("windows-1251")), 1);
  EXPECT_TRUE(err_.contains(QStringLiteral("disk 1 \"Déjà Vu ♪\": cannot hold é à ♪"))) << err_.toStdString();
  EXPECT_EQ(library(), before);
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList{QStringLiteral("Korbix.CDL")});
}

TEST_F(ConvertLibraryRun, TheSetsBesideTheLibraryMoveWithIt) {
  writeLibrary("Intro");
  // "Intro" is ASCII, with the same bytes in both encodings, so the second entry shows that a name
  // needing no change comes through intact.
  writeSet(QStringLiteral("backup.cds"), {"\xCD\xEE\xF7\xFC", "Intro"});  // "Ночь"
  writeSet(QStringLiteral("party.cds"), {"\xB9"
                                         "5"});  // "№5"
  const std::string before = read(QStringLiteral("backup.cds"));
  ASSERT_EQ(run(QStringLiteral("windows-1251"), QStringLiteral("UTF-8")), 0) << err_.toStdString();
  const std::vector<SetFileRecord> backup = readSet(QStringLiteral("backup.cds"));
  ASSERT_EQ(backup.size(), 2u);
  // Only the names change: every other field of every entry is as it was.
  EXPECT_EQ(backup[0], entry(QByteArray("Ночь"), 0));
  EXPECT_EQ(backup[1], entry(QByteArray("Intro"), 1));
  EXPECT_EQ(readSet(QStringLiteral("party.cds")), std::vector<SetFileRecord>{entry(QByteArray("№5"), 0)});
  const QStringList aside =
      QDir(folder_).entryList({QStringLiteral("backup.cds.windows-1251-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(read(aside[0]), before);
}

TEST_F(ConvertLibraryRun, ASetNameTheTargetCannotHoldLeavesTheLibraryAsWellAsTheSets) {
  writeLibrary("Intro");
  // The library's own name would convert, so only the set's second name can stop the run. That the
  // library stays as it was shows that one bad name holds back every file.
  writeSet(QStringLiteral("backup.cds"), {"fine", "Caf\xC3\xA9"});  // "Café" in UTF-8
  const std::string library0 = library();
  const std::string set0 = read(QStringLiteral("backup.cds"));
  EXPECT_EQ(run(QStringLiteral("UTF-8"), QStringLiteral("windows-1251")), 1);
  EXPECT_TRUE(err_.contains(QStringLiteral("backup.cds, entry 2 \"Café\": cannot hold é")))
      << err_.toStdString();
  EXPECT_EQ(library(), library0);
  EXPECT_EQ(read(QStringLiteral("backup.cds")), set0);
  // Ignoring case puts backup.cds before Korbix.CDL; a case-sensitive order would put the capital
  // K first.
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
            (QStringList{QStringLiteral("backup.cds"), QStringLiteral("Korbix.CDL")}));
}

/// A conversion on a disk that fills up at one of its writes: the number of pages of room left.
class ConvertOnAFillingDisk : public ConvertLibraryRun, public testing::WithParamInterface<int> {
 protected:
  /// Every file of the folder but the mount's filler, and its bytes.
  std::map<QString, std::string> files() const {
    std::map<QString, std::string> all;
    // Hidden files are listed as well, so a leftover temporary file whose name starts with a dot
    // would show up in the comparison.
    for (const QString& name : QDir(folder_).entryList(QDir::Files | QDir::Hidden))
      if (name != QStringLiteral("filler")) all[name] = read(name);
    return all;
  }
};

TEST_P(ConvertOnAFillingDisk, ChangesNothingAndARetryWithRoomConvertsOnce) {
  SmallMount mount;
  if (!mount.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  // Must come before the first write, since the helpers and the program's --dir all use folder_.
  folder_ = mount.path();
  // Three files of a page each: the run writes a copy of each beside it and each one's new bytes,
  // six pages in all; a disk with fewer pages of room fails at one of those writes.
  writeLibrary("\xCD\xEE\xF7\xFC");                                               // "Ночь"
  writeSet(QStringLiteral("backup.cds"), {"\xCF\xF0\xE8\xE2\xE5\xF2", "Intro"});  // "Привет"
  writeSet(QStringLiteral("party.cds"), {"\xB9"
                                         "5"});  // "№5"
  // Taken before the room is cut down, and used twice: to show that the failed run changed
  // nothing, and later as the expected content of the copies.
  const std::map<QString, std::string> before = files();
  ASSERT_TRUE(mount.leaveRoom(GetParam()));

  EXPECT_EQ(run(QStringLiteral("windows-1251"), QStringLiteral("UTF-8")), 1) << out_.toStdString();
  EXPECT_TRUE(err_.contains(QStringLiteral("No space left on device"))) << err_.toStdString();
  EXPECT_TRUE(err_.contains(QStringLiteral("Nothing was changed"))) << err_.toStdString();
  const std::map<QString, std::string> after = files();
  // Compared inside EXPECT_TRUE so that a failure prints the file names and not the raw bytes of
  // the maps.
  EXPECT_TRUE(after == before) << "no file converted, no copy or temporary file left; there are: "
                               << QStringList(QDir(folder_).entryList(QDir::Files | QDir::Hidden))
                                      .join(QLatin1Char(' '))
                                      .toStdString();

  // Sixteen pages are more than the six a full run needs, so the retry cannot fail for lack of
  // room.
  ASSERT_TRUE(mount.leaveRoom(16));
  ASSERT_EQ(run(QStringLiteral("windows-1251"), QStringLiteral("UTF-8")), 0) << err_.toStdString();
  EXPECT_EQ(parseLibrary(library()).disks.at(0).name, "Ночь");
  EXPECT_EQ(readSet(QStringLiteral("backup.cds")).at(0), entry(QByteArray("Привет"), 0));
  EXPECT_EQ(readSet(QStringLiteral("party.cds")), std::vector<SetFileRecord>{entry(QByteArray("№5"), 0)});
  for (const QString& name :
       {QStringLiteral("Korbix.CDL"), QStringLiteral("backup.cds"), QStringLiteral("party.cds")}) {
    const QStringList aside =
        QDir(folder_).entryList({name + QStringLiteral(".windows-1251-*")}, QDir::Files);
    // Exactly one copy per file: a copy left by the failed run under another suffix would make it
    // two.
    ASSERT_EQ(aside.size(), 1) << name.toStdString();
    EXPECT_EQ(read(aside[0]), before.at(name));
  }
}

// Range leaves out its end, so the room runs from 0 to 5 pages: 0 stops the first write and 5 is
// one page short of the six. A value of 6 would let the run succeed and break the expected exit
// code of 1.
INSTANTIATE_TEST_SUITE_P(PagesOfRoom, ConvertOnAFillingDisk, testing::Range(0, 6));

TEST_F(ConvertLibraryRun, AnUnknownCodePageIsRefused) {
  writeLibrary("Intro");
  // The code differs from the 1 given for names that cannot be held, so a caller can tell a bad
  // argument from a failed conversion.
  EXPECT_EQ(run(QStringLiteral("windows-1251"), QStringLiteral("klingon")), 2);
  EXPECT_TRUE(err_.contains(QStringLiteral("unknown code page klingon"))) << err_.toStdString();
}

}  // namespace
}  // namespace korbix::test
