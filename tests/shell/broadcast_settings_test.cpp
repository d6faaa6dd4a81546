// Where the broadcast goes and with which password: the command line's address or the settings',
// the password from the environment or from a settings file nobody else can read, never from an
// address a process list shows.

#include "shell/broadcast_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cctype>

namespace korbix {
namespace {

struct SettingsCase {
  const char* label;
  const char* commandLine;  // the --broadcast address
  const char* settingsFile;  // korbix.conf's text; null: no file
  bool privateFile;          // mode 0600, else 0644
  const char* environment;   // KORBIX_BROADCAST_PASSWORD; null: unset
  // What comes of it: the target's address and password, or the start of the problem.
  const char* target;
  const char* password;
  const char* problem;
};

class BroadcastSettingsTest : public ::testing::TestWithParam<SettingsCase> {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    qunsetenv(kBroadcastPasswordVariable);
  }
  void TearDown() override {
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv(kBroadcastPasswordVariable);
  }
  void writeSettings(const char* text, bool privateFile) {
    QDir(config_.path()).mkpath(QStringLiteral("korbix"));
    QFile file(config_.path() + QStringLiteral("/korbix/korbix.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(privateFile ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
  }
  QTemporaryDir config_;
};

TEST_P(BroadcastSettingsTest, GivesTheTargetOrSaysWhyNot) {
  const SettingsCase& c = GetParam();
  if (c.settingsFile != nullptr) writeSettings(c.settingsFile, c.privateFile);
  if (c.environment != nullptr) qputenv(kBroadcastPasswordVariable, c.environment);
  const BroadcastSetup setup = broadcastSetup(QString::fromUtf8(c.commandLine));
  if (c.target != nullptr) {
    ASSERT_TRUE(setup.target.has_value()) << setup.problem.toStdString();
    EXPECT_EQ(setup.target->describe(), c.target);
    EXPECT_EQ(setup.target->password, c.password);
  } else {
    EXPECT_FALSE(setup.target.has_value());
    EXPECT_TRUE(setup.problem.startsWith(QString::fromUtf8(c.problem))) << setup.problem.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BroadcastSettingsTest,
    ::testing::Values(
        SettingsCase{"command line, password from the environment", "icecast://dj@radio.example:8010/mix.ogg",
                     nullptr, true, "s3cret", "icecast://dj@radio.example:8010/mix.ogg", "s3cret", nullptr},
        SettingsCase{"everything from a private file", "",
                     "[broadcast]\nurl=icecast://radio.example/live.opus\npassword=from-file\n", true, nullptr,
                     "icecast://source@radio.example:8000/live.opus", "from-file", nullptr},
        SettingsCase{"the environment goes before the file", "",
                     "[broadcast]\nurl=icecast://radio.example/live.ogg\npassword=from-file\n", false, "env",
                     "icecast://source@radio.example:8000/live.ogg", "env", nullptr},
        SettingsCase{"no password anywhere", "icecast://radio.example/live.ogg", nullptr, true, nullptr, nullptr,
                     nullptr, "No broadcast password"},
        SettingsCase{"no address anywhere", "", nullptr, true, "s3cret", nullptr, nullptr, "No broadcast address"},
        SettingsCase{"a password in the address", "icecast://dj:hunter2@radio.example/live.ogg", nullptr, true,
                     "s3cret", nullptr, nullptr, "a password in the broadcast address"}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string(info.param.label)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(BroadcastSettingsFile, APasswordInAFileOthersMayReadIsRefusedNamingTheFix) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  qunsetenv(kBroadcastPasswordVariable);
  QDir(config.path()).mkpath(QStringLiteral("korbix"));
  const QString path = config.path() + QStringLiteral("/korbix/korbix.conf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[broadcast]\nurl=icecast://radio.example/live.ogg\npassword=from-file\n");
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  const BroadcastSetup setup = broadcastSetup({});
  EXPECT_FALSE(setup.target.has_value());
  EXPECT_EQ(setup.problem, path + QStringLiteral(" holds the broadcast password but others may read it: chmod 600 ") + path);
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace korbix
