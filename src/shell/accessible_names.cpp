#include "shell/accessible_names.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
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
  const char* objectName;
  const char* name;
  const char* description;
};

// In the window's order: the banner and the deck strips, the three pages, the volumes and the set.
// A control added to the window gets its line here.
constexpr AccessibleText kTexts[] = {
    {"mainForm", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Mixes audio CDs played in two CD drives.")},
    {"Panel4", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Don't worry, be happy"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The banner. A click on it shows the About box.")},

    {"Label3", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The track CD1 plays.")},
    {"Label12", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The disc in CD1. A click on it shows the disc's identity.")},
    {"Panel1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 position strip"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Where CD1 plays in its track.")},
    {"Edit1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 position"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "How far CD1 has played into its track, in minutes, seconds and frames.")},
    {"Bevel1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 track line"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The track from its start on the left to its end on the right.")},
    {"Label7", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 thumb"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "Stands where CD1 plays: drag it along the line to seek; a right click stops CD1.")},
    {"Label6", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The track CD2 plays.")},
    {"Label13", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The disc in CD2. A click on it shows the disc's identity.")},
    {"Panel3", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 position strip"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Where CD2 plays in its track.")},
    {"Edit2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 position"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "How far CD2 has played into its track, in minutes, seconds and frames.")},
    {"Bevel2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 track line"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The track from its start on the left to its end on the right.")},
    {"Label8", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 thumb"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "Stands where CD2 plays: drag it along the line to seek; a right click stops CD2.")},

    {"pcGlobal", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Pages"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The CDPlayer, MixUp and CDLib pages.")},
    {"sbPreferences", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Preferences"), nullptr},
    {"sbMidi", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "MIDI learn"), nullptr},
    {"pmMidi", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "MIDI controllers"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "Learn the crossfader, and each controller's bindings and crossfader curve.")},
    {"CDPlayer", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CDPlayer"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The two decks: their discs' tracks and their buttons.")},
    {"MixUp", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "MixUp"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The set's timeline and the marks of the selected entry.")},
    {"CDLib", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CDLib"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The library: the discs it knows and their tracks, with their names.")},

    {"Label1", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The disc in CD1.")},
    {"lbCD1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 tracks"),
     QT_TRANSLATE_NOOP(
         "korbix::AccessibleNames",
         "The tracks of the disc in CD1. A double-click plays one; drag one onto the set list to add it to "
         "the set.")},
    {"pButtonsCD1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 buttons"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1's selected track and the buttons that play it.")},
    {"Label2", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1's selected track: its number and length.")},
    {"sb1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 play"), nullptr},
    {"sb2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 pause"), nullptr},
    {"sb3", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 stop"), nullptr},
    {"sb4", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 tray"), nullptr},
    {"sbCue1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 cue"), nullptr},
    {"pTempoCD1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 tempo"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "How fast CD1 plays its disc, and whether it keeps the key.")},
    {"tbTempoCD1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 tempo"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "CD1's tempo fader: faster to the right, the disc's own tempo in the middle.")},
    {"lTempoCD1", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1's tempo, in % of the disc's own.")},
    {"sbTempoRangeCD1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 tempo range"), nullptr},
    {"sbKeyLockCD1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 key lock"), nullptr},
    {"sbTempoResetCD1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 tempo reset"), nullptr},
    {"Label4", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The disc in CD2.")},
    {"ListBox2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 tracks"),
     QT_TRANSLATE_NOOP(
         "korbix::AccessibleNames",
         "The tracks of the disc in CD2. A double-click plays one; drag one onto the set list to add it to "
         "the set.")},
    {"Panel2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 buttons"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2's selected track and the buttons that play it.")},
    {"Label5", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2's selected track: its number and length.")},
    {"SpeedButton1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 play"), nullptr},
    {"SpeedButton2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 pause"), nullptr},
    {"SpeedButton3", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 stop"), nullptr},
    {"SpeedButton4", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 tray"), nullptr},
    {"sbCue2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 cue"), nullptr},
    {"pTempoCD2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 tempo"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "How fast CD2 plays its disc, and whether it keeps the key.")},
    {"tbTempoCD2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 tempo"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "CD2's tempo fader: faster to the right, the disc's own tempo in the middle.")},
    {"lTempoCD2", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2's tempo, in % of the disc's own.")},
    {"sbTempoRangeCD2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 tempo range"), nullptr},
    {"sbKeyLockCD2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 key lock"), nullptr},
    {"sbTempoResetCD2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 tempo reset"), nullptr},
    {"lDeckBeat1", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The tempo and key of the track CD1 plays.")},
    {"lDeckBeat2", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The tempo and key of the track CD2 plays.")},

    {"me1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Start mark"),
     QT_TRANSLATE_NOOP(
         "korbix::AccessibleNames",
         "Where the selected entry starts playing in its track, in minutes, seconds and frames. Type a time "
         "and press Enter.")},
    {"me2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Mix mark"),
     QT_TRANSLATE_NOOP(
         "korbix::AccessibleNames",
         "Where in the selected entry's track the next entry starts. Type a time and press Enter to hear the "
         "transition.")},
    {"me3", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "End mark"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "Where the selected entry stops playing in its track. Type a time and press Enter.")},
    {"lMETrack", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The selected entry's track.")},
    {"sb5", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Stop the set"), nullptr},
    {"pips", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Drive timing"),
     QT_TRANSLATE_NOOP(
         "korbix::AccessibleNames",
         "Measures how smoothly CD1 reports its position (a right click: CD2); the status bar shows each "
         "step. Press it again to stop.")},
    {"sbSet", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Timeline"),
     QT_TRANSLATE_NOOP(
         "korbix::AccessibleNames",
         "The set's entries at one pixel per second, CD1's above and CD2's below, each starting under the "
         "previous entry's mix point.")},
    {"lSetPos", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Playing entry marker"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "Points at the entry the set plays: up for CD1, down for CD2.")},
    {"Label15", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Shows the selected entry's whole track.")},

    {"lbLDisks", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Library discs"),
     QT_TRANSLATE_NOOP(
         "korbix::AccessibleNames",
         "The discs in the library. A right click adds the disc in CD1 or CD2, deletes one or looks up its "
         "names.")},
    {"lbLTracks", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Library tracks"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The tracks of the selected disc. A right click plays one.")},
    {"eLDisk", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Disc name"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The selected disc's name: type a new one and press Enter.")},
    {"eLTrack", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Track name"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The selected track's name: type a new one and press Enter.")},
    {"lLDisk", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The selected disc's identity.")},
    {"lLTrack", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The selected track's length.")},

    {"GroupBox1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Volumes"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The volumes of CD1, CD2 and the master.")},
    {"TrackBar0", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD1 volume"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "In decibels: 0 dB at the top is full volume.")},
    {"TrackBar1", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "CD2 volume"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "In decibels: 0 dB at the top is full volume.")},
    {"TrackBar2", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Master volume"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "In decibels: 0 dB at the top is full volume.")},
    {"Label10", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Names the CD1 volume above it.")},
    {"Label11", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Names the CD2 volume above it.")},
    {"Label9", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Names the master volume above it.")},
    // The recording's and the broadcast's states: their tool tips, which follow them, say where the
    // file or the stream goes and what went wrong.
    {"sbRec", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Record"), nullptr},
    {"lRec", nullptr, nullptr},

    {"Label14", nullptr, QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Names the set's name box below it.")},
    {"sbAir", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "On air"), nullptr},
    {"lAir", nullptr, nullptr},
    {"lCue", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Names the headphone controls beside it.")},
    {"tbCueBlend", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Headphone blend"), nullptr},
    {"tbCueLevel", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Headphone level"), nullptr},
    {"eSetName", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Set name"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "The name the set is saved under and loaded from.")},
    {"lSetLen", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "How long the set plays, in minutes and seconds.")},
    {"lbSet", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Set list"),
     QT_TRANSLATE_NOOP(
         "korbix::AccessibleNames",
         "The set's entries in playing order. A double-click plays the set from one; a right click moves "
         "one up or down or deletes it.")},
    {"sbSetLoad", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Load set"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Loads the set named in the set name box.")},
    {"sbSetSave", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Save set"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Saves the set under the name in the set name box.")},
    {"sbSetClear", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Clear set"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Takes every entry out of the set.")},
    {"Label16", nullptr,
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "Where the timeline is scrolled to, in minutes and seconds.")},
    {"StatusBar", QT_TRANSLATE_NOOP("korbix::AccessibleNames", "Status"),
     QT_TRANSLATE_NOOP("korbix::AccessibleNames",
                       "The set's remaining time, and what the set player and the drive timing report.")},
};

QString translated(const char* text) {
  return QCoreApplication::translate("korbix::AccessibleNames", text);
}

void describe(QWidget& control, const AccessibleText& text) {
  if (text.name != nullptr) control.setAccessibleName(translated(text.name));
  if (text.description == nullptr) return;
  // A screen reader reads the description in place of the tool tip: the tip, which names the
  // control's keys, goes on after it.
  QString description = translated(text.description);
  if (!control.toolTip().isEmpty()) description += u'\n' + control.toolTip();
  control.setAccessibleDescription(description);
}

void nameUnnamed(QWidget* part, const QString& name) {
  if (part != nullptr && part->accessibleName().isEmpty()) part->setAccessibleName(name);
}

/// The parts Qt makes inside a control, named after the control that holds them.
void nameQtParts(QWidget& window) {
  for (QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>()) {
    const QString name = area->accessibleName();
    if (name.isEmpty()) continue;
    nameUnnamed(area->viewport(),
                QCoreApplication::translate("korbix::AccessibleNames", "%1 view").arg(name));
    if (auto* scroll = qobject_cast<QScrollArea*>(area))
      nameUnnamed(scroll->widget(),
                  QCoreApplication::translate("korbix::AccessibleNames", "%1 content").arg(name));
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
      nameUnnamed(bar, QCoreApplication::translate("korbix::AccessibleNames", "%1 scroll bar").arg(name));
      // Qt keeps each scroll bar in a container of its own.
      if (bar->parentWidget() != area)
        nameUnnamed(bar->parentWidget(),
                    QCoreApplication::translate("korbix::AccessibleNames", "%1 scrolling").arg(name));
    }
  }
  for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
    for (QStackedWidget* stack : tabs->findChildren<QStackedWidget*>(Qt::FindDirectChildrenOnly))
      nameUnnamed(stack, QCoreApplication::translate("korbix::AccessibleNames", "%1: the page shown")
                             .arg(tabs->accessibleName()));
  }
}

}  // namespace

void nameControls(QWidget& window) {
  for (const AccessibleText& text : kTexts) {
    const QLatin1String objectName(text.objectName);
    QWidget* control = window.objectName() == objectName ? &window : window.findChild<QWidget*>(objectName);
    if (control != nullptr) describe(*control, text);
  }
  nameQtParts(window);
}

}  // namespace korbix
