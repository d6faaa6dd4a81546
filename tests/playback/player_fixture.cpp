#include "player_fixture.h"

#include <QCoreApplication>

#include "playback/set_player.h"
#include "runtime/ticker.h"
#include "set/set_editor.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "shell/main_form.h"
#include "shell/wiring.h"

namespace korbix::test {

namespace {
// Longer than any scenario here plays.
constexpr int64_t kHangLimitMs = 40 * 60 * 1000;
}  // namespace

PlayerFixture::PlayerFixture() {
  cd1 = addDrive(std::make_unique<ClockedCdDrive>(clock, "cd1"));
  cd2 = addDrive(std::make_unique<ClockedCdDrive>(clock, "cd2"));
  library.names[discA.diskId()] = QStringLiteral("Disc A");
  library.names[discB.diskId()] = QStringLiteral("Disc B");
  library.names[discC.diskId()] = QStringLiteral("Disc C");
}

void PlayerFixture::start() {
  ASSERT_TRUE(startForm());
  // Shown, so that the timeline's scroll range follows its content as it does on screen.
  form->show();
  QCoreApplication::processEvents();
  // A set of its own in the window's place, whose disk names come from the test's library.
  SetMixContext context = setMixContext(*form);
  context.diskNames = &library;
  form->mix = std::make_unique<tSetMix>(std::move(context));
  dialogs.clear();  // the start-up's message about a missing backup.cds
  // A loop that never ends would hang the test binary: stop it, and fail.
  clock.after(kHangLimitMs, [this] {
    ADD_FAILURE() << "still running after " << kHangLimitMs << " ms of simulated time";
    if (form) form->loops.requestStop();
  });
}

tSetMix& PlayerFixture::mix() {
  return *form->mix;
}

tSongShape* PlayerFixture::addEntry(const FakeDisc& disc, int32_t track, int32_t startFrame, int32_t endFrame,
                                    int32_t mixFrame, const std::vector<Dot>& dots) {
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

std::vector<Dot> PlayerFixture::flat(const FakeDisc& disc, int32_t track, int32_t level) const {
  const int32_t width = disc.trackFrames(track) / kSecond;
  std::vector<Dot> dots;
  for (int i = 0; i < 10; ++i) dots.push_back({width * i / 9, level});
  return dots;
}

void PlayerFixture::doubleClickLine(int line) {
  form->lbSet->setCurrentRow(line);
  form->setEditor->lbSetDblClick();
}

QString PlayerFixture::panel(int i) const {
  return form->StatusBar->panelText(i);
}

std::vector<std::string> PlayerFixture::commandsFrom(int deck, size_t from) {
  const auto all = drive(deck).commands();
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

void PlayerFixture::recordPanel1() {
  if (recorder_ != 0) return;
  // Looked at after every millisecond of simulated time: no text that stays that long is missed.
  recorder_ = clock.addStepListener([this](int64_t now) {
    if (!form) return;
    const QString text = panel(1);
    if (panel1Texts.empty() || panel1Texts.back().text != text) panel1Texts.push_back({now, text});
  });
}

std::vector<QString> PlayerFixture::panel1Sequence() const {
  std::vector<QString> texts;
  for (const TimedText& t : panel1Texts) texts.push_back(t.text);
  return texts;
}

int PlayerFixture::findText(const QString& text, size_t from) const {
  for (size_t i = from; i < panel1Texts.size(); ++i) {
    if (panel1Texts[i].text == text) return static_cast<int>(i);
  }
  return -1;
}

int PlayerFixture::findTextStarting(const QString& prefix, size_t from) const {
  for (size_t i = from; i < panel1Texts.size(); ++i) {
    if (panel1Texts[i].text.startsWith(prefix)) return static_cast<int>(i);
  }
  return -1;
}

const PassRecord* PlayerFixture::passAfterCommand(int deck, size_t count) const {
  for (const PassRecord& r : passes) {
    if (r.commands[deck] > count) return &r;
  }
  return nullptr;
}

bool PlayerFixture::inOrder(const std::vector<QString>& texts, const std::vector<QString>& expected) {
  size_t i = 0;
  for (const QString& t : texts) {
    if (i < expected.size() && t == expected[i]) ++i;
  }
  return i == expected.size();
}

void PlayerFixture::expectIdleAfterTheEnd() {
  EXPECT_TRUE(form->lSetPos->text().isEmpty());
  EXPECT_EQ(mix().playStartSecs, 0);
  EXPECT_EQ(form->Timer1.interval(), 1000);
  EXPECT_TRUE(form->Timer1.enabled());
  EXPECT_EQ(form->Timer1.tag(), -2);
  EXPECT_FALSE(form->loops.loopRunning());
  EXPECT_FALSE(form->player->playing());
}

void PlayerFixture::recordPasses() {
  pump.setOnPass([this] {
    if (!form) return;
    PassRecord r;
    r.ms = clock.nowMs();
    r.writes = mixer.writes().size();
    r.row = form->lbSet->currentRow();
    r.marker = form->lSetPos->text();
    r.markerLeft = form->sbSet->viewLeft(form->lSetPos);
    r.scrollPos = form->sbSet->scrollPos();
    r.timerOn = form->Timer1.enabled();
    r.interval = form->Timer1.interval();
    r.tag = form->Timer1.tag();
    r.panel0 = panel(0);
    r.panel1 = panel(1);
    for (int d = 0; d < 2; ++d) {
      r.lastPosition[d] = form->decks[d].lastPosition;
      r.driveFrame[d] = drive(d).discFrame();
      r.commands[d] = drive(d).commandCount() + 1;  // "open" first
    }
    // Only the passes at which something counted here changed: a set of minutes has hundreds of
    // thousands of passes. A write or command shows at the first pass after it, so every stored
    // record still follows the code that made its writes and commands.
    const PassRecord* last = passes.empty() ? nullptr : &passes.back();
    if (!last || last->writes != r.writes || last->commands[0] != r.commands[0] ||
        last->commands[1] != r.commands[1] || last->row != r.row || last->marker != r.marker ||
        last->timerOn != r.timerOn || last->interval != r.interval || last->panel1 != r.panel1) {
      passes.push_back(r);
    }
    if (onPass) onPass(r);
  });
}

}  // namespace korbix::test
