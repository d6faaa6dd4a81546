/*
 * Drives one reusable dialog through a look-up: asking, then a failure message or a list of
 * releases, then hidden. Each show function first sets the callbacks that fit its stage and
 * empties the others, then lets setStage swap the visible widgets and buttons. User input ends in
 * accept or reject, which take the callback out, close the box and only then call it.
 */
#include "lookup/lookup_box.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korbix {

namespace {

constexpr int kChoiceWidth = 560;
constexpr int kChoiceHeight = 260;
// Counted from 0, so this is the fourth header label, the track count.
constexpr int kTracksColumn = 3;

}  // namespace

LookupBox::LookupBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("LookupBox"));
  setWindowTitle(tr("Look up names"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  message_ = new QLabel(this);
  message_->setWordWrap(true);
  layout->addWidget(message_);
  busy_ = new QProgressBar(this);
  busy_->setRange(0, 0);  // no steps to count: it moves while the look-up runs
  layout->addWidget(busy_);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("tvReleases"));
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({tr("Artist"), tr("Title"), tr("Year"), tr("Tracks")});
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  layout->addWidget(list_);
  buttons_ = new QDialogButtonBox(this);
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &LookupBox::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &LookupBox::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &LookupBox::accept);
}

void LookupBox::setStage(Stage stage) {
  stage_ = stage;
  busy_->setVisible(stage == Stage::Asking);
  list_->setVisible(stage == Stage::Choosing);
  // The buttons of the earlier stage go first, or they would stay beside the new ones. Cancel and
  // Close both end in reject.
  buttons_->clear();
  if (stage == Stage::Asking) buttons_->addButton(QDialogButtonBox::Cancel);
  if (stage == Stage::Failed) buttons_->addButton(QDialogButtonBox::Close);
  if (stage == Stage::Choosing) buttons_->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  if (stage == Stage::Closed) {
    hide();
    return;
  }
  // Fits the box to the widgets now visible; the choice list gets its own starting size instead.
  adjustSize();
  if (stage == Stage::Choosing) resize(kChoiceWidth, kChoiceHeight);
  show();
  raise();
}

void LookupBox::showAsking(std::function<void()> onCancel) {
  onCancel_ = std::move(onCancel);
  onPick_ = {};
  message_->setText(tr("Asking MusicBrainz for the names of this disc…"));
  setStage(Stage::Asking);
}

void LookupBox::showFailure(const QString& text) {
  onCancel_ = {};
  onPick_ = {};
  message_->setText(text);
  setStage(Stage::Failed);
}

void LookupBox::showChoice(const std::vector<Release>& releases, std::function<void(size_t)> onPick) {
  onCancel_ = {};
  onPick_ = std::move(onPick);
  choices_ = releases.size();
  list_->clear();
  for (const Release& release : releases) {
    auto* line = new QTreeWidgetItem(
        list_, {release.artist, release.title, release.year, QString::number(release.tracks.size())});
    line->setTextAlignment(kTracksColumn, Qt::AlignRight);
  }
  // With no releases topLevelItem(0) is null and nothing is current; accept then finds row -1 and
  // calls nobody.
  list_->setCurrentItem(list_->topLevelItem(0));
  message_->setText(tr("MusicBrainz knows this disc as:"));
  setStage(Stage::Choosing);
}

void LookupBox::closeQuietly() {
  onCancel_ = {};
  onPick_ = {};
  setStage(Stage::Closed);
}

QString LookupBox::message() const {
  return message_->text();
}

void LookupBox::accept() {
  if (stage_ != Stage::Choosing) return;
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  // Taken out before closeQuietly, which empties onPick_.
  std::function<void(size_t)> onPick = std::move(onPick_);
  closeQuietly();
  // Last: the pick may start what shows this box again.
  if (onPick && row >= 0 && static_cast<size_t>(row) < choices_) onPick(static_cast<size_t>(row));
}

// Cancel, Close, Escape and closing the window all come here. After a failure onCancel_ is empty,
// so the box just closes.
void LookupBox::reject() {
  std::function<void()> onCancel = std::move(onCancel_);
  closeQuietly();
  if (onCancel) onCancel();
}

}  // namespace korbix
