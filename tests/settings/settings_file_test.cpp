/*
 * Checks where the settings file lies, that saved values come back through a second settings
 * object, how numbers are read with a fallback, and how a failed save is reported. Apart from the
 * path test, which changes only the environment, each test opens a file in a temporary folder of
 * its own, so the user's settings stay untouched. Values are set in memory first; saveSettings is
 * the step that returns success or fills in the error.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "settings/settings_file.h"

namespace korbix::test {
namespace {

TEST(SettingsFile, LivesInTheUsersConfigFolderAndARelativeOneIsIgnored) {
  const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
  const struct {
    const char* configHome;  // nullptr: unset
    QString file;
  } cases[] = {
      {"/cfg", "/cfg/korbix/korbix.conf"},
      {"relative/cfg", QDir::homePath() + "/.config/korbix/korbix.conf"},
      {nullptr, QDir::homePath() + "/.config/korbix/korbix.conf"},
  };
  for (const auto& c : cases) {
    if (c.configHome != nullptr) {
      qputenv("XDG_CONFIG_HOME", c.configHome);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(settingsFilePath(), c.file);
  }
  // An unset variable and an empty one both read as empty here, so an empty value is removed
  // again; otherwise an unset variable would be left set for later tests.
  qputenv("XDG_CONFIG_HOME", previous);
  if (previous.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
}

TEST(SettingsFile, WhatIsSavedIsReadBackByTheNextRunAndTheFolderIsMade) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("korbix/korbix.conf"));
  {
    // The inner block destroys this object before the file is opened again, as between two runs.
    auto settings = openSettings(file);
    EXPECT_TRUE(settings->allKeys().isEmpty()) << "no file yet: nothing set";
    settings->setValue(QStringLiteral("audio/device"), QStringLiteral("USB Audio: Наушники #2"));
    settings->setValue(QStringLiteral("audio/buffer-frames"), 256);
    QString error;
    ASSERT_TRUE(saveSettings(*settings, error)) << error.toStdString();
  }
  EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{})
      << "it may hold a password: its owner's alone";
  auto next = openSettings(file);
  EXPECT_EQ(next->value(QStringLiteral("audio/device")).toString(), QStringLiteral("USB Audio: Наушники #2"));
  EXPECT_EQ(settingsNumber(*next, QStringLiteral("audio/buffer-frames"), 512, 16, 16384), 256);
}

TEST(SettingsFile, ANumberOutOfRangeOrNoNumberAtAllGivesTheFallback) {
  QTemporaryDir dir;
  auto settings = openSettings(dir.filePath(QStringLiteral("korbix.conf")));
  // The limits, 16 and 16384, are themselves allowed. A number outside them is not clamped: 20000
  // gives the fallback 512, not 16384. Spaces around a number are ignored.
  const struct {
    QVariant stored;
    int read;
  } cases[] = {{QVariant(), 512}, {QStringLiteral("lots"), 512}, {8, 512},
               {20000, 512},      {QStringLiteral(" 64 "), 64},  {16384, 16384}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toString().toStdString());
    settings->setValue(QStringLiteral("n"), c.stored);
    // An invalid value stands for a missing key, so the key is removed instead of being left with
    // an empty value.
    if (!c.stored.isValid()) settings->remove(QStringLiteral("n"));
    EXPECT_EQ(settingsNumber(*settings, QStringLiteral("n"), 512, 16, 16384), c.read);
  }
}

TEST(SettingsFile, AFileThatCannotBeWrittenSaysSo) {
  QTemporaryDir dir;
  // A folder where a file stands: nothing can be made below it, not even by root.
  QFile blocker(dir.filePath(QStringLiteral("korbix")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Opening and setting a value are not where the failure shows; the save reports it, with the
  // file's name in the message.
  auto settings = openSettings(dir.filePath(QStringLiteral("korbix/korbix.conf")));
  settings->setValue(QStringLiteral("audio/device"), QStringLiteral("pulse"));
  QString error;
  EXPECT_FALSE(saveSettings(*settings, error));
  EXPECT_TRUE(error.contains(QStringLiteral("korbix.conf"))) << error.toStdString();
}

}  // namespace
}  // namespace korbix::test
