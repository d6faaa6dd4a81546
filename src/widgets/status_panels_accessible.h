#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace korbix {

/// What a screen reader is given for the status panels: a status bar whose name is what its panels
/// show now, as a label's name is its text (the panels are drawn, so Qt sees no text in them). For
/// QAccessible's factory hook: null for anything but a StatusPanels. User-interface thread only.
QAccessibleInterface* statusPanelsAccessible(const QString& className, QObject* object);

}  // namespace korbix
