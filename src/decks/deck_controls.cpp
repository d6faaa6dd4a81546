#include "decks/deck_controls.h"

#include <QLineEdit>

#include "cdtime/cd_time.h"
#include "decks/deck.h"
#include "decks/deck_refresh.h"
#include "device/cd_drive.h"
#include "device/time_values.h"
#include "runtime/dialogs.h"
#include "runtime/loop_state.h"
#include "runtime/pump.h"
#include "runtime/ticker.h"
#include "runtime/translated_text.h"

namespace korbix {

namespace {

const TranslatedText kNotReady{"korbix::DeckControls",
                               QT_TRANSLATE_NOOP("korbix::DeckControls", "NOT READY")};
// The error box of a failed conversion carries the program's title, as the platform's own boxes do.
const QString kErrorCaption = QStringLiteral("Korbix");

// The thumb may go four pixels left of the bar's start (0 frames) and as far right as the bar's
// width minus four (the track's end): the glyph's point then sits on the bar's ends.
constexpr int kThumbReach = 4;
// Panel 1 keeps the newest probe readings; older ones fall off its right end.
constexpr int kProbeTextLimit = 80;

int deckOf(const QObject* sender) {
  return tagOf(sender) & 1;
}

}  // namespace

DeckControls::DeckControls(const DeckControlsContext& context) : context_(context) {
  // Each connection lives as long as the control that sends it.
  for (const DeckHands& h : context_.hands) {
    SpeedButton* play = h.play;
    QObject::connect(play, &SpeedButton::clicked, play, [this, play] { sb1Click(play); });
    ListBox* tracks = h.tracks;
    QObject::connect(tracks, &ListBox::doubleClicked, tracks, [this, tracks] { sb1Click(tracks); });
    QObject::connect(tracks, &ListBox::enterPressed, tracks, [this, tracks] { sb1Click(tracks); });
    SpeedButton* pause = h.pause;
    QObject::connect(pause, &SpeedButton::clicked, pause, [this, pause] { sb2Click(pause); });
    SpeedButton* stop = h.stop;
    QObject::connect(stop, &SpeedButton::clicked, stop, [this, stop] { sb3Click(stop); });
    SpeedButton* eject = h.eject;
    QObject::connect(eject, &SpeedButton::mouseDown, eject,
                     [this, eject](const MouseArgs& a) { sb4MouseDown(eject, a); });
    Label* t = h.thumb;
    QObject::connect(t, &Label::mouseDown, t, [this, t](const MouseArgs& a) { Label7MouseDown(t, a); });
    QObject::connect(t, &Label::mouseMove, t, [this, t](const MouseArgs& a) { Label7MouseMove(t, a); });
    QObject::connect(t, &Label::mouseUp, t, [this, t](const MouseArgs& a) { Label7MouseUp(t, a); });
    Label* title = h.diskTitle;
    QObject::connect(title, &Label::clicked, title, [this, title] { Label12Click(title); });
  }
  PressButton* pips = context_.pips;
  QObject::connect(pips, &PressButton::mouseDown, pips,
                   [this, pips](const MouseArgs& a) { pipsMouseDown(pips, a); });
}

// ---- transport buttons

void DeckControls::sb1Click(QObject* sender) {
  const tDeck& d = context_.decks[deckOf(sender)];
  const int line = selectedLine(d.lbTracks);
  if (line < 0) return;
  // From the start of track line + 1 on to the end of the disc.
  context_.drives.cdPlay(d.deviceId, static_cast<uint32_t>(line + 1), 0);
}

void DeckControls::sb2Click(QObject* sender) {
  context_.drives.cdPauseResume(context_.decks[deckOf(sender)].deviceId);
}

void DeckControls::sb3Click(QObject* sender) {
  context_.drives.cdStop(context_.decks[deckOf(sender)].deviceId);
}

void DeckControls::sb4MouseDown(QObject* sender, const MouseArgs& args) {
  // Closing waits for the tray, so it takes a deliberate gesture; every other press opens.
  const bool close = args.shift.is(ShiftState::Shift | ShiftState::Left);
  context_.drives.cdSetDoor(context_.decks[deckOf(sender)].deviceId, close);
}

// ---- the thumb

void DeckControls::Label7MouseDown(QObject* sender, const MouseArgs& args) {
  tDeck& d = context_.decks[deckOf(sender)];
  if (args.button == MouseButton::Left) {
    d.dragX = args.x;
    d.dragging = true;
  } else {
    context_.drives.cdStop(d.deviceId);
  }
}

void DeckControls::Label7MouseMove(QObject* sender, const MouseArgs& args) {
  tDeck& d = context_.decks[deckOf(sender)];
  if (!d.dragging) return;
  const int barLeft = d.positionBar->x();
  const int barWidth = d.positionBar->width();
  // The grabbed point of the thumb stays under the pointer.
  const int newLeft = d.thumb->x() - d.dragX + args.x;
  // Past a limit the thumb is not pushed to it: it stays where the last move inside left it.
  if (newLeft >= barLeft - kThumbReach && newLeft <= barLeft + barWidth - kThumbReach)
    d.thumb->move(newLeft, d.thumb->y());
  if (barWidth <= 0) return;
  const int32_t f =
      static_cast<int32_t>(int64_t{d.thumb->x() - barLeft + kThumbReach} * d.trackLenFrames / barWidth);
  d.ePosition->setText(msfToText(framesToMSF(f)));
}

void DeckControls::Label7MouseUp(QObject* sender, const MouseArgs&) {
  tDeck& d = context_.decks[deckOf(sender)];
  if (!d.dragging) return;
  d.dragging = false;
  d.dragX = 0;
  uint32_t msf = 0;
  try {
    msf = textToMSF(d.ePosition->text());
  } catch (const ConversionError& error) {
    // The play is abandoned; the user learns why.
    context_.dialogs.ask(
        {QString::fromUtf8(error.what()), kErrorCaption, DialogIcon::Error, DialogButtons::Ok});
    return;
  }
  // The current track from the time shown to its end. Without a disc curTrack is -1 and the request
  // fails at the drive, which changes nothing.
  const uint32_t track = static_cast<uint32_t>(d.curTrack);
  context_.drives.cdPlay(d.deviceId, (msf << 8) | track, (d.trackLenMSF << 8) | track);
}

// ---- the disk title

void DeckControls::Label12Click(QObject* sender) {
  Ticker& timer = context_.timer1;
  timer.setEnabled(!timer.enabled());
  // The title takes its whole Tag; only the two decks' titles carry one.
  const int deck = tagOf(sender);
  if (deck < 0 || deck > 1) return;
  const tDeck& d = context_.decks[deck];
  CDDrive& drives = context_.drives;
  const QString text = drives.cdMode(d.deviceId) == kModeNotReady
                           ? kNotReady
                           : QString::fromStdString(drives.cdDiskId(d.deviceId));
  if (auto* label = qobject_cast<QLabel*>(sender)) label->setText(text);
}

// ---- the timing probe

void DeckControls::pipsMouseDown(QObject*, const MouseArgs& args) {
  LoopState& loops = context_.loops;
  if (loops.probing()) {
    // A second press ends the running probe; its loop notices on its next pass.
    loops.setProbing(false);
    return;
  }
  const int k = args.shift.is(ShiftState::Right) ? 1 : 0;
  const uint32_t id = context_.decks[k].deviceId;
  // A stop request left over from the set player (its stop button, a key in a marker box) would end
  // the probe before its first reading. It is lowered here, but only when no other long loop runs:
  // such a loop has not yet seen the request and must still end on it.
  if (!loops.loopRunning()) loops.clearStopRequest();

  const CountedScope loop = loops.enterLoop();
  Ticker& timer = context_.timer1;
  StatusPanels& status = context_.status;
  timer.setEnabled(false);
  loops.setProbing(true);
  int32_t prev = 0;
  status.setPanelText(0, QStringLiteral("CD%1").arg(k));
  while (loops.probing() && !loops.stopRequested()) {
    // The frames field of the position: how far the drive moved since the last poll, modulo a second.
    const int32_t f = msfFrames(tmsfMsf(context_.drives.cdPosition(id)));
    if (f < prev) prev -= kFramesPerSecond;
    const QString older = status.panelText(1).left(kProbeTextLimit);
    status.setPanelText(1, (QString::number(f - prev) + older).left(kProbeTextLimit));
    prev = f;
    context_.pump.letEventsRunPromptly();  // its figures are the drive's moves per poll
  }
  timer.setEnabled(true);
  status.setPanelText(0, QString());
  status.setPanelText(1, QString());
  loops.setProbing(false);
}

}  // namespace korbix
