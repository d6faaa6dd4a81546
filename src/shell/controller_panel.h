#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "controller/controllers.h"

class QMenu;
class QToolButton;

namespace korbix {

class BindingStore;
class Ticker;
class TmainForm;

/// The window's side of the controllers: the "MIDI" toggle in the pages' tab row, after the tabs
/// (pressed: learn mode; its menu: the crossfader to learn, and for each controller plugged in its
/// bindings exported, imported or cleared and its crossfader's curve), learn mode's clicks on the
/// window's controls, the controllers' news in the status bar, and the LEDs kept up with the window.
/// User-interface thread only.
class ControllerPanel : public QObject {
  Q_OBJECT
 public:
  /// How often the LEDs are compared with the window, for what changes by itself (a drive at the
  /// end of its disc, the set player); a click on a control the LEDs show sends them at once.
  static constexpr int kLampIntervalMs = 50;

  /// Everything outlives the panel; `lampTicker` is its own.
  ControllerPanel(TmainForm& form, ControllerOutput& output, BindingStore& store, Ticker& lampTicker);
  ~ControllerPanel() override;

  Controllers& controllers() { return controllers_; }
  QToolButton* button() const { return button_; }
  QMenu* menu() const { return menu_; }

  void setLearning(bool on);
  /// The menu's entries for `controller`.
  void exportBindings(const QString& controller);
  void importBindings(const QString& controller);
  void clearBindings(const QString& controller);

 protected:
  /// In learn mode: a press on a control a controller can work picks it, instead of working it.
  /// Always: the tab bar's new size places the button.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeButton();
  void fillMenu();
  void showStatus(const QString& text);
  void followLampControls();

  TmainForm& form_;
  Controllers controllers_;
  Ticker& lampTicker_;
  QToolButton* button_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace korbix
