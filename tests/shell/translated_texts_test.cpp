// Every text the window shows goes through Qt's translation system: under a translator that marks
// each text it translates, every caption, menu entry, tool tip and name a screen reader reads, on
// every page, in the popup menus and in the Preferences box, carries the mark. What only the data
// gives (a disc's or a track's name, a time, a number) needs none.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTranslator>

#include "controller/binding_store.h"
#include "controller/controller_link.h"
#include "engine/audio_engine.h"
#include "recording/played_log.h"
#include "set/set_mix.h"
#include "shell/about_box.h"
#include "shell/accessible_names.h"
#include "shell/air_control.h"
#include "shell/command_line.h"
#include "shell/controller_panel.h"
#include "shell/disc_image_export.h"
#include "shell/main_form.h"
#include "shell/preferences.h"
#include "shell/preferences_box.h"
#include "shell/record_control.h"
#include "shell/sound_output_switch.h"
#include "widgets/controls.h"
#include "window_player_fixture.h"

namespace korbix::test {
namespace {

// A character no source text holds.
const QChar kMark(0x2E2E);

/// Translates every text into itself with the mark in front.
class MarkingTranslator final : public QTranslator {
 public:
  QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override {
    return source == nullptr || *source == '\0' ? QString() : kMark + QString::fromUtf8(source);
  }
  bool isEmpty() const override { return false; }
};

/// The controls whose texts are the data's: names of discs, tracks and the set, their times.
const QStringList kDataControls = {
    QStringLiteral("Label3"),
    QStringLiteral("Label12"),
    QStringLiteral("Label6"),
    QStringLiteral("Label13"),
    QStringLiteral("Label1"),
    QStringLiteral("Label4"),
    QStringLiteral("Label2"),
    QStringLiteral("Label5"),
    QStringLiteral("lMETrack"),
    QStringLiteral("lLDisk"),
    QStringLiteral("lLTrack"),
    QStringLiteral("eLDisk"),
    QStringLiteral("eLTrack"),
    QStringLiteral("eSetName"),
    QStringLiteral("Label15"),
    QStringLiteral("lDeckBeat1"),
    QStringLiteral("lDeckBeat2"),
    QStringLiteral("lSetLen"),
    QStringLiteral("Label16"),
    // Symbols, drawn as shapes: the decks' thumbs and the playing entry's marker.
    QStringLiteral("Label7"),
    QStringLiteral("Label8"),
    QStringLiteral("lSetPos"),
};

/// The boxes of choices whose entries are names.
const QStringList kNamedItems = {QStringLiteral("cbCodePage"), QStringLiteral("cbLanguage")};

/// A text that says nothing to translate: the program's name, or only digits, signs and times.
bool wordless(const QString& text) {
  return text == QLatin1String("Korbix") ||
         std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

bool isData(const QObject* object) {
  for (const QObject* o = object; o != nullptr; o = o->parent()) {
    if (kDataControls.contains(o->objectName())) return true;
  }
  return false;
}

class TextCheck {
 public:
  void check(const QObject* where, const char* what, const QString& text) {
    if (text.contains(kMark) || wordless(text)) return;
    const QString name = where != nullptr ? where->objectName() : QString();
    const QString kind = where != nullptr ? QString::fromLatin1(where->metaObject()->className()) : QString();
    problems << QStringLiteral("%1 \"%2\" %3: \"%4\"").arg(kind, name, QLatin1String(what), text);
  }

  void checkWidget(const QWidget* w) {
    if (isData(w)) return;
    check(w, "tool tip", w->toolTip());
    check(w, "accessible name", w->accessibleName());
    check(w, "accessible description", w->accessibleDescription());
    if (w->isWindow()) check(w, "title", w->windowTitle());
    if (const auto* label = qobject_cast<const QLabel*>(w)) check(w, "text", label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) check(w, "text", button->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) check(w, "title", group->title());
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
      check(w, "placeholder", edit->placeholderText());
      if (edit->isReadOnly()) check(w, "text", edit->text());
    }
    if (const auto* panel = qobject_cast<const Panel*>(w)) check(w, "caption", panel->caption());
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) check(w, "tab", tabs->tabText(i));
    }
    // The code pages by their names, and each language by its own.
    const auto* box = qobject_cast<const QComboBox*>(w);
    if (box != nullptr && !kNamedItems.contains(box->objectName())) {
      for (int i = 0; i < box->count(); ++i) check(w, "item", box->itemText(i));
    }
    if (const auto* status = qobject_cast<const StatusPanels*>(w)) {
      for (int i = 0; i < 2; ++i) check(w, "panel", status->panelText(i));
    }
    for (const QAction* action : w->actions()) checkAction(action);
  }

