#pragma once

#include <QObject>
#include <cstdint>

namespace korbix {

class TmainForm;

/// Keeps the two deck records and their controls up to date with the drives.
class DeckRefresh {
 public:
  explicit DeckRefresh(TmainForm& form);
  void wireDecks();
  void refreshDeck(int deck);
  void showPosition(int deck, uint32_t position);
  void showTrack(int deck, int track);
  void Timer1Timer();
  void lbCD1Click(QObject* sender);

 private:
  TmainForm& form_;
};

}  // namespace korbix
