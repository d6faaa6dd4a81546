#pragma once

#include <QString>
#include <array>
#include <functional>
#include <string>

namespace korbix {

class CDDrive;
class DeckRefresh;
class DiscChanger;
class LoopState;
class Pump;
class StatusPanels;
class Ticker;
struct tDeck;

/// What the wait for a disc works with, each named as the window names it.
struct DiskPromptContext {
  /// The deck records, which the refresh keeps up to date with the drives.
  std::array<tDeck, 2>& decks;
  /// The drives, for their doors.
  CDDrive& drives;
  /// Looks at a deck's drive when Timer1 does not.
  DeckRefresh& deckRefresh;
  Ticker& Timer1;
  /// Lets events run on every pass of the wait.
  Pump& pump;
  /// The stop request that ends the wait without the disc; the wait counts as a long loop.
  LoopState& loops;
  /// The window's disc changer, null when there is none.
  DiscChanger* const& discChanger;
  /// Panel 1 shows what the wait asks for.
  StatusPanels* StatusBar = nullptr;
};

/// Asks for a disc in a deck's drive and waits, letting events run, until a disc with the identity
/// `diskId` is in it or a stop is requested; the caller tests the request afterwards. Opens
/// the door when the deck knows no disc and pushes any other disc out again. Ends with "Thanx." in
/// status panel 1 and the status texts' count started again.
///
/// `stillWanted`, when given, is asked on every pass: once it answers false (the set entry that
/// needs the disc has left the set), the wait ends the same way, without the disc.
void waitForDisk(const DiskPromptContext& context, int deck, const std::string& diskId,
                 const QString& diskName, const std::function<bool()>& stillWanted = {});

/// "Insert disk "<name>"", cut to the 255 characters of a status text.
QString insertDiskText(const QString& diskName);

}  // namespace korbix
