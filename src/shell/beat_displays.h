#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>
#include <string>

namespace korbix {

class ListBox;
class TmainForm;
struct TrackWaveform;
class WaveformLibrary;

/// The tracks' tempos and keys where a DJ looks: beside each line of the decks' and the library's
/// track lists, and the current track's on each deck strip between its name and the disk title.
/// Asks the analysis for the discs those lists show (a library disk in no drive from the cache
/// alone), and draws anew as analyses arrive. User-interface thread only.
class BeatDisplays : public QObject {
  Q_OBJECT
 public:
  BeatDisplays(TmainForm& form, WaveformLibrary& library);

  /// Asks for the discs the lists show now and brings the deck strips up to date; the watch's
  /// timer does the same a few times a second.
  void refresh();
  /// The text beside line `row` of `list` (a deck's track list or the library's); empty for none.
  QString lineText(const ListBox* list, int row) const;

 private:
  /// The identity of the disc whose tracks `list` shows; empty for none.
  std::string discOf(const ListBox* list) const;
  void askFor(const ListBox* list);
  void showDeckBeat(int deck);
  void analysisArrived(const std::string& diskId);

  TmainForm& form_;
  WaveformLibrary& library_;
  std::array<ListBox*, 3> lists_{};
  /// The disc each list was last asked for, so that each is asked once.
  std::array<std::string, 3> asked_;
  /// What a deck strip's tempo was last laid out from.
  struct StripLayout {
    std::shared_ptr<const TrackWaveform> analysis;
    double tempo = 1;
    bool keyLock = false;
    QString name;
    QString title;
    QRect nameBox;
    QRect titleBox;
    bool operator==(const StripLayout&) const = default;
  };
  std::array<std::optional<StripLayout>, 2> shownStrips_;
  QTimer timer_;
};

}  // namespace korbix
