#include "set_fixture.h"

#include <algorithm>

#include "library/code_page.h"

namespace korbix::test {

SetMixContext setMixContext(const WindowControls& ui, const std::array<tDeck, 2>& decks,
                            const CodePage& codePage, Dialogs& dialogs, const DiskCatalog* diskNames,
                            SetPlayback* playback, const QString& rescueDirectory) {
  return SetMixContext{
      .decks = decks,
      .codePage = codePage,
      .dialogs = dialogs,
      .diskNames = diskNames,
      .playback = playback,
      .rescueDirectory = rescueDirectory,
      .waveforms = nullptr,
      .lbSet = ui.lbSet,
      .sbSet = ui.sbSet,
      .lSetLen = ui.lSetLen,
      .Label16 = ui.Label16,
      .lMETrack = ui.lMETrack,
      .me1 = ui.me1,
      .me2 = ui.me2,
      .me3 = ui.me3,
      .Label15 = ui.Label15,
  };
}

SetEditorContext setEditorContext(const WindowControls& ui, const std::unique_ptr<tSetMix>& set,
                                  const std::array<tDeck, 2>& decks, Dialogs& dialogs, LoopState& loops,
                                  TransitionPreListen* preListen) {
  return SetEditorContext{
      .set = set,
      .decks = decks,
      .dialogs = dialogs,
      .loops = loops,
      .pcGlobal = ui.pcGlobal,
      .MixUp = ui.MixUp,
      .lbSet = ui.lbSet,
      .pmSet = ui.pmSet,
      .Up1 = ui.Up1,
      .Down1 = ui.Down1,
      .Delete2 = ui.Delete2,
      .PreListen1 = ui.PreListen1,
      .sbSet = ui.sbSet,
      .pmTimeline = ui.pmTimeline,
      .PreListen2 = ui.PreListen2,
      .Label16 = ui.Label16,
      .sbSetClear = ui.sbSetClear,
      .sbSetSave = ui.sbSetSave,
      .sbSetLoad = ui.sbSetLoad,
      .eSetName = ui.eSetName,
      .me1 = ui.me1,
      .me2 = ui.me2,
      .me3 = ui.me3,
      .preListen = preListen,
  };
}

void SetFixture::SetUp() {
  // Shown, so that the timeline's scroll range follows its content as it does on screen.
  standIn.show();
  // The deck refresh binds these in the window; the set needs no more of a deck.
  decks[0].lbTracks = ui.lbCD1;
  decks[1].lbTracks = ui.ListBox2;
  // The set is still null here: the editor is given the unique_ptr itself, not the set in it,
  // which also lets a test replace the set later.
  editor_ = std::make_unique<SetEditor>(setEditorContext(ui, set, decks, dialogs, loops, nullptr));
  set = std::make_unique<tSetMix>(mixContext());
}

SetMixContext SetFixture::mixContext() {
  const CodePage* page = CodePage::named(codePage);
  // When named() gives no page, windows-1251 is used.
  return setMixContext(ui, decks, page != nullptr ? *page : CodePage::windows1251(), dialogs, &library,
                       &recorder, rescueDirectory);
}

void SetFixture::deckTracks(int d, const std::string& diskId, const std::vector<uint32_t>& lengths,
                            int selected) {
  tDeck& deck = decks[static_cast<size_t>(d)];
  deck.diskId = diskId;
  StringList lines;
  for (size_t i = 0; i < lengths.size(); ++i)
    lines.push_back({QStringLiteral("Track %1").arg(i + 1), lengths[i]});
  deck.lbTracks->setLines(lines);
  deck.lbTracks->setCurrentRow(selected);
}

tSongShape* SetFixture::addEntry(const Marks& m, const QString& name, const std::string& diskId) {
  auto e = std::make_unique<tSongShape>(mix());
  e->diskId.assign(diskId);
  e->trackNo = 1;
  e->trackName = name;
  // Without a length the entry reaches to its later mark: end 900 and mix 750 give 900 frames.
  e->setLengthFrames(m.length != 0 ? m.length : std::max(m.end, m.mix));
  e->startFrame = m.start;
  e->endFrame = m.end;
  e->mixFrame = m.mix;
  // Ten points at level 25 from edge to edge, in whole numbers: a width of 100 gives 0, 11, 22 and
  // so on to 88, then 100.
  for (int i = 0; i < 10; ++i) addDot(e.get(), e.get(), e->width() * i / 9, 25);
  return mix().Add(0, std::move(e));
}

void KnownAnalysesSetFixture::SetUp() {
  SetFixture::SetUp();
  waveforms = std::make_unique<WaveformLibrary>(known.folder(), known.resolver());
  SetMixContext context = mixContext();
  context.waveforms = waveforms.get();
  // Replaces the set that the base SetUp made without waveforms.
  set = std::make_unique<tSetMix>(std::move(context));
}

// The library is a member of this derived fixture, so it would be destroyed before the base's set
// if the set were not reset here.
void KnownAnalysesSetFixture::TearDown() {
  // The entries go before the library that draws them.
  set.reset();
  SetFixture::TearDown();
}

}  // namespace korbix::test
