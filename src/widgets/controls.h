#pragma once

// The control kinds of the main window, as thin Qt widgets that report the events the handlers need
// (the press with its button, shift state and place; clicks; double-clicks) as signals.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <functional>

#include "widgets/shift_state.h"
#include "widgets/string_list.h"

class QDrag;

namespace korbix {

/// How wide a text may be for a one-line edit box to show it whole, without scrolling it: the
/// style's contents rectangle less the text margins, the box's own inner margin and the cursor.
int lineEditTextRoom(const QLineEdit& box);
/// The widest text a box of times shows ("mm:ss'ff" with the font's widest digit) in its font.
int widestTimeWidth(const QFont& font);

/// The control's `Tag`, kept as the dynamic property "Tag"; 0 when none was set.
int tagOf(const QObject* control);
void setTag(QObject* control, int tag);

/// Mouse events as the handlers take them: button, shift state, place in the control's pixels.
struct MouseArgs {
  MouseButton button = MouseButton::None;
  ShiftState shift;
  int x = 0;
  int y = 0;
};

/// A static text (or one glyph) that reports clicks and presses, moves and releases, so that it can
/// serve as the deck thumb and the disk title.
class Label : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

  /// In glyph mode the caption's symbol characters (0xD8 thumb, 0xD9 and 0xDA play markers, 0xB1
  /// envelope point) are drawn as our own shapes, filling the label; other text draws as usual.
  void setGlyphMode(bool on) {
    glyphMode_ = on;
    update();
  }
  bool glyphMode() const { return glyphMode_; }
  /// A caption wider than the label is shortened with an ellipsis where `mode` says (at its end
  /// for a name, so that its beginning stays readable), whatever its alignment; ElideNone (the
  /// default) cuts it as a QLabel does.
  void setElideMode(Qt::TextElideMode mode) {
    elideMode_ = mode;
    update();
  }
  /// The caption as the label shows it.
  QString shownText() const;

 signals:
  void clicked();
  void mouseDown(const korbix::MouseArgs& args);
  void mouseMove(const korbix::MouseArgs& args);
  void mouseUp(const korbix::MouseArgs& args);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressedInside_ = false;
  bool glyphMode_ = false;
  Qt::TextElideMode elideMode_ = Qt::ElideNone;
};

/// The symbol characters the program shows as glyphs.
inline constexpr char16_t kGlyphThumb = 0xD8;       // rightward arrowhead: the deck thumbs
inline constexpr char16_t kGlyphMarkerUp = 0xD9;    // upward arrowhead: a CD1 entry plays
inline constexpr char16_t kGlyphMarkerDown = 0xDA;  // downward arrowhead: a CD2 entry plays
inline constexpr char16_t kGlyphDot = 0xB1;         // an envelope point

/// A raised or sunken panel; the banner's click opens the About box.
class Panel : public QFrame {
  Q_OBJECT
 public:
  using QFrame::QFrame;
  void setCaption(const QString& text);
  QString caption() const;
  /// Lets files from the desktop be dropped onto the panel.
  void setAcceptFiles(bool on) { setAcceptDrops(on); }

 signals:
  void clicked();
  void filesDropped(const QStringList& paths);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QString caption_;
};

/// Draws the frame that shows a control has the keyboard focus, over what the control drew: the
/// flat buttons and the sliders have none of their own in every style.
void drawFocusFrame(QWidget& control);

/// The modifiers of a key press as a mouse handler reads them, with the left button held: Space on
/// a focused button is the left click, Shift+Space the Shift+click.
ShiftState keyPressShift(const QKeyEvent& event);

/// A flat button. A click never takes the focus from where it is (a marker box keeps it); Tab
/// reaches it, and Space on it presses it as the left button does. Reports its press with the
/// shift state (the door button acts on the press) as well as the ordinary click.
class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(QWidget* parent = nullptr);

 signals:
  void mouseDown(const korbix::MouseArgs& args);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

/// A push button that reports its press with the button and the shift state; Space on it when it
/// has the focus presses it as the left button does.
class PressButton : public QToolButton {
  Q_OBJECT
 public:
  explicit PressButton(QWidget* parent = nullptr);

 signals:
  void mouseDown(const korbix::MouseArgs& args);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

/// A list of lines, each with an attached value (item data, Qt::UserRole). Reports presses of any
/// button before the popup menu opens, double-clicks, and drops of lines from other lists.
class ListBox : public QListWidget {
  Q_OBJECT
 public:
  using QListWidget::QListWidget;

