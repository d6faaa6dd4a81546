#include "shell/cue_controls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSlider>

#include "engine/audio_engine.h"
#include "shell/main_form.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

// Between a deck's "TrackNoLen" and its "PL".
constexpr int kToggleX = 72;
constexpr int kToggleWidth = 34;
// Beside the "SetName" caption, on the right: the strip under the volumes belongs to "REC".
constexpr int kStripY = 143;
constexpr int kStripHeight = 13;
constexpr int kCaptionWidth = 24;
constexpr int kGap = 4;
constexpr int kColumnRight = 600;

SpeedButton* cueToggle(QWidget* panel, int deck, const char* name) {
  auto* b = new SpeedButton(panel);
  b->setGeometry(kToggleX, 4, kToggleWidth, 20);
  b->setText(QCoreApplication::translate("korbix::CueControls", "CUE"));
  b->setCheckable(true);
  b->setToolTip(
      QCoreApplication::translate("korbix::CueControls", "CD%1 in the headphones, whatever its volume")
          .arg(deck + 1));
  b->setObjectName(QString::fromLatin1(name));
  setTag(b, deck);
  b->show();
  return b;
}

QSlider* stripSlider(QWidget* parent, int x, int width, int value, const QString& tip, const char* name) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setGeometry(x, kStripY, width, kStripHeight);
  s->setRange(0, CueControls::kSteps);
  s->setValue(value);
  s->setPageStep(CueControls::kSteps / 10);
  s->setFocusPolicy(Qt::TabFocus);
  s->setToolTip(tip);
  s->setObjectName(QString::fromLatin1(name));
  s->show();
  return s;
}

}  // namespace

CueControls::CueControls(TmainForm& form, AudioEngine& engine) : engine_(engine) {
  toggles = {cueToggle(form.pButtonsCD1, 0, "sbCue1"), cueToggle(form.Panel2, 1, "sbCue2")};
  for (SpeedButton* toggle : toggles) {
    QObject::connect(toggle, &SpeedButton::toggled, toggle,
                     [this, toggle](bool on) { engine_.setCueSend(tagOf(toggle), on); });
  }
  // After the caption as wide as this font makes it, up to the right edge of the set's column.
  const int left = form.Label14->geometry().right() + 6;
  caption = new QLabel(QCoreApplication::translate("korbix::CueControls", "Cue"), &form);
  caption->setGeometry(left, kStripY, kCaptionWidth, kStripHeight);
  caption->setObjectName(QStringLiteral("lCue"));
  caption->show();
  const int sliderWidth = (kColumnRight - left - kCaptionWidth - 2 * kGap) / 2;
  const int blendX = left + kCaptionWidth + kGap;
  blend = stripSlider(&form, blendX, sliderWidth, 0,
                      QCoreApplication::translate("korbix::CueControls",
                                                  "Headphones: the cued decks (left) or the master (right)"),
                      "tbCueBlend");
  level = stripSlider(&form, blendX + sliderWidth + kGap, sliderWidth, kSteps,
                      QCoreApplication::translate("korbix::CueControls", "Headphones: level"), "tbCueLevel");
  for (QSlider* s : {blend, level}) QObject::connect(s, &QSlider::valueChanged, s, [this] { sendMix(); });
  sendMix();

  // In the Tab order each toggle comes right after its deck's track list, the two sliders after the
  // volume sliders.
  QWidget::setTabOrder(form.lbCD1, toggles[0]);
  QWidget::setTabOrder(form.ListBox2, toggles[1]);
  QWidget::setTabOrder(form.TrackBar2, blend);
  QWidget::setTabOrder(blend, level);
}

void CueControls::sendMix() {
  engine_.setCueMix(static_cast<float>(blend->value()) / kSteps, static_cast<float>(level->value()) / kSteps);
}

}  // namespace korbix