  void checkAction(const QAction* action) {
    check(action, "menu entry", action->text());
    if (action->toolTip() != action->text()) check(action, "menu tip", action->toolTip());
    if (action->menu() != nullptr) checkWidget(action->menu());
  }

  void checkTree(const QWidget& top) {
    checkWidget(&top);
    for (const QWidget* w : top.findChildren<QWidget*>()) {
      // A menu of the window is walked whether it is open or not; other controls as they show.
      if (qobject_cast<const QMenu*>(w) != nullptr || w->isVisibleTo(&top)) checkWidget(w);
    }
  }

  /// What a screen reader reads, the timeline's entries and points included.
  void checkAccessible(QAccessibleInterface* node) {
    const QObject* object = node->object();
    if (node->role() != QAccessible::ListItem && !isData(object)) {
      check(object, "read name", node->text(QAccessible::Name));
      check(object, "read description", node->text(QAccessible::Description));
    }
    for (int i = 0; i < node->childCount(); ++i) {
      if (QAccessibleInterface* child = node->child(i)) checkAccessible(child);
    }
  }

  QStringList problems;
};

class TranslatedTextsTest : public WindowPlayerFixture {
 protected:
  TranslatedTextsTest() { QCoreApplication::installTranslator(&marking); }
  ~TranslatedTextsTest() override { QCoreApplication::removeTranslator(&marking); }

  void SetUp() override {
    cueBus = &engine;  // with the headphone controls
    cd1->insertDisc(discA);
    cd2->insertDisc(discB);
    start();
    // The controls the program adds to the window after it is built, as the start-up adds them.
    record = std::make_unique<RecordControl>(*form, engine, played, ticker);
    air = std::make_unique<AirControl>(*form, engine, played, ticker, QString());
    controllers = std::make_unique<ControllerPanel>(*form, link, bindings, ticker);
    PortAudioOptions options;
    options.device = "no such device";
    sound = std::make_unique<SoundOutputSwitch>(engine, options);
    preferences = std::make_unique<PreferencesControl>(*form, *sound, CommandLine{}, nullptr, path("korbix.conf"));
    discExport = std::make_unique<DiscImageExport>(*form, QStringLiteral("korbix"), CommandLine{});
    nameControls(*form);
    form->show();
    QApplication::setActiveWindow(form.get());
    addEntry(discA, 1, 0, 18000, 15000, flat(discA, 1));
    addEntry(discB, 2, 750, 16500, 12000, flat(discB, 2, 12));
    form->lbSet->setCurrentRow(0);
    QApplication::processEvents();
  }
  void TearDown() override {
    discExport.reset();
    preferences.reset();
    controllers.reset();
    air.reset();
    record.reset();
    dismantle();
  }

  MarkingTranslator marking;
  // Before the fixture's parts: the window's cue controls hold it.
  AudioEngine engine{DiscReader::Mode::synchronous};
  PlayedLog played{engine};
  SimTicker ticker{clock};
  ControllerLink link{{}};
  BindingStore bindings{path(QStringLiteral("bindings.conf"))};
  std::unique_ptr<RecordControl> record;
  std::unique_ptr<AirControl> air;
  std::unique_ptr<ControllerPanel> controllers;
  std::unique_ptr<SoundOutputSwitch> sound;
  std::unique_ptr<PreferencesControl> preferences;
  std::unique_ptr<DiscImageExport> discExport;
};

