/*
 * Starts the main window on the simulated platform and takes it down again in a fixed order.
 */
#include "form_fixture.h"

#include "device/volume_channels.h"

namespace korbix::test {

FormFixture::~FormFixture() {
  // Before the platform it runs on, and before the working directory is given back.
  form.reset();
}

bool FormFixture::startForm() {
  if (findDrives() == CDDrive::FindResult::NoDrive) return false;
  // The fixture's settings are handed over from here on, before the window is made, so a test has
  // to set them before startForm().
  services = std::make_unique<Services>(Services{clock, pump, timer1, dialogs, *drives, mixer});
  services->auxVolumes = initVolumes(mixer, hasCommandLineParameters);
  services->options.hasCommandLineParameters = hasCommandLineParameters;
  services->options.rescueDirectory = rescueDirectory;
  services->options.codePage = codePage;
  services->namesLookup = namesLookup;
  services->cueBus = cueBus;
  services->preview = preview;
  services->waveforms = waveforms;
  form = std::make_unique<TmainForm>(*services);
  return true;
}

void FormFixture::closeForm() {
  // Does nothing when no window was started or it is already closed.
  if (!form) return;
  form->close();
  form->FormDestroy();
  form.reset();
}

}  // namespace korbix::test
