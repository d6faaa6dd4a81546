#include "shell/keyboard_shortcuts.h"

#include <QAction>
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
  // Holding a volume key keeps turning it; a held transport key must not play or eject again.
  return action == WindowCommand::VolumeUp || action == WindowCommand::VolumeDown;
}

}  // namespace

QString keyText(QKeyCombination keys) {
  return QKeySequence(keys).toString(QKeySequence::PortableText);
}

KeyboardShortcuts::KeyboardShortcuts(TmainForm& form) : form_(form) {
  for (const KeyBinding& binding : kKeyBindings) {
    auto* shortcut = new QShortcut(QKeySequence(binding.keys), &form);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(repeats(binding.action));
    connect(shortcut, &QShortcut::activated, this, [this, &binding] { run(binding); });
  }
  for (QLineEdit* box : form.findChildren<QLineEdit*>()) box->installEventFilter(this);
  writeToolTips();
}

bool KeyboardShortcuts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Claiming the key for the box keeps every plain key (the function keys too) from the window.
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & kCommandModifiers) == 0) {
      key->accept();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void KeyboardShortcuts::run(const KeyBinding& binding) {
  form_.commands->press({binding.action, binding.target}, true);
}

void KeyboardShortcuts::writeToolTips() {
  // One line per key, in the table's order, for every control that a key acts for.
  std::map<QWidget*, QStringList> lines;
  for (const KeyBinding& binding : kKeyBindings) {
    const QString line = QStringLiteral("%1 (%2)").arg(tr(binding.what), keyText(binding.keys));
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
