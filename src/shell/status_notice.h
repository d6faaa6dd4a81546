#pragma once

class QString;

namespace korbix {

class TmainForm;

/// A text about a drive where the status bar can say it: in panel 1 while no set plays (standing
/// through the next four ticks of the deck refresh), beside the set's own texts while one plays (a
/// playing set owns that panel, and its texts must stay as they are).
void showDriveNotice(TmainForm& form, const QString& text);

}  // namespace korbix