TEST_F(TranslatedTextsTest, EveryTextOfTheWindowOnEveryPageAndInItsMenusIsTranslated) {
  for (int page = 0; page < form->pcGlobal->count(); ++page) {
    form->pcGlobal->setCurrentIndex(page);
    QApplication::processEvents();
    TextCheck texts;
    texts.checkTree(*form);
    for (QMenu* menu : {form->pmCDs, form->pmLPlay, form->pmSet, form->pmTimeline}) texts.checkWidget(menu);
    texts.checkTree(*form->fAbout);
    texts.checkAccessible(QAccessible::queryAccessibleInterface(form.get()));
    texts.problems.removeDuplicates();
    EXPECT_TRUE(texts.problems.isEmpty()) << "page " << page << ", not translated:\n"
                                          << texts.problems.join(u'\n').toStdString();
  }
}

TEST_F(TranslatedTextsTest, TheWindowsQuestionsAndWarningsAreTranslated) {
  dialogs.setDefaultAnswer(DialogAnswer::No);
  form->sbSetClear->click();
  form->sbSetSave->click();
  form->sbSetLoad->click();
  if (form->lbLDisks->count() > 0) {
    form->lbLDisks->setCurrentRow(0);
    dialogs.answer(DialogAnswer::Cancel);
    form->Delete1->trigger();
  }
  form->mix->clearSet();
  discExport->start(path(QStringLiteral("empty.toc")));
  ASSERT_GE(dialogs.shown().size(), 4u);
  TextCheck texts;
  for (const DialogRequest& box : dialogs.shown()) {
    texts.check(nullptr, "box", box.text);
    if (box.caption != QLatin1String("Korbix")) texts.check(nullptr, "box caption", box.caption);
  }
  EXPECT_TRUE(texts.problems.isEmpty()) << texts.problems.join(u'\n').toStdString();
}

TEST_F(TranslatedTextsTest, ThePreferencesBoxIsTranslated) {
  PreferencesContext context;
  context.devices = {SoundDevice{0, "USB Headset", "ALSA", 4, 44100, true}};
  context.saved.cueDevice = "Gone Headset";
  context.overridden = {QStringLiteral("--audio-device")};
  PreferencesBox box(context);
  box.show();
  TextCheck texts;
  texts.checkTree(box);
  EXPECT_TRUE(texts.problems.isEmpty()) << texts.problems.join(u'\n').toStdString();
}

}  // namespace
}  // namespace korbix::test

namespace korbix::test {
namespace {

/// The window under the Russian translation the build compiled.
class RussianWindowTest : public WindowPlayerFixture {
 protected:
  RussianWindowTest() {
    loaded = russian.load(QStringLiteral("korbix_ru"), QStringLiteral(KORBIX_TRANSLATIONS_DIR));
    QCoreApplication::installTranslator(&russian);
  }
  ~RussianWindowTest() override { QCoreApplication::removeTranslator(&russian); }
  void TearDown() override { dismantle(); }

  QTranslator russian;
  bool loaded = false;
};

TEST_F(RussianWindowTest, TheRussianTranslationLoadsAndTheWindowSpeaksIt) {
  ASSERT_TRUE(loaded) << KORBIX_TRANSLATIONS_DIR;
  EXPECT_EQ(russian.language().left(2), QStringLiteral("ru"));
  const struct {
    const char* context;
    const char* source;
    const char* russian;
  } known[] = {
      {"korbix::TmainForm", "Add from CD1", "Добавить из CD1"},
      {"korbix::SetPlayer", "PlaySet done.", "Сет сыгран."},
      {"korbix::PreferencesBox", "Audio buffer:", "Аудиобуфер:"},
      {"korbix::AccessibleNames", "Master volume", "Громкость мастера"},
  };
  for (const auto& k : known)
    EXPECT_EQ(QCoreApplication::translate(k.context, k.source).toStdString(), k.russian) << k.source;

  cd1->insertDisc(discA);
  start();
  EXPECT_EQ(form->pcGlobal->tabText(2).toStdString(), "Фонотека");
  EXPECT_EQ(form->Delete2->text().toStdString(), "Удалить");
  EXPECT_EQ(form->TrackBar2->accessibleName().toStdString(), "Громкость мастера");
  // The empty drive says so in Russian; the disc's own names stay as the library has them.
  EXPECT_EQ(form->Label13->text().toStdString(), "<нет диска>");
  EXPECT_EQ(form->ListBox2->lineText(0).toStdString(), "Нет диска");
}

}  // namespace
}  // namespace korbix::test
