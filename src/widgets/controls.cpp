#include "widgets/controls.h"

#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QUrl>
#include <algorithm>

namespace korbix {

namespace {

const char* const kTagProperty = "Tag";
// A status notice is a warning: it must catch the eye beside the player's texts.
const QColor kNoticeColor(0xB0, 0x00, 0x00);
constexpr int kNoticeGap = 6;
// The drag of a deck's track list carries no data of its own: the drop asks the list the drag is
// under way from.
const char* const kListDragMime = "application/x-korbix-list-drag";

QStringList localFiles(const QMimeData* mime) {
  QStringList paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

MouseArgs argsOf(const QMouseEvent& event, bool isDouble = false) {
  MouseArgs args;
  args.button = mouseButtonOf(event);
  args.shift = ShiftState::of(event, isDouble);
  const QPoint p = event.position().toPoint();
  args.x = p.x();
  args.y = p.y();
  return args;
}

// QLineEdit keeps this many pixels free on either side of its text, whatever the style.
constexpr int kLineEditInnerMargin = 2;
// The cursor after the last character takes one pixel more.
constexpr int kCursorWidth = 1;
// Wide enough to be seen on a 20-pixel button.
constexpr int kFocusFrameWidth = 2;

/// Space on a focused button is a press of it, as the mouse's left button is: the handlers that act
/// on the press (the door, the timing probe) act on the key too. A held key repeats nothing.
template <typename Emit>
void emitKeyPress(const QWidget& button, const QKeyEvent& event, Emit emitPress) {
  if (event.key() != Qt::Key_Space || event.isAutoRepeat()) return;
  MouseArgs args;
  args.button = MouseButton::Left;
  args.shift = keyPressShift(event);
  args.x = button.width() / 2;
  args.y = button.height() / 2;
  emitPress(args);
}

}  // namespace

int lineEditTextRoom(const QLineEdit& box) {
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.rect = box.rect();
  option.lineWidth =
      box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  const QMargins text = box.textMargins();
  return contents.width() - text.left() - text.right() - 2 * kLineEditInnerMargin - kCursorWidth;
}

int widestTimeWidth(const QFont& font) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    const QString d(2, QChar(digit));
    widest = std::max(widest, metrics.horizontalAdvance(d + u':' + d + u'\'' + d));
  }
  return widest;
}

int tagOf(const QObject* control) {
  if (control == nullptr) return 0;
  return control->property(kTagProperty).toInt();
}

void setTag(QObject* control, int tag) { control->setProperty(kTagProperty, tag); }

// ---- Label

void Label::mousePressEvent(QMouseEvent* event) {
  pressedInside_ = event->button() == Qt::LeftButton;
  emit mouseDown(argsOf(*event));
}

void Label::mouseMoveEvent(QMouseEvent* event) { emit mouseMove(argsOf(*event)); }

void Label::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseUp(argsOf(*event));
  const bool click = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressedInside_ = false;
  if (click) emit clicked();
}

void Label::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double-click makes no click of its own: a double-click on the disk title
  // toggles the deck refresh once, not off and on again.
  pressedInside_ = false;
  emit mouseDown(argsOf(*event, true));
}

QString Label::shownText() const {
  if (elideMode_ == Qt::ElideNone || glyphMode_) return text();
  return fontMetrics().elidedText(text(), elideMode_, contentsRect().width());
}

void Label::paintEvent(QPaintEvent* event) {
  const QString caption = text();
  if (!glyphMode_ && elideMode_ != Qt::ElideNone && shownText() != caption) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
    return;
  }
  if (!glyphMode_ || caption.size() != 1) {
    if (!glyphMode_) QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().color(QPalette::WindowText));
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPolygonF shape;
  switch (caption.at(0).unicode()) {
    case kGlyphThumb:
      shape << QPointF(r.left(), r.top()) << QPointF(r.right(), r.center().y()) << QPointF(r.left(), r.bottom());
      break;
    case kGlyphMarkerUp:
      shape << QPointF(r.left(), r.bottom()) << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.bottom());
      break;
    case kGlyphMarkerDown:
      shape << QPointF(r.left(), r.top()) << QPointF(r.right(), r.top()) << QPointF(r.center().x(), r.bottom());
      break;
    case kGlyphDot:
      painter.drawEllipse(r);
      return;
    default:
      return;
  }
  painter.drawPolygon(shape);
}

