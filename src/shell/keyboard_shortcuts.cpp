#include "shell/keyboard_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <map>

#include "shell/main_form.h"
#include "shell/window_commands.h"

namespace korbix {

namespace {

// A key with one of these is meant for the window even while a text box has the focus: none of
// them types a character.
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool repeats(WindowCommand action) {
  // Holding a volume or tempo key keeps turning it; a held transport key must not play or eject again.
  return action == WindowCommand::VolumeUp || action == WindowCommand::VolumeDown ||
         action == WindowCommand::TempoUp || action == WindowCommand::TempoDown;
}

// Commands that last while their key is down: they need the release, which a shortcut never tells.
bool held(WindowCommand action) {
  return action == WindowCommand::BendUp || action == WindowCommand::BendDown;
}

}  // namespace

QString keyText(QKeyCombination keys) {
  return QKeySequence(keys).toString(QKeySequence::PortableText);
}

KeyboardShortcuts::KeyboardShortcuts(TmainForm& form) : form_(form) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (held(binding.action)) continue;  // heldKey()
    auto* shortcut = new QShortcut(QKeySequence(binding.keys), &form);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(repeats(binding.action));
    connect(shortcut, &QShortcut::activated, this, [this, &binding] { run(binding); });
  }
  for (QLineEdit* box : form.findChildren<QLineEdit*>()) box->installEventFilter(this);
  // Held keys go to whichever control has the focus (a track list searches on letters): they are
  // taken on their way there.
  qApp->installEventFilter(this);
  writeToolTips();
}

KeyboardShortcuts::~KeyboardShortcuts() {
  qApp->removeEventFilter(this);
}

bool KeyboardShortcuts::heldKey(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate && watched == &form_) {
    releaseHeldKeys();  // a key let go elsewhere would never say so here
    return false;
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != &form_ || qobject_cast<QLineEdit*>(widget) != nullptr) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  for (const KeyBinding& binding : kKeyBindings) {
    if (!held(binding.action) || key->keyCombination() != binding.keys) continue;
    if (!key->isAutoRepeat()) run(binding, event->type() == QEvent::KeyPress);
    return true;
  }
  return false;
}

void KeyboardShortcuts::releaseHeldKeys() {
  for (const KeyBinding& binding : kKeyBindings)
    if (held(binding.action)) run(binding, false);
}

bool KeyboardShortcuts::eventFilter(QObject* watched, QEvent* event) {
  if (heldKey(watched, event)) return true;
  // The boxes' own filter (the application's sees every control's events too).
  if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched) != nullptr) {
    // Claiming the key for the box keeps every plain key (the function keys too) from the window.
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & kCommandModifiers) == 0) {
      key->accept();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void KeyboardShortcuts::run(const KeyBinding& binding, bool down) {
  form_.commands->press({binding.action, binding.target}, down);
}

void KeyboardShortcuts::writeToolTips() {
  // One line per key, in the table's order, for every control that a key acts for.
  std::map<QWidget*, QStringList> lines;
  for (const KeyBinding& binding : kKeyBindings) {
    const QString line =
        QStringLiteral("%1 (%2)").arg(QString::fromLatin1(binding.what), keyText(binding.keys));
    // The pages' keys are named on their tabs.
    QWidget* control =
        binding.action == WindowCommand::ShowPage ? nullptr : form_.commands->controlOf({binding.action, binding.target});
    if (control != nullptr) {
      lines[control] << line;
    } else if (binding.action == WindowCommand::ShowPage) {
      form_.pcGlobal->setTabToolTip(binding.target, line);
    }
    if (binding.action == WindowCommand::PreListen) {
      // The menus' items name their key as menus do, after a tab.
      for (QAction* item : {form_.PreListen1, form_.PreListen2})
        item->setText(item->text() + u'\t' + keyText(binding.keys));
    }
  }
  for (const auto& [control, text] : lines) control->setToolTip(text.join(u'\n'));
}

}  // namespace korbix
