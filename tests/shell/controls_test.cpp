// The controls other parts of the program rely on: names, places, sizes, texts and tags.

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <map>

#include "device/time_values.h"
#include "form_fixture.h"
#include "paint_log.h"

namespace korbix::test {
namespace {

// Pins down how the window looks and behaves right after start-up: a table of controls with their
// parents, places, sizes, texts and tags, then the menus, sliders, deck strips and status panels.
// The fixture's tests add two empty drives before starting the form, because the expected texts,
// such as "<no disk>", are those of drives without a disc. Later tests grab pictures of widgets
// and judge the pixels for contrast, or log paint events to see what is redrawn. The double-click
// test works on a lone label and needs no window.
constexpr int kAny = -1000;  // a place or size that follows the text (labels showing names)

// One row of the table. Places are relative to the named parent, not to the window, and the name
// is the widget's object name.
struct ControlCase {
  const char* name;
  const char* parent;
  int x, y, w, h;
  const char* text;  // nullptr: not checked
  int tag;           // kAny: not checked
};

// qobject_cast gives null for a widget of another class, so the first matching kind supplies the
// text. An edit box is read with displayText(), since text() leaves out the blanks of an input
// mask and "  :  '  " would not match. A widget of no listed kind gives an empty text.
QString textOf(const QWidget* w) {
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->displayText();
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  if (auto* p = qobject_cast<const Panel*>(w)) return p->caption();
  return {};
}

// Tag 0 belongs to CD1 and 1 to CD2, and on the volume sliders 2 is the master. The two decks are
// not mirror images: "ST" stands at 129 and "II" at 149 on CD1, the other way round on CD2, and
// the tempo panels start at 190 and 189.
const ControlCase kControls[] = {
    {"Panel4", "mainForm", -1, 3, 400, 35, "D O N ' T   W O R R Y,    B E    H A P P Y ", kAny},
    // The deck labels show what the start-up's refresh of the two empty drives put there.
    {"Label3", "mainForm", 2, 42, kAny, 13, "", kAny},
    {"Label12", "mainForm", kAny, 42, kAny, 13, "<no disk>", 0},
    {"Panel1", "mainForm", -1, 58, 400, 24, nullptr, kAny},
    {"Label6", "mainForm", 2, 86, kAny, 13, "", kAny},
    {"Label13", "mainForm", kAny, 85, kAny, 13, "<no disk>", 1},
    {"Panel3", "mainForm", -1, 101, 400, 24, nullptr, kAny},
    {"pcGlobal", "mainForm", 0, 132, 402, 272, nullptr, kAny},
    {"GroupBox1", "mainForm", 408, -2, 194, 127, " Volumes ", kAny},
    {"eSetName", "mainForm", 408, 156, 145, 21, "backup", kAny},
    {"lSetLen", "mainForm", kAny, 159, kAny, 13, "00:00", kAny},
    {"lbSet", "mainForm", 408, 180, 192, 186, nullptr, kAny},
    {"sbSetLoad", "mainForm", 528, 372, 24, 25, "L", kAny},
    {"sbSetSave", "mainForm", 552, 372, 24, 25, "S", kAny},
    {"sbSetClear", "mainForm", 576, 372, 24, 25, "C", kAny},
    {"Label16", "mainForm", 408, 381, kAny, 13, "--:--", kAny},
    {"StatusBar", "mainForm", 0, 404, 601, 19, nullptr, kAny},
    {"Edit1", "Panel1", 2, 3, 47, 19, "00:00'00", kAny},
    {"Bevel1", "Panel1", 53, 11, 341, 5, nullptr, kAny},
    {"Label7", "Panel1", 50, 6, 9, 12, nullptr, 0},
    {"Edit2", "Panel3", 2, 3, 47, 19, "00:00'00", kAny},
    {"Bevel2", "Panel3", 53, 11, 341, 5, nullptr, kAny},
    {"Label8", "Panel3", 50, 6, 9, 12, nullptr, 1},
    {"lbCD1", "CDPlayer", 1, 20, 192, 170, nullptr, 0},
    {"pTempoCD1", "CDPlayer", 1, 190, 192, 26, nullptr, kAny},
    {"tbTempoCD1", "pTempoCD1", 3, 4, 76, 18, nullptr, 0},
    {"sbTempoRangeCD1", "pTempoCD1", 129, 4, 20, 20, "8", 0},
    {"sbKeyLockCD1", "pTempoCD1", 149, 4, 20, 20, "KL", 0},
    {"sbTempoResetCD1", "pTempoCD1", 169, 4, 20, 20, "0", 0},
    {"pButtonsCD1", "CDPlayer", 1, 215, 192, 28, nullptr, kAny},
    {"sb1", "pButtonsCD1", 110, 4, 20, 20, "PL", 0},
    {"sb3", "pButtonsCD1", 129, 4, 20, 20, "ST", 0},
    {"sb2", "pButtonsCD1", 149, 4, 20, 20, "II", 0},
    {"sb4", "pButtonsCD1", 168, 4, 20, 20, "EJ", 0},
    {"ListBox2", "CDPlayer", 198, 20, 192, 170, nullptr, 1},
    {"pTempoCD2", "CDPlayer", 198, 189, 192, 26, nullptr, kAny},
    {"tbTempoCD2", "pTempoCD2", 3, 4, 76, 18, nullptr, 1},
    {"sbTempoRangeCD2", "pTempoCD2", 129, 4, 20, 20, "8", 1},
    {"sbKeyLockCD2", "pTempoCD2", 149, 4, 20, 20, "KL", 1},
    {"sbTempoResetCD2", "pTempoCD2", 169, 4, 20, 20, "0", 1},
    {"Panel2", "CDPlayer", 198, 214, 192, 28, nullptr, kAny},
    {"SpeedButton1", "Panel2", 110, 4, 20, 20, "PL", 1},
    {"SpeedButton2", "Panel2", 129, 4, 20, 20, "II", 1},
    {"SpeedButton3", "Panel2", 149, 4, 20, 20, "ST", 1},
    {"SpeedButton4", "Panel2", 168, 4, 20, 20, "EJ", 1},
    // The marker boxes grow from their design width until a whole time fits (MarkerBoxTest).
    {"me1", "MixUp", 2, 7, kAny, 18, "  :  '  ", kAny},
    {"me2", "MixUp", kAny, 7, kAny, 18, "  :  '  ", kAny},
    {"me3", "MixUp", kAny, 7, kAny, 18, "  :  '  ", kAny},
    {"sb5", "MixUp", 328, 2, 25, 25, "||-||", kAny},
    {"pips", "MixUp", 356, 2, 34, 25, "CD-t", kAny},
    {"sbSet", "MixUp", 2, 32, 389, 210, nullptr, kAny},
    {"lbLDisks", "CDLib", -1, 1, 192, 199, nullptr, kAny},
    {"lbLTracks", "CDLib", 201, 1, 192, 199, nullptr, kAny},
    {"eLDisk", "CDLib", -1, 198, 192, 21, "", kAny},
    {"eLTrack", "CDLib", 201, 198, 192, 21, "", kAny},
    {"TrackBar0", "GroupBox1", 9, 11, 40, 100, nullptr, 0},
    {"TrackBar1", "GroupBox1", 77, 11, 40, 100, nullptr, 1},
    {"TrackBar2", "GroupBox1", 144, 11, 40, 100, nullptr, 2},
    {"Label10", "GroupBox1", 19, 109, kAny, 13, "CD1", kAny},
    {"Label11", "GroupBox1", 86, 109, kAny, 13, "CD2", kAny},
    {"Label9", "GroupBox1", 148, 109, kAny, 13, "Master", kAny},
};

class ControlsOnStartTest : public FormFixture {};

TEST_F(ControlsOnStartTest, EveryControlStandsAtItsPlaceWithItsTextAndTag) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    // The search goes through all levels of children, so one call finds controls on the pages and
    // inside panels too.
    auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
    // A missing control ends the test, as nothing more could be read from it. Wrong values only
    // add failures, so one run reports them all, each with the control's name from the trace.
    ASSERT_NE(w, nullptr);
    const QWidget* parent = w->parentWidget();
    // Rows of the window itself compare the pointer with the form, and the others compare the
    // parent's object name.
    if (QString::fromLatin1(c.parent) != QLatin1String("mainForm")) {
      ASSERT_NE(parent, nullptr);
      EXPECT_EQ(parent->objectName(), QString::fromLatin1(c.parent));
    } else {
      EXPECT_EQ(parent, form.get());
    }
    // The marker is -1000 because -1 is a real place in the table, for example that of Panel4.
    if (c.x != kAny) {
      EXPECT_EQ(w->x(), c.x);
    }
    if (c.y != kAny) {
      EXPECT_EQ(w->y(), c.y);
    }
    if (c.w != kAny) {
      EXPECT_EQ(w->width(), c.w);
    }
    if (c.h != kAny) {
      EXPECT_EQ(w->height(), c.h);
    }
    if (c.text != nullptr) {
      EXPECT_EQ(textOf(w), QString::fromLatin1(c.text));
    }
    if (c.tag != kAny) {
      EXPECT_EQ(tagOf(w), c.tag);
    }
  }
}