// ---- Panel

void Panel::setCaption(const QString& text) {
  caption_ = text;
  update();
}

QString Panel::caption() const { return caption_; }

void Panel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QFrame::mouseReleaseEvent(event);
}

void Panel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (caption_.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

void Panel::dragEnterEvent(QDragEnterEvent* event) {
  if (!localFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Panel::dropEvent(QDropEvent* event) {
  const QStringList paths = localFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  emit filesDropped(paths);
}

// ---- SpeedButton

void drawFocusFrame(QWidget& control) {
  if (!control.hasFocus()) return;
  QPainter painter(&control);
  QPen pen(control.palette().color(QPalette::Highlight));
  pen.setWidth(kFocusFrameWidth);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(control.rect().adjusted(0, 0, -1, -1));
}

ShiftState keyPressShift(const QKeyEvent& event) {
  ShiftState shift;
  shift.flags = ShiftState::Left;
  const Qt::KeyboardModifiers m = event.modifiers();
  if (m & Qt::ShiftModifier) shift.flags |= ShiftState::Shift;
  if (m & Qt::AltModifier) shift.flags |= ShiftState::Alt;
  if (m & Qt::ControlModifier) shift.flags |= ShiftState::Ctrl;
  return shift;
}

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::TabFocus);
}

void SpeedButton::keyPressEvent(QKeyEvent* event) {
  emitKeyPress(*this, *event, [this](const MouseArgs& args) { emit mouseDown(args); });
  QToolButton::keyPressEvent(event);
}

void SpeedButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  drawFocusFrame(*this);
}

void SpeedButton::mousePressEvent(QMouseEvent* event) {
  emit mouseDown(argsOf(*event));
  QToolButton::mousePressEvent(event);
}

void SpeedButton::mouseDoubleClickEvent(QMouseEvent* event) {
  emit mouseDown(argsOf(*event, true));
  QToolButton::mousePressEvent(event);
}

// ---- PressButton

PressButton::PressButton(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void PressButton::mousePressEvent(QMouseEvent* event) {
  emit mouseDown(argsOf(*event));
  QToolButton::mousePressEvent(event);
}

void PressButton::keyPressEvent(QKeyEvent* event) {
  emitKeyPress(*this, *event, [this](const MouseArgs& args) { emit mouseDown(args); });
  QToolButton::keyPressEvent(event);
}

void PressButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  drawFocusFrame(*this);
}

// ---- ListBox

void ListBox::addLine(const QString& text, uint32_t value) {
  auto* item = new QListWidgetItem(text, this);  // owned by the list
  item->setData(Qt::UserRole, QVariant::fromValue<uint>(value));
}

uint32_t ListBox::lineValue(int row) const {
  const QListWidgetItem* it = item(row);
  return it != nullptr ? it->data(Qt::UserRole).toUInt() : 0;
}

QString ListBox::lineText(int row) const {
  const QListWidgetItem* it = item(row);
  return it != nullptr ? it->text() : QString();
}

void ListBox::setLines(const StringList& lines) {
  clear();
  for (const StringItem& line : lines) addLine(line.text, line.value);
}

StringList ListBox::lines() const {
  StringList result;
  for (int i = 0; i < count(); ++i) result.push_back({lineText(i), lineValue(i)});
  return result;
}

int ListBox::itemAtPoint(int x, int y) const {
  const QListWidgetItem* item = itemAt(x, y);
  return item != nullptr ? row(item) : -1;
}

