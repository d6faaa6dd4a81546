#include "decks/tempo_fader.h"

#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "decks/deck.h"
#include "device/cd_drive.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

// Often enough that a glide of a set's transition shows as a move of the fader.
constexpr int kWatchMs = 100;
// Otherwise the engine's tempo moves only when this fader sends one, or when a set's start takes
// the deck over: looked at now and then, so that an idle window is not woken ten times a second.
constexpr int kRestingWatchMs = 500;

int stepsOf(double percent) {
  return static_cast<int>(std::lround(percent / TempoFader::kStepPercent));
}

}  // namespace

TempoFader::TempoFader(const TempoControls& controls, CDDrive& drives, const tDeck& deck)
    : controls_(controls), drives_(drives), deck_(deck) {
  controls_.fader->setSingleStep(1);
  controls_.fader->setPageStep(kPageSteps);
  controls_.keyLock->setCheckable(true);
  applyRange();
  connect(controls_.fader, &QSlider::valueChanged, this, [this] {
    if (!showing_) send();
  });
  connect(controls_.range, &SpeedButton::clicked, this, [this] { nextRange(); });
  connect(controls_.reset, &SpeedButton::clicked, this, [this] { reset(); });
  connect(controls_.keyLock, &SpeedButton::clicked, this, [this] {
    drives_.cdSetKeyLock(deck_.deviceId, controls_.keyLock->isChecked());
  });
  showPercent(0.0);
  connect(&watch_, &QTimer::timeout, this, &TempoFader::refresh);
  watch_.start(kRestingWatchMs);
}

double TempoFader::faderPercent() const {
  return controls_.fader->value() * kStepPercent;
}

void TempoFader::stepPages(int pages) {
  controls_.fader->setValue(controls_.fader->value() + pages * kPageSteps);
}

void TempoFader::reset() {
  controls_.fader->setValue(0);
  send();  // also when it stood at 0 already, over a plan's tempo
}

void TempoFader::nextRange() {
  range_ = (range_ + 1) % kRangesPercent.size();
  applyRange();
}

void TempoFader::applyRange() {
  const int steps = stepsOf(kRangesPercent[range_]);
  controls_.fader->setRange(-steps, steps);  // clamps the fader, which then sends
  controls_.range->setText(QString::number(kRangesPercent[range_]));
}

void TempoFader::toggleKeyLock() {
  controls_.keyLock->click();
}

bool TempoFader::keyLock() const {
  return controls_.keyLock->isChecked();
}

void TempoFader::bend(int direction) {
  if (direction == bend_) return;
  bend_ = direction;
  send();
}

double TempoFader::level() const {
  const QSlider* f = controls_.fader;
  return static_cast<double>(f->value() - f->minimum()) / (f->maximum() - f->minimum());
}

void TempoFader::setLevel(double level) {
  const QSlider* f = controls_.fader;
  controls_.fader->setValue(f->minimum() + static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) *
                                                                        (f->maximum() - f->minimum()))));
}

void TempoFader::send() {
  const double percent = faderPercent() + bend_ * kBendPercent;
  drives_.cdSetTempo(deck_.deviceId, 1.0 + percent / 100.0);
  showPercent(percent);
}

void TempoFader::showPercent(double percent) {
  // The sign always, so that +0.50% and -0.50% are told apart at a glance.
  const QString text = QString(percent < 0 ? u'-' : u'+') + QString::number(std::abs(percent), 'f', 2) + u'%';
  if (controls_.percent->text() != text) controls_.percent->setText(text);
}

void TempoFader::refresh() {
  const double engine = (drives_.cdTempo(deck_.deviceId) - 1.0) * 100.0;
  showPercent(engine);
  if (controls_.keyLock->isChecked() != drives_.cdKeyLock(deck_.deviceId))
    controls_.keyLock->setChecked(drives_.cdKeyLock(deck_.deviceId));
  // A plan moves the tempo: the fader goes along, unless the DJ holds it.
  const bool followsPlan = drives_.cdTempoFollowsPlan(deck_.deviceId);
  const int watchMs = followsPlan ? kWatchMs : kRestingWatchMs;
  if (watch_.interval() != watchMs) watch_.setInterval(watchMs);
  if (followsPlan && !controls_.fader->isSliderDown()) {
    showing_ = true;
    controls_.fader->setValue(stepsOf(engine));
    showing_ = false;
  }
}

}  // namespace korbix