TEST_F(ControlsOnStartTest, WindowHasFixedClientSizeCaptionAndMixUpPage) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  EXPECT_EQ(form->size(), QSize(601, 423));
  // Equal smallest and largest sizes are what keep the window from being resized.
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Korbix"));
  ASSERT_EQ(form->pcGlobal->count(), 3);
  EXPECT_EQ(form->pcGlobal->tabText(0), QStringLiteral("CDPlayer"));
  EXPECT_EQ(form->pcGlobal->tabText(1), QStringLiteral("MixUp"));
  EXPECT_EQ(form->pcGlobal->tabText(2), QStringLiteral("CDLib"));
  // The window opens on "MixUp", so a test that works with the decks has to bring "CDPlayer" to
  // the front itself.
  EXPECT_EQ(form->pcGlobal->currentWidget(), form->MixUp);
}

TEST_F(ControlsOnStartTest, MenusHoldTheirItemsWithTags) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  EXPECT_EQ(form->Add1->text(), QStringLiteral("Add from CD1"));
  // The tag is what tells the two "Add from" items apart by drive: 0 for CD1, 1 for CD2.
  EXPECT_EQ(tagOf(form->Add1), 0);
  EXPECT_EQ(form->getCD21->text(), QStringLiteral("Add from CD2"));
  EXPECT_EQ(tagOf(form->getCD21), 1);
  EXPECT_EQ(form->Delete1->text(), QStringLiteral("Delete"));
  EXPECT_EQ(form->miLPlay1->text(), QStringLiteral("Play"));
  EXPECT_EQ(form->Up1->text(), QStringLiteral("Up"));
  EXPECT_EQ(form->Down1->text(), QStringLiteral("Down"));
  EXPECT_EQ(form->Delete2->text(), QStringLiteral("Delete"));
}

