// `korbix --convert-library FROM TO`, run as a user runs it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "library/library_file.h"
#include "library/library_location.h"

namespace korbix::test {
namespace {

class ConvertLibraryRun : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  void writeLibrary(const std::string& diskName) {
    QFile file(dir_.filePath(QStringLiteral("Korbix.CDL")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string bytes = serializeLibrary({{"0012-ABCD", diskName, {{"Intro", 0x00000401}}}});
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  std::string library() const {
    return readWholeFile(dir_.filePath(QStringLiteral("Korbix.CDL"))).value_or("");
  }

  int run(const QString& from, const QString& to) {
    QProcess korbix;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    korbix.setProcessEnvironment(env);
    korbix.start(QStringLiteral(KORBIX_PROGRAM),
                 {QStringLiteral("--dir"), dir_.path(), QStringLiteral("--convert-library"), from, to});
    EXPECT_TRUE(korbix.waitForFinished(60000));
    out_ = QString::fromUtf8(korbix.readAllStandardOutput());
    err_ = QString::fromUtf8(korbix.readAllStandardError());
    return korbix.exitCode();
  }

  QTemporaryDir dir_;
  QString out_;
  QString err_;
};

TEST_F(ConvertLibraryRun, RewritesTheLibraryOfTheFolderAndSaysWhereTheOldOneIs) {
  writeLibrary(
      "\xCD\xEE\xF7\xFC \xB9"
      "1");  // "Ночь №1" in windows-1251
  const std::string before = library();
  ASSERT_EQ(run(QStringLiteral("windows-1251"), QStringLiteral("UTF-8")), 0) << err_.toStdString();
  EXPECT_EQ(parseLibrary(library()).disks.at(0).name, "Ночь №1");
  const QStringList aside =
      QDir(dir_.path()).entryList({QStringLiteral("Korbix.CDL.windows-1251-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(readWholeFile(dir_.filePath(aside[0])), before);
  EXPECT_TRUE(out_.contains(aside[0])) << out_.toStdString();
}

TEST_F(ConvertLibraryRun, RefusesANameTheTargetCannotHoldAndChangesNothing) {
  writeLibrary("Déjà Vu ♪");
  const std::string before = library();
  EXPECT_EQ(run(QStringLiteral("UTF-8"), QStringLiteral("windows-1251")), 1);
  EXPECT_TRUE(err_.contains(QStringLiteral("disk 1 \"Déjà Vu ♪\": cannot hold é à ♪"))) << err_.toStdString();
  EXPECT_EQ(library(), before);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("Korbix.CDL")});
}

TEST_F(ConvertLibraryRun, AnUnknownCodePageIsRefused) {
  writeLibrary("Intro");
  EXPECT_EQ(run(QStringLiteral("windows-1251"), QStringLiteral("klingon")), 2);
  EXPECT_TRUE(err_.contains(QStringLiteral("unknown code page klingon"))) << err_.toStdString();
}

}  // namespace
}  // namespace korbix::test
