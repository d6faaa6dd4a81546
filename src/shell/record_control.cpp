#include "shell/record_control.h"

#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QToolButton>
#include <cstdio>

#include "recording/played_log.h"
#include "runtime/ticker.h"

namespace korbix {

namespace {
constexpr int kRefreshMs = 500;
}  // namespace

QString musicFolder() {
  const QString xdg = qEnvironmentVariable("XDG_MUSIC_DIR");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  // Without a music folder of its own, the desktop's settings name the home folder itself.
  if (!desktop.isEmpty() && desktop != QDir::homePath()) return desktop;
  return QDir::homePath() + QStringLiteral("/Music");
}

RecordControl::RecordControl(QWidget& window, AudioEngine& engine, PlayedLog& log, Ticker& ticker,
                             LiveRecording::SinkMaker makeSink)
    : QObject(&window), log_(log), ticker_(ticker), recording_(engine, &log, std::move(makeSink)) {
  // Between the volumes and the set's name, under the sliders.
  button_ = new QToolButton(&window);
  button_->setObjectName(QStringLiteral("sbRec"));
  button_->setText(tr("REC"));
  button_->setCheckable(true);
  button_->setGeometry(408, 126, 34, 16);
  button_->setToolTip(tr("Record what the master plays"));
  // Plain while off; red while it records, so that nobody plays a set believing it kept.
  button_->setStyleSheet(
      QStringLiteral("QToolButton:checked { color: white; background: #c00000; font-weight: bold; }"));
  display_ = new QLabel(&window);
  display_->setObjectName(QStringLiteral("lRec"));
  display_->setGeometry(446, 127, 154, 14);
  connect(button_, &QToolButton::clicked, this, [this] { toggle(); });
  ticker_.setInterval(kRefreshMs);
  ticker_.setOnTick([this] { refresh(); });
  ticker_.setEnabled(true);
  refresh();
}

RecordControl::~RecordControl() {
  ticker_.setEnabled(false);
  ticker_.setOnTick({});
  stopRecording();
}

bool RecordControl::startRecording(const QString& path) {
  log_.poll();
  if (!recording_.start(path.toStdString())) {
    std::fprintf(stderr, "korbix: cannot record: %s\n", recording_.error().c_str());
    button_->setChecked(false);
    display_->setText(tr("cannot record"));
    display_->setToolTip(QString::fromStdString(recording_.error()));
    return false;
  }
  button_->setChecked(true);
  display_->setToolTip(path);
  refresh();
  return true;
}

void RecordControl::stopRecording() {
  if (!recording_.recording()) return;
  log_.poll();
  const uint64_t dropouts = recording_.dropouts();
  const bool ok = recording_.stop();
  // Taken once stopped: what the file holds, which falls short of the time played when the disk failed.
  const double seconds = recording_.seconds();
  std::fprintf(stderr, "korbix: recorded %s: %.1f s, %llu dropouts\n", recording_.path().c_str(), seconds,
               static_cast<unsigned long long>(dropouts));
  if (!ok) std::fprintf(stderr, "korbix: %s\n", recording_.error().c_str());
  button_->setChecked(false);
  display_->clear();
  display_->setStyleSheet(QString());
}

void RecordControl::toggle() {
  if (recording_.recording()) {
    stopRecording();
    return;
  }
  startRecording(QString::fromStdString(timestampedRecordingPath(musicFolder().toStdString())));
}

QString RecordControl::displayText(double seconds, int64_t bytes, uint64_t dropouts) {
  const auto whole = static_cast<int64_t>(seconds);
  QString text = tr("%1:%2  %3 MB")
                     .arg(whole / 60, 2, 10, QLatin1Char('0'))
                     .arg(whole % 60, 2, 10, QLatin1Char('0'))
                     .arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
  if (dropouts > 0) text += tr("  %1 dropouts").arg(dropouts);
  return text;
}

void RecordControl::refresh() {
  log_.poll();
  // A click on the toggle checks it at once; it stays so only while a recording runs.
  if (!recording_.recording()) {
    button_->setChecked(false);
    return;
  }
  recording_.update();  // an entry that has started since is in the track list within a tick
  const std::string failure = recording_.writeFailure();
  if (!failure.empty()) {
    showFailure(failure);
    return;
  }
  display_->setText(displayText(recording_.seconds(), recording_.fileBytes(), recording_.dropouts()));
}

QString RecordControl::failureText(const std::string& error) {
  const QString text = QString::fromStdString(error);
  if (text.contains(QStringLiteral("No space left"), Qt::CaseInsensitive) ||
      text.contains(QStringLiteral("disk full"), Qt::CaseInsensitive))
    return tr("disk full — not recording");
  return tr("write failed — not recording");
}

void RecordControl::showFailure(const std::string& error) {
  // The toggle stays pressed: the DJ's press finishes what reached the disk, as for any recording.
  display_->setText(failureText(error));
  display_->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
  display_->setToolTip(QString::fromStdString(recording_.path() + ": " + error));
}

}  // namespace korbix
