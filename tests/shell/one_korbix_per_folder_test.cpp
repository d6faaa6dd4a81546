// One Korbix to a data folder: the lock, the socket through which later starts reach the one that
// runs, and what a later start does.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <future>

#include "scripted_dialogs.h"
#include "shell/folder_lock.h"
#include "shell/instance_channel.h"
#include "shell/second_start.h"

namespace korbix::test {
namespace {

/// Runs `work` on a thread of its own while this thread's events run (the server's side), and
/// gives its result.
template <typename Work>
auto whileEventsRun(Work work) {
  // The async policy is needed: a deferred task would not start until get(), wait_for would never
  // report ready, and the loop below would not end.
  auto result = std::async(std::launch::async, work);
  while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
    QCoreApplication::processEvents();
  // The work can finish while events for this thread are still queued; one more round lets the
  // server's side deal with them before the caller looks at what it received.
  QCoreApplication::processEvents();
  return result.get();
}

TEST(FolderLockTest, ASecondLockOnTheFolderNamesTheHolderUntilTheFirstIsGone) {
  QTemporaryDir dir;
  // Held by pointer so that the test can destroy it, and with it release the folder, before the
  // scope ends.
  auto first = std::make_unique<FolderLock>(dir.path());
  ASSERT_TRUE(first->take());
  FolderLock second(dir.path());
  // The lock excludes a second FolderLock even within one process, which is why the holder's pid
  // below is the test's own.
  EXPECT_FALSE(second.take());
  ASSERT_TRUE(second.holder());
  EXPECT_EQ(second.holder()->pid, QCoreApplication::applicationPid());
  EXPECT_TRUE(second.holder()->here);
  EXPECT_EQ(second.holderText(), QStringLiteral("process %1").arg(QCoreApplication::applicationPid()));
  // A folder held by another is an ordinary refusal, not an error; the text is for a lock that
  // could not be made at all.
  EXPECT_TRUE(second.error().isEmpty());
  // Another folder is another lock.
  QTemporaryDir other;
  EXPECT_TRUE(FolderLock(other.path()).take());

  first.reset();
  // A refused lock object can be asked again, and success clears the holder it had noted.
  EXPECT_TRUE(second.take());
  EXPECT_FALSE(second.holder());
}

TEST(FolderLockTest, TheLockOfAKorbixThatDiedIsTakenOver) {
  QTemporaryDir dir;
  const QString lockFile = QDir(dir.path()).filePath(QStringLiteral(".korbix.lock"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Takes the folder and dies without a word, as a crash leaves it.
    FolderLock lock(dir.path());
    // _exit runs no destructors, so the lock file stays behind. The exit status tells the parent
    // whether the child had the lock at all; without that the test could pass on a folder that was
    // never taken.
    _exit(lock.take() ? 0 : 1);
  }
  int status = 0;
  // Waiting also reaps the child. Until then it would remain as a zombie whose process id still
  // exists, and its lock could pass for that of a live process.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(lockFile)) << "the dead process's lock is still there";

  FolderLock lock(dir.path());
  EXPECT_TRUE(lock.take());
  EXPECT_FALSE(lock.holder());
}

TEST(FolderLockTest, AFolderWhereNoLockCanBeMadeSaysSoAndNamesNoHolder) {
  QTemporaryDir dir;
  // The folder does not exist, so the lock file cannot be created in it. The caller can tell this
  // from a held folder by the missing holder and the filled error.
  FolderLock lock(QDir(dir.path()).filePath(QStringLiteral("not/there")));
  EXPECT_FALSE(lock.take());
  EXPECT_FALSE(lock.holder());
  EXPECT_TRUE(lock.error().contains(QStringLiteral(".korbix.lock"))) << lock.error().toStdString();
}

TEST(InstanceChannelTest, RequestsReachTheRunningKorbixWholeAndInOrder) {
  QTemporaryDir dir;
  InstanceServer server(dir.path());
  ASSERT_TRUE(server.listening()) << server.error().toStdString();
  // The line break and the Cyrillic letters are there to try the encoding: a request travels as
  // lines of text, so a bare line break would cut the second path in two.
  const InstanceRequest first{
      true, {QStringLiteral("/music/Live at the Club.cue"), QStringLiteral("/music/Ночь\nдва.toc")}};
  const InstanceRequest second{false, {QStringLiteral("/music/b.nrg")}};
  // Before the window has a handler: the answer comes at once, the request waits.
  for (const InstanceRequest& request : {first, second}) {
    // The send waits for the server's answer, and the server answers from this thread's events, so
    // the send has to run on the other thread.
    EXPECT_TRUE(whileEventsRun([&] {
      QString error;
      return sendToRunningInstance(dir.path(), request, error);
    }));
  }
  std::vector<InstanceRequest> received;
  // The waiting requests are handed over inside this call: no events run between it and the check
  // of the count.
  server.setHandler([&](const InstanceRequest& r) { received.push_back(r); });
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], first);
  EXPECT_EQ(received[1], second);

