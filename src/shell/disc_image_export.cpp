/*
 * Exports the window's set as a disc image by running the program again with --render and
 * following it from the event loop. ask() gets a file name for start(), which saves the set to a
 * scratch file and launches the process; a timer turns the growing audio file's size into
 * progress. ended() decides from the cancel flag, then the exit status, whether the files stay. It
 * and fail() close with finished(), while the destructor stops a running export without it.
 */
#include "shell/disc_image_export.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>

#include <algorithm>

#include "cdtime/cd_time.h"
#include "recording/burnable_image.h"
#include "runtime/dialogs.h"
#include "set/entry_span.h"
#include "set/set_mix.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/render.h"

namespace korbix {

namespace {

const QString kCaption = QStringLiteral("Korbix");
constexpr int kProgressSteps = 1000;
constexpr int kPollMs = 200;

QString absolute(const QString& path) {
  return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// Only the code page is passed every time, the rest when given. The images keep their order,
// because DriveSetup gives each the first drive still free: another order would swap the decks.
QStringList driveOptionsOf(const CommandLine& line) {
  QStringList options;
  if (line.virtualDrives) options << QStringLiteral("--virtual");
  if (!line.disc1.isEmpty()) options << QStringLiteral("--disc1") << absolute(line.disc1);
  if (!line.disc2.isEmpty()) options << QStringLiteral("--disc2") << absolute(line.disc2);
  if (!line.shelf.isEmpty()) options << QStringLiteral("--shelf") << absolute(line.shelf);
  options << QStringLiteral("--codepage") << line.codePage;
  // The images the run was opened with go into the rendering's drives as they went into the window's.
  for (const QString& image : line.images) options << absolute(image);
  return options;
}

/// What the rendering said went wrong, without the program's name in front of each line.
QString reasonsOf(const QByteArray& errors) {
  // Empty lines drop out and the prefix's eight characters are cut: "korbix: a", an empty line and
  // "b" become "a" and "b".
  QStringList lines;
  for (const QString& line : QString::fromLocal8Bit(errors).split(u'\n', Qt::SkipEmptyParts))
    lines << (line.startsWith(QLatin1String("korbix: ")) ? line.mid(8) : line);
  return lines.join(u'\n');
}

}  // namespace

DiscImageExport::DiscImageExport(TmainForm& form, QString program, const CommandLine& line)
    : QObject(&form), form_(form), program_(std::move(program)), driveOptions_(driveOptionsOf(line)) {
  action = form.pmSet->addAction(tr("Export disc image…"));
  action->setObjectName(QStringLiteral("ExportImage1"));
  action->setToolTip(tr("Render the set into a BIN/TOC image to burn onto a CD"));
  connect(action, &QAction::triggered, this, &DiscImageExport::ask);
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &DiscImageExport::showProgress);
  connect(&process_, &QProcess::finished, this, &DiscImageExport::ended);
  // A process that never starts sends no finished(), so such an export has to be ended here. Other
  // errors are left alone: after a crash finished() follows and ended() handles it.
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart)
      fail(tr("%1 cannot be started: %2").arg(program_, process_.errorString()));
  });
}

DiscImageExport::~DiscImageExport() {
  if (running()) {
    // The window goes: a rendering half done is no image anybody wants.
    cancelled_ = true;
    // Disconnected first, or the end of the process would call ended() while this object is being
    // destroyed. The wait comes before the removal so that the process is no longer writing the
    // files.
    process_.disconnect(this);
    process_.kill();
    process_.waitForFinished();
    QFile::remove(tocPath_);
    QFile::remove(audioPath_);
  }
}

void DiscImageExport::ask() {
  if (running()) return;
  const QString suggested = QFileInfo(form_.eSetName->text() + QStringLiteral(".toc")).absoluteFilePath();
  const QString path = form_.services.dialogs.saveFileName(tr("Export the set as a disc image"),
                                                           tr("Disc images to burn (*.toc)"), suggested);
  if (!path.isEmpty()) start(path);
}

