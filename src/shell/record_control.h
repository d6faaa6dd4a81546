#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "recording/live_recording.h"

class QLabel;
class QToolButton;
class QWidget;

namespace korbix {

class AudioEngine;
class PlayedLog;
class Ticker;

/// The "REC" toggle by the volume sliders and, beside it while it records, the elapsed time, the
/// file's size and the dropouts. Pressed, it records into a new timestamped FLAC file in the music
/// folder; pressed again, or at the program's end, it finishes the file with its track list and cue
/// sheet. User-interface thread only.
class RecordControl : public QObject {
  Q_OBJECT
 public:
  /// Places the toggle on `window`; `ticker` paces the display and the track list's bookkeeping.
  /// Without `makeSink`, recordings are sound files.
  RecordControl(QWidget& window, AudioEngine& engine, PlayedLog& log, Ticker& ticker,
                LiveRecording::SinkMaker makeSink = {});
  ~RecordControl() override;

  /// Starts recording into `path`; false (a message on standard error) when it cannot.
  bool startRecording(const QString& path);
  /// Finishes a recording that runs and reports it on standard error.
  void stopRecording();
  /// The toggle's click: starts into a new file of the music folder, or stops.
  void toggle();

  bool recording() const { return recording_.recording(); }
  QToolButton* button() const { return button_; }
  QLabel* display() const { return display_; }
  const LiveRecording& liveRecording() const { return recording_; }
  /// The display's text for a recording of `seconds`, `bytes` and `dropouts`.
  static QString displayText(double seconds, int64_t bytes, uint64_t dropouts);
  /// The display's text once the disk has failed a recording that still runs, for the disk's
  /// `error`: short enough for the display, the whole of it goes in the tooltip.
  static QString failureText(const std::string& error);

 private:
  void refresh();
  void showFailure(const std::string& error);

  PlayedLog& log_;
  Ticker& ticker_;
  LiveRecording recording_;
  QToolButton* button_ = nullptr;
  QLabel* display_ = nullptr;
};

/// Where the toggle's recordings go: $XDG_MUSIC_DIR when it names an absolute folder, else the
/// music folder of the user's desktop settings, else ~/Music.
QString musicFolder();

}  // namespace korbix