TEST_F(ControlsOnStartTest, SlidersRunFromZeroAtTheTopTo255) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  for (TrackBar* t : {form->TrackBar0, form->TrackBar1, form->TrackBar2}) {
    EXPECT_EQ(t->minimum(), 0);
    EXPECT_EQ(t->maximum(), 255);
    EXPECT_EQ(t->orientation(), Qt::Vertical);
    // A vertical QSlider normally has its maximum at the top. Inverted, it has 0 there, so a
    // channel's level is 255 less the slider's value.
    EXPECT_TRUE(t->invertedAppearance());
  }
  // The page steps are also the amounts by which the "louder" and "softer" commands move a
  // channel: 15 for CD1, 20 for the master.
  EXPECT_EQ(form->TrackBar0->pageStep(), 15);
  EXPECT_EQ(form->TrackBar2->pageStep(), 20);
}

TEST_F(ControlsOnStartTest, Label15IsOnePixelNarrowerThanTheTimeline) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  // The timeline is 389 wide according to the table, which makes the label 388.
  EXPECT_EQ(form->Label15->width(), form->sbSet->width() - 1);
  EXPECT_EQ(form->Label15->text(), QStringLiteral("<place for WAV's>"));
}

TEST_F(ControlsOnStartTest, ALongDiscTitleOnADeckStripKeepsItsBeginningAndEndsInAnEllipsis) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  const QString title = QStringLiteral("The Very Long Name of a Compilation - Volume Twelve (Remastered Deluxe)");
  for (Label* strip : {form->Label12, form->Label13}) {
    strip->setText(title);
    const QString shown = strip->shownText();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    // Without the ellipsis the rest must be a prefix of the title, so the cut is at the end and
    // not in the middle.
    EXPECT_TRUE(title.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(strip->fontMetrics().horizontalAdvance(shown), strip->contentsRect().width());
    // The ellipsis ends where the title always ended: at the label's right edge.
    const QImage picture = strip->grab().toImage();
    // The corner pixel is taken as the background, and the loop finds the last column with any
    // other colour. If nothing was drawn, rightmost stays -1 and the check fails.
    const QColor ground = picture.pixelColor(0, 0);
    int rightmost = -1;
    for (int x = 0; x < picture.width(); ++x)
      for (int y = 0; y < picture.height(); ++y)
        if (picture.pixelColor(x, y) != ground) rightmost = x;
    // The ellipsis must reach one of the last five columns: in a picture 100 wide, column 95 or
    // further right.
    EXPECT_GT(rightmost, picture.width() - 6);
    // A short title on the same label must come back whole, with nothing left of the earlier cut.
    strip->setText(QStringLiteral("Korbix Demo 1"));
    EXPECT_EQ(strip->shownText(), QStringLiteral("Korbix Demo 1"));
  }
}

