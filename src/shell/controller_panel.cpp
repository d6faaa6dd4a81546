#include "shell/controller_panel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>

#include "controller/binding_text.h"
#include "decks/status_pacing.h"
#include "runtime/atomic_write.h"
#include "runtime/dialogs.h"
#include "runtime/regular_file.h"
#include "runtime/ticker.h"
#include "shell/main_form.h"
#include "shell/window_commands.h"

namespace korbix {

namespace {

// In the pages' tab row, which the three tabs and the corner's "Preferences…" leave empty between
// them on every page: just after the last tab.
constexpr int kGapAfterTabs = 8;
constexpr int kButtonY = 133;
constexpr int kButtonWidth = 54;
constexpr int kButtonHeight = 19;
// A bindings file is a few lines a control; anything this big is no bindings file.
constexpr off_t kLargestBindingsFile = 1 << 20;
const QString kFileFilter = QStringLiteral("Bindings (*.txt);;All files (*)");

/// The text of the bindings file at `path`, or nothing with the reason in `error`. Only a regular
/// file is opened, so a FIFO or a device picked in the box cannot hold the window.
std::optional<QString> readBindingsFile(const QString& path, QString& error) {
  std::string why;
  const int fd = openRegularFile(QFile::encodeName(path).toStdString(), why);
  if (fd < 0) {
    error = QString::fromStdString(why);
    return std::nullopt;
  }
  struct stat info {};
  std::string bytes;
  if (fstat(fd, &info) != 0 || info.st_size > kLargestBindingsFile) {
    error = QCoreApplication::translate("korbix::ControllerPanel", "it is too large to be a bindings file");
  } else {
    bytes.resize(static_cast<size_t>(info.st_size));
    if (!readFullyAt(fd, 0, bytes.size(), bytes.data()))
      error = QCoreApplication::translate("korbix::ControllerPanel", "it cannot be read");
  }
  ::close(fd);
  if (!error.isEmpty()) return std::nullopt;
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

/// "DDJ-SB2.midi.txt" in the home folder, without the characters a file name cannot have.
QString suggestedFileName(const QString& controller) {
  QString name = controller;
  for (QChar& c : name)
    if (c == u'/' || c == u'\\' || c.isSpace()) c = u'-';
  return QDir::home().filePath(name + QStringLiteral(".midi.txt"));
}

/// A crossfader curve as the menu names it: the bindings file's word, in the window's language.
QString curveCaption(CrossfaderCurve curve) {
  switch (curve) {
    case CrossfaderCurve::Smooth:
      return QCoreApplication::translate("korbix::ControllerPanel", "smooth");
    case CrossfaderCurve::Linear:
      return QCoreApplication::translate("korbix::ControllerPanel", "linear");
    case CrossfaderCurve::Cut:
      return QCoreApplication::translate("korbix::ControllerPanel", "cut");
  }
  return curveWord(curve);
}

}  // namespace

ControllerPanel::ControllerPanel(TmainForm& form, ControllerOutput& output, BindingStore& store, Ticker& lampTicker)
    : QObject(&form), form_(form), controllers_(*form.commands, output, store), lampTicker_(lampTicker) {
  button_ = new QToolButton(&form);
  button_->setObjectName(QStringLiteral("sbMidi"));
  button_->setText(tr("MIDI"));
  button_->setCheckable(true);
  // The tabs have their sizes only once the tab bar is laid out: the button follows it.
  form.pcGlobal->tabBar()->installEventFilter(this);
  placeButton();
  button_->setToolTip(
      tr("MIDI controllers: press to learn (then click a control here and move one on the "
         "controller); the arrow for each controller's bindings"));
  menu_ = new QMenu(button_);
  menu_->setObjectName(QStringLiteral("pmMidi"));
  button_->setMenu(menu_);
  button_->setPopupMode(QToolButton::MenuButtonPopup);
  button_->raise();
  button_->show();
  connect(button_, &QToolButton::toggled, this, [this](bool on) { setLearning(on); });
  connect(menu_, &QMenu::aboutToShow, this, [this] { fillMenu(); });

  controllers_.setOnStatus([this](const QString& text) { showStatus(text); });
  lampTicker_.setInterval(kLampIntervalMs);
  lampTicker_.setOnTick([this] { controllers_.refreshLamps(); });
  // Only while a controller is plugged in: a window with none wakes for nothing.
  controllers_.setOnPlugged([this](bool anyPlugged) { lampTicker_.setEnabled(anyPlugged); });
  lampTicker_.setEnabled(false);
  followLampControls();
}

ControllerPanel::~ControllerPanel() {
  lampTicker_.setEnabled(false);
  lampTicker_.setOnTick({});
  qApp->removeEventFilter(this);
}

void ControllerPanel::placeButton() {
  // The tab bar is as wide as its tabs (its tab rectangles may still carry a scroll offset of a
  // narrower layout): the button goes after its right end.
  const QTabBar* tabs = form_.pcGlobal->tabBar();
  const int x = tabs->mapTo(&form_, QPoint(tabs->width(), 0)).x() + kGapAfterTabs;
  button_->setGeometry(x, kButtonY, kButtonWidth, kButtonHeight);
}

void ControllerPanel::followLampControls() {
  // A click on a control whose state an LED shows (or that ends one, "||-||") sends the LEDs at
  // once, after the control's own handlers have run.
  for (const CommandInfo& info : commandTable()) {
    if (!info.lamp && info.command != WindowCommand::StopSet) continue;
    for (int t = 0; t < targetCount(info.command); ++t) {
      auto* button = qobject_cast<QAbstractButton*>(form_.commands->controlOf({info.command, t}));
      if (button == nullptr) continue;
      connect(button, &QAbstractButton::clicked, this, [this] { controllers_.refreshLamps(); });
      connect(button, &QAbstractButton::toggled, this, [this] { controllers_.refreshLamps(); });
    }
  }
}

void ControllerPanel::setLearning(bool on) {
  if (on == controllers_.learning()) return;
  button_->setChecked(on);
  // Only while learning does every click in the program pass by here.
  if (on) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
  controllers_.setLearning(on);
}

bool ControllerPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_.pcGlobal->tabBar() &&
      (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
    placeButton();
  if (!controllers_.learning()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // A box or a menu over the window keeps its own clicks and keys.
  if (widget == nullptr || widget->window() != &form_) return false;
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    setLearning(false);
    return true;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
    return false;
  const bool shift = (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier) != 0;
  // A list's clicks go to its viewport: the control is the nearest one up from where they went.
  for (QWidget* w = widget; w != nullptr && w != &form_; w = w->parentWidget()) {
    const std::optional<CommandTarget> target = form_.commands->commandOfControl(w, shift);
    if (!target) continue;
    if (type == QEvent::MouseButtonPress) controllers_.touch(*target);
    return true;  // the control is picked, not worked
  }
  return false;
}

void ControllerPanel::fillMenu() {
  menu_->clear();
  QAction* crossfader = menu_->addAction(tr("Learn the crossfader"));
  connect(crossfader, &QAction::triggered, this, [this] {
    setLearning(true);
    controllers_.touch({WindowCommand::Crossfader, 0});
  });
  menu_->addSeparator();
  const QStringList names = controllers_.connectedNames();
  if (names.isEmpty()) menu_->addAction(tr("No controller plugged in"))->setEnabled(false);
  for (const QString& name : names) {
    QMenu* sub = menu_->addMenu(name);
    connect(sub->addAction(tr("Export bindings...")), &QAction::triggered, this,
            [this, name] { exportBindings(name); });
    connect(sub->addAction(tr("Import bindings...")), &QAction::triggered, this,
            [this, name] { importBindings(name); });
    connect(sub->addAction(tr("Clear bindings")), &QAction::triggered, this,
            [this, name] { clearBindings(name); });
    QMenu* curves = sub->addMenu(tr("Crossfader curve"));
    auto* group = new QActionGroup(curves);
    const CrossfaderCurve current = controllers_.mapping(name).curve;
    for (const CrossfaderCurve curve : {CrossfaderCurve::Smooth, CrossfaderCurve::Linear, CrossfaderCurve::Cut}) {
      QAction* a = curves->addAction(curveCaption(curve));
      a->setCheckable(true);
      a->setChecked(curve == current);
      group->addAction(a);
      connect(a, &QAction::triggered, this, [this, name, curve] { controllers_.setCurve(name, curve); });
    }
  }
}

void ControllerPanel::exportBindings(const QString& controller) {
  Dialogs& dialogs = form_.services.dialogs;
  const QString path = dialogs.saveFileName(tr("Export the bindings of %1").arg(controller), kFileFilter,
                                            suggestedFileName(controller));
  if (path.isEmpty()) return;
  QString error;
  if (!writeFileAtomically(path, controllers_.exportText(controller).toStdString(), &error)) {
    dialogs.warn(tr("The bindings cannot be written to %1: %2").arg(path, error), QStringLiteral("Korbix"));
    return;
  }
  showStatus(tr("Controller \"%1\": bindings written to %2").arg(controller, path));
}

void ControllerPanel::importBindings(const QString& controller) {
  Dialogs& dialogs = form_.services.dialogs;
  const QString path = dialogs.openFileName(tr("Import bindings for %1").arg(controller), kFileFilter);
  if (path.isEmpty()) return;
  QString error;
  const std::optional<QString> text = readBindingsFile(path, error);
  if (text) error = controllers_.importText(controller, *text);
  if (!error.isEmpty()) {
    dialogs.warn(tr("%1 holds no bindings that can be read: %2").arg(path, error), QStringLiteral("Korbix"));
    return;
  }
  const auto count = controllers_.mapping(controller).bindings.size();
  showStatus(tr("Controller \"%1\": %2 bindings imported").arg(controller).arg(count));
}

void ControllerPanel::clearBindings(const QString& controller) {
  const DialogAnswer answer =
      form_.services.dialogs.ask({tr("Forget every binding of %1?").arg(controller), QStringLiteral("Korbix"),
                                  DialogIcon::Question, DialogButtons::YesNo});
  if (answer == DialogAnswer::Yes) controllers_.clear(controller);
}

void ControllerPanel::showStatus(const QString& text) {
  form_.StatusBar->setPanelText(1, text);
  // A running set paces the panel itself; otherwise the text stands as long as the deck refresh lets it.
  if (!form_.loops.loopRunning()) status_pacing::holdForFourTicks(form_.Timer1);
}

}  // namespace korbix
