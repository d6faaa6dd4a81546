// Names in any script: typed names the code page cannot hold are refused at Enter, and with UTF-8
// the library file keeps names of every script, cut before a whole character.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "library/library_file.h"
#include "library_fixtures.h"
#include "library_test_support.h"

namespace korbix::test {
namespace {

const std::string kOneDisk =
    FileBytes().signature().int32(1).text("0012-ABCD").text("First").int32(1).text("Intro").int32(0x000A1403);

class NamesTest : public LibraryFixture {
 protected:
  void start(const std::string& libraryFile) {
    writeBytes("korbix.cdl", libraryFile);
    ASSERT_TRUE(startForm());
    form->show();
    form->pcGlobal->setCurrentWidget(form->CDLib);
    QCoreApplication::processEvents();
    dialogs.clear();
  }

  /// Picks the first disk and its first track, as a click on each does.
  void pickFirst() {
    for (ListBox* list : {form->lbLDisks, form->lbLTracks}) {
      const QPoint at = list->visualItemRect(list->item(0)).center();
      QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
  }

  void typeAndEnter(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  LibraryFileContent savedFile() {
    closeForm();
    return parseLibrary(readBytes("korbix.cdl"));
  }
};

// ---- windows-1251: a name it cannot hold is refused, and the DJ can spell it anew

struct Refused {
  const char* name;
  QString typed;
  QString characters;  // as the box names them
};

void PrintTo(const Refused& refused, std::ostream* out) {
  *out << refused.name;
}

class RefusedAtEnter : public NamesTest, public testing::WithParamInterface<Refused> {};

TEST_P(RefusedAtEnter, TheNameStaysAsItWasAndTheBoxSaysWhichCharacters) {
  const Refused& c = GetParam();
  start(kOneDisk);
  pickFirst();
  const QString boxText =
      QStringLiteral("These characters cannot be kept in windows-1251: ") + c.characters +
      QStringLiteral("\nSpell the name another way, or start Korbix with --codepage UTF-8.");

  typeAndEnter(form->eLDisk, c.typed);
  ASSERT_EQ(boxes(QStringLiteral("CDLib error")).size(), 1u);
  EXPECT_EQ(boxes(QStringLiteral("CDLib error"))[0].text, boxText);
  EXPECT_EQ(form->eLDisk->text(), c.typed);  // kept for respelling
  EXPECT_EQ(library().diskName(0), QStringLiteral("First"));

  typeAndEnter(form->eLTrack, c.typed);
  ASSERT_EQ(boxes(QStringLiteral("CDLib error")).size(), 2u);
  EXPECT_EQ(boxes(QStringLiteral("CDLib error"))[1].text, boxText);
  EXPECT_EQ(form->eLTrack->text(), c.typed);
  EXPECT_EQ(library().disk(0).slTracks()[0].text, QStringLiteral("Intro"));
  EXPECT_EQ(form->lbLTracks->lineText(0), QStringLiteral("Intro"));

  // Spelt with what the code page holds, the name is taken.
  typeAndEnter(form->eLTrack, QStringLiteral("Beyonce – Deja Vu"));
  EXPECT_EQ(library().disk(0).slTracks()[0].text, QStringLiteral("Beyonce – Deja Vu"));
  EXPECT_EQ(boxes(QStringLiteral("CDLib error")).size(), 2u);
  const LibraryFileContent saved = savedFile();
  EXPECT_EQ(saved.disks.at(0).name, "First");
  EXPECT_EQ(saved.disks.at(0).tracks.at(0).name, "Beyonce \x96 Deja Vu");
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedAtEnter,
    testing::Values(Refused{"Accents", QStringLiteral("Beyoncé – Déjà Vu ♪"), QStringLiteral("é à ♪")},
                    Refused{"Emoji", QStringLiteral("Party 🎉 Мix"), QStringLiteral("🎉")},
                    // A letter typed with a combining mark counts as the letter it composes to.
                    Refused{"Combining", QStringLiteral("Cafe\u0301"), QStringLiteral("é")},
                    Refused{"Cjk", QStringLiteral("夜の街 Ночь"), QStringLiteral("夜 の 街")}));

// ---- UTF-8: every script, cut at the file's 127 bytes before a whole character

struct Script {
  const char* name;
  QString typed;
  int keptCharacters;  // whole characters (code points) that fit in 127 bytes
};

void PrintTo(const Script& script, std::ostream* out) {
  *out << script.name;
}

QString firstCodePoints(const QString& text, int count) {
  const QList<uint> points = text.toUcs4();
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), count);
}

class Utf8Names : public NamesTest, public testing::WithParamInterface<Script> {
 protected:
  Utf8Names() { codePage = QStringLiteral("UTF-8"); }
};

TEST_P(Utf8Names, ALongNameIsSavedAsWholeCharactersAndReadBack) {
  const Script& script = GetParam();
  ASSERT_GT(script.typed.toUtf8().size(), 127);
  const QString kept = firstCodePoints(script.typed, script.keptCharacters);
  start(kOneDisk);
  pickFirst();
  typeAndEnter(form->eLDisk, script.typed);
  typeAndEnter(form->eLTrack, script.typed);
  EXPECT_TRUE(boxes(QStringLiteral("CDLib error")).empty());
  EXPECT_EQ(form->eLDisk->text(), kept);  // shown at once as the file will keep it
  EXPECT_EQ(library().diskName(0), kept);
  EXPECT_EQ(library().disk(0).slTracks()[0].text, kept);

  const LibraryFileContent saved = savedFile();
  ASSERT_EQ(saved.error, LibraryReadError::None);
  EXPECT_LE(saved.disks.at(0).name.size(), 127u);
  EXPECT_EQ(saved.disks.at(0).name, kept.toUtf8().toStdString());
  EXPECT_EQ(saved.disks.at(0).tracks.at(0).name, kept.toUtf8().toStdString());
  // One more character would not have fitted whole.
  EXPECT_GT(firstCodePoints(script.typed, script.keptCharacters + 1).toUtf8().size(), 127);
}

TEST_P(Utf8Names, AFileOfUtf8NamesReadsAsThoseNames) {
  const Script& script = GetParam();
  const QString kept = firstCodePoints(script.typed, script.keptCharacters);
  const std::string bytes = kept.toUtf8().toStdString();
  start(
      FileBytes().signature().int32(1).text("0012-ABCD").text(bytes).int32(1).text(bytes).int32(0x00000401));
  EXPECT_TRUE(boxes(QStringLiteral("CDLib error")).empty());
  EXPECT_EQ(library().diskName(0), kept);
  EXPECT_EQ(library().disk(0).slTracks()[0].text, kept);
  // Saved untouched, it keeps its bytes.
  EXPECT_EQ(savedFile().disks.at(0).name, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Utf8Names,
    testing::Values(
        Script{"Cyrillic", QString(100, QChar(0x0416)), 63},
        Script{"CyrillicAfterOneAsciiByte", QStringLiteral("a") + QString(100, QChar(0x0416)), 64},
        Script{"Greek", QStringLiteral("Λάμψη ").repeated(20), 69},
        Script{"Cjk", QString(60, QChar(0x591C)), 42},
        // Two bytes then threes: the 42nd CJK character would end at 128.
        Script{"CjkAfterTwoAsciiBytes", QStringLiteral("ab") + QString(60, QChar(0x591C)), 43},
        Script{"Emoji", QStringLiteral("🎵").repeated(40), 31},
        Script{"EmojiAfterThreeBytes", QStringLiteral("abc") + QStringLiteral("🎵").repeated(40), 34}));

TEST_F(NamesTest, AddUnderUtf8GivesTheDefaultNameWithTheNumeroSign) {
  codePage = QStringLiteral("UTF-8");
  start(FileBytes().signature().int32(0));
  insertDisk(cd1, kIdentity0012ABCD, {0x00001E03});
  form->Add1->trigger();
  ASSERT_EQ(library().diskCount(), 1);
  EXPECT_EQ(library().diskName(0), QStringLiteral("Disk № 0012-ABCD"));
  EXPECT_EQ(savedFile().disks.at(0).name, "Disk \xE2\x84\x96 0012-ABCD");
}

}  // namespace
}  // namespace korbix::test