TEST_F(ControlsOnStartTest, StatusPanelsShowTheirTextsWhole) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  // A minute holds 60 * 75 = 4500 frames, so 79 minutes and 4499 frames make 79:59'74, the last
  // frame of that minute and as long a text as the panel has to hold.
  const QFontMetrics metrics(form->StatusBar->font());
  // Panel 0 holds its design text, then the remaining time of a playing set; panel 1 the played time.
  for (const QString& text :
       {QStringLiteral("remTime"), msfToText(framesToMSF(79 * kFramesPerMinute + 4499))}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_LE(metrics.horizontalAdvance(text), form->StatusBar->textRect(0).width());
  }
  // 99 * 3600 is 99 hours in seconds, a far longer set than usual, to leave room for wide hours.
  EXPECT_LE(metrics.horizontalAdvance(playedSetTimeText(99 * 3600)), form->StatusBar->textRect(1).width());
  EXPECT_LT(form->StatusBar->textRect(0).right(), form->StatusBar->textRect(1).left());
}

TEST_F(ControlsOnStartTest, WhatAPlayingSetMovesIsPaintedAloneNotWhatLiesAroundIt) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  form->show();
  // Paint events reach a window only once it is exposed, so without this wait the empty logs below
  // could mean that nothing was painted at all.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  TrackBar& fader = *form->TrackBar0;
  const QImage before = fader.grab().toImage();
  QTest::qWait(100);  // whatever the start left to paint
  // The logs start after the first picture and the wait, so they hold only paints caused by the
  // steps below.
  PaintLog window(*form);
  PaintLog group(*form->GroupBox1);
  PaintLog caption(*form->Label10);
  PaintLog slider(fader);
  PaintLog bar(*form->StatusBar);

  // The engine's fade steps a slider by a level, too little to move its handle by a pixel, while
  // the remaining time counts down in panel 0.
  fader.setValue(fader.value() + 1);
  form->StatusBar->setPanelText(0, QStringLiteral("00:04'12"));
  // update() only queues a repaint; handling the events here brings any pending paint into the
  // logs.
  QCoreApplication::processEvents();
  EXPECT_TRUE(slider.regions.empty());
  EXPECT_TRUE(group.regions.empty());
  EXPECT_TRUE(caption.regions.empty());
  // The changed text must cost a single paint of the bar, and the next check takes the painted
  // region out of the bar and expects a part of panel 1 to remain.
  ASSERT_EQ(bar.regions.size(), 1u);
  EXPECT_TRUE(
      QRegion(form->StatusBar->rect()).subtracted(bar.regions[0]).intersects(form->StatusBar->textRect(1)))
      << "panel 1 stands as it was";
  EXPECT_TRUE(window.regions.empty());
  // Compared only after the logs were read, because grab() paints the widget itself.
  EXPECT_EQ(fader.grab().toImage(), before) << "the step draws nothing new";

  // Further on, the handle moves, and is drawn where it went.
  slider.regions.clear();
  // Forty steps are up to some 15 pixels, enough to shift the handle visibly.
  fader.setValue(fader.value() + 40);
  QCoreApplication::processEvents();
  EXPECT_EQ(slider.regions.size(), 1u);
  EXPECT_NE(fader.grab().toImage(), before);
}

