#pragma once

#include <QObject>
#include <array>
#include <optional>

#include "controller/command_sink.h"

class QAbstractButton;
class QWidget;

namespace korbix {

class TmainForm;

/// The one place that says what each command does in the window: what its control does when it is
/// clicked, pressed or moved. The keys and the controllers both give their commands here, so
/// neither can do what the window could not: a disabled button stays deaf, a control that is not
/// there (a "CUE" toggle without headphones) does nothing, and while a box is open over the window,
/// which then takes no clicks, nothing happens at all. User-interface thread only.
class WindowCommands : public QObject, public CommandSink {
  Q_OBJECT
 public:
  explicit WindowCommands(TmainForm& form);

  /// "REC", which the window's owner makes after the window; none until then.
  void setRecordButton(QAbstractButton* button) { record_ = button; }

  void press(const CommandTarget& target, bool down) override;
  double level(const CommandTarget& target) const override;
  void setLevel(const CommandTarget& target, double level) override;
  bool lit(const CommandTarget& target) const override;

  /// The control of the window that gives `target`: a button, a slider, the set list, the tab bar;
  /// null for one that is not there (the pre-listen without headphones) and for the crossfader,
  /// which has none.
  QWidget* controlOf(const CommandTarget& target) const;
  /// The command a click on `control` gives (with Shift held, for "EJ": its Shift+click), as learn
  /// mode binds it: a slider's is its level; a marker box's the pre-listen. Nothing
  /// for the tabs, which still turn the pages in learn mode, so the controls of every page can be
  /// reached.
  std::optional<CommandTarget> commandOfControl(const QWidget* control, bool shift) const;

 private:
  /// Whether the window takes clicks now: no box is open over it.
  bool takesClicks() const;
  void changeVolume(int channel, int by);
  void noteTransport(int deck);

  TmainForm& form_;
  QAbstractButton* record_ = nullptr;
  /// Each deck's "II" has paused it and nothing has played or stopped it since: a paused drive
  /// reports itself stopped, so this is the one place that tells paused from stopped.
  mutable std::array<bool, 2> paused_{false, false};
};

}  // namespace korbix
