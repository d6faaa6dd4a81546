#include "set/set_editor.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <algorithm>

#include "decks/deck.h"
#include "device/time_values.h"
#include "runtime/dialogs.h"
#include "runtime/loop_state.h"
#include "set/set_mix.h"
#include "set/set_playback.h"
#include "set/song_shape.h"
#include "set/sync_menu.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

// Enter in a marker box plays from this many frames (five seconds) before the selected mix point,
// so the transition to the next entry is heard at once.
constexpr CdFrames kPreviewFrames{5 * kFramesPerSecond};
constexpr int kMaxFileName = 255;
constexpr int kEnter = 13;

}  // namespace

SetEditor::SetEditor(SetEditorContext context) : context_(std::move(context)) {
  const SetEditorContext& ui = context_;
  connect(ui.sbSetClear, &SpeedButton::clicked, this, [this] { sbSetClearClick(); });
  connect(ui.sbSetSave, &SpeedButton::clicked, this, [this] { sbSetSaveClick(); });
  connect(ui.sbSetLoad, &SpeedButton::clicked, this, [this] { sbSetLoadClick(); });
  connect(ui.eSetName, &QLineEdit::textChanged, this, [this] { eSetNameChange(); });

  ui.lbSet->setAcceptDrops(true);
  ui.lbSet->viewport()->setAcceptDrops(true);
  connect(ui.lbSet, &ListBox::dropped, this, [this](ListBox* source) { lbSetDragDrop(source); });
  connect(ui.lbSet, &ListBox::doubleClicked, this, [this] { lbSetDblClick(); });
  connect(ui.lbSet, &ListBox::mouseDown, this, [this](const MouseArgs& args) { lbSetMouseDown(args); });
  connect(ui.pmSet, &QMenu::aboutToShow, this, [this] { pmSetPopup(); });
  syncMenu_ = new SyncMenu(*ui.pmSet, ui.set);
  connect(ui.Up1, &QAction::triggered, this, [this] { Up1Click(); });
  connect(ui.Down1, &QAction::triggered, this, [this] { Down1Click(); });
  connect(ui.Delete2, &QAction::triggered, this, [this] { Delete2Click(); });
  connect(ui.sbSet, &ScrollBox::backgroundMouseMove, this, [this](int x, int) { sbSetMouseMove(x); });
  for (QAction* item : {ui.PreListen1, ui.PreListen2}) {
    // Only headphones can pre-listen: without them the menus do not offer it.
    item->setVisible(ui.preListen != nullptr);
    connect(item, &QAction::triggered, this, [this] { preListenSelected(); });
  }
  // An entry ignores the right click's menu request, which comes to the timeline's content.
  ui.sbSet->content()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui.sbSet->content(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmTimelinePopup(at); });

  for (QLineEdit* box : {ui.me1, ui.me2, ui.me3}) box->installEventFilter(this);
}

// ---- the set list

void SetEditor::lbSetDragDrop(ListBox* source) {
  if (!context_.set || source == nullptr) return;
  const int deck = tagOf(source) & 1;
  // Only a deck's own track list adds; one line is the "No disk" line (or a one-track disk).
  if (source != context_.decks[static_cast<size_t>(deck)].lbTracks) return;
  // The line carried is the one the drag started on: the deck's refresh may have moved the
  // selection to the playing track while the pointer was on its way.
  const int dragged = source->draggedLine();
  const int line = dragged == ListBox::kNoDrag ? source->currentRow() : dragged;
  if (source->count() > 1 && line >= 0) context_.set->addTrack(deck, line);
}

void SetEditor::lbSetDblClick() {
  if (!context_.set) return;
  const int i = context_.set->selectedIndex();
  if (i >= 0) context_.set->playSet(i, CdFrames());
}

void SetEditor::lbSetMouseDown(const MouseArgs& args) {
  context_.pcGlobal->setCurrentWidget(context_.MixUp);
  const int row = context_.lbSet->itemAtPoint(args.x, args.y);
  if (!context_.set) return;
  // The marker boxes show the entry of the line picked here, as they do for a press on its box, so
  // that Enter writes into the entry it then plays from.
  if (row < 0) {
    context_.set->selectNone();
    return;
  }
  context_.set->selectEntry(row);
  context_.set->setSBPos(row);
}

void SetEditor::pmSetPopup() {
  context_.Up1->setEnabled(false);
  context_.Down1->setEnabled(false);
  context_.Delete2->setEnabled(false);
  context_.PreListen1->setEnabled(false);
  if (!context_.set) return;
  const int i = context_.set->selectedIndex();
  if (i < 0) return;
  context_.Delete2->setEnabled(true);
  context_.PreListen1->setEnabled(context_.preListen != nullptr);
  const int lines = context_.lbSet->count();
  if (lines >= 2) {
    context_.Up1->setEnabled(i > 0);
    context_.Down1->setEnabled(i < lines - 1);
  }
}

