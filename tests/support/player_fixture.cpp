/*
 * Builds a set and its player on simulated drives and records what the player shows while
 * simulated time passes. PlayerFixture::start() creates the parts in dependency order and hands
 * pointers to them to PlayerScenario::attach(), after which the scenario's helpers may be used.
 * Two observers gather the evidence: a clock step listener logs the texts of panel 1, and a pump
 * callback logs a snapshot at the passes where something changed. Both check attached_ first, so
 * dismantle() detaches before it destroys the parts.
 */
#include "player_fixture.h"

#include <QCoreApplication>

#include "library/code_page.h"
#include "playback/headphone_pre_listen.h"
#include "runtime/ticker.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"

namespace korbix::test {

namespace {
// Longer than any scenario here plays.
constexpr int64_t kHangLimitMs = 40 * 60 * 1000;
}  // namespace

PlayerScenario::PlayerScenario(SimClock& clock, SimPump& pump, Ticker& timer1, FakeAuxMixer& mixer)
    : clock_(clock), pump_(pump), timer1_(timer1), mixer_(mixer) {
  library.names[discA.diskId()] = QStringLiteral("Disc A");
  library.names[discB.diskId()] = QStringLiteral("Disc B");
  library.names[discC.diskId()] = QStringLiteral("Disc C");
}

// Both callbacks capture this object, so they are taken off the clock and the pump before it goes.
// A recorder_ of 0 means that no listener was added.
PlayerScenario::~PlayerScenario() {
  if (recorder_ != 0) clock_.removeStepListener(recorder_);
  pump_.setOnPass({});
}

// The parts are borrowed, not owned. parts.set points to the owning pointer rather than to the
// set, so mix() follows when another set is put there.
void PlayerScenario::attach(const PlayerParts& parts) {
  parts_ = parts;
  ui = parts.ui;
  attached_ = true;
}

void PlayerScenario::stopHangingLoops() {
  // Due 40 * 60 * 1000 = 2,400,000 ms of simulated time after this call. The failure is reported
  // even when detached, but the loops are asked to stop only while the parts are attached.
  clock_.after(kHangLimitMs, [this] {
    ADD_FAILURE() << "still running after " << kHangLimitMs << " ms of simulated time";
    if (attached_) loops().requestStop();
  });
}

// The entry gets its marks and dots while still owned here; the set then takes it over, and the
// returned pointer is for looking at it, not for deleting it.
tSongShape* PlayerScenario::addEntry(const FakeDisc& disc, int32_t track, int32_t startFrame,
                                     int32_t endFrame, int32_t mixFrame, const std::vector<Dot>& dots) {
  auto e = std::make_unique<tSongShape>(mix());
  e->diskId.assign(disc.diskId());
  e->trackNo = track;
  e->trackName = QStringLiteral("%1 track %2").arg(QString::fromStdString(disc.diskId())).arg(track);
  e->setLengthFrames(disc.trackFrames(track));
  e->startFrame = startFrame;
  e->endFrame = endFrame;
  e->mixFrame = mixFrame;
  for (const Dot& dot : dots) addDot(e.get(), e.get(), dot.x, dot.level);
  return mix().Add(0, std::move(e));
}

std::vector<Dot> PlayerScenario::flat(const FakeDisc& disc, int32_t track, int32_t level) const {
  // Multiplying before dividing puts the last dot exactly on the width: a track of 240 seconds
  // gets dots at 0, 26, 53, 80, 106, 133, 160, 186, 213 and 240.
  const int32_t width = disc.trackFrames(track) / kSecond;
  std::vector<Dot> dots;
  for (int i = 0; i < 10; ++i) dots.push_back({width * i / 9, level});
  return dots;
}

void PlayerScenario::doubleClickLine(int line) {
  ui.lbSet->setCurrentRow(line);
  editor().lbSetDblClick();
}

QString PlayerScenario::panel(int i) const {
  return ui.StatusBar->panelText(i);
}

std::vector<std::string> PlayerScenario::commandsFrom(int deck, size_t from) {
  const auto all = drive(deck).commands();
  // A start index beyond the end is cut to the size, so it gives an empty list instead of an
  // invalid range.
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

void PlayerScenario::recordPanel1() {
  // A second call keeps the running recorder, as two listeners would do the same work twice.
  if (recorder_ != 0) return;
  // Looked at after every millisecond of simulated time: no text that stays that long is missed.
  recorder_ = clock_.addStepListener([this](int64_t now) {
    if (!attached_) return;
    const QString text = panel(1);
    if (panel1Texts.empty() || panel1Texts.back().text != text) panel1Texts.push_back({now, text});
  });
}

std::vector<QString> PlayerScenario::panel1Sequence() const {
  std::vector<QString> texts;
  for (const TimedText& t : panel1Texts) texts.push_back(t.text);
  return texts;
}

int PlayerScenario::findText(const QString& text, size_t from) const {
  for (size_t i = from; i < panel1Texts.size(); ++i) {
    if (panel1Texts[i].text == text) return static_cast<int>(i);
  }
  return -1;
}

int PlayerScenario::findTextStarting(const QString& prefix, size_t from) const {
  for (size_t i = from; i < panel1Texts.size(); ++i) {
    if (panel1Texts[i].text.startsWith(prefix)) return static_cast<int>(i);
  }
  return -1;
}

// The counts include the "open", so a count of 3 finds the first stored pass with at least 4: the
// open and three more. The result points into passes, and storing a further pass can invalidate
// it.
const PassRecord* PlayerScenario::passAfterCommand(int deck, size_t count) const {
  for (const PassRecord& r : passes) {
    if (r.commands[deck] > count) return &r;
  }
  return nullptr;
}

// One walk through the texts, moving on in the expected list at each match. Expecting A, B, the
// texts A, C, B move i to 1, 1, 2 and succeed, while B, A end at 1 and fail. An empty expectation
// holds for whatever texts there are.
bool PlayerScenario::inOrder(const std::vector<QString>& texts, const std::vector<QString>& expected) {
  size_t i = 0;
  for (const QString& t : texts) {
    if (i < expected.size() && t == expected[i]) ++i;
  }
  return i == expected.size();
}

void PlayerScenario::expectIdleAfterTheEnd() {
  EXPECT_TRUE(ui.lSetPos->text().isEmpty());
  EXPECT_EQ(mix().playStartSecs, 0);
  EXPECT_EQ(timer1_.interval(), 1000);
  EXPECT_TRUE(timer1_.enabled());
  EXPECT_EQ(timer1_.tag(), -2);
  EXPECT_FALSE(loops().loopRunning());
  EXPECT_FALSE(player().playing());
}

void PlayerScenario::recordPasses() {
  pump_.setOnPass([this] {
    if (!attached_) return;
    PassRecord r;
    r.ms = clock_.nowMs();
    r.writes = mixer_.writes().size();
    r.row = ui.lbSet->currentRow();
    r.marker = ui.lSetPos->text();
    r.markerLeft = ui.sbSet->viewLeft(ui.lSetPos);
    r.scrollPos = ui.sbSet->scrollPos();
    r.timerOn = timer1_.enabled();
    r.interval = timer1_.interval();
    r.tag = timer1_.tag();
    r.panel0 = panel(0);
    r.panel1 = panel(1);
    for (int d = 0; d < 2; ++d) {
      r.lastPosition[d] = decks()[d].lastPosition;
      r.driveFrame[d] = drive(d).discFrame();
      r.commands[d] = drive(d).commandCount() + 1;  // "open" first
    }
    // Only the passes at which something counted here changed: a set of minutes has hundreds of
    // thousands of passes. A write or command shows at the first pass after it, so every stored
    // record still follows the code that made its writes and commands.
    const PassRecord* last = passes.empty() ? nullptr : &passes.back();
    // The first pass is stored in any case. A change in just the scroll position, the Tag, panel 0
    // or the drive positions stores nothing; those values are as of the stored pass.
    if (!last || last->writes != r.writes || last->commands[0] != r.commands[0] ||
        last->commands[1] != r.commands[1] || last->row != r.row || last->marker != r.marker ||
        last->timerOn != r.timerOn || last->interval != r.interval || last->panel1 != r.panel1) {
      passes.push_back(r);
    }
    // Called at every pass while attached, also for records that were not stored, so a test can
    // act between two stored ones.
    if (onPass) onPass(r);
  });
}

// PlatformFixture is the first base, so the clock, pump, timer and mixer passed on here already
// exist. The order of the addDrive calls decides which drive becomes CD1.
PlayerFixture::PlayerFixture() : PlayerScenario(clock, pump, timer1, mixer) {
  cd1 = addDrive(std::make_unique<ClockedCdDrive>(clock, "cd1"));
  cd2 = addDrive(std::make_unique<ClockedCdDrive>(clock, "cd2"));
}

PlayerFixture::~PlayerFixture() {
  dismantle();
}

// Needs drives, refresh_ and volumes_ made already, since they are dereferenced here. set_ is
// passed as the owning pointer itself and may still be empty: start() makes the set after the
// player.
SetPlayerContext PlayerFixture::setPlayerContext() {
  return SetPlayerContext{
      .set = set_,
      .decks = decks_,
      .drives = *drives,
      .deckRefresh = *refresh_,
      .volumes = *volumes_,
      .Timer1 = timer1,
      .loops = loops_,
      .pump = pump,
      .clock = clock,
      .discChanger = discChanger,
      .waveforms = nullptr,
      .StatusBar = standIn.ui.StatusBar,
      .lSetPos = standIn.ui.lSetPos,
      .lbSet = standIn.ui.lbSet,
      .sbSet = standIn.ui.sbSet,
      .sb5 = standIn.ui.sb5,
  };
}

DiskPromptContext PlayerFixture::diskPromptContext() {
  return DiskPromptContext{
      .decks = decks_,
      .drives = *drives,
      .deckRefresh = *refresh_,
      .Timer1 = timer1,
      .pump = pump,
      .loops = loops_,
      .discChanger = discChanger,
      .StatusBar = standIn.ui.StatusBar,
  };
}

void PlayerFixture::start() {
  // A failed assertion returns from start() at once, with no parts made and nothing attached.
  ASSERT_NE(findDrives(), CDDrive::FindResult::NoDrive);
  // Shown, so that the timeline's scroll range follows its content as it does on screen.
  standIn.show();
  const WindowControls& controls = standIn.ui;
  const std::array<AuxVolume, 3> found = initVolumes(mixer, false);
  refresh_ = std::make_unique<DeckRefresh>(
      deckRefreshContext(controls, decks_, loops_, idleTicks_, *drives, timer1, emptyLibrary_));
  controls_ = std::make_unique<DeckControls>(
      deckControlsContext(controls, decks_, *drives, dialogs, pump, timer1, loops_));
  volumes_ = std::make_unique<VolumeChannels>(volumeChannelsContext(controls, volumeChannels_, mixer));
  player_ = std::make_unique<SetPlayer>(setPlayerContext());
  // Without a preview preListen_ stays empty, and the editor below is given a null pointer for it.
  if (preview != nullptr)
    preListen_ = std::make_unique<HeadphonePreListen>(*preview, set_, *player_, *controls.StatusBar, timer1);
  editor_ = std::make_unique<SetEditor>(
      setEditorContext(controls, set_, decks_, dialogs, loops_, preListen_.get()));
  started_ = std::make_unique<DeckStart>(*refresh_, timer1);
  bindVolumeChannels(*volumes_, controls, found);
  // A test that wants to receive the set's starts itself must assign setPlayback before start();
  // later the choice is already made.
  SetPlayback* playback = setPlayback != nullptr ? setPlayback : player_.get();
  set_ = std::make_unique<tSetMix>(
      setMixContext(controls, decks_, CodePage::windows1251(), dialogs, &library, playback, rescueDirectory));
  attach(PlayerParts{.ui = controls,
                     .decks = &decks_,
                     .volumeChannels = &volumeChannels_,
                     .loops = &loops_,
                     .set = &set_,
                     .editor = editor_.get(),
                     .player = player_.get(),
                     .volumes = volumes_.get()});
  stopHangingLoops();
}

// May be called by a test and again by the destructor, since resetting an empty pointer does
// nothing.
void PlayerFixture::dismantle() {
  detach();
  // Each before what it works with.
  started_.reset();
  editor_.reset();
  preListen_.reset();
  player_.reset();
  volumes_.reset();
  controls_.reset();
  refresh_.reset();
  set_.reset();
}

}  // namespace korbix::test
