// The single-pane inspector under the offscreen platform: its two pop-ups,
// each pane shown in turn, and what showing the beam and information panes
// prepares.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QScrollArea>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interaction/panels/BeamView.h"
#include "model/beams/LMBeam.h"
#include "model/notes/LMNote.h"
#include "platform/RoutineCodes.h"
#include "tests/layout/StructureScore.h"
#include "tests/support/TestFonts.h"
#include "drawing/Drawer.h"
#include "views/InspectorPanel.h"
#include "views/panels/BeamShapePane.h"

namespace tessarel {
namespace {
namespace single_pane_inspector_test {

// The application the panel's widgets need, made once a test.
struct Application {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own;
    Application()
    {
        if (QApplication::instance() == nullptr)
            own = std::make_unique<QApplication>(argc, argv);
    }
};

void keepShot(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "inspector";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

TEST(SinglePaneInspector, TheBoldPopUpHoldsTheCurrentPane)
{
    Application app;
    InspectorPanel panel({});
    panel.updateInspector(InspectorPanel::mNumPane);
    EXPECT_TRUE(panel.inspectorItems2()->font().bold());
    EXPECT_FALSE(panel.inspectorItems()->font().bold());
    EXPECT_EQ(panel.inspectorItems2()->currentData().toInt(), 18);
    panel.updateInspector(17);
    EXPECT_TRUE(panel.inspectorItems()->font().bold());
    EXPECT_FALSE(panel.inspectorItems2()->font().bold());
    EXPECT_EQ(panel.inspectorItems()->count(), 18);
    EXPECT_EQ(panel.inspectorItems2()->count(), 18);
    // Numbers outside the panes do nothing.
    panel.updateInspector(36);
    panel.updateInspector(-1);
    EXPECT_EQ(panel.currentPane(), 17);
}

TEST(SinglePaneInspector, ShowsEachPane)
{
    Application app;
    int prepared = 0;
    InspectorPanel::Services services;
    services.setBeatGroupView = [&prepared] { prepared += 1; };
    services.setDeletePage = [&prepared] { prepared += 10; };
    services.resetTSView = [&prepared] { prepared += 100; };
    services.resetMTSView = [&prepared] { prepared += 1000; };
    InspectorPanel panel(std::move(services));
    panel.resize(420, 320);
    for (int number = 0; number < InspectorPanel::paneCount; ++number) {
        SCOPED_TRACE(number);
        panel.showInspector(number);
        EXPECT_EQ(panel.inspectorView()->widget(), panel.pane(number));
        EXPECT_EQ(panel.currentPane(), number);
    }
    EXPECT_EQ(prepared, 1111);
    prepared = 0;
    // A pane filled later replaces its title, also while shown.
    auto* filled = new QWidget;
    panel.showInspector(InspectorPanel::mTimeSigPane);
    panel.setPane(InspectorPanel::mTimeSigPane, filled);
    EXPECT_EQ(panel.inspectorView()->widget(), filled);
    panel.updateInspector(InspectorPanel::deletePane);
    keepShot(panel, "single-pane-inspector.png");
    panel.showInspector(InspectorPanel::mTimeSigPane);
    EXPECT_EQ(panel.inspectorView()->widget(), filled);
}

// A pane cut from a larger panel: only the group boxes and tabs it names
// stay, loose buttons go, the first named tab is current; a pane is made as
// wide as its content so nothing scrolls sideways.
TEST(SinglePaneInspector, APaneKeepsOnlyTheSectionsItNames)
{
    Application app;
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    auto* kept = new QGroupBox(QStringLiteral("Kept"), pane);
    auto* dropped = new QGroupBox(QStringLiteral("Dropped"), pane);
    auto* loose = new QPushButton(QStringLiteral("Loose"), pane);
    auto* tabs = new QTabWidget(pane);
    tabs->addTab(new QWidget, QStringLiteral("First"));
    tabs->addTab(new QWidget, QStringLiteral("Second"));
    tabs->addTab(new QWidget, QStringLiteral("Third"));
    for (QWidget* each : {static_cast<QWidget*>(kept), static_cast<QWidget*>(dropped), static_cast<QWidget*>(loose),
             static_cast<QWidget*>(tabs)})
        column->addWidget(each);
    auto* wide = new QPushButton(QString(80, QLatin1Char('w')), kept);
    (new QVBoxLayout(kept))->addWidget(wide);
    EXPECT_EQ(InspectorPanel::keepSections(pane, {QStringLiteral("Kept"), QStringLiteral("Third"), QStringLiteral("Second")}), pane);

    InspectorPanel panel({});
    panel.setPane(InspectorPanel::fillPane, pane);
    panel.showInspector(InspectorPanel::fillPane);
    panel.show();
    QApplication::processEvents();
    EXPECT_TRUE(kept->isVisible());
    EXPECT_FALSE(dropped->isVisible());
    EXPECT_FALSE(loose->isVisible());
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_FALSE(tabs->isTabVisible(0));
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_TRUE(tabs->isTabVisible(2));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_GE(panel.inspectorView()->viewport()->width(), wide->sizeHint().width());
}

TEST(SinglePaneInspector, TheBeamPaneWithoutABeamedNoteShowsAnEmptyEditor)
{
    Application app;
    test::StructureScore s(1, 1, 1);
    std::vector<std::shared_ptr<LMNote>> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back(s.note(0, 0.5f * static_cast<float>(i), 0, RoutineCode::EighthNote));
    auto beam = s.beam(notes);
    BeamView editor;
    editor.fillArrayFrom(beam.get());
    LMBeam* selected = nullptr;
    InspectorPanel::Services services;
    services.beamView = &editor;
    services.nextBeam = [&selected](const LMBeam* after) { return after == nullptr ? selected : nullptr; };
    InspectorPanel panel(std::move(services));
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    panel.setPane(InspectorPanel::beamsPane, new BeamShapePane(editor, drawer));
    panel.updateInspector(InspectorPanel::beamsPane);
    EXPECT_EQ(editor.maxNotes(), 0);
    EXPECT_EQ(editor.mainBeams(0), 0);
    EXPECT_EQ(editor.lastBeam(), beam.get());
    // With one selected, the pane shows it.
    selected = beam.get();
    panel.showInspector(InspectorPanel::beamsPane);
    EXPECT_EQ(editor.maxNotes(), 4);
    EXPECT_EQ(editor.mainBeams(2), 1);
    keepShot(panel, "single-pane-inspector-beams.png");
}

TEST(SinglePaneInspector, SteppingPastTheLastObjectReturnsToTheFirst)
{
    Application app;
    std::vector<std::shared_ptr<LMNote>> selection;
    for (int i = 0; i < 3; ++i)
        selection.push_back(LMNote::create(RoutineCode::QuarterNote));
    InspectorPanel::Services services;
    services.nextImage = [&selection](const LMImage* after) -> LMImage* {
        if (selection.empty())
            return nullptr;
        for (std::size_t i = 0; i + 1 < selection.size(); ++i)
            if (selection[i].get() == after)
                return selection[i + 1].get();
        return selection.front().get();
    };
    InspectorPanel panel(std::move(services));
    panel.showInspector(InspectorPanel::infoPane);
    EXPECT_EQ(panel.lastImage(), selection[0].get());
    panel.findNextImage();
    panel.findNextImage();
    EXPECT_EQ(panel.lastImage(), selection[2].get());
    panel.findNextImage();
    EXPECT_EQ(panel.lastImage(), selection[0].get());
    selection.clear();
    panel.getFirstImage();
    EXPECT_EQ(panel.lastImage(), nullptr);
}

}  // namespace single_pane_inspector_test
}  // namespace
}  // namespace tessarel