void ListBox::mousePressEvent(QMouseEvent* event) {
  pressPoint_ = event->position().toPoint();
  pressed_ = event->button() == Qt::LeftButton;
  pressedLine_ = itemAtPoint(pressPoint_.x(), pressPoint_.y());
  QListWidget::mousePressEvent(event);
  emit mouseDown(argsOf(*event));
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
  if (dragSource_ && pressed_ && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    pressed_ = false;
    dragLines();
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

void ListBox::dragLines() {
  const QListWidgetItem* selected = currentItem();
  draggedLine_ = pressedLine_ >= 0                               ? pressedLine_
                 : selected != nullptr && selected->isSelected() ? currentRow()
                                                                 : kLineGone;
  // A drag lasts as long as the user's hand: a second or two of Timer1 ticks, one of which may
  // bring another disc's lines. The line pressed is then no longer there to carry.
  const auto gone = [this] { draggedLine_ = kLineGone; };
  const QMetaObject::Connection reset = connect(model(), &QAbstractItemModel::modelReset, this, gone);
  const QMetaObject::Connection removed = connect(model(), &QAbstractItemModel::rowsRemoved, this, gone);
  auto* drag = new QDrag(this);  // deleted below, or with the list
  auto* mime = new QMimeData;    // owned by the drag
  mime->setData(kListDragMime, QByteArray());
  drag->setMimeData(mime);
  dragUnderWay_ = this;
  if (dragLoop_) {
    dragLoop_(*drag);
  } else {
    drag->exec(Qt::CopyAction);
  }
  dragUnderWay_ = nullptr;
  disconnect(reset);
  disconnect(removed);
  draggedLine_ = kNoDrag;
  drag->deleteLater();
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasPressed = pressed_;
  pressed_ = false;
  QListWidget::mouseReleaseEvent(event);
  if (wasPressed && event->button() == Qt::LeftButton) emit clickedLine();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The list's own handling would only pass it on to the window.
    event->accept();
    if (!event->isAutoRepeat()) emit enterPressed();
    return;
  }
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  // Picking a line with the arrow keys is a pick like a click on it.
  if (currentRow() != before) emit clickedLine();
}

void ListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kListDragMime) || (acceptFiles_ && !localFiles(event->mimeData()).isEmpty()))
    event->acceptProposedAction();
}

void ListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(kListDragMime) || (acceptFiles_ && !localFiles(event->mimeData()).isEmpty()))
    event->acceptProposedAction();
}

void ListBox::dropEvent(QDropEvent* event) {
  if (acceptFiles_ && !event->mimeData()->hasFormat(kListDragMime)) {
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    emit filesDropped(paths);
    return;
  }
  if (!event->mimeData()->hasFormat(kListDragMime)) return;
  ListBox* source = dragUnderWay_;
  if (source == nullptr) return;  // the format without a drag of ours: not from this program
  event->acceptProposedAction();
  emit dropped(source);
}

// ---- ScrollBox

ScrollBox::ScrollBox(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(false);
  setWidget(content_);
  horizontalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setTracking(true);
  content_->setMouseTracking(true);
  content_->installEventFilter(this);
}

int ScrollBox::scrollPos() const { return horizontalScrollBar()->value(); }

void ScrollBox::setScrollPos(int pos) { horizontalScrollBar()->setValue(pos); }

int ScrollBox::scrollRange() const { return horizontalScrollBar()->maximum(); }

int ScrollBox::viewLeft(const QWidget* child) const { return child->x() - scrollPos(); }

void ScrollBox::setViewLeft(QWidget* child, int left) { child->move(left + scrollPos(), child->y()); }

void ScrollBox::updateExtent() {
  // Before the window is shown the viewport has no size yet; the box's own size minus its frame
  // and scroll bar is what it will have.
  const int viewWidth = std::max(viewport()->width(), width() - 2 * frameWidth());
  const int viewHeight = std::max(viewport()->height(), height() - 2 * frameWidth() - horizontalScrollBar()->sizeHint().height());
  int right = viewWidth;
  for (QObject* object : content_->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (child != nullptr && !child->isHidden()) right = std::max(right, child->x() + child->width());
  }
  content_->resize(right, viewHeight);
}

