// The selection filter, glissando, fermata and symbol panels: what each hands
// its handler, and the filter narrowing a rubber-band selection in a window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <optional>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "editing/commands/Editor.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/tools/PageTools.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "tests/document/DocumentScore.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/panels/GlissandoPanel.h"
#include "views/panels/SelectionFilterPanel.h"
#include "views/panels/FermataPanel.h"
#include "views/panels/SymbolPanel.h"

namespace tessarel {
namespace {
namespace mark_panels_window_test {

using namespace tessarel::test;

struct FilterWindow {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QApplication app {argc, argv};
    DocumentScore built;
    PageDisplay display {built.score};
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, [] {
                       DrawingPreferences preferences;
                       preferences.defaultFont = MusicFontIndex::Bravura;
                       return preferences;
                   }()};
    ScoreWindow window;

    FilterWindow()
    {
        window.setScoreDocument(&built.score, &display, &drawer);
        window.show();
        QApplication::processEvents();
    }
    ~FilterWindow() { window.setScoreDocument(nullptr, nullptr, nullptr); }

    PageView& view() { return *window.pageView(); }
    void send(QEvent::Type type, Point at, Qt::MouseButtons buttons)
    {
        const Rect pixels = display.viewRectFromPage(display.cPage(), {at.x, at.y, 0.0, 0.0});
        const QPointF local {pixels.x + PageView::margin, pixels.y + PageView::margin};
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, view().mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    void sweep(Point from, Point to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, {(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QApplication::processEvents();
    }
};

TEST(MarkPanelsWindow, TheFilterPanelNarrowsARubberBandSelectionToItsCNotes)
{
    FilterWindow w;
    std::vector<std::shared_ptr<LMNote>> notes;
    const int32_t keys[] {60, 62, 72, 67};
    for (int32_t i = 0; i < 4; ++i) {
        auto note = w.built.place(67, 0, static_cast<float>(i), 0, 0, 2 + i);
        note->setKeyNote(keys[i]);
        notes.push_back(note);
    }
    w.built.score.setWhatFlag(PageTools::Select);
    const LMStaff& staff = w.built.staffOf(0, 0);
    w.sweep({notes.front()->x1() - 8, staff.y1() - 20}, {notes.back()->x1() + 8, staff.y1() + 40});
    ASSERT_EQ(w.built.score.editList().size(), 4u);

    Editor editor;
    int refocused = 0;
    SelectionFilterPanel panel(
        [&](const Editor::FilterRows& rows, const Editor::FilterPitches& pitches) {
            editor.editFilterImages(rows, pitches, w.built.score);
        },
        [&] { ++refocused; });
    panel.show();
    panel.filterTypeOutlet(SelectionFilterControls::pitchClass1Row)->click();
    panel.filterPC1Slider()->setValue(0);
    EXPECT_EQ(panel.filterPC1Outlet()->text(), "C");
    panel.filterButton()->click();
    QApplication::processEvents();

    const Editor::ImageList expected {notes[0], notes[2]};
    EXPECT_EQ(w.built.score.editList(), expected);
    EXPECT_FALSE(notes[1]->isSelected());
    EXPECT_FALSE(notes[3]->isSelected());
    EXPECT_EQ(refocused, 1);
}

TEST(MarkPanelsWindow, FilterBoxesFollowTheRowsRuleAndSlidersNameTheirPitch)
{
    FilterWindow w;
    std::vector<Editor::FilterPitches> sent;
    SelectionFilterPanel panel([&](const Editor::FilterRows&, const Editor::FilterPitches& pitches) {
        sent.push_back(pitches);
    });
    for (const int row : {0, 2, 5})
        panel.filterTypeOutlet(row)->click();
    EXPECT_FALSE(panel.filterTypeOutlet(0)->isChecked()) << "a pitch row turns notes and rests off";
    panel.filterTypeOutlet(1)->click();
    for (int row = 0; row < SelectionFilterControls::rowCount; ++row)
        EXPECT_EQ(panel.filterTypeOutlet(row)->isChecked(), row == 1 || row == 5) << row;
    panel.filterP1Slider()->setValue(9);
    panel.filterOct1Outlet()->setValue(2);
    panel.filterP2Slider()->setValue(0);
    panel.filterOct2Outlet()->setValue(0);
    EXPECT_EQ(panel.filterP1Outlet()->text(), "A");
    panel.filterButton()->click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].key1, 57);
    EXPECT_EQ(sent[0].key2, 24);
}

TEST(MarkPanelsWindow, TheSignPanelsPassTheirTextOnlyWhereTheKindMayTakeIt)
{
    FilterWindow w;
    std::vector<SignPanel::Request> added;
    SignPanel::Handlers handlers;
    handlers.add = [&added](const SignPanel::Request& request) { added.push_back(request); };
    SymbolPanel symbols(handlers);
    FermataPanel fermatas(handlers);
    for (SignPanel* panel : std::initializer_list<SignPanel*> {&symbols, &fermatas}) {
        panel->textOutlet()->setText("rit.");
        panel->aboveOutlet()->button(1)->click();
        panel->distOutlet()->setValue(3);
        panel->horOutlet()->setValue(-2);
    }
    symbols.symbolAccOutlet()->button(2)->click();
    symbols.symbolAddWith(16);
    symbols.symbolAddWith(SignPanel::symbolTextKind);
    fermatas.fermAddWith(1);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_FALSE(added[0].text.has_value()) << "a trill takes no text";
    EXPECT_EQ(added[0].accidental, 2);
    EXPECT_EQ(added[1].text, std::optional<std::string>("rit."));
    // The fermata panel always passes its field; a plain fermata leaves it unused.
    EXPECT_EQ(added[2].text, std::optional<std::string>("rit."));
    EXPECT_EQ(added[2].accidental, 0);
    EXPECT_EQ(fermatas.accOutlet(), nullptr);
    for (const auto& request : added) {
        EXPECT_EQ(request.relativePos, 1);
        EXPECT_EQ(request.stepsFrom, 3);
        EXPECT_EQ(request.horOffset, -2);
    }
}

TEST(MarkPanelsWindow, TheGlissandoPanelPassesTypeShapeAndUnits)
{
    FilterWindow w;
    std::vector<std::pair<int32_t, int32_t>> joined;
    std::vector<int32_t> changed;
    std::vector<int32_t> starts;
    std::vector<int32_t> ends;
    int refocused = 0;
    GlissandoPanel::Handlers handlers;
    handlers.glissNotes = [&](int32_t type, int32_t line) { joined.emplace_back(type, line); };
    handlers.changeGliss = [&](int32_t type) { changed.push_back(type); };
    handlers.shiftStart = [&](int32_t units) { starts.push_back(units); };
    handlers.shiftEnd = [&](int32_t units) { ends.push_back(units); };
    handlers.refocus = [&] { ++refocused; };
    GlissandoPanel panel(handlers);
    panel.glissLineTypeOutlet()->button(2)->click();
    panel.glissTypeOutlet()->button(5)->click();
    panel.doGlissWith(3);
    panel.changeGlissType();
    panel.shiftGlissStart(2);
    panel.shiftGlissEnd(2);
    EXPECT_EQ(joined, (std::vector<std::pair<int32_t, int32_t>> {{3, 2}}));
    EXPECT_EQ(changed, std::vector<int32_t> {5});
    EXPECT_EQ(starts, std::vector<int32_t> {2});
    EXPECT_EQ(ends, std::vector<int32_t> {2});
    EXPECT_EQ(refocused, 4);
}

} // namespace mark_panels_window_test
} // namespace
} // namespace tessarel
