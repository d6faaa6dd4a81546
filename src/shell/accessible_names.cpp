/*
 * Applies a fixed table of screen reader texts to the widgets of a window. nameControls walks the
 * table, finds each widget by its object name and lets describe set its name and description. Only
 * then does nameQtParts run, because it builds the names of viewports, scroll bars and page stacks
 * from the names the table has just given. The table is constant and nothing is remembered between
 * calls, so a window can go through again after it gains widgets.
 */
#include "shell/accessible_names.h"

#include <QAbstractScrollArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace korbix {

namespace {

/// What a screen reader says for one control. No name: the control keeps the name Qt gives it (a
/// label's text, a button's caption). No description: its tool tip serves.
struct AccessibleText {
  // Has to match the widget's objectName exactly, case included. A row that matches nothing is
  // passed over without a message, so a widget renamed elsewhere needs its row renamed too.
  const char* objectName;
  // Null and empty differ: null leaves the widget's accessible name alone, while an empty string
  // would be set and would wipe a name given elsewhere.
  const char* name;
  const char* description;
};

// In the window's order: the banner and the deck strips, the three pages, the volumes and the set.
// A control added to the window gets its line here.
constexpr AccessibleText kTexts[] = {
    {"mainForm", nullptr, "Mixes audio CDs played in two CD drives."},
    {"Panel4", "Don't worry, be happy", "The banner. A click on it shows the About box."},

    {"Label3", nullptr, "The track CD1 plays."},
    {"Label12", nullptr, "The disc in CD1. A click on it shows the disc's identity."},
    {"Panel1", "CD1 position strip", "Where CD1 plays in its track."},
    {"Edit1", "CD1 position", "How far CD1 has played into its track, in minutes, seconds and frames."},
    {"Bevel1", "CD1 track line", "The track from its start on the left to its end on the right."},
    {"Label7", "CD1 thumb",
     "Stands where CD1 plays: drag it along the line to seek; a right click stops CD1."},
    {"Label6", nullptr, "The track CD2 plays."},
    {"Label13", nullptr, "The disc in CD2. A click on it shows the disc's identity."},
    {"Panel3", "CD2 position strip", "Where CD2 plays in its track."},
    {"Edit2", "CD2 position", "How far CD2 has played into its track, in minutes, seconds and frames."},
    {"Bevel2", "CD2 track line", "The track from its start on the left to its end on the right."},
    {"Label8", "CD2 thumb",
     "Stands where CD2 plays: drag it along the line to seek; a right click stops CD2."},

    {"pcGlobal", "Pages", "The CDPlayer, MixUp and CDLib pages."},
    {"sbPreferences", "Preferences", nullptr},
    {"sbMidi", "MIDI learn", nullptr},
    {"pmMidi", "MIDI controllers", "Learn the crossfader, and each controller's bindings and crossfader curve."},
    {"CDPlayer", "CDPlayer", "The two decks: their discs' tracks and their buttons."},
    {"MixUp", "MixUp", "The set's timeline and the marks of the selected entry."},
    {"CDLib", "CDLib", "The library: the discs it knows and their tracks, with their names."},

    {"Label1", nullptr, "The disc in CD1."},
    {"lbCD1", "CD1 tracks",
     "The tracks of the disc in CD1. A double-click plays one; drag one onto the set list to add it to "
     "the set."},
    {"pButtonsCD1", "CD1 buttons", "CD1's selected track and the buttons that play it."},
    {"Label2", nullptr, "CD1's selected track: its number and length."},
    {"sb1", "CD1 play", nullptr},
    {"sb2", "CD1 pause", nullptr},
    {"sb3", "CD1 stop", nullptr},
    {"sb4", "CD1 tray", nullptr},
    {"sbCue1", "CD1 cue", nullptr},
    {"pTempoCD1", "CD1 tempo", "How fast CD1 plays its disc, and whether it keeps the key."},
    {"tbTempoCD1", "CD1 tempo", "CD1's tempo fader: faster to the right, the disc's own tempo in the middle."},
    {"lTempoCD1", nullptr, "CD1's tempo, in % of the disc's own."},
    {"sbTempoRangeCD1", "CD1 tempo range", nullptr},
    {"sbKeyLockCD1", "CD1 key lock", nullptr},
    {"sbTempoResetCD1", "CD1 tempo reset", nullptr},
    {"Label4", nullptr, "The disc in CD2."},
    {"ListBox2", "CD2 tracks",
     "The tracks of the disc in CD2. A double-click plays one; drag one onto the set list to add it to "
     "the set."},
    {"Panel2", "CD2 buttons", "CD2's selected track and the buttons that play it."},
    {"Label5", nullptr, "CD2's selected track: its number and length."},
    {"SpeedButton1", "CD2 play", nullptr},
    {"SpeedButton2", "CD2 pause", nullptr},
    {"SpeedButton3", "CD2 stop", nullptr},
    {"SpeedButton4", "CD2 tray", nullptr},
    {"sbCue2", "CD2 cue", nullptr},
    {"pTempoCD2", "CD2 tempo", "How fast CD2 plays its disc, and whether it keeps the key."},
    {"tbTempoCD2", "CD2 tempo", "CD2's tempo fader: faster to the right, the disc's own tempo in the middle."},
    {"lTempoCD2", nullptr, "CD2's tempo, in % of the disc's own."},
    {"sbTempoRangeCD2", "CD2 tempo range", nullptr},
    {"sbKeyLockCD2", "CD2 key lock", nullptr},
    {"sbTempoResetCD2", "CD2 tempo reset", nullptr},
    {"lDeckBeat1", nullptr, "The tempo and key of the track CD1 plays."},
    {"lDeckBeat2", nullptr, "The tempo and key of the track CD2 plays."},

    {"me1", "Start mark",
     "Where the selected entry starts playing in its track, in minutes, seconds and frames. Type a time "
     "and press Enter."},
    {"me2", "Mix mark",
     "Where in the selected entry's track the next entry starts. Type a time and press Enter to hear the "
     "transition."},
    {"me3", "End mark", "Where the selected entry stops playing in its track. Type a time and press Enter."},
    {"lMETrack", nullptr, "The selected entry's track."},
    {"sb5", "Stop the set", nullptr},
    {"pips", "Drive timing",
     "Measures how smoothly CD1 reports its position (a right click: CD2); the status bar shows each "
     "step. Press it again to stop."},
    {"sbSet", "Timeline",
     "The set's entries at one pixel per second, CD1's above and CD2's below, each starting under the "
     "previous entry's mix point."},
    {"lSetPos", "Playing entry marker", "Points at the entry the set plays: up for CD1, down for CD2."},
    {"Label15", nullptr, "Shows the selected entry's whole track."},

    {"lbLDisks", "Library discs",
     "The discs in the library. A right click adds the disc in CD1 or CD2, deletes one or looks up its "
     "names."},
    {"lbLTracks", "Library tracks", "The tracks of the selected disc. A right click plays one."},
    {"eLDisk", "Disc name", "The selected disc's name: type a new one and press Enter."},
    {"eLTrack", "Track name", "The selected track's name: type a new one and press Enter."},
    {"lLDisk", nullptr, "The selected disc's identity."},
    {"lLTrack", nullptr, "The selected track's length."},

    {"GroupBox1", "Volumes", "The volumes of CD1, CD2 and the master."},
    {"TrackBar0", "CD1 volume", "In decibels: 0 dB at the top is full volume."},
    {"TrackBar1", "CD2 volume", "In decibels: 0 dB at the top is full volume."},
    {"TrackBar2", "Master volume", "In decibels: 0 dB at the top is full volume."},
    {"Label10", nullptr, "Names the CD1 volume above it."},
    {"Label11", nullptr, "Names the CD2 volume above it."},
    {"Label9", nullptr, "Names the master volume above it."},
    // The recording's and the broadcast's states: their tool tips, which follow them, say where the
    // file or the stream goes and what went wrong.
    {"sbRec", "Record", nullptr},
    {"lRec", nullptr, nullptr},

    {"Label14", nullptr, "Names the set's name box below it."},
    {"sbAir", "On air", nullptr},
    {"lAir", nullptr, nullptr},
    {"lCue", nullptr, "Names the headphone controls beside it."},
    {"tbCueBlend", "Headphone blend", nullptr},
    {"tbCueLevel", "Headphone level", nullptr},
    {"eSetName", "Set name", "The name the set is saved under and loaded from."},
    {"lSetLen", nullptr, "How long the set plays, in minutes and seconds."},
    {"lbSet", "Set list",
     "The set's entries in playing order. A double-click plays the set from one; a right click moves "
     "one up or down or deletes it."},
    {"sbSetLoad", "Load set", "Loads the set named in the set name box."},
    {"sbSetSave", "Save set", "Saves the set under the name in the set name box."},
    {"sbSetClear", "Clear set", "Takes every entry out of the set."},
    {"Label16", nullptr, "Where the timeline is scrolled to, in minutes and seconds."},
    {"StatusBar", "Status", "The set's remaining time, and what the set player and the drive timing report."},
};

// Puts one row onto one widget; name and description are independent. The row for sbRec sets only
// a name, the one for Label3 only a description, and the one for lRec changes nothing. The
// description is built afresh from the table's text, not from the one the widget has, so a second
// run does not append the tool tip twice.
void describe(QWidget& control, const AccessibleText& text) {
  if (text.name != nullptr) control.setAccessibleName(QString::fromUtf8(text.name));
  if (text.description == nullptr) return;
  // A screen reader reads the description in place of the tool tip: the tip, which names the
  // control's keys, goes on after it.
  QString description = QString::fromUtf8(text.description);
  // The tip is copied as it stands at this moment. One set or changed later reaches the
  // description only when nameControls runs again, so tips have to be in place first. Without a
  // tip the table's text stands alone, with no line break at its end.
  if (!control.toolTip().isEmpty()) description += u'\n' + control.toolTip();
  control.setAccessibleDescription(description);
}

// Fills gaps only. A part that already has a name, from the table or from an earlier run, keeps
// it, so a row of the table wins over a derived name. The null check is needed because a
// QScrollArea that has been given no content returns null from widget().
void nameUnnamed(QWidget* part, const QString& name) {
  if (part != nullptr && part->accessibleName().isEmpty()) part->setAccessibleName(name);
}

/// The parts Qt makes inside a control, named after the control that holds them.
void nameQtParts(QWidget& window) {
  // Searches the whole tree below the window, so scroll areas on pages and nested panels are
  // reached too, and with them Qt's item views, which are scroll areas themselves.
  for (QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>()) {
    const QString name = area->accessibleName();
    // An area without a name gives its parts nothing to be named after; they would be called just
    // " view" or " scroll bar". The list lbCD1, named "CD1 tracks", yields "CD1 tracks view" and
    // "CD1 tracks scroll bar".
    if (name.isEmpty()) continue;
    nameUnnamed(area->viewport(), name + QStringLiteral(" view"));
    // Only a QScrollArea holds a content widget of its own. Lists and other views paint on the
    // viewport, which is named above.
    if (auto* scroll = qobject_cast<QScrollArea*>(area))
      nameUnnamed(scroll->widget(), name + QStringLiteral(" content"));
    // Qt keeps both bars even while one is hidden, so a bar that appears later is named already.
    // Both get the same name, which tells whose they are and not which way they run.
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
      nameUnnamed(bar, name + QStringLiteral(" scroll bar"));
      // Qt keeps each scroll bar in a container of its own.
      if (bar->parentWidget() != area) nameUnnamed(bar->parentWidget(), name + QStringLiteral(" scrolling"));
    }
  }
  for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
    // A QTabWidget keeps its pages in a stacked widget that is its direct child. The search stops
    // at that level so that a stacked widget inside one of the pages is not mistaken for it. Tabs
    // named "Pages" give "Pages: the page shown".
    for (QStackedWidget* stack : tabs->findChildren<QStackedWidget*>(Qt::FindDirectChildrenOnly))
      nameUnnamed(stack, tabs->accessibleName() + QStringLiteral(": the page shown"));
  }
}

}  // namespace

void nameControls(QWidget& window) {
  for (const AccessibleText& text : kTexts) {
    const QLatin1String objectName(text.objectName);
    // findChild looks at descendants only, so the window itself, which the row mainForm describes,
    // has to be compared separately. It returns a single match, so object names must be unique
    // within the window for the right widget to get the text.
    QWidget* control = window.objectName() == objectName ? &window : window.findChild<QWidget*>(objectName);
    if (control != nullptr) describe(*control, text);
  }
  nameQtParts(window);
}

}  // namespace korbix
