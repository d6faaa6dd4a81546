#include "set/set_editor.h"

#include <QKeyEvent>
#include <algorithm>
#include <limits>

#include "device/time_values.h"
#include "runtime/dialogs.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "shell/main_form.h"
#include "widgets/controls.h"

namespace korbix {

namespace {

// Enter in a marker box plays from this many frames (five seconds) before the selected mix point,
// so the transition to the next entry is heard at once.
constexpr int64_t kPreviewFrames = 5 * kFramesPerSecond;
constexpr int kMaxFileName = 255;
constexpr int kEnter = 13;

int32_t saturated(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

SetEditor::SetEditor(TmainForm& form) : form_(form) {
  TmainForm* f = &form;
  connect(f->sbSetClear, &SpeedButton::clicked, this, [this] { sbSetClearClick(); });
  connect(f->sbSetSave, &SpeedButton::clicked, this, [this] { sbSetSaveClick(); });
  connect(f->sbSetLoad, &SpeedButton::clicked, this, [this] { sbSetLoadClick(); });
  connect(f->eSetName, &QLineEdit::textChanged, this, [this] { eSetNameChange(); });

  f->lbSet->setAcceptDrops(true);
  f->lbSet->viewport()->setAcceptDrops(true);
  connect(f->lbSet, &ListBox::dropped, this, [this](ListBox* source) { lbSetDragDrop(source); });
  connect(f->lbSet, &ListBox::doubleClicked, this, [this] { lbSetDblClick(); });
  connect(f->lbSet, &ListBox::mouseDown, this, [this](const MouseArgs& args) { lbSetMouseDown(args); });
  connect(f->pmSet, &QMenu::aboutToShow, this, [this] { pmSetPopup(); });
  connect(f->Up1, &QAction::triggered, this, [this] { Up1Click(); });
  connect(f->Down1, &QAction::triggered, this, [this] { Down1Click(); });
  connect(f->Delete2, &QAction::triggered, this, [this] { Delete2Click(); });
  connect(f->sbSet, &ScrollBox::backgroundMouseMove, this, [this](int x, int) { sbSetMouseMove(x); });

  for (QLineEdit* box : {f->me1, f->me2, f->me3}) box->installEventFilter(this);
}

// ---- the set list

void SetEditor::lbSetDragDrop(ListBox* source) {
  if (!form_.mix || source == nullptr) return;
  const int deck = tagOf(source) & 1;
  // Only a deck's own track list adds; one line is the "No disk" line (or a one-track disk).
  if (source != form_.decks[static_cast<size_t>(deck)].lbTracks) return;
  if (source->count() > 1 && source->currentRow() >= 0) form_.mix->Add(deck);
}

void SetEditor::lbSetDblClick() {
  if (!form_.mix) return;
  const int i = form_.mix->selectedIndex();
  if (i >= 0) form_.mix->playSet(i, 0);
}

void SetEditor::lbSetMouseDown(const MouseArgs& args) {
  form_.pcGlobal->setCurrentWidget(form_.MixUp);
  const int row = form_.lbSet->itemAtPoint(args.x, args.y);
  if (row < 0) {
    form_.lbSet->setCurrentRow(-1);
    form_.lbSet->clearSelection();
    return;
  }
  form_.lbSet->setCurrentRow(row);
  if (form_.mix) form_.mix->setSBPos(row);
}

void SetEditor::pmSetPopup() {
  form_.Up1->setEnabled(false);
  form_.Down1->setEnabled(false);
  form_.Delete2->setEnabled(false);
  if (!form_.mix) return;
  const int i = form_.mix->selectedIndex();
  if (i < 0) return;
  form_.Delete2->setEnabled(true);
  const int lines = form_.lbSet->count();
  if (lines >= 2) {
    form_.Up1->setEnabled(i > 0);
    form_.Down1->setEnabled(i < lines - 1);
  }
}

void SetEditor::moveSelected(int by) {
  if (!form_.mix) return;
  tSetMix& mix = *form_.mix;
  const int a = mix.selectedIndex();
  const int b = a + by;
  if (a < 0 || b < 0 || b >= mix.count()) return;
  form_.sbSet->setScrollPos(0);
  mix.exchange(a, b);
  mix.posValidate();
  form_.lbSet->setCurrentRow(b);
  // The view starts at the moved entry.
  form_.sbSet->setScrollPos(mix.entry(b)->x());
}

void SetEditor::Up1Click() {
  moveSelected(-1);
}
void SetEditor::Down1Click() {
  moveSelected(1);
}

void SetEditor::Delete2Click() {
  if (form_.mix) form_.mix->Remove(form_.mix->selectedIndex());
}

void SetEditor::sbSetMouseMove(int x) {
  form_.Label16->setText(setTimeText(int64_t{form_.sbSet->scrollPos()} + x));
}

// ---- the set buttons and the set name

bool SetEditor::ask(const QString& text, const QString& caption) {
  // A box that closed without a button (the application is quitting) answers no.
  return form_.services.dialogs.ask({text, caption, DialogIcon::Question, DialogButtons::YesNo}) ==
         DialogAnswer::Yes;
}

QString SetEditor::setFileName() const {
  return (form_.eSetName->text() + QStringLiteral(".cds")).left(kMaxFileName);
}

void SetEditor::sbSetClearClick() {
  if (form_.mix && ask(QStringLiteral("Sure of clear your set?"), QStringLiteral("Set CLEAR")))
    form_.mix->clearSet();
}

void SetEditor::sbSetSaveClick() {
  if (form_.mix && ask(QStringLiteral("Sure of save your set?"), QStringLiteral("Set Save"))) {
    form_.mix->saveSetAsked(setFileName());
  }
}

void SetEditor::sbSetLoadClick() {
  if (form_.mix && ask(QStringLiteral("Sure of load saved set?"), QStringLiteral("Set Load"))) {
    form_.mix->loadSet(setFileName());
  }
}

void SetEditor::eSetNameChange() {
  // The name is typed without its extension: ".cds" is always added.
  const QString text = form_.eSetName->text();
  const qsizetype dot = text.indexOf(u'.');
  if (dot >= 0) form_.eSetName->setText(text.left(dot));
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
  form_.stopRequested = true;
  if (key != kEnter || !form_.mix) return;
  tSetMix& mix = *form_.mix;
  const int marker = box == form_.me1   ? tSetMix::kMarkStart
                     : box == form_.me2 ? tSetMix::kMarkMix
                                        : tSetMix::kMarkEnd;
  if (int32_t* field = mix.boundField(marker)) {
    try {
      *field = msfToFrames(textToMSF(box->displayText()));
    } catch (const ConversionError& error) {
      // The mask lets only digits and blanks through, so this needs a text from elsewhere.
      form_.services.dialogs.ask({QString::fromStdString(error.what()), QStringLiteral("Korbix"),
                                  DialogIcon::Error, DialogButtons::Ok});
      return;
    }
  }
  mix.posValidate();
  const int i = mix.selectedIndex();
  if (i >= 0) mix.playSet(i, saturated(int64_t{mix.entry(i)->mixFrame} - kPreviewFrames));
}

}  // namespace korbix
