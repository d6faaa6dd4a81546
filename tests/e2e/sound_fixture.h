#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/cd_drive.h"
#include "discs/disc_shelf.h"
#include "drives/shelf_changer.h"
#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "outputs/offline_output.h"
#include "scripted_dialogs.h"
#include "shell/main_form.h"
#include "shell/services.h"
#include "sim_platform.h"

namespace korbix::test {

/// The whole program on the simulated clock with real sound: two virtual drives playing through one
/// audio engine, the software mixer behind the volume channels, and every sample the engine renders
/// kept for the test to look at. Time and audio advance together: each millisecond of simulated
/// time renders exactly that millisecond of audio.
///
/// A test writes its disc images (and, if it likes, "backup.cds") into the working directory, a
/// fresh temporary one, then calls `startForm` with the images for CD1 and CD2.
class SoundFixture : public ::testing::Test {
 protected:
  SoundFixture();
  ~SoundFixture() override;

  /// Runs the start-up with two virtual drives holding the given images, as a DJ who has put the
  /// discs in before starting the program. An empty path leaves that drive empty. With a shelf
  /// folder, its images are the program's disc changer, as with --shelf.
  void startForm(const std::string& imageCd1, const std::string& imageCd2, const std::string& shelf = {});

  /// A file of the working directory.
  std::string path(const std::string& name) const;

  /// Every frame rendered so far, interleaved stereo, from the fixture's start.
  const std::vector<float>& heard() const { return heard_; }

  SimClock clock;
  SimPump pump{clock};
  SimTicker timer1{clock};
  ScriptedDialogs dialogs;
  AudioEngine engine{DiscReader::Mode::synchronous};
  SoftwareMixer mixer{engine};
  VirtualDrive* cd1 = nullptr;
  VirtualDrive* cd2 = nullptr;
  std::unique_ptr<CDDrive> drives;
  std::unique_ptr<DiscShelf> shelf;
  std::unique_ptr<ShelfChanger> changer;
  std::unique_ptr<Services> services;
  /// The waveforms the window is given, when a test gives it some before startForm.
  WaveformLibrary* waveforms = nullptr;
  std::unique_ptr<TmainForm> form;

 private:
  QTemporaryDir dir_;
  QString previousDir_;
  std::vector<float> heard_;
  OfflineOutput output_;
  int renderer_ = 0;
};

}  // namespace korbix::test
