/*
 * Builds the main window on simulated services inside a temporary working directory, and takes it
 * down again. Fields such as codePage and rescueDirectory are read once, in startForm(), so a test
 * sets them before that call.
 */
#include "form_fixture.h"

#include <QCoreApplication>
#include <QFile>

#include "device/volume_channels.h"

namespace korbix::test {

FormFixture::FormFixture() : previousDir_(QDir::currentPath()) {
  rescueDirectory = QDir(rescueRoot_.path()).filePath(QStringLiteral("rescued"));
  drives = std::make_unique<CDDrive>(dialogs);
  QDir::setCurrent(dir_.path());
}

FormFixture::~FormFixture() {
  form.reset();
  // Leaves the temporary directory before its member object removes it.
  QDir::setCurrent(previousDir_);
}

bool FormFixture::startForm() {
  // The pending drives are handed over here, so another start would need new ones.
  ListDriveFinder finder(std::move(pendingDrives_));
  if (drives->findCDDrives(finder) == CDDrive::FindResult::NoDrive) return false;
  services = std::make_unique<Services>(Services{clock, pump, timer1, dialogs, *drives, mixer});
  // The services are completed before the window is built from them.
  services->auxVolumes = initVolumes(mixer, hasCommandLineParameters);
  services->options.hasCommandLineParameters = hasCommandLineParameters;
  services->options.rescueDirectory = rescueDirectory;
  services->options.codePage = codePage;
  services->namesLookup = namesLookup;
  services->cueBus = cueBus;
  services->preview = preview;
  form = std::make_unique<TmainForm>(*services);
  return true;
}

void FormFixture::closeForm() {
  if (!form) return;
  form->close();
  form->FormDestroy();
  form.reset();
}

QStringList FormFixture::rescueCopies() const {
  QStringList copies;
  const QDir dir(rescueDirectory);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
    copies << dir.filePath(name);
  return copies;
}

bool FormFixture::fileExists(const QString& name) const {
  return QFile::exists(path(name));
}

QByteArray FormFixture::readFile(const QString& name) const {
  QFile file(path(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void FormFixture::writeFile(const QString& name, const QByteArray& bytes) const {
  QFile file(path(name));
  // A failed assertion returns from this helper only; the calling test is marked failed but runs
  // on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void FormFixture::advance(int64_t ms) {
  // Single-millisecond steps let Qt handle what one tick queued before the next comes. Events
  // queued by the last tick wait for a later call.
  for (int64_t i = 0; i < ms; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    clock.advance(1);
  }
}

}  // namespace korbix::test
