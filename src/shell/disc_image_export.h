#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

class QAction;
class QProgressDialog;

namespace korbix {

class TmainForm;
struct CommandLine;

/// "Export disc image…" in the set list's menu: the set as the window holds it, rendered into a
/// BIN/TOC image to burn, as `--render OUT.toc` renders it. The rendering is a Korbix of its own
/// (`program`), on the images and the shelf of this run's command line, so that the window plays on
/// meanwhile; a box shows how far it got and may cancel it, another what it ended with.
class DiscImageExport : public QObject {
  Q_OBJECT
 public:
  DiscImageExport(TmainForm& form, QString program, const CommandLine& line);
  ~DiscImageExport() override;

  /// Asks for the image's file name, then renders into it.
  void ask();
  /// Renders the set into `tocPath` (".toc" added when it has another ending).
  void start(QString tocPath);
  bool running() const { return process_.state() != QProcess::NotRunning; }

  QAction* action = nullptr;
  QProgressDialog* progress = nullptr;

 signals:
  /// The rendering ended: the image is there (`written`), or it is not and a box said why.
  void finished(bool written);

 private:
  void showProgress();
  void ended(int exitCode, QProcess::ExitStatus status);
  void fail(const QString& why);

  TmainForm& form_;
  const QString program_;
  /// The options that give the rendering the same drives' images, shelf and code page as this run.
  QStringList driveOptions_;
  QProcess process_;
  QTimer poll_;
  std::unique_ptr<QTemporaryDir> scratch_;
  QString tocPath_;
  QString audioPath_;
  int64_t expectedBytes_ = 0;
  bool cancelled_ = false;
};

}  // namespace korbix
