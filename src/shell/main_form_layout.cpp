// The main window's controls, each at its place with its size, text, tag and settings.

#include <QPalette>
#include <algorithm>
#include <array>

#include "device/volume_slider.h"
#include "set/timeline_colours.h"
#include "shell/app_font.h"
#include "shell/main_form.h"

namespace korbix {

namespace {

// Labels whose text changes at run time are as wide as the room they have, since the program's
// names (disks, tracks) are much longer than the design captions.
constexpr int kDeckNameWidth = 200;
constexpr int kDeckTitleWidth = 192;
constexpr int kSetLengthExtra = 12;
// The banner's ground, dark enough for its white text (about 9 : 1).
const QColor kBannerGround(0x34, 0x49, 0x5E);

template <typename T>
T* place(T* control, int x, int y, int w, int h) {
  control->setGeometry(x, y, w, h);
  return control;
}

QLabel* label(QWidget* parent, int x, int y, int w, int h, const QString& text) {
  auto* l = place(new QLabel(text, parent), x, y, w, h);
  l->setTextFormat(Qt::PlainText);  // ampersands show as typed
  // The design sizes fit the original font; a caption never clips where this font is wider.
  if (!text.isEmpty()) l->resize(std::max(w, l->sizeHint().width()), h);
  return l;
}

Label* activeLabel(QWidget* parent, int x, int y, int w, int h, const QString& text) {
  auto* l = place(new Label(text, parent), x, y, w, h);
  l->setTextFormat(Qt::PlainText);
  return l;
}

SpeedButton* speedButton(QWidget* parent, int x, int y, int w, int h, const QString& text, int tag) {
  auto* b = place(new SpeedButton(parent), x, y, w, h);
  b->setText(text);
  setTag(b, tag);
  return b;
}

/// A deck's tempo row (TempoFader): the fader, the tempo in %, the range, key lock, the reset.
TempoControls tempoRow(Panel* row, int deck) {
  TempoControls c;
  c.fader = place(new QSlider(Qt::Horizontal, row), 3, 4, 76, 18);
  c.percent = label(row, 81, 7, 46, 13, QString());
  c.percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  c.range = speedButton(row, 129, 4, 20, 20, QString(), deck);
  c.keyLock = speedButton(row, 149, 4, 20, 20, QStringLiteral("KL"), deck);
  c.reset = speedButton(row, 169, 4, 20, 20, QStringLiteral("0"), deck);
  c.fader->setToolTip(QStringLiteral("Tempo"));
  c.range->setToolTip(QStringLiteral("The tempo fader's range, in % either way"));
  c.keyLock->setToolTip(QStringLiteral("Key lock: the key stays at any tempo"));
  c.reset->setToolTip(QStringLiteral("Back to the disc's own tempo"));
  for (QWidget* w : std::initializer_list<QWidget*>{c.fader, c.percent, c.range, c.keyLock, c.reset})
    setTag(w, deck);
  return c;
}

/// The tempo and key of a deck's current track, between its track name and its disk title; placed
/// and shown as its text comes (BeatDisplays). Clicks go through it to the disk title beneath.
QLabel* deckBeatLabel(QWidget* parent, int y) {
  auto* l = label(parent, 0, y, 0, 13, QString());
  // Quieter than the names around it, in a light theme and a dark one alike.
  l->setForegroundRole(QPalette::PlaceholderText);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->hide();
  return l;
}

ListBox* listBox(QWidget* parent, int x, int y, int w, int h) {
  auto* l = place(new ListBox(parent), x, y, w, h);
  l->setUniformItemSizes(true);
  l->setSelectionMode(QAbstractItemView::SingleSelection);
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return l;
}

void useMenuColour(QWidget* list) {
  QPalette p = list->palette();
  p.setColor(QPalette::Base, p.color(QPalette::Window));
  list->setPalette(p);
}

/// The design width of the marker boxes fits "00:00'00" in the original font only: in a wider one
/// (the sans-serif fallback) the boxes grow until a whole time fits, keeping their gaps, and the track
/// name after them gives up the room.
void fitMarkerBoxes(const std::array<QLineEdit*, 3>& boxes, QLabel* trackName) {
  const int missing = widestTimeWidth(boxes[0]->font()) - lineEditTextRoom(*boxes[0]);
  if (missing <= 0) return;
  int x = boxes[0]->x();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const int gap = i + 1 < boxes.size() ? boxes[i + 1]->x() - boxes[i]->x() - boxes[i]->width()
                                         : trackName->x() - boxes[i]->x() - boxes[i]->width();
    boxes[i]->setGeometry(x, boxes[i]->y(), boxes[i]->width() + missing, boxes[i]->height());
    x += boxes[i]->width() + gap;
  }
  const int right = trackName->x() + trackName->width();
  trackName->setGeometry(x, trackName->y(), right - x, trackName->height());
}

QLineEdit* markerEdit(QWidget* parent, int x) {
  auto* e = place(new QLineEdit(parent), x, 7, 48, 18);
  // Six optional digit places with blanks for the empty ones; read through displayText(), so that a
  // blank place reads as a blank, not as nothing.
  e->setInputMask(QStringLiteral("00:00'00; "));
  e->setMaxLength(8);
  return e;
}

TrackBar* trackBar(QWidget* parent, int x, int tag, int pageStep) {
  auto* t = place(new VolumeSlider(parent), x, 11, 40, 100);
  setTag(t, tag);
  t->setRange(0, 255);
  t->setValue(0);
  t->setPageStep(pageStep);
  t->setTickInterval(20);
  t->setTickPosition(QSlider::TicksBothSides);
  return t;
}

Label* thumb(QWidget* strip, int tag) {
  auto* t = activeLabel(strip, 50, 6, 9, 12, QString(QChar(kGlyphThumb)));
  t->setGlyphMode(true);
  t->setCursor(Qt::SizeHorCursor);
  t->setAttribute(Qt::WA_TranslucentBackground);
  setTag(t, tag);
  return t;
}

Panel* panel(QWidget* parent, int x, int y, int w, int h, QFrame::Shadow shadow) {
  auto* p = place(new Panel(parent), x, y, w, h);
  p->setFrameStyle(QFrame::Panel | shadow);
  p->setLineWidth(1);
  return p;
}

QLineEdit* positionBox(QWidget* strip) {
  auto* e = place(new QLineEdit(QStringLiteral("00:00'00"), strip), 2, 3, 47, 19);
  e->setEnabled(false);
  e->setFrame(false);
  e->setTextMargins(0, 0, 0, 0);
  e->setContentsMargins(0, 0, 0, 0);
  e->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
  // "00:00'00" must fit the 47-pixel box whole in this font too.
  e->setFont(appFont(10));
  e->setFocusPolicy(Qt::NoFocus);
  // Disabled so that it takes no input, but its text is there to be read: drawn as an enabled
  // box's, not greyed out.
  QPalette p = e->palette();
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Window, QPalette::WindowText})
    p.setColor(QPalette::Disabled, role, p.color(QPalette::Active, role));
  e->setPalette(p);
  return e;
}

