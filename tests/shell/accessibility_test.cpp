// What a screen reader finds in the window, read through Qt's accessibility interfaces as the
// desktop's bridge reads them: every control named and described, on every page, the timeline's
// entries and points included; the volume sliders read and set in decibels as the listener hears
// them, not in the slider's upside-down 0-255.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLabel>
#include <QMetaEnum>
#include <QTabBar>
#include <QTabWidget>

#include "engine/audio_engine.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "shell/main_form.h"
#include "support/qt_printers.h"
#include "window_player_fixture.h"

namespace korbix::test {
namespace {

QString roleName(QAccessible::Role role) {
  return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

/// One node as a failure names it: its class, object name and role, where it lies.
QString nodeText(QAccessibleInterface* node, const QString& path) {
  const QObject* object = node->object();
  const QString kind =
      object != nullptr ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("item");
  const QString objectName = object != nullptr ? object->objectName() : QString();
  return QStringLiteral("%1 \"%2\" (%3) in %4").arg(kind, objectName, roleName(node->role()), path);
}

/// A label that shows nothing has nothing to read: its name is its text.
bool showsNothing(QAccessibleInterface* node) {
  const auto* label = qobject_cast<const QLabel*>(node->object());
  return label != nullptr && label->text().trimmed().isEmpty();
}

/// The program's own controls, which must say what they are for: those the window names, and
/// those of its own kinds. The parts Qt builds inside them (which Qt names "qt_..." or, in a tab
/// bar, "Scroll...Button"; plain containers; list lines) only need a name.
bool isProgramControl(QAccessibleInterface* node) {
  const auto* widget = qobject_cast<const QWidget*>(node->object());
  if (widget == nullptr) return false;
  const QString name = widget->objectName();
  if (name.startsWith(QLatin1String("qt_")) ||
      qobject_cast<const QTabBar*>(widget->parentWidget()) != nullptr)
    return false;
  return !name.isEmpty() ||
         QLatin1String(widget->metaObject()->className()).startsWith(QLatin1String("korbix::"));
}

/// Walks the tree under `node` and lists every node without a name, and every control of the
/// program's without a description; `seen` gathers the names met on the way.
void findUnnamed(QAccessibleInterface* node, const QString& path, QStringList& problems, QStringList& seen) {
  const QString name = node->text(QAccessible::Name);
  seen << name;
  if (name.trimmed().isEmpty() && !showsNothing(node))
    problems << QStringLiteral("no name: ") + nodeText(node, path);
  if (isProgramControl(node) && node->text(QAccessible::Description).trimmed().isEmpty())
    problems << QStringLiteral("no description: ") + nodeText(node, path);
  const QString here = path + QStringLiteral(" > ") + (name.isEmpty() ? roleName(node->role()) : name);
  for (int i = 0; i < node->childCount(); ++i) {
    if (QAccessibleInterface* child = node->child(i)) findUnnamed(child, here, problems, seen);
  }
}

class AccessibilityTest : public WindowPlayerFixture {
 protected:
  void SetUp() override {
    cueBus = &engine;  // with the headphone controls
    cd1->insertDisc(discA);
    cd2->insertDisc(discB);
    start();
    QApplication::setActiveWindow(form.get());
    addEntry(discA, 1, 0, 18000, 15000, flat(discA, 1));
    addEntry(discB, 2, 750, 16500, 12000, flat(discB, 2, 12));
    QApplication::processEvents();
  }
  void TearDown() override { dismantle(); }

  QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

  // Before the fixture's parts: the window's cue controls hold it.
  AudioEngine engine{DiscReader::Mode::synchronous};
};

TEST_F(AccessibilityTest, EveryControlOnEveryPageHasANameAndADescription) {
  QAccessibleInterface* window = accessible(form.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Korbix"));
  for (int page = 0; page < form->pcGlobal->count(); ++page) {
    form->pcGlobal->setCurrentIndex(page);
    QApplication::processEvents();
    QStringList problems;
    QStringList seen;
    findUnnamed(window, form->pcGlobal->tabText(page), problems, seen);
    EXPECT_TRUE(problems.isEmpty()) << "with " << form->pcGlobal->tabText(page).toStdString() << " shown:\n"
                                    << problems.join(u'\n').toStdString();
    // The walk reached the bottom of every page: a deck's track lines, the second entry's last
    // point, the library's name box, the headphone level.
    for (const QString& deep :
         {form->lbCD1->lineText(0), QStringLiteral("Volume point 10"),
          QStringLiteral("Entry 2: ") + mix().entry(1)->trackName + QStringLiteral(", Disc B"),
          QStringLiteral("Track name"), QStringLiteral("Headphone level")})
      EXPECT_TRUE(seen.contains(deep)) << deep.toStdString();
  }
}

TEST_F(AccessibilityTest, TheTimelineSaysWhichEntryIsWhereAndFollowsTheSet) {
  tSongShape* first = mix().entry(0);
  tSongShape* second = mix().entry(1);
  const QString firstName = accessible(first)->text(QAccessible::Name);
  EXPECT_TRUE(firstName.startsWith(QStringLiteral("Entry 1: "))) << firstName.toStdString();
  EXPECT_TRUE(firstName.contains(QStringLiteral("Disc A")));
  EXPECT_TRUE(accessible(second)->text(QAccessible::Name).startsWith(QStringLiteral("Entry 2: ")));
  // Its marks, as the marker boxes write them.
  EXPECT_TRUE(accessible(second)->text(QAccessible::Description).contains(QStringLiteral("00:10'00")));

  // A point says where it is and how loud the fade plays there: the first entry's at full volume,
  // the second's at envelope level 12, channel level 122.
  EXPECT_EQ(accessible(first->firstDot)->text(QAccessible::Name), QStringLiteral("Volume point 1"));
  EXPECT_EQ(accessible(first->lastDot)->text(QAccessible::Name), QStringLiteral("Volume point 10"));
  EXPECT_TRUE(accessible(first->firstDot)->text(QAccessible::Description).contains(QStringLiteral("0.0 dB")));
  EXPECT_TRUE(
      accessible(second->firstDot)->text(QAccessible::Description).contains(QStringLiteral("-19.2 dB")));

  // Dragged down to the bottom of its band, the point reads silent.
  tVolumesDots* dot = first->firstDot->lNext;
  dot->dotsMouseMove(2, 2, ShiftState{ShiftState::Left});
  dot->dotsMouseMove(2, 2 + tVolumesDots::kTopSilent, ShiftState{ShiftState::Left});
  EXPECT_TRUE(accessible(dot)->text(QAccessible::Description).contains(QStringLiteral("silent")))
      << accessible(dot)->text(QAccessible::Description).toStdString();

  // Renamed in the library, the entry reads its new names.
  mix().renameTrack(discA.diskId(), 1, QStringLiteral("Renamed track"));
  mix().renameDisk(discA.diskId(), QStringLiteral("Renamed disc"));
  EXPECT_EQ(accessible(first)->text(QAccessible::Name),
            QStringLiteral("Entry 1: Renamed track, Renamed disc"));

  // The first entry leaves the set: the second is now entry 1.
  mix().Remove(0);
  EXPECT_TRUE(accessible(second)->text(QAccessible::Name).startsWith(QStringLiteral("Entry 1: ")));
}

TEST_F(AccessibilityTest, TheStatusBarReadsWhatItsPanelsShow) {
  QAccessibleInterface* status = accessible(form->StatusBar);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  form->StatusBar->setPanelText(0, QStringLiteral("01:02'03"));
  form->StatusBar->setPanelText(1, QStringLiteral("Playing"));
  EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("01:02'03, Playing"));
  form->StatusBar->setPanelText(0, QString());
  form->StatusBar->setPanelText(1, QString());
  EXPECT_EQ(status->text(QAccessible::Name), QStringLiteral("Status"));
}

// ---- the volume sliders

struct HeardLevel {
  int level;
  const char* text;
  double decibels;
};

TEST_F(AccessibilityTest, AVolumeSliderReadsItsLevelAsItIsHeard) {
  // 60 log10(level / 255): the cube of the fader taper, against the top of the slider.
  const HeardLevel cases[] = {
      {255, "0.0 dB", 0.0},     {128, "-18.0 dB", -18.0}, {200, "-6.3 dB", -6.3},
      {1, "-144.4 dB", -144.4}, {0, "silent", -150.0},
  };
  TrackBar* sliders[] = {form->TrackBar0, form->TrackBar1, form->TrackBar2};
  for (int channel = 0; channel < 3; ++channel) {
    QAccessibleInterface* slider = accessible(sliders[channel]);
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_DOUBLE_EQ(slider->valueInterface()->maximumValue().toDouble(), 0.0);
    for (const HeardLevel& c : cases) {
      form->volumes->setChannelLevel(channel, c.level);
      EXPECT_EQ(slider->text(QAccessible::Value), QString::fromLatin1(c.text)) << "level " << c.level;
      EXPECT_NEAR(slider->valueInterface()->currentValue().toDouble(), c.decibels, 1e-9)
          << "level " << c.level;
      EXPECT_GE(slider->valueInterface()->currentValue().toDouble(),
                slider->valueInterface()->minimumValue().toDouble());
    }
  }
}

struct SetDecibels {
  double decibels;
  int level;
};

TEST_F(AccessibilityTest, SettingASlidersDecibelsMovesTheVolumeTheRightWay) {
  QAccessibleValueInterface* value = accessible(form->TrackBar1)->valueInterface();
  ASSERT_NE(value, nullptr);
  const SetDecibels cases[] = {
      {-18.0, 128}, {-6.3, 200}, {0.0, 255}, {6.0, 255}, {-144.4, 1}, {-149.0, 0}, {-400.0, 0}, {-17.0, 133},
  };
  for (const SetDecibels& c : cases) {
    mixer.clearWrites();
    value->setCurrentValue(c.decibels);
    EXPECT_EQ(form->volumes->channelLevel(1), c.level) << c.decibels << " dB";
    // What the device was told, and the slider upside down to it: the top is the loudest.
    const uint32_t word = (uint32_t(c.level) << 8) | (uint32_t(c.level) << 24);
    EXPECT_EQ(mixer.device(form->volumeChannels[1].auxDevice).word, word) << c.decibels << " dB";
    EXPECT_EQ(form->TrackBar1->value(), 255 - c.level) << c.decibels << " dB";
  }
}

TEST_F(AccessibilityTest, ASliderReadsWhatACoarseDeviceKept) {
  // A device that keeps the top four bits of each side: level 200 (0xC8) plays as 192 (0xC0).
  mixer.device(form->volumeChannels[0].auxDevice).keepMask = 0xF000;
  QAccessibleInterface* slider = accessible(form->TrackBar0);
  slider->valueInterface()->setCurrentValue(-6.3);
  EXPECT_EQ(form->volumes->channelLevel(0), 192);
  EXPECT_EQ(slider->text(QAccessible::Value), QStringLiteral("-7.4 dB"));
}

}  // namespace
}  // namespace korbix::test