void DiscImageExport::start(QString tocPath) {
  if (running()) return;
  if (form_.mix->count() == 0) {
    fail(tr("The set is empty: there is nothing to put on a disc."));
    return;
  }
  // The test ignores case: "mix.TOC" stays as it is, "mix.bin" becomes "mix.bin.toc".
  if (!tocPath.endsWith(QLatin1String(".toc"), Qt::CaseInsensitive)) tocPath += QStringLiteral(".toc");
  tocPath_ = QFileInfo(tocPath).absoluteFilePath();
  audioPath_ = QString::fromStdString(discAudioPath(tocPath_.toStdString()));
  // The set as the window holds it now, not as its file was last saved.
  scratch_ = std::make_unique<QTemporaryDir>();
  // The directory must last as long as the process that reads the set from it; ended() deletes it.
  const QString setFile = scratch_->filePath(QStringLiteral("export.cds"));
  form_.mix->saveSet(setFile);
  if (!QFileInfo::exists(setFile)) return;  // its box said why
  // At least 1, because showProgress() divides by it.
  expectedBytes_ = std::max<int64_t>(1, setLength(*form_.mix).playingFrames * kBytesPerSector);
  cancelled_ = false;

  // Made once and used again by later exports, so that Cancel is connected only once.
  if (progress == nullptr) {
    progress = new QProgressDialog(&form_);
    progress->setObjectName(QStringLiteral("fExportProgress"));
    progress->setWindowTitle(tr("Export disc image"));
    progress->setCancelButtonText(tr("Cancel"));
    progress->setRange(0, kProgressSteps);
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    connect(progress, &QProgressDialog::canceled, this, [this] {
      cancelled_ = true;
      // Stopped the orderly way: the rendering ends its files, which are then taken away.
      process_.terminate();
    });
  }
  progress->setLabelText(tr("Rendering the set into %1…").arg(QFileInfo(tocPath_).fileName()));
  progress->setValue(0);
  progress->show();

  process_.start(program_, QStringList{QStringLiteral("--render"), tocPath_, QStringLiteral("--set"), setFile,
                                       QStringLiteral("--quiet")} +
                               driveOptions_);
  poll_.start();
}

void DiscImageExport::showProgress() {
  // The audio grows as the rendering plays the set: its size says how far it got.
  const int64_t bytes = QFileInfo(audioPath_).size();
  // Until the audio file exists its size counts as 0. With 4,000,000 bytes expected, 1,000,000
  // written give 250 of 1000; the cap at 999 holds the bar short of full even if the audio
  // outgrows the estimate.
  if (progress != nullptr)
    progress->setValue(
        static_cast<int>(std::min<int64_t>(kProgressSteps - 1, bytes * kProgressSteps / expectedBytes_)));
}

void DiscImageExport::ended(int exitCode, QProcess::ExitStatus status) {
  poll_.stop();
  if (progress != nullptr) progress->hide();
  scratch_.reset();
  const QString reasons = reasonsOf(process_.readAllStandardError());
  // Asked before the exit status: a terminated process can look like a failure too, and a user who
  // cancelled gets no box.
  if (cancelled_) {
    QFile::remove(tocPath_);
    QFile::remove(audioPath_);
    emit finished(false);
    return;
  }
  // After a crash the exit code means nothing, hence the status first. kRenderedOverUnreadSectors
  // is the one nonzero code whose files are kept.
  if (status != QProcess::NormalExit || (exitCode != 0 && exitCode != kRenderedOverUnreadSectors)) {
    QFile::remove(tocPath_);
    QFile::remove(audioPath_);
    fail(tr("The disc image could not be made.\n%1").arg(reasons));
    return;
  }
  if (exitCode == kRenderedOverUnreadSectors) {
    form_.services.dialogs.warn(
        tr("The disc image %1 is written, but not all of it is what the discs hold:\n%2")
            .arg(tocPath_, reasons),
        kCaption);
  } else {
    form_.services.dialogs.ask({tr("The disc image is written: %1 with its audio in %2, ready to burn.")
                                    .arg(tocPath_, QFileInfo(audioPath_).fileName()),
                                kCaption, DialogIcon::Information, DialogButtons::Ok});
  }
  emit finished(true);
}

// Also called before any progress box exists, as for an empty set, hence the null check.
void DiscImageExport::fail(const QString& why) {
  poll_.stop();
  if (progress != nullptr) progress->hide();
  form_.services.dialogs.warn(why, kCaption);
  emit finished(false);
}

}  // namespace korbix