void ScrollBox::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  updateExtent();
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && event->type() == QEvent::MouseMove) {
    const auto* move = static_cast<QMouseEvent*>(event);
    const QPoint p = move->position().toPoint();
    emit backgroundMouseMove(p.x() - scrollPos(), p.y());
  }
  return QScrollArea::eventFilter(watched, event);
}

// ---- TrackBar

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Vertical, parent) {
  // Minimum at the top, like the mixer sliders the position 0 = loudest convention comes from.
  setInvertedAppearance(true);
  setInvertedControls(true);
  setFocusPolicy(Qt::TabFocus);
}

QRect TrackBar::handleRect() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void TrackBar::sliderChange(SliderChange change) {
  if (change == SliderValueChange) {
    // A fade steps the level a few times for each pixel the handle moves: a step that leaves the
    // handle where it is drawn draws nothing new, and would have the group box and the caption
    // under the slider, which paints no background of its own, painted again with it.
    const QRect handle = handleRect();
    if (handle == drawnHandle_) return;
    drawnHandle_ = handle;
  }
  QSlider::sliderChange(change);
}

void TrackBar::paintEvent(QPaintEvent* event) {
  drawnHandle_ = handleRect();
  QSlider::paintEvent(event);
  drawFocusFrame(*this);
}

// ---- Bevel

void Bevel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawLine(0, 0, width() - 1, 0);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawLine(0, 1, width() - 1, 1);
}

// ---- StatusPanels

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
  // The remaining time changes many times a second while a set plays: the window under the bar is
  // then not painted again with it.
  setAutoFillBackground(true);
}

QString StatusPanels::panelText(int panel) const { return texts_[panel & 1]; }

void StatusPanels::setPanelText(int panel, const QString& text) {
  if (texts_[panel & 1] == text) return;
  texts_[panel & 1] = text;
  update(panelBox(panel & 1));  // the other panel stands as it was
  // A screen reader reads the panels' texts as the bar's name (status_panels_accessible.h).
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

int StatusPanels::panelWidth(int panel) const { return widths_[panel & 1]; }

void StatusPanels::setPanelWidth(int panel, int width) {
  widths_[panel & 1] = width;
  update();
}

void StatusPanels::setNotice(const QString& text) {
  if (notice_ == text) return;
  notice_ = text;
  update();
}

QRect StatusPanels::panelBox(int panel) const {
  // The last panel takes the rest of the bar.
  const int left = panel == 0 ? 0 : widths_[0];
  const int width = panel == 0 ? widths_[0] : this->width() - left;
  return QRect(left, 1, width - 2, height() - 2);
}

QRect StatusPanels::textRect(int panel) const {
  return panelBox(panel & 1).adjusted(2, 0, -2, 0);
}

void StatusPanels::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  for (int i = 0; i < 2; ++i) {
    const QRect box = panelBox(i);
    // The countdown repaints its own panel many times a second: the other one's text is not laid
    // out again for it.
    if (!event->region().intersects(box)) continue;
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = box;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    QRect text = textRect(i);
    if (i == 1 && !notice_.isEmpty()) {
      // The notice keeps its room at the right; the panel's own text gets the rest.
      const int width = std::min(painter.fontMetrics().horizontalAdvance(notice_), text.width());
      const QRect noticeRect(text.right() - width + 1, text.top(), width, text.height());
      painter.setPen(kNoticeColor);
      painter.drawText(noticeRect, Qt::AlignVCenter | Qt::AlignRight, notice_);
      text.setRight(noticeRect.left() - kNoticeGap);
    }
    // The bar is disabled only so that it takes no mouse input; its texts must not look greyed out.
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, texts_[i]);
  }
}

}  // namespace korbix
