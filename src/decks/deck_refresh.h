#pragma once

#include <QObject>
#include <cstdint>

namespace korbix {

class TmainForm;
class ListBox;
struct tDeck;

/// Keeps the two deck records and their controls up to date with the drives: the refresh on every
/// tick of Timer1, the position display, and the selection of the current track in the track list.
/// User-interface thread only.
class DeckRefresh {
 public:
  explicit DeckRefresh(TmainForm& form);

  /// Binds both deck records to their drives and controls (start-up).
  void wireDecks();
  /// Brings deck `deck`'s record and controls up to date with its drive. Does nothing while another
  /// refresh runs (one that let events run and so reached a nested tick).
  void refreshDeck(int deck);
  /// Shows a position (packed TMSF; 0 = read it from the drive now; kNoPosition shows nothing).
  void showPosition(int deck, uint32_t position);
  /// Selects track `track` (from 1; 0 keeps the list's selection) and shows its number and length.
  void showTrack(int deck, int track);
  /// The tick of Timer1: refreshes both decks, counts the idle ticks and the timer's Tag, and clears
  /// the status panels on four ticks of every eight while the timer runs at its one-second interval.
  void Timer1Timer();
  /// A click on a line of a deck's track list (the list is `sender`, its Tag the deck).
  void lbCD1Click(QObject* sender);

 private:
  void showNoDisk(tDeck& d);
  void readDisk(tDeck& d);

  TmainForm& form_;
};

/// The selected line of a list, -1 for none.
int selectedLine(const ListBox* list);

}  // namespace korbix
