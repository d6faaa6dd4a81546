#pragma once

#include <memory>

#include "platform_fixture.h"
#include "shell/main_form.h"
#include "shell/services.h"

namespace korbix::test {

/// The main window on the simulated platform, for the tests of the window itself and of what only
/// the window puts together.
///
/// A test hands its drives to `addDrive`, may put files into the working directory, and then calls
/// `startForm`, which runs the start-up as the program does: the drive search, the volume search,
/// the window's creation.
class FormFixture : public PlatformFixture {
 protected:
  ~FormFixture() override;

  /// Runs the start-up. False when it ended at the drive search (no drive: no window).
  bool startForm();
  /// Closes the window as the user does, then destroys it the orderly way.
  void closeForm();

  std::unique_ptr<Services> services;
  std::unique_ptr<TmainForm> form;
  bool hasCommandLineParameters = false;
  /// The code page of names in the library and set files, as --codepage gives it.
  QString codePage = QStringLiteral("windows-1251");
  /// The engine whose cue bus the window controls, as when the program has headphones; none: none.
  AudioEngine* cueBus = nullptr;
  /// The marker boxes' transition on the headphones, as when the program has headphones; none: none.
  TransitionPreview* preview = nullptr;
  /// The web service look-up the window is started with; none by default.
  NamesLookup* namesLookup = nullptr;
  /// The tracks' analyses the window shows; none by default.
  WaveformLibrary* waveforms = nullptr;
};

}  // namespace korbix::test
