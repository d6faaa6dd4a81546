#pragma once

#include <QString>
#include <functional>
#include <string>

namespace korbix {

class TmainForm;

/// Asks for a disc in a deck's drive and waits, letting events run, until a disc with the identity
/// `diskId` is in it or the stop flag is raised; the caller tests `stopRequested` afterwards. Opens
/// the door when the deck knows no disc and pushes any other disc out again. Ends with "Thanx." in
/// status panel 1 and Timer1's Tag at 0.
///
/// `stillWanted`, when given, is asked on every pass: once it answers false (the set entry that
/// needs the disc has left the set), the wait ends the same way, without the disc.
void waitForDisk(TmainForm& form, int deck, const std::string& diskId, const QString& diskName,
                 const std::function<bool()>& stillWanted = {});

/// "Insert disk "<name>"", cut to the 255 characters of a status text.
QString insertDiskText(const QString& diskName);

}  // namespace korbix
