#include "device/volume_slider.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

#include "device/volume_decibels.h"

namespace korbix {

namespace {

// A tenth of a decibel: the figures are rounded to it.
constexpr double kDecibelStep = 0.1;

class VolumeSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit VolumeSliderAccessible(VolumeSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return levelDecibelsText(slider()->level());
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return levelDecibels(slider()->level()); }
  // Through the slider, as a hand on it would: its handler sets the channel, and the slider then
  // shows what the device kept.
  void setCurrentValue(const QVariant& value) override {
    slider()->setValue(sliderPositionOfLevel(levelAtDecibels(value.toDouble())));
  }
  QVariant maximumValue() const override { return 0.0; }
  QVariant minimumValue() const override { return kSilenceDecibels; }
  QVariant minimumStepSize() const override { return kDecibelStep; }

 private:
  VolumeSlider* slider() const { return static_cast<VolumeSlider*>(widget()); }
};

}  // namespace

QAccessibleInterface* volumeSliderAccessible(const QString& /*className*/, QObject* object) {
  auto* slider = qobject_cast<VolumeSlider*>(object);
  return slider != nullptr ? new VolumeSliderAccessible(slider) : nullptr;
}

}  // namespace korbix
