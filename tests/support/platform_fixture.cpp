/*
 * Moves the process into a temporary folder for each test and back afterwards, runs the drive
 * search over the drives queued by addDrive, and steps the simulated clock while Qt's events are
 * served.
 */
#include "platform_fixture.h"

#include <QCoreApplication>
#include <QFile>

namespace korbix::test {

PlatformFixture::PlatformFixture() : previousDir_(QDir::currentPath()) {
  rescueDirectory = QDir(rescueRoot_.path()).filePath(QStringLiteral("rescued"));
  drives = std::make_unique<CDDrive>(dialogs);
  QDir::setCurrent(dir_.path());
}

PlatformFixture::~PlatformFixture() {
  // Done before the members go, because dir_ deletes its folder when it is destroyed.
  QDir::setCurrent(previousDir_);
}

CDDrive::FindResult PlatformFixture::findDrives() {
  // The queue is moved out, so a second search sees just the drives added since.
  ListDriveFinder finder(std::move(pendingDrives_));
  return drives->findCDDrives(finder);
}

QStringList PlatformFixture::rescueCopies() const {
  QStringList copies;
  const QDir dir(rescueDirectory);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
    copies << dir.filePath(name);
  return copies;
}

bool PlatformFixture::fileExists(const QString& name) const {
  return QFile::exists(path(name));
}

QByteArray PlatformFixture::readFile(const QString& name) const {
  QFile file(path(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void PlatformFixture::writeFile(const QString& name, const QByteArray& bytes) const {
  QFile file(path(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void PlatformFixture::advance(int64_t ms) {
  // Events run before each millisecond, so what one step posts is handled before the next; what
  // the last step posts stays pending.
  for (int64_t i = 0; i < ms; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    clock.advance(1);
  }
}

}  // namespace korbix::test
