#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <array>

class QWidget;

namespace korbix {

class TmainForm;

/// What a key of the window does.
enum class KeyAction {
  Play,        // a deck's "PL"
  Pause,       // a deck's "II"
  Stop,        // a deck's "ST"
  OpenTray,    // a deck's "EJ"
  CloseTray,   // a deck's Shift+"EJ"
  PlaySet,     // the set from the selected line, as a double-click on it
  PreListen,   // the selected line's transition on the headphones, as its popup menu's item
  StopSet,     // "||-||"
  VolumeUp,    // a channel's slider one page up
  VolumeDown,  // and one page down
  ShowPage,    // one of the three pages
};

/// One key of the window: what it does, to which deck, channel or page (0, 1, 2), and the words
/// its control's tool tip shows for it.
struct KeyBinding {
  QKeyCombination keys;
  KeyAction action;
  int target;
  const char* what;
};

/// The window's keys. A DJ plays a set with them alone: the decks' transport on the function keys
/// (CD1 on F1-F4, CD2 on F5-F8, in the order of their buttons), the set on F9 and F10 (and the
/// selected line's transition on the headphones on Shift+F9, which leaves a running set be), each
/// channel's volume on a column of the keyboard's left hand (the upper key louder), the pages on
/// Ctrl+1 to Ctrl+3. README.md shows the same table.
inline constexpr std::array<KeyBinding, 22> kKeyBindings{{
    {Qt::Key_F1, KeyAction::Play, 0, "Play the selected track"},
    {Qt::Key_F2, KeyAction::Pause, 0, "Pause / resume"},
    {Qt::Key_F3, KeyAction::Stop, 0, "Stop"},
    {Qt::Key_F4, KeyAction::OpenTray, 0, "Open the tray"},
    {Qt::SHIFT | Qt::Key_F4, KeyAction::CloseTray, 0, "Close the tray"},
    {Qt::Key_F5, KeyAction::Play, 1, "Play the selected track"},
    {Qt::Key_F6, KeyAction::Pause, 1, "Pause / resume"},
    {Qt::Key_F7, KeyAction::Stop, 1, "Stop"},
    {Qt::Key_F8, KeyAction::OpenTray, 1, "Open the tray"},
    {Qt::SHIFT | Qt::Key_F8, KeyAction::CloseTray, 1, "Close the tray"},
    {Qt::Key_F9, KeyAction::PlaySet, 0, "Play the set from the selected line"},
    {Qt::SHIFT | Qt::Key_F9, KeyAction::PreListen, 0, "Pre-listen the selected line's transition"},
    {Qt::Key_F10, KeyAction::StopSet, 0, "Stop the set"},
    {Qt::Key_Q, KeyAction::VolumeUp, 0, "Louder"},
    {Qt::Key_A, KeyAction::VolumeDown, 0, "Softer"},
    {Qt::Key_W, KeyAction::VolumeUp, 1, "Louder"},
    {Qt::Key_S, KeyAction::VolumeDown, 1, "Softer"},
    {Qt::Key_E, KeyAction::VolumeUp, 2, "Louder"},
    {Qt::Key_D, KeyAction::VolumeDown, 2, "Softer"},
    {Qt::CTRL | Qt::Key_1, KeyAction::ShowPage, 0, "Show this page"},
    {Qt::CTRL | Qt::Key_2, KeyAction::ShowPage, 1, "Show this page"},
    {Qt::CTRL | Qt::Key_3, KeyAction::ShowPage, 2, "Show this page"},
}};

/// The keys as the tool tips and README write them ("F4", "Shift+F4", "Ctrl+1").
QString keyText(QKeyCombination keys);

/// Binds the window's keys to what they do, and writes them into the tool tips of the controls they
/// act for. A key works wherever the window has the focus, but one without Ctrl, Alt or Meta does
/// nothing while a text box has it: there it types, as it always did (the marker boxes still stop
/// a running set on every key typed). User-interface thread only.
class KeyboardShortcuts : public QObject {
  Q_OBJECT
 public:
  explicit KeyboardShortcuts(TmainForm& form);

  /// Does what `binding` says, as the control it acts for would.
  void run(const KeyBinding& binding);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// The control whose tool tip names the key, null for the pages (their tabs name it).
  QWidget* controlOf(const KeyBinding& binding) const;
  void writeToolTips();
  void changeVolume(int channel, int by);

  TmainForm& form_;
};

}  // namespace korbix
