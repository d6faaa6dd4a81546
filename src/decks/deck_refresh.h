#pragma once

#include <QObject>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace korbix {

class Bevel;
class CDDrive;
class LoopState;
class DiskCatalog;
class Label;
class ListBox;
class StatusPanels;
class Ticker;
struct tDeck;

/// One deck's display controls, bound into the deck's record at start-up.
struct DeckDisplay {
  QLabel* diskName = nullptr;
  QLabel* trackNoLen = nullptr;
  Label* thumb = nullptr;
  QLabel* trackName = nullptr;
  Label* diskTitle = nullptr;
  QLineEdit* position = nullptr;
  /// The deck's track list; its Tag is the deck.
  ListBox* tracks = nullptr;
  Bevel* bar = nullptr;
};

/// What the deck refresh works with, handed over by the window; all of it outlives the refresh.
/// User-interface thread only.
struct DeckRefreshContext {
  /// CD1's and CD2's controls.
  std::array<DeckDisplay, 2> displays{};
  /// The deck records that the refresh keeps up to date.
  std::array<tDeck, 2>& decks;
  /// Whether a refresh runs, so that one reached from a nested tick does nothing.
  LoopState& loops;
  /// Ticks since the user last clicked a deck's track list.
  std::array<int32_t, 2>& idleTicks;
  CDDrive& drives;
  Ticker& timer1;
  StatusPanels& status;
  /// The names of known discs and their tracks.
  const DiskCatalog& catalog;
};

/// Keeps the two deck records and their controls up to date with the drives: the refresh on every
/// tick of Timer1, the position display, and the selection of the current track in the track list.
/// User-interface thread only.
class DeckRefresh {
 public:
  /// Binds the track lists' click handlers.
  explicit DeckRefresh(const DeckRefreshContext& context);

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

  DeckRefreshContext context_;
};

/// The selected line of a list, -1 for none.
int selectedLine(const ListBox* list);

}  // namespace korbix