void SetEditor::pmTimelinePopup(const QPoint& at) {
  if (!context_.set) return;
  // The entry itself, or one of its envelope's dots.
  QWidget* hit = context_.sbSet->content()->childAt(at);
  while (hit != nullptr && qobject_cast<tSongShape*>(hit) == nullptr) hit = hit->parentWidget();
  const int i = context_.set->indexOf(qobject_cast<tSongShape*>(hit));
  if (i < 0) return;
  // The press selected it already; a menu asked for from the keyboard comes without one.
  if (context_.set->selectedIndex() != i) context_.set->selectEntry(i);
  context_.PreListen2->setEnabled(context_.preListen != nullptr);
  context_.pmTimeline->popup(context_.sbSet->content()->mapToGlobal(at));
}

void SetEditor::moveSelected(int by) {
  if (!context_.set) return;
  tSetMix& mix = *context_.set;
  const int a = mix.selectedIndex();
  const int b = a + by;
  if (a < 0 || b < 0 || b >= mix.count()) return;
  context_.sbSet->setScrollPos(0);
  mix.exchange(a, b);
  mix.posValidate();
  context_.lbSet->setCurrentRow(b);
  // The view starts at the moved entry.
  context_.sbSet->setScrollPos(mix.entry(b)->x());
}

void SetEditor::Up1Click() {
  moveSelected(-1);
}
void SetEditor::Down1Click() {
  moveSelected(1);
}

void SetEditor::Delete2Click() {
  if (context_.set) context_.set->Remove(context_.set->selectedIndex());
}

void SetEditor::sbSetMouseMove(int x) {
  context_.Label16->setText(setTimeText(int64_t{context_.sbSet->scrollPos()} + x));
}

// ---- the set buttons and the set name

bool SetEditor::ask(const QString& text, const QString& caption) {
  // A box that closed without a button (the application is quitting) answers no.
  return context_.dialogs.ask({text, caption, DialogIcon::Question, DialogButtons::YesNo}) ==
         DialogAnswer::Yes;
}

QString SetEditor::setFileName() const {
  return (context_.eSetName->text() + QStringLiteral(".cds")).left(kMaxFileName);
}

void SetEditor::sbSetClearClick() {
  if (context_.set && ask(QStringLiteral("Sure of clear your set?"), QStringLiteral("Set CLEAR")))
    context_.set->clearSet();
}

void SetEditor::sbSetSaveClick() {
  if (context_.set && ask(QStringLiteral("Sure of save your set?"), QStringLiteral("Set Save"))) {
    context_.set->saveSetAsked(setFileName());
  }
}

void SetEditor::sbSetLoadClick() {
  if (context_.set && ask(QStringLiteral("Sure of load saved set?"), QStringLiteral("Set Load"))) {
    context_.set->loadSet(setFileName());
  }
}

void SetEditor::eSetNameChange() {
  // The name is typed without its extension: ".cds" is always added.
  const QString text = context_.eSetName->text();
  const qsizetype dot = text.indexOf(u'.');
  if (dot >= 0) context_.eSetName->setText(text.left(dot));
}

// ---- the marker boxes

bool SetEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* box = qobject_cast<QLineEdit*>(watched);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Keys that type a character, as a key-press handler sees them: not the bare modifiers, the
  // arrows or the focus keys, which type nothing.
  const bool isEnter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const bool types =
      isEnter || (!key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab);
  if (box != nullptr && types) me3KeyPress(box, isEnter ? kEnter : key->text().at(0).unicode());
  return QObject::eventFilter(watched, event);
}

void SetEditor::me3KeyPress(QLineEdit* box, int key) {
  context_.loops.requestStop();
  if (key != kEnter || !context_.set) return;
  tSetMix& mix = *context_.set;
  const int marker = box == context_.me1   ? tSetMix::kMarkStart
                     : box == context_.me2 ? tSetMix::kMarkMix
                                           : tSetMix::kMarkEnd;
  if (int32_t* field = mix.boundField(marker)) {
    try {
      *field = msfToFrames(textToMSF(box->displayText()));
    } catch (const ConversionError& error) {
      // The mask lets only digits and blanks through, so this needs a text from elsewhere.
      context_.dialogs.ask({QString::fromStdString(error.what()), QStringLiteral("Korbix"), DialogIcon::Error,
                            DialogButtons::Ok});
      return;
    }
  }
  mix.posValidate();
  const int i = mix.selectedIndex();
  if (i < 0) return;
  if (context_.preListen != nullptr) {
    preListenEntry(i);
  } else {
    mix.playSet(i, framesBetween(CdFrames(mix.entry(i)->mixFrame), kPreviewFrames));
  }
}

void SetEditor::preListenSelected() {
  if (context_.preListen == nullptr || !context_.set) return;
  const int i = context_.set->selectedIndex();
  if (i >= 0) preListenEntry(i);
}

void SetEditor::preListenEntry(int index) {
  const CdFrames from = framesBetween(CdFrames(context_.set->entry(index)->mixFrame), kPreviewFrames);
  context_.preListen->preListen(index, from);
}

}  // namespace korbix
