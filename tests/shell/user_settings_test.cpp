/*
 * Checks the round trip of the user's settings through a settings file: writeUserSettings puts a
 * UserSettings into the opened file, saveSettings stores it, and readUserSettings must build an
 * equal value from the file opened anew. Other parts keep values in the same file, so the keys
 * left behind are checked too. Unusable values are set directly under the keys to see what reading
 * makes of them.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/settings_file.h"
#include "shell/user_settings.h"

namespace korbix::test {
namespace {

TEST(UserSettings, WhatIsWrittenIsReadBackAndWhatIsLeftUnsetLeavesTheFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("korbix.conf"));
  UserSettings chosen;
  chosen.audioDevice = QStringLiteral("hw:1,0 USB Audio");
  chosen.cueDevice = QStringLiteral("Headset");
  chosen.bufferFrames = 128;
  chosen.codePage = QStringLiteral("UTF-8");
  chosen.lookupContact = QStringLiteral("dj@example.org");
  chosen.keyLockQuality = VoiceStretch::Engine::faster;
  chosen.language = QStringLiteral("ru");
  {
    auto settings = openSettings(file);
    // A key from outside UserSettings, there to show that neither write below touches it.
    settings->setValue(QStringLiteral("controllers/x/binding"), QStringLiteral("kept"));
    writeUserSettings(*settings, chosen);
    QString error;
    ASSERT_TRUE(saveSettings(*settings, error));
  }
  EXPECT_EQ(readUserSettings(*openSettings(file)), chosen);

  {
    auto settings = openSettings(file);
    // Writing the defaults over the stored values must remove their keys, not store empty ones:
    // allKeys() below finds the foreign key alone.
    writeUserSettings(*settings, UserSettings{});
    QString error;
    ASSERT_TRUE(saveSettings(*settings, error));
  }
  auto settings = openSettings(file);
  EXPECT_EQ(readUserSettings(*settings), UserSettings{});
  EXPECT_EQ(settings->allKeys(), QStringList{QStringLiteral("controllers/x/binding")})
      << "another part's values stay as they were";
}

TEST(UserSettings, AValueTheProgramCannotUseIsReadAsNotSet) {
  QTemporaryDir dir;
  auto settings = openSettings(dir.filePath(QStringLiteral("korbix.conf")));
  // These values bypass writeUserSettings and are read from the same open settings, with no save
  // between. Both 3 frames and "forever" come back as 0, the quality "best" as nullopt.
  settings->setValue(QStringLiteral("audio/buffer-frames"), 3);
  settings->setValue(QStringLiteral("lookup/timeout"), QStringLiteral("forever"));
  settings->setValue(QStringLiteral("audio/cue-channels"), true);
  settings->setValue(QStringLiteral("audio/cue-device"), QStringLiteral("Headset"));
  settings->setValue(QStringLiteral("tempo/key-lock-quality"), QStringLiteral("best"));
  const UserSettings read = readUserSettings(*settings);
  EXPECT_EQ(read.keyLockQuality, std::nullopt);
  EXPECT_EQ(read.bufferFrames, 0);
  EXPECT_EQ(read.lookupTimeoutSeconds, 0);
  EXPECT_FALSE(read.cueChannels) << "a device of their own names the headphones";
  EXPECT_EQ(read.cueDevice, QStringLiteral("Headset"));
}

}  // namespace
}  // namespace korbix::test
