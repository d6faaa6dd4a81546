#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <utility>

#include "discs/disc_source.h"
#include "waveform/track_waveform.h"
#include "waveform/waveform_cache.h"

namespace korbix {

/// Where the analysis reads a disc from.
struct DiscOrigin {
  /// Opens the disc for reading; runs on the worker thread, may return nullptr (not there now).
  /// For an image it is a source of its own, beside the one a virtual drive plays.
  std::function<std::unique_ptr<DiscSource>()> open;
  /// The physical drive (0 or 1) whose reads the analysis would take from the decks; -1 for an
  /// image, which is read without taking anything from play.
  int drive = -1;
};
/// Where the disc with identity text `diskId` can be read now; nothing when it cannot.
using DiscResolver = std::function<std::optional<DiscOrigin>(const std::string& diskId)>;

/// The waveforms of the set's tracks, for the user-interface thread: ask for a disc, find a track's
/// waveform, hear when one arrives. A worker thread does the reading and analysing, a disc at a
/// time in the order asked: from the cache when the disc was analysed before, else from the disc
/// (a whole image at once; a physical drive only while nobody needs it: the moment
/// setDriveNeeded(drive, true) is said the worker stops before its next read, drops the track it
/// was on and waits until the drive is free again).
///
/// Results and progress reach the user-interface thread through a queued signal.
class WaveformLibrary : public QObject {
  Q_OBJECT
 public:
  /// `cacheFolder` empty: nothing is kept on disk.
  WaveformLibrary(std::string cacheFolder, DiscResolver resolver, QObject* parent = nullptr);
  /// Stops the worker after the read in progress, and never waits for that read: a worker inside
  /// a read (a drive that stopped answering, a file on a medium that went away) is left to come out
  /// of it by itself, finds the library gone and ends, touching nothing but its own state.
  ~WaveformLibrary() override;
  WaveformLibrary(const WaveformLibrary&) = delete;
  WaveformLibrary& operator=(const WaveformLibrary&) = delete;

  /// User-interface thread. Asks for every audio track of the disc `diskId`, when the resolver
  /// knows where to read it now; a disc it knew is not asked for again until `forget`.
  void want(const std::string& diskId);
  /// User-interface thread. As want, for a disc the resolver may not find: then the tracks of
  /// lengths `trackSectors` (in track order, as the library knows them) are looked for in the
  /// cache alone, where an earlier run left them.
  void wantKnown(const std::string& diskId, std::vector<int32_t> trackSectors);
  /// User-interface thread. Lets a disc be asked for again (it was put into a drive, say).
  void forget(const std::string& diskId);
  /// User-interface thread. Track `track` (from 1) of the disc, when it has arrived.
  std::shared_ptr<const TrackWaveform> find(const std::string& diskId, int track) const;
  /// User-interface thread. How far the analysis of that track has come (0 to 99) while it runs.
  std::optional<int> progress(const std::string& diskId, int track) const;

  /// Any thread. While `needed`, the worker reads nothing from physical drive `drive` (0 or 1).
  void setDriveNeeded(int drive, bool needed);

  /// Any thread but the worker's, blocking: returns once the worker has nothing it may do now
  /// (every disc done, or waiting for its drive). The queued results may still be on their way.
  void waitIdle();

 signals:
  /// User-interface thread: the waveform or the progress of that track changed.
  void trackChanged(const QString& diskId, int track);

  /// From the worker thread, queued to the user-interface thread; nobody else connects to it.
  void workerReport(const QString& diskId, int track, int percent,
                    std::shared_ptr<const korbix::TrackWaveform> waveform);

 private:
  /// What the worker thread works on: shared with it, so that it outlives the library while the
  /// thread is still inside a read.
  class Worker;
  using TrackKey = std::pair<std::string, int>;

  void onReport(const QString& diskId, int track, int percent, std::shared_ptr<const TrackWaveform> waveform);

  const DiscResolver resolver_;

  // User-interface thread only.
  std::set<std::string> wanted_;
  std::set<std::string> lookedUp_;
  std::map<TrackKey, std::shared_ptr<const TrackWaveform>> ready_;
  std::map<TrackKey, int> progress_;

  std::shared_ptr<Worker> worker_;
  std::thread thread_;
};

}  // namespace korbix
