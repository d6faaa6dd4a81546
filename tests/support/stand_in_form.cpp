/*
 * Builds the controls that the tests need on one host widget, with no main window behind them.
 * Small helpers create a control, place it and name it; the build functions call them area by area
 * and store the pointers in the shared ui structure, through which tests and fixtures reach the
 * controls. The host owns the whole tree, and nothing is visible until show() is called.
 */
#include "stand_in_form.h"

#include <QCoreApplication>
#include <QGroupBox>

namespace korbix::test {

namespace {

// The sizes and places below are the window's (shell/main_form_layout.cpp).
constexpr int kDeckNameWidth = 200;
// Titles are placed by their right edge: 394 - 192 puts the first one at x 202, just where the 200
// wide track name that starts at 2 ends.
constexpr int kDeckTitleWidth = 192;

// Returns the control with its own type, so that one statement can create, place and store it. The
// coordinates are relative to the parent the control was made with, and the object name is what
// findChild looks for.
template <typename T>
T* place(T* control, int x, int y, int w, int h, const char* name) {
  control->setGeometry(x, y, w, h);
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

QLabel* label(QWidget* parent, int x, int y, int w, int h, const QString& text, const char* name) {
  auto* l = place(new QLabel(text, parent), x, y, w, h, name);
  // Plain text keeps a caption that looks like markup, such as the one in angle brackets on
  // Label15, from being read as rich text.
  l->setTextFormat(Qt::PlainText);
  return l;
}

Label* activeLabel(QWidget* parent, int x, int y, int w, int h, const QString& text, const char* name) {
  auto* l = place(new Label(text, parent), x, y, w, h, name);
  l->setTextFormat(Qt::PlainText);
  return l;
}

// At y 4 and 20 high, a button is centred in the 28 high button panels. The tag is the deck's
// index, 0 or 1.
SpeedButton* speedButton(QWidget* parent, int x, const QString& text, int tag, const char* name) {
  auto* b = place(new SpeedButton(parent), x, 4, 20, 20, name);
  b->setText(text);
  setTag(b, tag);
  return b;
}

ListBox* listBox(QWidget* parent, int x, int y, int w, int h, const char* name) {
  auto* l = place(new ListBox(parent), x, y, w, h, name);
  l->setUniformItemSizes(true);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return l;
}

ListBox* deckList(QWidget* page, int x, int tag, const char* name) {
  ListBox* list = listBox(page, x, 20, 192, 194, name);
  list->setDragSource(true);
  setTag(list, tag);
  return list;
}

QLineEdit* markerEdit(QWidget* parent, int x, const char* name) {
  auto* e = place(new QLineEdit(parent), x, 7, 48, 18, name);
  // Each 0 takes an optional digit, the colon and the apostrophe are fixed, and the space after
  // the semicolon is what unfilled places show. A full entry has 8 characters, such as 03:20'10.
  e->setInputMask(QStringLiteral("00:00'00; "));
  e->setMaxLength(8);
  return e;
}

TrackBar* trackBar(QWidget* parent, int x, int tag, int pageStep, const char* name) {
  auto* t = place(new TrackBar(parent), x, 11, 40, 100, name);
  setTag(t, tag);
  t->setRange(0, 255);
  t->setValue(0);
  t->setPageStep(pageStep);
  return t;
}

// Its x of 50 counts from the strip's left edge. It is made after the strip's Bevel, because Qt
// stacks later siblings on top, and its translucent background lets the bevel show around the
// glyph.
Label* thumb(QWidget* strip, int tag, const char* name) {
  auto* t = activeLabel(strip, 50, 6, 9, 12, QString(QChar(kGlyphThumb)), name);
  t->setGlyphMode(true);
  t->setAttribute(Qt::WA_TranslucentBackground);
  setTag(t, tag);
  return t;
}

Panel* positionStrip(QWidget* parent, int y, const char* name) {
  auto* p = place(new Panel(parent), -1, y, 400, 24, name);
  p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return p;
}

QLineEdit* positionBox(QWidget* strip, const char* name) {
  auto* e = place(new QLineEdit(QStringLiteral("00:00'00"), strip), 2, 3, 47, 19, name);
  e->setEnabled(false);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}

// The menu owns the action that addAction makes, so the returned pointer is good only as long as
// the menu lives.
QAction* menuItem(QMenu* menu, const QString& caption, const char* name) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

void buildPages(WindowControls& ui, QWidget* host) {
  ui.pcGlobal = place(new QTabWidget(host), 0, 132, 402, 272, "pcGlobal");
  // The pages are made without a parent; addTab puts them into the tab widget, which owns them
  // from then on.
  ui.CDPlayer = new QWidget;
  ui.MixUp = new QWidget;
  ui.CDLib = new QWidget;
  ui.CDPlayer->setObjectName(QStringLiteral("CDPlayer"));
  ui.MixUp->setObjectName(QStringLiteral("MixUp"));
  ui.CDLib->setObjectName(QStringLiteral("CDLib"));
  ui.pcGlobal->addTab(ui.CDPlayer, QStringLiteral("CDPlayer"));
  ui.pcGlobal->addTab(ui.MixUp, QStringLiteral("MixUp"));
  ui.pcGlobal->addTab(ui.CDLib, QStringLiteral("CDLib"));
  // A tab widget shows only its current page, so the timeline on MixUp becomes visible with the
  // form only if that page is selected.
  ui.pcGlobal->setCurrentWidget(ui.MixUp);
}

void buildDeckStrips(WindowControls& ui, QWidget* host) {
  ui.Label3 = label(host, 2, 42, kDeckNameWidth, 13, QStringLiteral("TrackName"), "Label3");
  ui.Label12 = activeLabel(host, 394 - kDeckTitleWidth, 42, kDeckTitleWidth, 13, QStringLiteral("DiskName"),
                           "Label12");
  setTag(ui.Label12, 0);
  Panel* strip1 = positionStrip(host, 58, "Panel1");
  ui.Edit1 = positionBox(strip1, "Edit1");
  ui.Bevel1 = place(new Bevel(strip1), 53, 11, 341, 5, "Bevel1");
  ui.Label7 = thumb(strip1, 0, "Label7");

  ui.Label6 = label(host, 2, 86, kDeckNameWidth, 13, QStringLiteral("TrackName"), "Label6");
  ui.Label13 = activeLabel(host, 395 - kDeckTitleWidth, 85, kDeckTitleWidth, 13, QStringLiteral("DiskName"),
                           "Label13");
  setTag(ui.Label13, 1);
  Panel* strip2 = positionStrip(host, 101, "Panel3");
  ui.Edit2 = positionBox(strip2, "Edit2");
  ui.Bevel2 = place(new Bevel(strip2), 53, 11, 341, 5, "Bevel2");
  ui.Label8 = thumb(strip2, 1, "Label8");
}

// Needs the CDPlayer page from buildPages. The two decks differ in button order: ST comes before
// II on the first and after it on the second, so pick a button by its name, not by its place.
void buildDeckPage(WindowControls& ui) {
  QWidget* page = ui.CDPlayer;
  ui.Label1 = label(page, 1, 5, 192, 13, QStringLiteral("DiskName"), "Label1");
  ui.lbCD1 = deckList(page, 1, 0, "lbCD1");
  auto* buttons1 = place(new Panel(page), 1, 215, 192, 28, "pButtonsCD1");
  ui.Label2 = label(buttons1, 7, 7, 60, 13, QStringLiteral("TrackNoLen"), "Label2");
  ui.sb1 = speedButton(buttons1, 110, QStringLiteral("PL"), 0, "sb1");
  ui.sb3 = speedButton(buttons1, 129, QStringLiteral("ST"), 0, "sb3");
  ui.sb2 = speedButton(buttons1, 149, QStringLiteral("II"), 0, "sb2");
  ui.sb4 = speedButton(buttons1, 168, QStringLiteral("EJ"), 0, "sb4");

  ui.Label4 = label(page, 198, 3, 192, 13, QStringLiteral("DiskName"), "Label4");
  ui.ListBox2 = deckList(page, 198, 1, "ListBox2");
  auto* buttons2 = place(new Panel(page), 198, 214, 192, 28, "Panel2");
  ui.Label5 = label(buttons2, 7, 7, 60, 13, QStringLiteral("TrackNoLen"), "Label5");
  ui.SpeedButton1 = speedButton(buttons2, 110, QStringLiteral("PL"), 1, "SpeedButton1");
  ui.SpeedButton2 = speedButton(buttons2, 129, QStringLiteral("II"), 1, "SpeedButton2");
  ui.SpeedButton3 = speedButton(buttons2, 149, QStringLiteral("ST"), 1, "SpeedButton3");
  ui.SpeedButton4 = speedButton(buttons2, 168, QStringLiteral("EJ"), 1, "SpeedButton4");
}

void buildMixUpPage(WindowControls& ui) {
  QWidget* page = ui.MixUp;
  ui.me1 = markerEdit(page, 2, "me1");
  ui.me2 = markerEdit(page, 55, "me2");
  ui.me3 = markerEdit(page, 109, "me3");
  ui.lMETrack = label(page, 160, 11, 165, 13, QString(), "lMETrack");
  ui.sb5 = place(new SpeedButton(page), 328, 2, 25, 25, "sb5");
  ui.sb5->setText(QStringLiteral("||-||"));
  ui.pips = place(new PressButton(page), 356, 2, 34, 25, "pips");
  ui.pips->setText(QStringLiteral("CD-t"));
  ui.sbSet = place(new ScrollBox(page), 2, 32, 389, 210, "sbSet");
  ui.sbSet->updateExtent();
  // A child of the scrolled content, not of the box itself, so that it moves along when the
  // timeline scrolls.
  ui.lSetPos = activeLabel(ui.sbSet->content(), 3, 78, 11, 12, QStringLiteral(" "), "lSetPos");
  ui.lSetPos->setGlyphMode(true);
  ui.lSetPos->setAttribute(Qt::WA_TranslucentBackground);
  // As wide as the timeline's view, as the window's creation makes it.
  ui.Label15 = label(ui.sbSet->content(), 0, 174, ui.sbSet->width() - 1, 13,
                     QStringLiteral("<place for WAV's>"), "Label15");
}

void buildVolumes(WindowControls& ui, QWidget* host) {
  auto* group = place(new QGroupBox(QStringLiteral(" Volumes "), host), 408, -2, 194, 127, "GroupBox1");
  ui.TrackBar0 = trackBar(group, 9, 0, 15, "TrackBar0");
  ui.TrackBar1 = trackBar(group, 77, 1, 15, "TrackBar1");
  ui.TrackBar2 = trackBar(group, 144, 2, 20, "TrackBar2");
}

// The list runs from x 408 to 600, and the three 24 wide buttons at 528, 552 and 576 end at the
// same edge. The status bar, 19 high at y 404, reaches the bottom of the 423 high form.
void buildSetArea(WindowControls& ui, QWidget* host) {
  ui.eSetName = place(new QLineEdit(QStringLiteral("backup"), host), 408, 156, 145, 21, "eSetName");
  ui.lSetLen = label(host, 551, 159, 47, 13, QStringLiteral("00:00"), "lSetLen");
  ui.lbSet = listBox(host, 408, 180, 192, 186, "lbSet");
  ui.sbSetLoad = place(new SpeedButton(host), 528, 372, 24, 25, "sbSetLoad");
  ui.sbSetSave = place(new SpeedButton(host), 552, 372, 24, 25, "sbSetSave");
  ui.sbSetClear = place(new SpeedButton(host), 576, 372, 24, 25, "sbSetClear");
  ui.sbSetLoad->setText(QStringLiteral("L"));
  ui.sbSetSave->setText(QStringLiteral("S"));
  ui.sbSetClear->setText(QStringLiteral("C"));
  ui.Label16 = label(host, 408, 381, 110, 13, QStringLiteral("--:--"), "Label16");
  ui.StatusBar = place(new StatusPanels(host), 0, 404, 601, 19, "StatusBar");
  ui.StatusBar->setPanelText(0, QStringLiteral("remTime"));
  ui.StatusBar->setPanelText(1, QStringLiteral("deltaTicks"));

  ui.pmSet = new QMenu(host);
  ui.pmSet->setObjectName(QStringLiteral("pmSet"));
  ui.Up1 = menuItem(ui.pmSet, QStringLiteral("Up"), "Up1");
  ui.Down1 = menuItem(ui.pmSet, QStringLiteral("Down"), "Down1");
  ui.Delete2 = menuItem(ui.pmSet, QStringLiteral("Delete"), "Delete2");
  ui.PreListen1 = menuItem(ui.pmSet, QStringLiteral("Pre-listen transition"), "PreListen1");
  ui.pmTimeline = new QMenu(host);
  ui.pmTimeline->setObjectName(QStringLiteral("pmTimeline"));
  ui.PreListen2 = menuItem(ui.pmTimeline, QStringLiteral("Pre-listen transition"), "PreListen2");
}

}  // namespace

StandInForm::StandInForm() : host_(std::make_unique<QWidget>()) {
  host_->setObjectName(QStringLiteral("standInForm"));
  host_->setFixedSize(601, 423);
  // The pages come first: buildDeckPage and buildMixUpPage put their controls on pages that this
  // call makes.
  buildPages(ui, host_.get());
  buildDeckStrips(ui, host_.get());
  buildDeckPage(ui);
  buildMixUpPage(ui);
  buildVolumes(ui, host_.get());
  buildSetArea(ui, host_.get());
}

// Destroying the host deletes the controls below it, so pointers copied from ui must not be used
// after the form is gone.
StandInForm::~StandInForm() = default;

void StandInForm::show() {
  host_->show();
  // Handles the pending show and layout events now, so that a caller finds the form laid out on
  // return.
  QCoreApplication::processEvents();
}

QStringList lineTexts(const ListBox& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.lineText(i);
  return texts;
}

}  // namespace korbix::test
