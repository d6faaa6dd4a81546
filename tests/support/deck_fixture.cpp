#include "deck_fixture.h"

#include "runtime/ticker.h"

namespace korbix::test {

namespace {
// DeckFixture::tick() advances 1000 ms for each tick, so the two values have to agree.
constexpr int kTimer1IntervalMs = 1000;
}  // namespace

DeckRefreshContext deckRefreshContext(const WindowControls& ui, std::array<tDeck, 2>& decks, LoopState& loops,
                                      std::array<int32_t, 2>& idleTicks, CDDrive& drives, Ticker& timer1,
                                      const DiskCatalog& catalog) {
  return DeckRefreshContext{.displays = {DeckDisplay{ui.Label1, ui.Label2, ui.Label7, ui.Label3, ui.Label12,
                                                     ui.Edit1, ui.lbCD1, ui.Bevel1},
                                         DeckDisplay{ui.Label4, ui.Label5, ui.Label8, ui.Label6, ui.Label13,
                                                     ui.Edit2, ui.ListBox2, ui.Bevel2}},
                            .decks = decks,
                            .loops = loops,
                            .idleTicks = idleTicks,
                            .drives = drives,
                            .timer1 = timer1,
                            .status = *ui.StatusBar,
                            .catalog = catalog};
}

DeckControlsContext deckControlsContext(const WindowControls& ui, std::array<tDeck, 2>& decks,
                                        CDDrive& drives, Dialogs& dialogs, Pump& pump, Ticker& timer1,
                                        LoopState& loops) {
  return DeckControlsContext{
      .hands = {DeckHands{ui.sb1, ui.sb2, ui.sb3, ui.sb4, ui.lbCD1, ui.Label7, ui.Label12},
                DeckHands{ui.SpeedButton1, ui.SpeedButton2, ui.SpeedButton3, ui.SpeedButton4, ui.ListBox2,
                          ui.Label8, ui.Label13}},
      .pips = ui.pips,
      .decks = decks,
      .drives = drives,
      .dialogs = dialogs,
      .pump = pump,
      .timer1 = timer1,
      .status = *ui.StatusBar,
      .loops = loops};
}

VolumeChannelsContext volumeChannelsContext(const WindowControls& ui, std::array<tVolumeChannel, 3>& channels,
                                            AuxMixer& mixer) {
  return VolumeChannelsContext{
      .sliders = {ui.TrackBar0, ui.TrackBar1, ui.TrackBar2}, .channels = channels, .mixer = mixer};
}

DeckStart::DeckStart(DeckRefresh& refresh, Ticker& timer1) : timer1_(timer1) {
  timer1_.setInterval(kTimer1IntervalMs);
  // The handler holds a reference to `refresh`, which therefore has to outlive this object.
  timer1_.setOnTick([&refresh] { refresh.Timer1Timer(); });
  timer1_.setEnabled(true);
  refresh.wireDecks();
  refresh.refreshDeck(0);
  refresh.refreshDeck(1);
}

DeckStart::~DeckStart() {
  timer1_.setEnabled(false);
  // Dropping the handler as well as disabling the timer leaves no reference to the refresh behind
  // in it.
  timer1_.setOnTick({});
}

void bindVolumeChannels(VolumeChannels& volumes, const WindowControls& ui,
                        const std::array<AuxVolume, 3>& found) {
  volumes.bindVolumeChannel(0, found[0], ui.TrackBar0);
  volumes.bindVolumeChannel(1, found[1], ui.TrackBar1);
  volumes.bindVolumeChannel(2, found[2], ui.TrackBar2);
}

DeckFixture::DeckFixture() {
  // The identity is a decimal number whose two 16-bit halves make the printed form: 65537 is 1 *
  // 65536 + 1.
  cd1->loadThreeTrackDisc("65537");   // 0001-0001
  cd2->loadThreeTrackDisc("131074");  // 0002-0002
}

DeckFixture::~DeckFixture() {
  // Takes the handler off the timer while the refresh it calls still exists.
  started_.reset();
}

void DeckFixture::start(int driveCount) {
  // Ownership leaves the fixture here, so start() can run only once per test. cd1 and cd2 still
  // point to the same objects, since moving a unique_ptr does not move what it owns.
  addDrive(std::move(own1_));
  if (driveCount == 2) addDrive(std::move(own2_));
  // A failed assertion returns from start() only, leaving the subsystems null, so refresh(),
  // controls() and volumes() must not be used after it.
  ASSERT_NE(findDrives(), CDDrive::FindResult::NoDrive);
  const std::array<AuxVolume, 3> found = initVolumes(mixer, false);
  refresh_ = std::make_unique<DeckRefresh>(
      deckRefreshContext(ui, decks, loops, idleTicks, *drives, timer1, catalog));
  controls_ =
      std::make_unique<DeckControls>(deckControlsContext(ui, decks, *drives, dialogs, pump, timer1, loops));
  volumes_ = std::make_unique<VolumeChannels>(volumeChannelsContext(ui, volumeChannels, mixer));
  started_ = std::make_unique<DeckStart>(*refresh_, timer1);
  bindVolumeChannels(*volumes_, ui, found);
}

}  // namespace korbix::test
