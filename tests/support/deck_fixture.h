#pragma once

#include <QLineEdit>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cd_time_helpers.h"
#include "decks/deck.h"
#include "decks/deck_controls.h"
#include "decks/deck_refresh.h"
#include "device/volume_channels.h"
#include "named_disks.h"
#include "platform_fixture.h"
#include "qt_printers.h"
#include "runtime/loop_state.h"
#include "scripted_cd_device.h"
#include "stand_in_form.h"

namespace korbix::test {

// What each of the window's deck subsystems is made with, from the stand-in's controls, as the
// window's wiring gives it its own.
DeckRefreshContext deckRefreshContext(const WindowControls& ui, std::array<tDeck, 2>& decks, LoopState& loops,
                                      std::array<int32_t, 2>& idleTicks, CDDrive& drives, Ticker& timer1,
                                      const DiskCatalog& catalog);
DeckControlsContext deckControlsContext(const WindowControls& ui, std::array<tDeck, 2>& decks,
                                        CDDrive& drives, Dialogs& dialogs, Pump& pump, Ticker& timer1,
                                        LoopState& loops);
VolumeChannelsContext volumeChannelsContext(const WindowControls& ui, std::array<tVolumeChannel, 3>& channels,
                                            AuxMixer& mixer);

/// The decks' start as the window's creation runs it: the records bound to their drives and
/// controls and each drive read once, then Timer1 ticking once a second with the refresh on it, for
/// as long as this lives.
class DeckStart {
 public:
  DeckStart(DeckRefresh& refresh, Ticker& timer1);
  ~DeckStart();
  DeckStart(const DeckStart&) = delete;
  DeckStart& operator=(const DeckStart&) = delete;

 private:
  Ticker& timer1_;
};

/// CD1, CD2 and Master bound to their sliders with the devices and volumes the start-up found.
void bindVolumeChannels(VolumeChannels& volumes, const WindowControls& ui,
                        const std::array<AuxVolume, 3>& found);

/// The deck records, the deck refresh, the deck controls and the volume channels on controls of
/// their own, on two scripted drives, CD1 and CD2. Each drive starts with the three-track disc of
/// ScriptedCdDevice::loadThreeTrackDisc, stopped at the start of track 1, unless the test scripts it
/// otherwise before start(). The catalog of known discs is empty unless the test names some.
class DeckFixture : public PlatformFixture {
 private:
  // Declared first: the drives exist before the constructor scripts them.
  std::unique_ptr<ScriptedCdDevice> own1_ = std::make_unique<ScriptedCdDevice>("cd1");
  std::unique_ptr<ScriptedCdDevice> own2_ = std::make_unique<ScriptedCdDevice>("cd2");

 protected:
  DeckFixture();
  ~DeckFixture() override;

  /// Starts the decks with both drives, or with CD1 alone, as the program's start-up does.
  void start(int driveCount = 2);

  /// Runs Timer1 for `n` ticks.
  void tick(int n = 1) { advance(1000 * n); }

  tDeck& deck(int i) { return decks[static_cast<size_t>(i)]; }
  DeckRefresh& refresh() { return *refresh_; }
  DeckControls& controls() { return *controls_; }
  VolumeChannels& volumes() { return *volumes_; }

  // Made first, so that it goes last: the subsystems' handlers are bound to its controls.
  StandInForm standIn;
  const WindowControls& ui = standIn.ui;
  LoopState loops;
  std::array<tDeck, 2> decks{};
  std::array<int32_t, 2> idleTicks{0, 0};
  std::array<tVolumeChannel, 3> volumeChannels{};
  NamedDisks catalog;

  ScriptedCdDevice* cd1 = own1_.get();
  ScriptedCdDevice* cd2 = own2_.get();

 private:
  std::unique_ptr<DeckRefresh> refresh_;
  std::unique_ptr<DeckControls> controls_;
  std::unique_ptr<VolumeChannels> volumes_;
  std::unique_ptr<DeckStart> started_;
};

}  // namespace korbix::test