TEST_F(ControlsOnStartTest, StatusTextsTakeNoMouseInputYetReadAsNormalText) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  StatusPanels& bar = *form->StatusBar;
  // Mouse input is kept out by this attribute and not by disabling the bar, which would draw its
  // texts in the palette's disabled colour.
  EXPECT_TRUE(bar.testAttribute(Qt::WA_TransparentForMouseEvents));
  bar.setPanelText(1, QStringLiteral("Insert disk 0012-ABCD"));
  const QImage picture = bar.grab().toImage();
  // The edges of smoothed letters are paler than the text colour, but the core of a stroke reaches
  // it, so the darkest pixel tells which colour was used. This relies on text darker than its
  // background.
  int darkest = 255;
  const QRect text = bar.textRect(1);
  for (int y = text.top(); y <= text.bottom(); ++y) {
    for (int x = text.left(); x <= text.right(); ++x) darkest = std::min(darkest, qGray(picture.pixel(x, y)));
  }
  // The prompt for a disk must be as plain as any other text, not greyed out.
  EXPECT_EQ(darkest, qGray(bar.palette().color(QPalette::Active, QPalette::WindowText).rgb()));
}

// Sends one left-button event at (5, 5), handled before the call returns. The buttons argument
// lists those still held, so a release passes none.
void sendMouse(QWidget& w, QEvent::Type type) {
  const QPointF p(5, 5);
  QMouseEvent e(type, p, w.mapToGlobal(p), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

TEST(LabelClicks, ADoubleClickIsOneClick) {
  Label label(QStringLiteral("<no disk>"));
  // The label must be larger than 5 by 5 pixels, or the events sent by sendMouse() would lie
  // outside it.
  label.resize(60, 13);
  QSignalSpy clicks(&label, &Label::clicked);
  // The events of a double-click, in the order Qt delivers them.
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                         QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
    sendMouse(label, t);
  // The sequence holds two releases, so a label that counted each release as a click would give 2.
  EXPECT_EQ(clicks.count(), 1);
}

// ---- the window's own texts, as they can be read

/// Relative luminance of a colour on a screen (sRGB).
double luminance(QColor c) {
  // Undoes the sRGB curve so that the channels are proportional to light. The weights add up to 1,
  // which gives 0 for black and 1 for white.
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter colour is always divided by the darker, so the order of the arguments does not
// matter. Equal colours give 1, and white on black gives 1.05 / 0.05 = 21; the added 0.05 also
// prevents a division by zero.
double contrast(QColor a, QColor b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The contrast of the text drawn in `area` of `picture` against its ground: the ground is the
/// area's commonest colour, the text the drawn colour that stands out from it the most.
double textContrast(const QImage& picture, const QRect& area) {
  // The area must hold at least one pixel and lie inside the picture: with no colour counted, the
  // search for the commonest one below would have nothing to point to.
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[picture.pixel(x, y)];
  }
  const QRgb ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                        return a.second < b.second;
                      })->first;
  // Starts at 1, the contrast of a colour with itself, so an area where no text was drawn returns
  // 1 and fails the tests' limit.
  double best = 1;
  // Smoothed edges give colours between text and background with less contrast, so the largest
  // value is that of the strokes themselves.
  for (const auto& [colour, n] : counts) best = std::max(best, contrast(QColor(colour), QColor(ground)));
  return best;
}

/// What the window shows where `control` stands: its own drawing over what lies beneath it.
QImage onScreen(const QWidget& control) {
  // The window is grabbed and cut to the control's rectangle, so the picture's (0, 0) is the
  // control's own corner, and rectangles in the control's coordinates fit it directly.
  QWidget* window = control.window();
  return window->grab(QRect(control.mapTo(window, QPoint(0, 0)), control.size())).toImage();
}

TEST_F(ControlsOnStartTest, TheBannerAndThePositionBoxesAreReadable) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  form->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Panel4->palette().color(QPalette::WindowText), QColor(Qt::white))
      << "the banner's text stays";
  // contentsRect() leaves out the panel's frame, whose light and dark lines could otherwise pass
  // for text.
  EXPECT_GE(textContrast(onScreen(*form->Panel4), form->Panel4->contentsRect()), 4.5);
  for (QLineEdit* box : {form->Edit1, form->Edit2}) {
    SCOPED_TRACE(box->objectName().toStdString());
    // A disabled box draws with the palette's disabled colours, which are usually pale; the digits
    // must be readable all the same.
    EXPECT_FALSE(box->isEnabled()) << "it takes no input";
    // The text is set before the picture is taken, so that the contrast is measured on a running
    // position.
    box->setText(QStringLiteral("04:27'00"));
    EXPECT_GE(textContrast(onScreen(*box), box->rect()), 4.5);
  }
}

