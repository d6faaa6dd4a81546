#include "shell/keyboard_shortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <map>

#include "decks/deck_controls.h"
#include "device/volume_channels.h"
#include "set/set_editor.h"
#include "shell/main_form.h"

namespace korbix {

namespace {

// A key with one of these is meant for the window even while a text box has the focus: none of
// them types a character.
constexpr Qt::KeyboardModifiers kCommandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool repeats(KeyAction action) {
  // Holding a volume key keeps turning it; a held transport key must not play or eject again.
  return action == KeyAction::VolumeUp || action == KeyAction::VolumeDown;
}

MouseArgs leftPress(unsigned extra) {
  MouseArgs args;
  args.button = MouseButton::Left;
  args.shift.flags = ShiftState::Left | extra;
  return args;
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
  const int deck = binding.target & 1;
  const DeckHands hands =
      deck == 0 ? DeckHands{form_.sb1, form_.sb2, form_.sb3, form_.sb4}
                : DeckHands{form_.SpeedButton1, form_.SpeedButton2, form_.SpeedButton3, form_.SpeedButton4};
  switch (binding.action) {
    case KeyAction::Play:
      hands.play->click();
      break;
    case KeyAction::Pause:
      hands.pause->click();
      break;
    case KeyAction::Stop:
      hands.stop->click();
      break;
    case KeyAction::OpenTray:
      form_.deckControls->sb4MouseDown(hands.eject, leftPress(0));
      break;
    case KeyAction::CloseTray:
      form_.deckControls->sb4MouseDown(hands.eject, leftPress(ShiftState::Shift));
      break;
    case KeyAction::PlaySet:
      form_.setEditor->lbSetDblClick();
      break;
    case KeyAction::PreListen:
      form_.setEditor->preListenSelected();
      break;
    case KeyAction::StopSet:
      form_.sb5->click();
      break;
    case KeyAction::VolumeUp:
      changeVolume(binding.target, 1);
      break;
    case KeyAction::VolumeDown:
      changeVolume(binding.target, -1);
      break;
    case KeyAction::ShowPage:
      form_.pcGlobal->setCurrentIndex(binding.target);
      break;
  }
}

void KeyboardShortcuts::changeVolume(int channel, int by) {
  const TrackBar* slider = form_.volumeChannels[channel].trackBar;
  // One step is the slider's own page, as Page Up and Page Down move it when it has the focus.
  const int step = slider != nullptr ? slider->pageStep() : 1;
  form_.volumes->setChannelLevel(channel, form_.volumes->channelLevel(channel) + by * step);
}

QWidget* KeyboardShortcuts::controlOf(const KeyBinding& binding) const {
  const bool cd1 = binding.target == 0;
  switch (binding.action) {
    case KeyAction::Play:
      return cd1 ? form_.sb1 : form_.SpeedButton1;
    case KeyAction::Pause:
      return cd1 ? form_.sb2 : form_.SpeedButton2;
    case KeyAction::Stop:
      return cd1 ? form_.sb3 : form_.SpeedButton3;
    case KeyAction::OpenTray:
    case KeyAction::CloseTray:
      return cd1 ? form_.sb4 : form_.SpeedButton4;
    case KeyAction::PlaySet:
      return form_.lbSet;
    case KeyAction::PreListen:
      // Only headphones can pre-listen.
      return form_.preListen ? form_.lbSet : nullptr;
    case KeyAction::StopSet:
      return form_.sb5;
    case KeyAction::VolumeUp:
    case KeyAction::VolumeDown: {
      const std::array<QWidget*, 3> sliders{form_.TrackBar0, form_.TrackBar1, form_.TrackBar2};
      return sliders[binding.target];
    }
    case KeyAction::ShowPage:
      return nullptr;
  }
  return nullptr;
}

void KeyboardShortcuts::writeToolTips() {
  // One line per key, in the table's order, for every control that a key acts for.
  std::map<QWidget*, QStringList> lines;
  for (const KeyBinding& binding : kKeyBindings) {
    const QString line =
        QStringLiteral("%1 (%2)").arg(QString::fromLatin1(binding.what), keyText(binding.keys));
    if (QWidget* control = controlOf(binding)) {
      lines[control] << line;
    } else if (binding.action == KeyAction::ShowPage) {
      form_.pcGlobal->setTabToolTip(binding.target, line);
    }
    if (binding.action == KeyAction::PreListen) {
      // The menus' items name their key as menus do, after a tab.
      for (QAction* item : {form_.PreListen1, form_.PreListen2})
        item->setText(item->text() + u'\t' + keyText(binding.keys));
    }
  }
  for (const auto& [control, text] : lines) control->setToolTip(text.join(u'\n'));
}

}  // namespace korbix
