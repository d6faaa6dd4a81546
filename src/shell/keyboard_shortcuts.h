#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>
#include <array>

#include "controller/window_command.h"

namespace korbix {

class TmainForm;

/// One key of the window: the command it gives, to which deck, channel or page (0, 1, 2), and the
/// words its control's tool tip shows for it.
struct KeyBinding {
  QKeyCombination keys;
  WindowCommand action;
  int target;
  const char* what;
};

/// The window's keys. A DJ plays a set with them alone: the decks' transport on the function keys
/// (CD1 on F1-F4, CD2 on F5-F8, in the order of their buttons), the set on F9 and F10 (and the
/// selected line's transition on the headphones on Shift+F9, which leaves a running set be), each
/// channel's volume on a column of the keyboard's left hand (the upper key louder), each deck's tempo
/// on the next columns (CD1 on R F V, CD2 on T G B: faster, slower, back to 0 %), its pitch bends on
/// the bottom row (CD1 on Z X, CD2 on N M: slower, faster, while held), its key lock and range on
/// Ctrl, the pages on Ctrl+1 to Ctrl+3. README.md shows the same table.
inline constexpr std::array<KeyBinding, 36> kKeyBindings{{
    {Qt::Key_F1, WindowCommand::Play, 0, "Play the selected track"},
    {Qt::Key_F2, WindowCommand::Pause, 0, "Pause / resume"},
    {Qt::Key_F3, WindowCommand::Stop, 0, "Stop"},
    {Qt::Key_F4, WindowCommand::OpenTray, 0, "Open the tray"},
    {Qt::SHIFT | Qt::Key_F4, WindowCommand::CloseTray, 0, "Close the tray"},
    {Qt::Key_F5, WindowCommand::Play, 1, "Play the selected track"},
    {Qt::Key_F6, WindowCommand::Pause, 1, "Pause / resume"},
    {Qt::Key_F7, WindowCommand::Stop, 1, "Stop"},
    {Qt::Key_F8, WindowCommand::OpenTray, 1, "Open the tray"},
    {Qt::SHIFT | Qt::Key_F8, WindowCommand::CloseTray, 1, "Close the tray"},
    {Qt::Key_F9, WindowCommand::PlaySet, 0, "Play the set from the selected line"},
    {Qt::SHIFT | Qt::Key_F9, WindowCommand::PreListen, 0, "Pre-listen the selected line's transition"},
    {Qt::Key_F10, WindowCommand::StopSet, 0, "Stop the set"},
    {Qt::Key_Q, WindowCommand::VolumeUp, 0, "Louder"},
    {Qt::Key_A, WindowCommand::VolumeDown, 0, "Softer"},
    {Qt::Key_W, WindowCommand::VolumeUp, 1, "Louder"},
    {Qt::Key_S, WindowCommand::VolumeDown, 1, "Softer"},
    {Qt::Key_E, WindowCommand::VolumeUp, 2, "Louder"},
    {Qt::Key_D, WindowCommand::VolumeDown, 2, "Softer"},
    {Qt::CTRL | Qt::Key_1, WindowCommand::ShowPage, 0, "Show this page"},
    {Qt::CTRL | Qt::Key_2, WindowCommand::ShowPage, 1, "Show this page"},
    {Qt::CTRL | Qt::Key_3, WindowCommand::ShowPage, 2, "Show this page"},
    {Qt::Key_R, WindowCommand::TempoUp, 0, "Faster"},
    {Qt::Key_F, WindowCommand::TempoDown, 0, "Slower"},
    {Qt::Key_V, WindowCommand::TempoReset, 0, "Back to the disc's own tempo"},
    {Qt::Key_T, WindowCommand::TempoUp, 1, "Faster"},
    {Qt::Key_G, WindowCommand::TempoDown, 1, "Slower"},
    {Qt::Key_B, WindowCommand::TempoReset, 1, "Back to the disc's own tempo"},
    {Qt::Key_Z, WindowCommand::BendDown, 0, "Slower while held"},
    {Qt::Key_X, WindowCommand::BendUp, 0, "Faster while held"},
    {Qt::Key_N, WindowCommand::BendDown, 1, "Slower while held"},
    {Qt::Key_M, WindowCommand::BendUp, 1, "Faster while held"},
    {Qt::CTRL | Qt::Key_K, WindowCommand::KeyLock, 0, "Key lock on / off"},
    {Qt::CTRL | Qt::Key_L, WindowCommand::KeyLock, 1, "Key lock on / off"},
    {Qt::CTRL | Qt::Key_R, WindowCommand::TempoRange, 0, "The next range"},
    {Qt::CTRL | Qt::Key_T, WindowCommand::TempoRange, 1, "The next range"},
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
  ~KeyboardShortcuts() override;

  /// Does what `binding` says, as the control it acts for would (WindowCommands); `down` false: the
  /// key of a command held down (a pitch bend) went up.
  void run(const KeyBinding& binding, bool down = true);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void writeToolTips();
  /// A key of a command held down, pressed or released in the window; false for any other event.
  bool heldKey(QObject* watched, QEvent* event);
  void releaseHeldKeys();

  TmainForm& form_;
};

}  // namespace korbix
