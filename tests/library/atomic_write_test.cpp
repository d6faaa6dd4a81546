/*
 * Checks that a file is replaced as a whole or not at all, and that temporary files of ended
 * processes are removed. Each test works in a temporary directory of its own: it lays out files
 * with plain QFile calls, runs the call under test, then compares the bytes and, where leftovers
 * matter, the full directory listing. That listing is what shows a forgotten temporary file.
 */
#include "runtime/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "file_size_limit.h"
#include "library/stale_temporary_files.h"

namespace korbix::test {
namespace {

class AtomicWrite : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  std::string read(const QString& name) const {
    QFile file(path(name));
    // A marker no test writes, so a vanished file cannot pass for an empty one.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  void write(const QString& name, const std::string& bytes) const {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  QStringList entries() const {
    // Temporary names start with a dot, so without QDir::Hidden a leftover would go unseen.
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir_;
};

TEST_F(AtomicWrite, ReplacesTheFileAndKeepsItsPermissions) {
  write("lib", "old bytes");
  ASSERT_EQ(::chmod(QFile::encodeName(path("lib")).constData(), 0640), 0);
  ASSERT_TRUE(writeFileAtomically(path("lib"), "new"));
  EXPECT_EQ(read("lib"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path("lib")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), QStringList{"lib"});  // no temporary file left behind

  ASSERT_TRUE(writeFileAtomically(path("fresh"), std::string("\0a", 2)));
  EXPECT_EQ(read("fresh"), std::string("\0a", 2));
}

TEST_F(AtomicWrite, WritesThroughASymbolicLink) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("elsewhere"));
  write("elsewhere/lib", "old");
  ASSERT_TRUE(QFile::link(path("elsewhere/lib"), path("link")));
  ASSERT_TRUE(writeFileAtomically(path("link"), "new"));
  // Renaming a new file onto the link's own name would turn the link into a plain file and leave
  // the target old.
  EXPECT_TRUE(QFileInfo(path("link")).isSymLink());
  EXPECT_EQ(read("elsewhere/lib"), "new");
}

TEST_F(AtomicWrite, AFailingWriteKeepsTheOldFileWhole) {
  const std::string old(100, 'o');
  write("lib", old);
  QString error;
  {
    // The disk "fills up" after 64 bytes of the new file.
    const FileSizeLimit limit(64);
    // The limit ends with this block, so the checks after it run without it; 64 of the 1000 bytes
    // fit.
    EXPECT_FALSE(writeFileAtomically(path("lib"), std::string(1000, 'n'), &error));
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(read("lib"), old);
  EXPECT_EQ(entries(), QStringList{"lib"});
}

TEST_F(AtomicWrite, ANewFileInAMissingDirectoryFails) {
  EXPECT_FALSE(writeFileAtomically(path("no/such/dir/lib"), "x"));
  EXPECT_TRUE(entries().isEmpty());
}

TEST_F(AtomicWrite, StaleTemporaryFilesOfADeadProcessGoThoseOfARunningOneStay) {
  // A process that has ended: its id names no process any more.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  // An ended child keeps its id as a zombie until it is waited for; without this the id would
  // still name a process.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const QString dead = QString::number(child);
  const QString alive = QString::number(::getpid());
  const QStringList stale = {".Korbix.CDL.tmp-" + dead + "-0", ".korbix.cdl.tmp-" + dead + "-12",
                             ".backup.cds.tmp-" + dead + "-0", ".party.CDS.tmp-" + dead + "-3"};
  // Each entry misses the pattern in its own way: the id of this running process, an extension
  // other than .cdl or .cds, no leading dot, no number after the id, an id that is no number, or a
  // plain library file name.
  const QStringList kept = {".Korbix.CDL.tmp-" + alive + "-0",
                            ".backup.cds.tmp-" + alive + "-1",
                            ".notes.txt.tmp-" + dead + "-0",
                            "Korbix.CDL.tmp-" + dead + "-0",
                            ".backup.cds.tmp-" + dead,
                            ".backup.cds.tmp-x-0",
                            "backup.cds",
                            "Korbix.CDL"};
  for (const QString& name : stale + kept) write(name, "bytes");
  EXPECT_EQ(removeStaleTemporaryFiles(QDir(dir_.path())).size(), stale.size());
  for (const QString& name : stale) EXPECT_FALSE(QFileInfo::exists(path(name))) << name.toStdString();
  for (const QString& name : kept) EXPECT_EQ(read(name), "bytes") << name.toStdString();
}

}  // namespace
}  // namespace korbix::test
