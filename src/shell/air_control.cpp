/*
 * Starts and ends a broadcast, feeds it track titles and shows its state beside the toggle.
 * goOnAir works out the target, starts the broadcaster and turns on the ticker, whose refresh
 * polls the log, hands new titles on and updates the display. goOffAir stops the ticker, hands on
 * the last titles and then stops the broadcaster. The log has to be polled before handTitlesOn,
 * and titlesHanded_ marks how far into it the broadcaster has been served.
 */
#include "shell/air_control.h"

#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>
#include <cstdio>

#include "recording/played_log.h"
#include "runtime/ticker.h"
#include "shell/broadcast_settings.h"

namespace korbix {

namespace {
// Often enough that a title reaches the stream before the entry's first frames are encoded.
constexpr int kRefreshMs = 100;
const QString kOnAirStyle =
    QStringLiteral("QToolButton:checked { color: white; background: #c00000; font-weight: bold; }");
}  // namespace

AirControl::AirControl(QWidget& window, AudioEngine& engine, PlayedLog& log, Ticker& ticker, QString url)
    : QObject(&window), log_(log), ticker_(ticker), url_(std::move(url)), broadcaster_(engine) {
  button_ = new QToolButton(&window);
  button_->setObjectName(QStringLiteral("sbAir"));
  button_->setText(tr("AIR"));
  button_->setCheckable(true);
  button_->setToolTip(tr("Broadcast what the master plays to a streaming server"));
  button_->setStyleSheet(kOnAirStyle);
  display_ = new QLabel(&window);
  display_->setObjectName(QStringLiteral("lAir"));
  place(window);
  // Qt does not emit clicked for setChecked, so the code can correct the toggle's state without
  // setting off toggle again.
  connect(button_, &QToolButton::clicked, this, [this] { toggle(); });
  ticker_.setInterval(kRefreshMs);
  ticker_.setOnTick([this] { refresh(); });
  ticker_.setEnabled(false);
}

void AirControl::place(QWidget& window) {
  // Looked up once, from the constructor, so the headphone controls must be on the window before
  // this object is built.
  if (window.findChild<QWidget*>(QStringLiteral("lCue")) == nullptr) {
    // Right of the set's name caption, over its box: the one free stretch of that row.
    button_->setGeometry(456, 141, 30, 15);
    display_->setGeometry(490, 142, 110, 13);
    return;
  }
  // The headphones' strip holds that row: the toggle goes to the end of REC's, whose display gives
  // up the room it needs only for its longest texts (the tool tips keep the whole of them).
  if (auto* recDisplay = window.findChild<QLabel*>(QStringLiteral("lRec"))) recDisplay->setGeometry(446, 127, 86, 14);
  button_->setGeometry(534, 126, 28, 16);
  display_->setGeometry(564, 127, 36, 14);
}

AirControl::~AirControl() {
  ticker_.setEnabled(false);
  // The ticker is not owned here and may tick on; its callback captures this object, so it has to
  // be removed.
  ticker_.setOnTick({});
  goOffAir();
}

bool AirControl::goOnAir() {
  const BroadcastSetup setup = broadcastSetup(url_);
  std::string whyNot;
  if (!setup.target) {
    showProblem(setup.problem);
    return false;
  }
  if (!broadcaster_.start(*setup.target, &whyNot)) {
    showProblem(QString::fromStdString(whyNot));
    return false;
  }
  log_.poll();
  // The entry that plays already is the stream's first title.
  const size_t entries = log_.entries().size();
  // With 5 entries in the log this is 4, so handTitlesOn sends the fifth and skips those played
  // before the broadcast. With an empty log it is 0.
  titlesHanded_ = entries > 0 ? entries - 1 : 0;
  handTitlesOn();
  button_->setChecked(true);
  display_->setStyleSheet(QString());
  display_->setToolTip(QString::fromStdString(broadcaster_.describeTarget()));
  std::fprintf(stderr, "korbix: broadcasting to %s\n", broadcaster_.describeTarget().c_str());
  ticker_.setEnabled(true);
  refresh();
  return true;
}

void AirControl::goOffAir() {
  // Makes a second call harmless, such as the destructor's after the user has already ended the
  // broadcast.
  if (!broadcaster_.running()) return;
  ticker_.setEnabled(false);
  log_.poll();
  handTitlesOn();
  broadcaster_.stop();
  std::fprintf(stderr, "korbix: the broadcast to %s ended\n", broadcaster_.describeTarget().c_str());
  button_->setChecked(false);
  display_->clear();
}

void AirControl::toggle() {
  // Asks the broadcaster and not the button, whose checked state the click has already flipped.
  if (broadcaster_.running()) {
    goOffAir();
    return;
  }
  goOnAir();
}

void AirControl::refresh() {
  log_.poll();
  handTitlesOn();
  const BroadcastStatus status = broadcaster_.status();
  const QString text = QString::fromStdString(status.text());
  display_->setText(display_->fontMetrics().elidedText(text, Qt::ElideRight, display_->width()));
  const bool trouble = status.state == BroadcastStatus::State::reconnecting ||
                       status.state == BroadcastStatus::State::refused;
  display_->setStyleSheet(trouble ? QStringLiteral("QLabel { color: #c00000; }") : QString());
  QString tip = text + QStringLiteral("\n") + QString::fromStdString(broadcaster_.describeTarget());
  if (!status.error.empty()) tip += QStringLiteral("\n") + QString::fromStdString(status.error);
  display_->setToolTip(tip);
}

void AirControl::handTitlesOn() {
  const std::vector<PlayedEntry>& entries = log_.entries();
  // The index outlives the call, so a title goes out once in a broadcast however often refresh
  // runs.
  for (; titlesHanded_ < entries.size(); ++titlesHanded_) {
    const PlayedEntry& entry = entries[titlesHanded_];
    broadcaster_.titleAt(entry.engineFrame, StreamTitle{entry.diskName, entry.trackName});
  }
}

void AirControl::showProblem(const QString& problem) {
  std::fprintf(stderr, "korbix: cannot broadcast: %s\n", qPrintable(problem));
  // A click checks the toggle by itself; a failed start has to take that back.
  button_->setChecked(false);
  display_->setText(
      display_->fontMetrics().elidedText(tr("cannot broadcast"), Qt::ElideRight, display_->width()));
  display_->setStyleSheet(QStringLiteral("QLabel { color: #c00000; }"));
  display_->setToolTip(problem);
}

}  // namespace korbix
