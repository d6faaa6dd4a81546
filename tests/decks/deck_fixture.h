#pragma once

#include <QLineEdit>
#include <algorithm>
#include <string>

#include "decks/deck_controls.h"
#include "decks/deck_refresh.h"
#include "support/cd_time_helpers.h"
#include "support/form_fixture.h"
#include "support/qt_printers.h"
#include "support/scripted_cd_device.h"

namespace korbix::test {

inline QStringList lineTexts(const ListBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->lineText(i);
  return texts;
}

/// The main window on two scripted drives, CD1 and CD2. Each drive starts with a disc of three
/// tracks, stopped at the start of track 1, unless the test scripts it otherwise before start().
class DeckFixture : public FormFixture {
 private:
  // Declared first: the drives exist before the constructor scripts them.
  std::unique_ptr<ScriptedCdDevice> own1_ = std::make_unique<ScriptedCdDevice>("cd1");
  std::unique_ptr<ScriptedCdDevice> own2_ = std::make_unique<ScriptedCdDevice>("cd2");

 protected:
  DeckFixture() {
    for (ScriptedCdDevice* cd : {cd1, cd2}) {
      cd->setTracks({msf(3, 20, 10), msf(4, 27, 0), msf(2, 5, 0)});
      cd->setPosition(tmsf(1, 0, 0, 0));
      cd->setCurrentTrack(1);
    }
    cd1->setIdentity("65537");   // 0001-0001
    cd2->setIdentity("131074");  // 0002-0002
  }

  /// Starts the program with both drives, or with CD1 alone.
  void start(int driveCount = 2) {
    addDrive(std::move(own1_));
    if (driveCount == 2) addDrive(std::move(own2_));
    ASSERT_TRUE(startForm());
  }

  /// Runs Timer1 for `n` ticks.
  void tick(int n = 1) { advance(1000 * n); }

  tDeck& deck(int i) { return form->decks[i]; }
  DeckRefresh& refresh() { return *form->deckRefresh; }
  DeckControls& controls() { return *form->deckControls; }

  static int count(const ScriptedCdDevice* cd, const std::string& query) {
    return static_cast<int>(std::count(cd->log().begin(), cd->log().end(), query));
  }

  ScriptedCdDevice* cd1 = own1_.get();
  ScriptedCdDevice* cd2 = own2_.get();
};

}  // namespace korbix::test
