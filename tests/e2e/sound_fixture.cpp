/*
 * Builds and tears down the program around one simulated clock. A step listener renders audio up
 * to each new clock time, and the output appends it to the buffer that tests read. Start-up runs
 * from drives to loaded images, then services, then the window, and teardown goes the other way.
 */
#include "sound_fixture.h"

#include <QCoreApplication>

#include "device/volume_channels.h"
#include "form_fixture.h"

namespace korbix::test {

SoundFixture::SoundFixture()
    : previousDir_(QDir::currentPath()), output_(engine, [this](const float* samples, int frames) {
        // Stereo frames hold two floats each, so 44 frames append 88 values.
        heard_.insert(heard_.end(), samples, samples + static_cast<ptrdiff_t>(2) * frames);
      }) {
  QDir::setCurrent(dir_.path());
  renderer_ = clock.addStepListener([this](int64_t now) { output_.renderUntil(now); });
}

SoundFixture::~SoundFixture() {
  // The window was built on the services, and they point at the changer, so each user goes before
  // what it uses.
  form.reset();
  services.reset();
  changer.reset();
  drives.reset();  // the drives let go of their engine voices before the engine goes
  // The listener calls into output_, a member destroyed only after this body.
  clock.removeStepListener(renderer_);
  QDir::setCurrent(previousDir_);
}

void SoundFixture::startForm(const std::string& imageCd1, const std::string& imageCd2,
                             const std::string& shelfFolder) {
  std::vector<std::unique_ptr<CdDevice>> found;
  auto first = std::make_unique<VirtualDrive>(engine, 0, "virtual drive 1", clock);
  auto second = std::make_unique<VirtualDrive>(engine, 1, "virtual drive 2", clock);
  // Moving the unique_ptr leaves the drive where it is, so these pointers stay valid.
  cd1 = first.get();
  cd2 = second.get();
  found.push_back(std::move(first));
  found.push_back(std::move(second));

  drives = std::make_unique<CDDrive>(dialogs);
  ListDriveFinder finder(std::move(found));
  ASSERT_EQ(drives->findCDDrives(finder), CDDrive::FindResult::Found);
  const std::pair<VirtualDrive*, const std::string*> loads[] = {{cd1, &imageCd1}, {cd2, &imageCd2}};
  // Images go in before the window exists, so its start-up finds the discs already loaded.
  for (const auto& [drive, image] : loads) {
    if (image->empty()) continue;
    std::string error;
    ASSERT_TRUE(drive->loadImage(*image, error)) << error;
  }

  services = std::make_unique<Services>(Services{clock, pump, timer1, dialogs, *drives, mixer});
  services->auxVolumes = initVolumes(mixer, false);
  services->waveforms = waveforms;
  if (!shelfFolder.empty()) {
    shelf = std::make_unique<DiscShelf>(shelfFolder);
    changer = std::make_unique<ShelfChanger>(*shelf, std::array<VirtualDrive*, 2>{cd1, cd2});
    services->discChanger = changer.get();
  }
  form = std::make_unique<TmainForm>(*services);
  form->show();
  QCoreApplication::processEvents();
}

std::string SoundFixture::path(const std::string& name) const {
  return QDir(dir_.path()).filePath(QString::fromStdString(name)).toStdString();
}

}  // namespace korbix::test
