/*
 * Runs the player scenarios inside a real main window instead of on loose parts. The constructor
 * adds two clocked drives, so that a test can put discs in before start() brings up the form.
 * start() then replaces the form's set with one wired for the test and lends the form's parts to
 * the scenario. Those parts belong to the form, so both ways of ending it detach the scenario
 * first.
 */
#include "window_player_fixture.h"

#include <QCoreApplication>

#include "set/set_mix.h"
#include "shell/wiring.h"

namespace korbix::test {

// Designated initialisers must keep the order in which WindowControls declares its members; a
// control left out here still compiles and gets its default value.
WindowControls controlsOf(TmainForm& form) {
  return WindowControls{
      .pcGlobal = form.pcGlobal,
      .CDPlayer = form.CDPlayer,
      .MixUp = form.MixUp,
      .CDLib = form.CDLib,
      .Label3 = form.Label3,
      .Label12 = form.Label12,
      .Edit1 = form.Edit1,
      .Bevel1 = form.Bevel1,
      .Label7 = form.Label7,
      .Label6 = form.Label6,
      .Label13 = form.Label13,
      .Edit2 = form.Edit2,
      .Bevel2 = form.Bevel2,
      .Label8 = form.Label8,
      .Label1 = form.Label1,
      .lbCD1 = form.lbCD1,
      .Label2 = form.Label2,
      .sb1 = form.sb1,
      .sb2 = form.sb2,
      .sb3 = form.sb3,
      .sb4 = form.sb4,
      .Label4 = form.Label4,
      .ListBox2 = form.ListBox2,
      .Label5 = form.Label5,
      .SpeedButton1 = form.SpeedButton1,
      .SpeedButton2 = form.SpeedButton2,
      .SpeedButton3 = form.SpeedButton3,
      .SpeedButton4 = form.SpeedButton4,
      .pips = form.pips,
      .StatusBar = form.StatusBar,
      .TrackBar0 = form.TrackBar0,
      .TrackBar1 = form.TrackBar1,
      .TrackBar2 = form.TrackBar2,
      .me1 = form.me1,
      .me2 = form.me2,
      .me3 = form.me3,
      .lMETrack = form.lMETrack,
      .sb5 = form.sb5,
      .sbSet = form.sbSet,
      .lSetPos = form.lSetPos,
      .Label15 = form.Label15,
      .eSetName = form.eSetName,
      .lSetLen = form.lSetLen,
      .lbSet = form.lbSet,
      .sbSetLoad = form.sbSetLoad,
      .sbSetSave = form.sbSetSave,
      .sbSetClear = form.sbSetClear,
      .Label16 = form.Label16,
      .pmSet = form.pmSet,
      .Up1 = form.Up1,
      .Down1 = form.Down1,
      .Delete2 = form.Delete2,
      .PreListen1 = form.PreListen1,
      .pmTimeline = form.pmTimeline,
      .PreListen2 = form.PreListen2,
  };
}

WindowPlayerFixture::WindowPlayerFixture() : PlayerScenario(clock, pump, timer1, mixer) {
  cd1 = addDrive(std::make_unique<ClockedCdDrive>(clock, "cd1"));
  cd2 = addDrive(std::make_unique<ClockedCdDrive>(clock, "cd2"));
}

void WindowPlayerFixture::start() {
  // A failed assertion leaves start() alone, not the test that called it: nothing is attached
  // then.
  ASSERT_TRUE(startForm());
  // Shown, so that the timeline's scroll range follows its content as it does on screen.
  form->show();
  QCoreApplication::processEvents();
  // The window's own wiring is kept except for the disk names and, if the test set setPlayback
  // before start(), the playback.
  SetMixContext context = setMixContext(*form);
  context.diskNames = &library;
  if (setPlayback != nullptr) context.playback = setPlayback;
  // The new set is built before the assignment destroys the one the window held.
  form->mix = std::make_unique<tSetMix>(std::move(context));
  dialogs.clear();  // the start-up's message about a missing backup.cds
  // The set goes in as the address of its owning pointer, the editor, player and volumes as bare
  // pointers that dangle once the form is gone.
  attach(PlayerParts{.ui = controlsOf(*form),
                     .decks = &form->decks,
                     .volumeChannels = &form->volumeChannels,
                     .loops = &form->loops,
                     .set = &form->mix,
                     .editor = form->setEditor.get(),
                     .player = form->player.get(),
                     .volumes = form->volumes.get()});
  stopHangingLoops();
}

void WindowPlayerFixture::closeForm() {
  detach();
  FormFixture::closeForm();
}

// Unlike closeForm(), destroys the form directly, without the base fixture's closing steps.
void WindowPlayerFixture::dismantle() {
  detach();
  form.reset();
}

}  // namespace korbix::test
