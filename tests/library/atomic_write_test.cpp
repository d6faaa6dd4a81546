#include "library/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "file_size_limit.h"

namespace korbix::test {
namespace {

class AtomicWrite : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  std::string read(const QString& name) const {
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
  }
  void write(const QString& name, const std::string& bytes) const {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  QStringList entries() const {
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

}  // namespace
}  // namespace korbix::test
