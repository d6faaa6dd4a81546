#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <memory>

#include "widgets/controls.h"

namespace korbix::test {

/// The window's controls that the decks, the volume channels, the set and the set player work with,
/// by the window's names. Either made by a StandInForm, or the window's own (the window's test
/// support reads them off a started window).
struct WindowControls {
  // ---- the pages
  QTabWidget* pcGlobal = nullptr;
  QWidget* CDPlayer = nullptr;
  QWidget* MixUp = nullptr;
  QWidget* CDLib = nullptr;

  // ---- the decks: names, position strips, track lists and buttons (CD1, then CD2)
  QLabel* Label3 = nullptr;
  Label* Label12 = nullptr;
  QLineEdit* Edit1 = nullptr;
  Bevel* Bevel1 = nullptr;
  Label* Label7 = nullptr;
  QLabel* Label6 = nullptr;
  Label* Label13 = nullptr;
  QLineEdit* Edit2 = nullptr;
  Bevel* Bevel2 = nullptr;
  Label* Label8 = nullptr;
  QLabel* Label1 = nullptr;
  ListBox* lbCD1 = nullptr;
  QLabel* Label2 = nullptr;
  SpeedButton* sb1 = nullptr;
  SpeedButton* sb2 = nullptr;
  SpeedButton* sb3 = nullptr;
  SpeedButton* sb4 = nullptr;
  QLabel* Label4 = nullptr;
  ListBox* ListBox2 = nullptr;
  QLabel* Label5 = nullptr;
  SpeedButton* SpeedButton1 = nullptr;
  SpeedButton* SpeedButton2 = nullptr;
  SpeedButton* SpeedButton3 = nullptr;
  SpeedButton* SpeedButton4 = nullptr;
  PressButton* pips = nullptr;
  StatusPanels* StatusBar = nullptr;

  // ---- the volume sliders: CD1, CD2, Master
  TrackBar* TrackBar0 = nullptr;
  TrackBar* TrackBar1 = nullptr;
  TrackBar* TrackBar2 = nullptr;

  // ---- the set: the marker boxes, the timeline, the set list and its buttons
  QLineEdit* me1 = nullptr;
  QLineEdit* me2 = nullptr;
  QLineEdit* me3 = nullptr;
  QLabel* lMETrack = nullptr;
  SpeedButton* sb5 = nullptr;
  ScrollBox* sbSet = nullptr;
  Label* lSetPos = nullptr;
  QLabel* Label15 = nullptr;
  QLineEdit* eSetName = nullptr;
  QLabel* lSetLen = nullptr;
  ListBox* lbSet = nullptr;
  SpeedButton* sbSetLoad = nullptr;
  SpeedButton* sbSetSave = nullptr;
  SpeedButton* sbSetClear = nullptr;
  QLabel* Label16 = nullptr;
  QMenu* pmSet = nullptr;
  QAction* Up1 = nullptr;
  QAction* Down1 = nullptr;
  QAction* Delete2 = nullptr;
  QAction* PreListen1 = nullptr;
  QMenu* pmTimeline = nullptr;
  QAction* PreListen2 = nullptr;
};

/// The window's controls without the window: on a top-level widget of the test's own, each with its
/// name, caption, Tag and settings, and at the window's place and size where what the subsystems do
/// depends on it (the position bars, the timeline and the strip under it, the set list). Hidden
/// until shown, as the window is.
class StandInForm {
 public:
  StandInForm();
  ~StandInForm();
  StandInForm(const StandInForm&) = delete;
  StandInForm& operator=(const StandInForm&) = delete;

  /// Shows it and lets it lay itself out, so that the timeline's scroll range follows its content
  /// and the lists have their lines' places, as on screen.
  void show();
  QWidget& widget() { return *host_; }

  WindowControls ui;

 private:
  std::unique_ptr<QWidget> host_;
};

/// The texts of a list's lines, from the first.
QStringList lineTexts(const ListBox& list);

}  // namespace korbix::test