const QString kPreListenCaption = QStringLiteral("Pre-listen transition");

QAction* menuItem(QMenu* menu, const QString& caption, const QString& name) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  return a;
}

/// Opens `menu` at the pointer on a right click, after the list's own press handler has run.
void attachPopup(ListBox* list, QMenu* menu) {
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                   [list, menu](const QPoint& p) { menu->popup(list->viewport()->mapToGlobal(p)); });
}

template <typename T>
void name(T* control, const char* objectName) {
  control->setObjectName(QString::fromLatin1(objectName));
}

}  // namespace

void TmainForm::buildControls() {
  setObjectName(QStringLiteral("mainForm"));
  setWindowTitle(QStringLiteral("Korbix"));
  setFixedSize(601, 423);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  move(191, 123);

  // ---- banner and deck strips
  Panel4 = panel(this, -1, 3, 400, 35, QFrame::Raised);
  Panel4->setFrameStyle(QFrame::Box | QFrame::Raised);
  Panel4->setLineWidth(1);
  Panel4->setMidLineWidth(1);
  Panel4->setCaption(QStringLiteral("D O N ' T   W O R R Y,    B E    H A P P Y "));
  Panel4->setFont(appFont(16));
  {
    // White text wants a dark ground: on the window's light grey it could hardly be read.
    QPalette p = Panel4->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Window, kBannerGround);
    Panel4->setPalette(p);
    Panel4->setAutoFillBackground(true);
  }
  Panel4->setCursor(Qt::WhatsThisCursor);
  name(Panel4, "Panel4");

  Label3 = label(this, 2, 42, kDeckNameWidth, 13, QStringLiteral("TrackName"));
  Label12 = activeLabel(this, 394 - kDeckTitleWidth, 42, kDeckTitleWidth, 13, QStringLiteral("DiskName"));
  Label12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A long title keeps its beginning, where a disc's name is told apart.
  Label12->setElideMode(Qt::ElideRight);
  setTag(Label12, 0);
  Panel1 = panel(this, -1, 58, 400, 24, QFrame::Sunken);
  Edit1 = positionBox(Panel1);
  Bevel1 = place(new Bevel(Panel1), 53, 11, 341, 5);
  Label7 = thumb(Panel1, 0);

  lDeckBeat1 = deckBeatLabel(this, 42);

  Label6 = label(this, 2, 86, kDeckNameWidth, 13, QStringLiteral("TrackName"));
  Label13 = activeLabel(this, 395 - kDeckTitleWidth, 85, kDeckTitleWidth, 13, QStringLiteral("DiskName"));
  Label13->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label13->setElideMode(Qt::ElideRight);
  setTag(Label13, 1);
  Panel3 = panel(this, -1, 101, 400, 24, QFrame::Sunken);
  Edit2 = positionBox(Panel3);
  Bevel2 = place(new Bevel(Panel3), 53, 11, 341, 5);
  Label8 = thumb(Panel3, 1);
  lDeckBeat2 = deckBeatLabel(this, 86);

  // ---- the three pages
  pcGlobal = place(new QTabWidget(this), 0, 132, 402, 272);
  CDPlayer = new QWidget;
  MixUp = new QWidget;
  CDLib = new QWidget;
  pcGlobal->addTab(CDPlayer, QStringLiteral("CDPlayer"));
  pcGlobal->addTab(MixUp, QStringLiteral("MixUp"));
  pcGlobal->addTab(CDLib, QStringLiteral("CDLib"));
  pcGlobal->setCurrentWidget(MixUp);

  // CDPlayer
  Label1 = label(CDPlayer, 1, 5, 192, 13, QStringLiteral("DiskName"));
  lbCD1 = listBox(CDPlayer, 1, 20, 192, 170);
  useMenuColour(lbCD1);
  lbCD1->setDragSource(true);
  setTag(lbCD1, 0);
  pTempo[0] = panel(CDPlayer, 1, 190, 192, 26, QFrame::Sunken);
  tempoControls[0] = tempoRow(pTempo[0], 0);
  pButtonsCD1 = panel(CDPlayer, 1, 215, 192, 28, QFrame::Sunken);
  Label2 = label(pButtonsCD1, 7, 7, 60, 13, QStringLiteral("TrackNoLen"));
  sb1 = speedButton(pButtonsCD1, 110, 4, 20, 20, QStringLiteral("PL"), 0);
  sb3 = speedButton(pButtonsCD1, 129, 4, 20, 20, QStringLiteral("ST"), 0);
  sb2 = speedButton(pButtonsCD1, 149, 4, 20, 20, QStringLiteral("II"), 0);
  sb4 = speedButton(pButtonsCD1, 168, 4, 20, 20, QStringLiteral("EJ"), 0);

  Label4 = label(CDPlayer, 198, 3, 192, 13, QStringLiteral("DiskName"));
  ListBox2 = listBox(CDPlayer, 198, 20, 192, 170);
  useMenuColour(ListBox2);
  ListBox2->setDragSource(true);
  setTag(ListBox2, 1);
  pTempo[1] = panel(CDPlayer, 198, 189, 192, 26, QFrame::Sunken);
  tempoControls[1] = tempoRow(pTempo[1], 1);
  Panel2 = panel(CDPlayer, 198, 214, 192, 28, QFrame::Sunken);
  Label5 = label(Panel2, 7, 7, 60, 13, QStringLiteral("TrackNoLen"));
  SpeedButton1 = speedButton(Panel2, 110, 4, 20, 20, QStringLiteral("PL"), 1);
  SpeedButton2 = speedButton(Panel2, 129, 4, 20, 20, QStringLiteral("II"), 1);
  SpeedButton3 = speedButton(Panel2, 149, 4, 20, 20, QStringLiteral("ST"), 1);
  SpeedButton4 = speedButton(Panel2, 168, 4, 20, 20, QStringLiteral("EJ"), 1);

  // MixUp
  me1 = markerEdit(MixUp, 2);
  me2 = markerEdit(MixUp, 55);
  me3 = markerEdit(MixUp, 109);
  lMETrack = label(MixUp, 160, 11, 165, 13, QString());
  fitMarkerBoxes({me1, me2, me3}, lMETrack);
  sb5 = speedButton(MixUp, 328, 2, 25, 25, QStringLiteral("||-||"), 0);
  pips = place(new PressButton(MixUp), 356, 2, 34, 25);
  pips->setText(QStringLiteral("CD-t"));
  sbSet = place(new ScrollBox(MixUp), 2, 32, 389, 210);
  sbSet->updateExtent();
  lSetPos = activeLabel(sbSet->content(), 3, 78, 11, 12, QStringLiteral(" "));
  lSetPos->setGlyphMode(true);
  lSetPos->setAttribute(Qt::WA_TranslucentBackground);
  Label15 = label(sbSet->content(), 0, 174, 88, 13, QStringLiteral("<place for WAV's>"));
  Label15->setAutoFillBackground(true);
  {
    // A pale band of the selection's hue in a light theme, a deep one in a dark theme: its text
    // reads on it either way.
    QPalette p = Label15->palette();
    const QColor hue = p.color(QPalette::Inactive, QPalette::Highlight);
    p.setColor(QPalette::Window, isDarkPalette(p) ? hue.darker(200) : hue.lighter(160));
    Label15->setPalette(p);
  }

  // CDLib
  lbLDisks = listBox(CDLib, -1, 1, 192, 199);
  useMenuColour(lbLDisks);
  lbLTracks = listBox(CDLib, 201, 1, 192, 199);
  useMenuColour(lbLTracks);
  eLDisk = place(new QLineEdit(CDLib), -1, 198, 192, 21);
  eLTrack = place(new QLineEdit(CDLib), 201, 198, 192, 21);
  lLDisk = label(CDLib, -1, 222, 192, 13, QStringLiteral("lLDisk"));
  lLTrack = label(CDLib, 201, 222, 120, 13, QStringLiteral("lLTrack"));

  // ---- volumes and the set area
  GroupBox1 = place(new QGroupBox(QStringLiteral(" Volumes "), this), 408, -2, 194, 127);
  TrackBar0 = trackBar(GroupBox1, 9, 0, 15);
  TrackBar1 = trackBar(GroupBox1, 77, 1, 15);
  TrackBar2 = trackBar(GroupBox1, 144, 2, 20);
  Label10 = label(GroupBox1, 19, 109, 21, 13, QStringLiteral("CD1"));
  Label11 = label(GroupBox1, 86, 109, 21, 13, QStringLiteral("CD2"));
  Label9 = label(GroupBox1, 148, 109, 32, 13, QStringLiteral("Master"));

  Label14 = label(this, 408, 143, 44, 13, QStringLiteral("SetName"));
  eSetName = place(new QLineEdit(QStringLiteral("backup"), this), 408, 156, 145, 21);
  // Right-aligned: it grows to the left, so that "000:00" fits in this font.
  lSetLen = label(this, 563 - kSetLengthExtra, 159, 35 + kSetLengthExtra, 13, QStringLiteral("00:00"));
  lSetLen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbSet = listBox(this, 408, 180, 192, 186);
  sbSetLoad = speedButton(this, 528, 372, 24, 25, QStringLiteral("L"), 0);
  sbSetSave = speedButton(this, 552, 372, 24, 25, QStringLiteral("S"), 0);
  sbSetClear = speedButton(this, 576, 372, 24, 25, QStringLiteral("C"), 0);
  Label16 = label(this, 408, 381, 110, 13, QStringLiteral("--:--"));
  StatusBar = place(new StatusPanels(this), 0, 404, 601, 19);
  StatusBar->setEnabled(false);
  StatusBar->setAttribute(Qt::WA_TransparentForMouseEvents);
  {
    // Panel 0's design width fits a remaining time "mm:ss'ff" in the original font, not in this one.
    const int missing = StatusBar->fontMetrics().horizontalAdvance(QStringLiteral("00:00'00")) -
                        StatusBar->textRect(0).width();
    if (missing > 0) StatusBar->setPanelWidth(0, StatusBar->panelWidth(0) + missing);
  }
  StatusBar->setPanelText(0, QStringLiteral("remTime"));
  StatusBar->setPanelText(1, QStringLiteral("deltaTicks"));

  // ---- popup menus
  pmCDs = new QMenu(this);
  Add1 = menuItem(pmCDs, QStringLiteral("Add from CD1"), QStringLiteral("Add1"));
  setTag(Add1, 0);
  getCD21 = menuItem(pmCDs, QStringLiteral("Add from CD2"), QStringLiteral("getCD21"));
  setTag(getCD21, 1);
  Delete1 = menuItem(pmCDs, QStringLiteral("Delete"), QStringLiteral("Delete1"));
  LookUp1 = menuItem(pmCDs, QStringLiteral("Look up names…"), QStringLiteral("LookUp1"));
  attachPopup(lbLDisks, pmCDs);
  pmLPlay = new QMenu(this);
  miLPlay1 = menuItem(pmLPlay, QStringLiteral("Play"), QStringLiteral("miLPlay1"));
  attachPopup(lbLTracks, pmLPlay);
  pmSet = new QMenu(this);
  Up1 = menuItem(pmSet, QStringLiteral("Up"), QStringLiteral("Up1"));
  Down1 = menuItem(pmSet, QStringLiteral("Down"), QStringLiteral("Down1"));
  Delete2 = menuItem(pmSet, QStringLiteral("Delete"), QStringLiteral("Delete2"));
  PreListen1 = menuItem(pmSet, kPreListenCaption, QStringLiteral("PreListen1"));
  attachPopup(lbSet, pmSet);
  // Opened by the set editor on a right click on an entry.
  pmTimeline = new QMenu(this);
  PreListen2 = menuItem(pmTimeline, kPreListenCaption, QStringLiteral("PreListen2"));

  // ---- object names, so that tests and tools can find every control by its name
  name(Label3, "Label3"); name(Label12, "Label12"); name(Panel1, "Panel1"); name(Edit1, "Edit1");
  name(Bevel1, "Bevel1"); name(Label7, "Label7"); name(Label6, "Label6"); name(Label13, "Label13");
  name(lDeckBeat1, "lDeckBeat1"); name(lDeckBeat2, "lDeckBeat2");
  name(Panel3, "Panel3"); name(Edit2, "Edit2"); name(Bevel2, "Bevel2"); name(Label8, "Label8");
  name(pcGlobal, "pcGlobal"); name(CDPlayer, "CDPlayer"); name(MixUp, "MixUp"); name(CDLib, "CDLib");
  name(Label1, "Label1"); name(lbCD1, "lbCD1"); name(pButtonsCD1, "pButtonsCD1"); name(Label2, "Label2");
  name(sb1, "sb1"); name(sb2, "sb2"); name(sb3, "sb3"); name(sb4, "sb4"); name(Label4, "Label4");
  name(ListBox2, "ListBox2"); name(Panel2, "Panel2"); name(Label5, "Label5");
  name(SpeedButton1, "SpeedButton1"); name(SpeedButton2, "SpeedButton2"); name(SpeedButton3, "SpeedButton3");
  name(SpeedButton4, "SpeedButton4");
  for (size_t deck = 0; deck < 2; ++deck) {
    const QString cd = QStringLiteral("CD%1").arg(deck + 1);
    pTempo[deck]->setObjectName(QStringLiteral("pTempo") + cd);
    tempoControls[deck].fader->setObjectName(QStringLiteral("tbTempo") + cd);
    tempoControls[deck].percent->setObjectName(QStringLiteral("lTempo") + cd);
    tempoControls[deck].range->setObjectName(QStringLiteral("sbTempoRange") + cd);
    tempoControls[deck].keyLock->setObjectName(QStringLiteral("sbKeyLock") + cd);
    tempoControls[deck].reset->setObjectName(QStringLiteral("sbTempoReset") + cd);
  } name(me1, "me1"); name(me2, "me2"); name(me3, "me3");
  name(lMETrack, "lMETrack"); name(sb5, "sb5"); name(pips, "pips"); name(sbSet, "sbSet");
  name(lSetPos, "lSetPos"); name(Label15, "Label15"); name(lbLDisks, "lbLDisks"); name(lbLTracks, "lbLTracks");
  name(eLDisk, "eLDisk"); name(eLTrack, "eLTrack"); name(lLDisk, "lLDisk"); name(lLTrack, "lLTrack");
  name(GroupBox1, "GroupBox1"); name(TrackBar0, "TrackBar0"); name(TrackBar1, "TrackBar1");
  name(TrackBar2, "TrackBar2"); name(Label10, "Label10"); name(Label11, "Label11"); name(Label9, "Label9");
  name(Label14, "Label14"); name(eSetName, "eSetName"); name(lSetLen, "lSetLen"); name(lbSet, "lbSet");
  name(sbSetLoad, "sbSetLoad"); name(sbSetSave, "sbSetSave"); name(sbSetClear, "sbSetClear");
  name(Label16, "Label16");
  name(StatusBar, "StatusBar");
  name(pmCDs, "pmCDs");
  name(pmLPlay, "pmLPlay");
  name(pmSet, "pmSet");
  name(pmTimeline, "pmTimeline");

  // ---- tab order: the pages' controls from left to right, each deck's buttons as they stand, then
  // the sliders and the set on the right. The controls the design gave a place in the order keep
  // it among themselves; the buttons and sliders, which once took no focus, come in between.
  const TempoControls& t1 = tempoControls[0];
  const TempoControls& t2 = tempoControls[1];
  QWidget* const chain[] = {pcGlobal,   lbCD1,        t1.fader,     t1.range,     t1.keyLock,  t1.reset,
                            sb1,        sb3,          sb2,          sb4,          ListBox2,    t2.fader,
                            t2.range,   t2.keyLock,   t2.reset,     SpeedButton1, SpeedButton2, SpeedButton3,
                            SpeedButton4, me1,        me2,          me3,          sbSet,       sb5,
                            pips,       lbLTracks,    lbLDisks,     eLTrack,      eLDisk,      TrackBar0,
                            TrackBar1,  TrackBar2,    eSetName,     lbSet,        sbSetLoad,   sbSetSave,
                            sbSetClear};
  for (size_t i = 0; i + 1 < std::size(chain); ++i) setTabOrder(chain[i], chain[i + 1]);
}

}  // namespace korbix
