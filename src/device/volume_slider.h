#pragma once

#include <QString>

#include "device/volume_channels.h"
#include "widgets/controls.h"

class QAccessibleInterface;
class QObject;

namespace korbix {

/// The slider of a volume channel: a TrackBar standing upside down to its channel, at 255 minus the
/// channel's level (sliderPositionOfLevel), so that its top is full volume.
class VolumeSlider : public TrackBar {
  Q_OBJECT
 public:
  using TrackBar::TrackBar;

  /// The level the slider stands at.
  int level() const { return levelAtSliderPosition(value()); }
};

/// What a screen reader is given for a volume slider: its value as the listener hears it, in
/// decibels with the top at 0 dB (volume_decibels.h), not the slider's upside-down 0-255; setting a
/// value moves the slider, and so the volume, to the level nearest to it. For QAccessible's
/// factory hook: null for anything but a VolumeSlider. User-interface thread only.
QAccessibleInterface* volumeSliderAccessible(const QString& className, QObject* object);

}  // namespace korbix