  /// Lines with attached values (item data Qt::UserRole): the track lists hold packed MSF lengths.
  void addLine(const QString& text, uint32_t value = 0);
  uint32_t lineValue(int row) const;
  QString lineText(int row) const;
  /// Replaces every line by a copy of `lines`, values included.
  void setLines(const StringList& lines);
  StringList lines() const;

  /// Index of the line under a point of the viewport, -1 when the point is on no line.
  int itemAtPoint(int x, int y) const;
  /// Lets a press start a drag of the list by itself.
  void setDragSource(bool on) { dragSource_ = on; }
  bool isDragSource() const { return dragSource_; }

  /// What a drag of lines from this list carries: the line the user pressed to start it, kept for
  /// the whole drag whatever the program does to the selection meanwhile (a deck's refresh moves it
  /// to the playing track). kNoDrag while no drag from this list is under way; kLineGone once the
  /// list's lines were replaced or removed during the drag (another disc): nothing to carry then.
  static constexpr int kNoDrag = -1;
  static constexpr int kLineGone = -2;
  int draggedLine() const { return draggedLine_; }
  /// The list a drag of lines is under way from, or null. Drops ask it, not the drag's data, so
  /// that no other program can pose as one of our lists.
  static ListBox* dragUnderWay() { return dragUnderWay_; }

  /// Runs a drag until the drop or its end: QDrag::exec, a loop of its own in which the timers and
  /// the drop run. Tests put the user's hand in its place.
  using DragLoop = std::function<void(QDrag& drag)>;
  void setDragLoop(DragLoop loop) { dragLoop_ = std::move(loop); }
  /// Lets files from the desktop be dropped onto the list.
  void setAcceptFiles(bool on) {
    acceptFiles_ = on;
    setAcceptDrops(true);
  }

 signals:
  void mouseDown(const korbix::MouseArgs& args);
  void doubleClicked();
  /// Enter or Return on the list: the keyboard's double-click.
  void enterPressed();
  /// A line was picked: a left click, or a move of the selection with the keyboard.
  void clickedLine();
  /// A drop of a drag that started in `source` (another ListBox) onto this list.
  void dropped(korbix::ListBox* source);
  /// Local files dropped onto the list (only when `setAcceptFiles(true)`).
  void filesDropped(const QStringList& paths);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  /// Drags the line pressed last (or the selected one when the press hit no line).
  void dragLines();

  bool dragSource_ = false;
  bool acceptFiles_ = false;
  QPoint pressPoint_;
  bool pressed_ = false;
  int pressedLine_ = -1;
  int draggedLine_ = kNoDrag;
  DragLoop dragLoop_;
  static inline ListBox* dragUnderWay_ = nullptr;
};

/// A scroll box that scrolls its children horizontally over their extent. Children live on
/// `content()`; their "view" left edge is their place minus the scroll position, as the user sees it.
class ScrollBox : public QScrollArea {
  Q_OBJECT
 public:
  explicit ScrollBox(QWidget* parent = nullptr);
  QWidget* content() const { return content_; }
  int scrollPos() const;
  /// Sets the horizontal scroll position, limited to the scroll range.
  void setScrollPos(int pos);
  int scrollRange() const;
  int viewLeft(const QWidget* child) const;
  void setViewLeft(QWidget* child, int left);
  /// Makes the content as wide as its children reach (at least the viewport), so the scroll range
  /// covers every child.
  void updateExtent();

 signals:
  /// The mouse moved over the background (not over a child), at x, y of the view.
  void backgroundMouseMove(int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* content_ = nullptr;
};

/// A vertical slider, minimum at the top. Tab reaches it (a click leaves the focus where it is),
/// and then the arrows and Page Up/Down move it.
class TrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TrackBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void sliderChange(SliderChange change) override;

 private:
  QRect handleRect() const;
  QRect drawnHandle_;  // where the handle is drawn, or stands once the paint asked for comes
};

/// A horizontal line drawn along the control's top edge.
class Bevel : public QFrame {
  Q_OBJECT
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

/// A status bar with two text panels of given widths. Takes no mouse input.
class StatusPanels : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPanels(QWidget* parent = nullptr);
  QString panelText(int panel) const;
  void setPanelText(int panel, const QString& text);
  int panelWidth(int panel) const;
  void setPanelWidth(int panel, int width);
  /// Where a panel's text is drawn; text beyond it is cut off.
  QRect textRect(int panel) const;
  /// A warning at the right end of the last panel, beside its text and apart from it (a playing set
  /// owns that text); empty: none.
  QString notice() const { return notice_; }
  void setNotice(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect panelBox(int panel) const;
  QString texts_[2];
  QString notice_;
  int widths_[2] = {50, 50};
};

}  // namespace korbix
