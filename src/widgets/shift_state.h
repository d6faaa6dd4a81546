#pragma once

#include <QMouseEvent>

namespace korbix {

/// The modifier keys and mouse buttons of a mouse event as one set, the way the mouse handlers
/// compare it: "exactly Shift and the left button", "exactly the right button".
struct ShiftState {
  enum Flag : unsigned {
    Shift = 1u << 0,
    Alt = 1u << 1,
    Ctrl = 1u << 2,
    Left = 1u << 3,
    Right = 1u << 4,
    Middle = 1u << 5,
    Double = 1u << 6,
  };
  unsigned flags = 0;

  bool operator==(const ShiftState&) const = default;
  bool is(unsigned exactly) const { return flags == exactly; }
  bool has(Flag flag) const { return (flags & flag) != 0; }

  /// The held keys and buttons of `event`, the button of this event included (a release has it no
  /// more in buttons(), but a press does).
  static ShiftState of(const QMouseEvent& event, bool isDoubleClick = false);
};

enum class MouseButton { None, Left, Right, Middle };
MouseButton mouseButtonOf(const QMouseEvent& event);

}  // namespace korbix