/// The width a one-line edit box has for its text without scrolling it: the style's contents
/// rectangle less the text margins, less the two pixels QLineEdit keeps free on each side.
int textRoom(const QLineEdit& box) {
  // The style works from an option and not from the widget: initFrom() copies the box's rectangle,
  // state and font into it.
  QStyleOptionFrame option;
  option.initFrom(&box);
  // Has to be set before the contents rectangle is asked for, since the style takes the frame off
  // by this width. A box without a frame has 0.
  option.lineWidth =
      box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  return contents.width() - box.textMargins().left() - box.textMargins().right() - 2 * 2;
}

TEST_F(ControlsOnStartTest, TheMarkerBoxesShowAWholeTimeInTheFallbackFont) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  // Besides real times the list has "88:88'88", which no disc reaches but which tries the widest
  // digits at every place.
  const char* const longest[] = {"00:44'08", "88:88'88", "99:59'74", "00:00'00"};
  for (QLineEdit* box : {form->me1, form->me2, form->me3}) {
    SCOPED_TRACE(box->objectName().toStdString());
    // Stops here if another font was used, so that a machine without the font is not taken for a
    // fault in the layout.
    ASSERT_EQ(QFontInfo(box->font()).family(), "DejaVu Sans") << "this machine lacks the window's font";
    QFont fallback(QStringLiteral("DejaVu Sans"));
    // The size comes from the box itself, so the test still holds if the window's text size is
    // changed.
    fallback.setPixelSize(box->font().pixelSize());
    const QFontMetrics metrics(fallback);
    for (const char* time : longest) {
      SCOPED_TRACE(time);
      // One pixel more for the cursor after the last digit, which would scroll the first away.
      EXPECT_LT(metrics.horizontalAdvance(QString::fromLatin1(time)), textRoom(*box));
    }
  }
  // Side by side as designed, the track name after them, all before the "||-||" button.
  EXPECT_LT(form->me1->geometry().right(), form->me2->x());
  // right() is the last column inside a widget, x + width - 1, so boxes may touch but not overlap:
  // one at 2 with a width of 50 ends at 51, and the next may start at 52. The places can be
  // compared because these controls share the "MixUp" page as parent.
  EXPECT_LT(form->me2->geometry().right(), form->me3->x());
  EXPECT_LT(form->me3->geometry().right(), form->lMETrack->x());
  EXPECT_LT(form->lMETrack->geometry().right(), form->sb5->x());
}

}  // namespace
}  // namespace korbix::test
