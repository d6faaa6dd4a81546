/*
 * Gathers the form's widgets, shared state and services into the context structs from which the
 * window's parts are built, so those parts need not know the form. The functions create nothing,
 * but some read parts that must already exist: the library tab before setMixContext(), the deck
 * refresh before setPlayerContext() and diskPromptContext(), and the volumes before
 * setPlayerContext(). In the per-deck lists the first entry is deck 0, matching the index used for
 * form.decks.
 */
#include "shell/wiring.h"

#include "library/library_tab.h"
#include "playback/headphone_pre_listen.h"
#include "playback/set_player.h"
#include "set/set_mix.h"
#include "shell/main_form.h"

namespace korbix {

// The two rename callbacks hold a reference to the form, so the form must outlive whatever keeps
// this context.
LibraryTabContext libraryTabContext(TmainForm& form) {
  // Designated initializers must follow the order in which the struct declares its members, and a
  // plain member left out silently takes its default. Keep both in mind when adding a field.
  return LibraryTabContext{.lbLDisks = form.lbLDisks,
                           .lbLTracks = form.lbLTracks,
                           .eLDisk = form.eLDisk,
                           .eLTrack = form.eLTrack,
                           .lLDisk = form.lLDisk,
                           .lLTrack = form.lLTrack,
                           .pmCDs = form.pmCDs,
                           .Add1 = form.Add1,
                           .getCD21 = form.getCD21,
                           .Delete1 = form.Delete1,
                           .LookUp1 = form.LookUp1,
                           .pmLPlay = form.pmLPlay,
                           .miLPlay1 = form.miLPlay1,
                           .decks = form.decks,
                           .drives = form.services.drives,
                           .dialogs = form.services.dialogs,
                           .codePage = form.services.options.codePage,
                           .rescueDirectory = form.services.options.rescueDirectory,
                           .namesLookup = form.services.namesLookup,
                           // The set is made after the library: by the time a name changes, it is there.
                           .diskRenamed =
                               [&form](const std::string& diskId, const QString& name) {
                                 // form.mix is looked up at the time of the call, not when the
                                 // context is built; a rename before the set exists is simply not
                                 // passed on.
                                 if (form.mix) form.mix->renameDisk(diskId, name);
                               },
                           .trackRenamed =
                               [&form](const std::string& diskId, int32_t trackNo, const QString& name) {
                                 if (form.mix) form.mix->renameTrack(diskId, trackNo, name);
                               }};
}

// The catalog is a separate argument because it does not come from the form. The status bar is
// dereferenced here, so it must have been created already.
DeckRefreshContext deckRefreshContext(TmainForm& form, const DiskCatalog& catalog) {
  // Each display lists one deck's widgets by position, so a swapped pair of the same type would
  // still compile and show its text in the wrong place.
  return DeckRefreshContext{.displays = {DeckDisplay{form.Label1, form.Label2, form.Label7, form.Label3,
                                                     form.Label12, form.Edit1, form.lbCD1, form.Bevel1},
                                         DeckDisplay{form.Label4, form.Label5, form.Label8, form.Label6,
                                                     form.Label13, form.Edit2, form.ListBox2, form.Bevel2}},
                            .decks = form.decks,
                            .loops = form.loops,
                            .idleTicks = form.idleTicks,
                            .drives = form.services.drives,
                            .timer1 = form.Timer1,
                            .status = *form.StatusBar,
                            .catalog = catalog};
}

// The buttons come in the same order as in the handsOf() helper of the window commands, with the
// track list and two labels added. A change to the order of DeckHands has to reach both places.
DeckControlsContext deckControlsContext(TmainForm& form) {
  return DeckControlsContext{
      .hands = {DeckHands{form.sb1, form.sb2, form.sb3, form.sb4, form.lbCD1, form.Label7, form.Label12},
                DeckHands{form.SpeedButton1, form.SpeedButton2, form.SpeedButton3, form.SpeedButton4,
                          form.ListBox2, form.Label8, form.Label13}},
      .pips = form.pips,
      .decks = form.decks,
      .drives = form.services.drives,
      .dialogs = form.services.dialogs,
      .pump = form.services.pump,
      .timer1 = form.Timer1,
      .status = *form.StatusBar,
      .loops = form.loops};
}

VolumeChannelsContext volumeChannelsContext(TmainForm& form) {
  // A slider's place in this list is its channel number, which the volume commands use as their
  // target: TrackBar1 is channel 1.
  return VolumeChannelsContext{.sliders = {form.TrackBar0, form.TrackBar1, form.TrackBar2},
                               .channels = form.volumeChannels,
                               .mixer = form.services.mixer};
}

// Needs the library tab, whose code page is read at once. The player is taken as a plain pointer
// at this moment, so if it has not been made yet the context carries null and does not pick it up
// later.
SetMixContext setMixContext(TmainForm& form) {
  return SetMixContext{
      .decks = form.decks,
      .codePage = form.libraryTab->codePage(),
      .dialogs = form.services.dialogs,
      .diskNames = form.libraryTab.get(),
      .playback = form.player.get(),
      .rescueDirectory = form.services.options.rescueDirectory,
      .waveforms = form.services.waveforms,
      .lbSet = form.lbSet,
      .sbSet = form.sbSet,
      .lSetLen = form.lSetLen,
      .Label16 = form.Label16,
      .lMETrack = form.lMETrack,
      .me1 = form.me1,
      .me2 = form.me2,
      .me3 = form.me3,
      .Label15 = form.Label15,
  };
}

// The pre-listen is also taken as it stands now: without one the pointer is null, the same
// condition by which controlOf() reports no control for PreListen.
SetEditorContext setEditorContext(TmainForm& form) {
  return SetEditorContext{
      .set = form.mix,
      .decks = form.decks,
      .dialogs = form.services.dialogs,
      .loops = form.loops,
      .pcGlobal = form.pcGlobal,
      .MixUp = form.MixUp,
      .lbSet = form.lbSet,
      .pmSet = form.pmSet,
      .Up1 = form.Up1,
      .Down1 = form.Down1,
      .Delete2 = form.Delete2,
      .PreListen1 = form.PreListen1,
      .sbSet = form.sbSet,
      .pmTimeline = form.pmTimeline,
      .PreListen2 = form.PreListen2,
      .Label16 = form.Label16,
      .sbSetClear = form.sbSetClear,
      .sbSetSave = form.sbSetSave,
      .sbSetLoad = form.sbSetLoad,
      .eSetName = form.eSetName,
      .me1 = form.me1,
      .me2 = form.me2,
      .me3 = form.me3,
      .preListen = form.preListen.get(),
  };
}

// The deck refresh and the volumes are dereferenced here, so both must have been made before this
// call.
SetPlayerContext setPlayerContext(TmainForm& form) {
  return SetPlayerContext{
      .set = form.mix,
      .decks = form.decks,
      .drives = form.services.drives,
      .deckRefresh = *form.deckRefresh,
      .volumes = *form.volumes,
      .Timer1 = form.Timer1,
      .loops = form.loops,
      .pump = form.services.pump,
      .clock = form.services.clock,
      .discChanger = form.services.discChanger,
      .waveforms = form.services.waveforms,
      .StatusBar = form.StatusBar,
      .lSetPos = form.lSetPos,
      .lbSet = form.lbSet,
      .sbSet = form.sbSet,
      .sb5 = form.sb5,
      .entryStarted = form.services.entryStarted,
  };
}

// Shares the decks, loops, message pump and disc changer with the set player's context, so a disc
// prompt and a running set work on the same state. The deck refresh must already exist here too.
DiskPromptContext diskPromptContext(TmainForm& form) {
  return DiskPromptContext{
      .decks = form.decks,
      .drives = form.services.drives,
      .deckRefresh = *form.deckRefresh,
      .Timer1 = form.Timer1,
      .pump = form.services.pump,
      .loops = form.loops,
      .discChanger = form.services.discChanger,
      .StatusBar = form.StatusBar,
  };
}

}  // namespace korbix
