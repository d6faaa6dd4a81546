/*
 * Turns a Qt mouse event into the flag set and the single button that argsOf puts into MouseArgs.
 */
#include "widgets/shift_state.h"

namespace korbix {

ShiftState ShiftState::of(const QMouseEvent& event, bool isDoubleClick) {
  ShiftState s;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::ShiftModifier) s.flags |= Shift;
  if (mods & Qt::AltModifier) s.flags |= Alt;
  if (mods & Qt::ControlModifier) s.flags |= Ctrl;
  Qt::MouseButtons buttons = event.buttons();
  // A release skips this, so letting go of the only held button leaves no button flag.
  if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick)
    buttons |= event.button();
  if (buttons & Qt::LeftButton) s.flags |= Left;
  if (buttons & Qt::RightButton) s.flags |= Right;
  if (buttons & Qt::MiddleButton) s.flags |= Middle;
  // Shift with a left double-click gives 1 + 8 + 64 = 73, so is(Shift | Left) is false.
  if (isDoubleClick || event.type() == QEvent::MouseButtonDblClick) s.flags |= Double;
  return s;
}

MouseButton mouseButtonOf(const QMouseEvent& event) {
  switch (event.button()) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    case Qt::MiddleButton: return MouseButton::Middle;
    // Move events, which carry NoButton, and extra buttons end here.
    default: return MouseButton::None;
  }
}

}  // namespace korbix