  // The same folder by another name reaches the same Korbix.
  EXPECT_EQ(instanceSocketName(dir.path() + QStringLiteral("/.")), instanceSocketName(dir.path()));
  // Two folders must not share a socket name, or a start for one would reach the Korbix of the
  // other.
  QTemporaryDir other;
  EXPECT_NE(instanceSocketName(other.path()), instanceSocketName(dir.path()));
}

TEST(InstanceChannelTest, WithoutARunningKorbixTheSendFailsAndSaysWhy) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(sendToRunningInstance(dir.path(), {true, {}}, error, 2000));
  EXPECT_FALSE(error.isEmpty());
}

TEST(InstanceChannelTest, WordsThatAreNoRequestAreCutOffAndARelativePathIsDropped) {
  QTemporaryDir dir;
  InstanceServer server(dir.path());
  std::vector<InstanceRequest> received;
  server.setHandler([&](const InstanceRequest& r) { received.push_back(r); });
  const auto sendRaw = [&](const QByteArray& bytes) {
    return whileEventsRun([&] {
      QLocalSocket socket;
      socket.connectToServer(instanceSocketName(dir.path()));
      // A text of its own, because an empty answer is what the refused requests below expect; a
      // failed connection must not pass for a refusal.
      if (!socket.waitForConnected(2000)) return QByteArray("no connection");
      socket.write(bytes);
      socket.flush();
      // Gathers the answer until the server closes the connection or sends nothing for two
      // seconds.
      QByteArray answer;
      while (socket.waitForReadyRead(2000)) answer += socket.readAll();
      return answer;
    });
  };
  EXPECT_EQ(sendRaw("GET / HTTP/1.0\r\n\r\n"), QByteArray());
  // The first line is right here and the second is no known word, so the whole request is refused,
  // not just that line.
  EXPECT_EQ(sendRaw("korbix-request 1\nrm -rf /\nend\n"), QByteArray());
  EXPECT_TRUE(received.empty());
  // %2F stands for a slash: the paths are ../secret.cue and /a.cue. The relative one is left out,
  // yet the request is answered with ok and the absolute path arrives.
  EXPECT_EQ(sendRaw("korbix-request 1\nopen ..%2Fsecret.cue\nopen %2Fa.cue\nend\n"), QByteArray("ok\n"));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].images, QStringList{QStringLiteral("/a.cue")});
}

// Sets up what startBesideHolder works from: a folder held by running_, and a later_ whose take()
// has already failed and which therefore knows the holder. No server listens unless a test makes
// one.
class SecondStartTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(running_.take());
    ASSERT_FALSE(later_.take());
  }

  QTemporaryDir dir_;
  // Both locks are built from dir_'s path, so dir_ has to stay declared before them; it also
  // outlives them, and the folder is removed after the locks are gone.
  FolderLock running_{dir_.path()};
  FolderLock later_{dir_.path()};
  ScriptedDialogs dialogs_;
};

TEST_F(SecondStartTest, WithoutImagesItNamesTheProcessAndQuitsUnlessAskedToBringTheWindowUp) {
  // Answers are scripted before the call that asks. With No the start ends with 1, and no server
  // is needed since nothing is sent.
  dialogs_.answer(DialogAnswer::No);
  EXPECT_EQ(startBesideHolder(later_, {}, dialogs_), 1);
  ASSERT_EQ(dialogs_.texts().size(), 1u);
  const QString text = dialogs_.texts()[0];
  EXPECT_TRUE(text.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QDir(dir_.path()).absolutePath()));
  EXPECT_EQ(dialogs_.shown()[0].buttons, DialogButtons::YesNo);

  InstanceServer server(dir_.path());
  std::vector<InstanceRequest> received;
  server.setHandler([&](const InstanceRequest& r) { received.push_back(r); });
  dialogs_.answer(DialogAnswer::Yes);
  // Yes sends a request without images and ends with 0. The server lives on this thread, so the
  // start runs on the other one while events are served here.
  EXPECT_EQ(whileEventsRun([&] { return startBesideHolder(later_, {}, dialogs_); }), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (InstanceRequest{true, {}}));
}

TEST_F(SecondStartTest, ImagesGoToTheRunningKorbixWithoutAQuestion) {
  InstanceServer server(dir_.path());
  std::vector<InstanceRequest> received;
  server.setHandler([&](const InstanceRequest& r) { received.push_back(r); });
  // A request that was taken ends the start with 0, and the images themselves say what is wanted,
  // so no dialog appears.
  EXPECT_EQ(whileEventsRun([&] { return startBesideHolder(later_, {QStringLiteral("/m/a.cue")}, dialogs_); }),
            0);
  EXPECT_TRUE(dialogs_.shown().empty());
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (InstanceRequest{true, {QStringLiteral("/m/a.cue")}}));
}

TEST_F(SecondStartTest, AHolderWhoseWindowDoesNotAnswerIsNamedAndTheStartEnds) {
  // The lock is held but no server listens, as with a Korbix that hangs. The start can run on this
  // thread because there is nobody here who would have to answer it.
  EXPECT_EQ(startBesideHolder(later_, {QStringLiteral("/m/a.cue")}, dialogs_), 1);
  ASSERT_EQ(dialogs_.texts().size(), 1u);
  EXPECT_TRUE(dialogs_.texts()[0].contains(QStringLiteral("does not answer")))
      << dialogs_.texts()[0].toStdString();
  EXPECT_TRUE(dialogs_.texts()[0].contains(QStringLiteral("--dir")));
}

}  // namespace
}  // namespace korbix::test
