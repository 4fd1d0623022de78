#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "platform/DefaultsStore.h"
#include "settings/Preferences.h"
#include "views/panels/CircleTextFieldCell.h"
#include "views/panels/GmnOptionsPanel.h"
#include "views/panels/MetroButtonCell.h"
#include "views/panels/ObjectInfoPanel.h"
#include "views/panels/PreferencesPanel.h"
#include "views/panels/TrackController.h"
#include "views/panels/TransportController.h"
#include "views/panels/TupletController.h"

namespace tessarel {
namespace {
namespace panel_windows_test {

// One application for the executable, made before the first test and ended
// after the last, while Qt's own objects still stand.
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[12] = "tessarelpro";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};
[[maybe_unused]] const ::testing::Environment* const qtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

void application() { ASSERT_NE(QApplication::instance(), nullptr); }

// Shows a panel, lets it lay out and keeps its picture for a look.
void showAndKeep(QWidget& panel, const std::string& file)
{
    panel.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    const QString path = QString::fromStdString((folder / file).string());
    EXPECT_TRUE(panel.grab().save(path)) << path.toStdString();
}

bool everyFontExists(const FontSpec&) { return true; }

}  // namespace panel_windows_test

using namespace panel_windows_test;

// Typing 1.5 into the compression field puts 0.4 into it and the slider at
// once; Cancel brings the committed values back into the controls.
TEST(PanelWindows, PreferencesPanelReplacesACompressionOutsideItsRange)
{
    application();
    DefaultsStore store;
    store.setInteger("ClickChannel", 17);
    store.setInteger("DashDash", 12);
    Preferences preferences(store);
    DefaultsStore saved;
    PreferencesPanel panel(preferences, everyFontExists, &saved);
    showAndKeep(panel, "preferences.png");
    auto* click = qobject_cast<QSpinBox*>(panel.control("clickChannelOutlet"));
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->value(), 9);
    EXPECT_EQ(panel.dashDashSlider()->value(), 8);

    panel.compressionOutlet()->setValue(1.5);
    EXPECT_DOUBLE_EQ(panel.compressionOutlet()->value(), 0.4);
    EXPECT_EQ(panel.compressionSlider()->value(), 400);

    auto* fullPath = qobject_cast<QCheckBox*>(panel.control("fullPathNameOutlet"));
    ASSERT_NE(fullPath, nullptr);
    fullPath->setChecked(true);
    EXPECT_TRUE(preferences.useFullPathName());
    panel.revert();
    EXPECT_FALSE(fullPath->isChecked());
    EXPECT_FALSE(preferences.useFullPathName());

    panel.showPanel();
    fullPath->setChecked(true);
    panel.savePreferences();
    EXPECT_TRUE(saved.boolForKey("FullPathName"));
    EXPECT_FALSE(panel.isVisible());
}

TEST(PanelWindows, GmnOptionsPanelEditsTheOptions)
{
    application();
    GmnOptions options;
    GmnOptionsPanel panel(options);
    EXPECT_TRUE(panel.showGuidoPanel());
    panel.guidoLevel()->button(1)->click();
    panel.gdIncludeGraphics()->setChecked(true);
    panel.gdExportOutlet(5)->setChecked(true);
    EXPECT_EQ(options.guidoLevel(), 1);
    EXPECT_TRUE(options.shouldIncludeGraphics());
    EXPECT_FALSE(options.includeGuidoSlurData());
    panel.guidoLevel()->button(2)->click();
    EXPECT_TRUE(options.includeGuidoSlurData());
    showAndKeep(panel, "gmn-options.png");
    EXPECT_FALSE(panel.showGuidoPanel());
}

TEST(PanelWindows, TransportPanelKeepsItsControlsInStep)
{
    application();
    std::vector<float> sent;
    TransportController panel([&sent](float tempo) { sent.push_back(tempo); });
    panel.passTempo(100.0f);
    EXPECT_EQ(panel.metronomeSlider()->value(), 41);
    EXPECT_TRUE(sent.empty());
    panel.metronomeSlider()->setValue(49);
    EXPECT_DOUBLE_EQ(panel.metronomeOutlet()->value(), 125.0);
    EXPECT_EQ(sent, std::vector<float> {125.0f});
    for (QPushButton* button : {panel.playButton(), panel.playFromButton(), panel.pauseButton()})
        EXPECT_FALSE(button->isEnabled());
    panel.measureBeatDisplay()->setText("12 : 3.0");
    panel.counterDisplay()->setText("01:24");
    showAndKeep(panel, "transport.png");
}

TEST(PanelWindows, TrackPanelSendsTheChosenItemsCode)
{
    application();
    std::vector<std::pair<int32_t, int64_t>> sent;
    TrackController panel([&sent](int32_t track, int64_t code) { sent.emplace_back(track, code); });
    ASSERT_NE(panel.menuOutlet(79), nullptr);
    EXPECT_EQ(panel.menuOutlet(80), nullptr);
    emit panel.menuOutlet(3)->activated(1);
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int64_t>> {{3, 4}}));
    panel.setSoundMessage(3, 90);
    EXPECT_EQ(panel.menuOutlet(0)->currentIndex(), 2);
    showAndKeep(panel, "tracks.png");
}

TEST(PanelWindows, TupletPanelWaitsForANoteValueBeforeHandingOver)
{
    application();
    std::vector<TupletCalculator::Tuplet> handed;
    TupletController panel([&handed](const TupletCalculator::Tuplet& tuplet) { handed.push_back(tuplet); });
    panel.nestedTupletOutlet()->setValue(5);
    panel.nestedInTimeOfOutlet()->setValue(4);
    EXPECT_EQ(panel.totalTupletOutlet()->text(), "15");
    EXPECT_EQ(panel.totalInTimeOfOutlet()->text(), "8");
    EXPECT_TRUE(panel.transferNestedButton()->isEnabled());
    showAndKeep(panel, "tuplets.png");
    panel.transferNestedButton()->click();
    panel.nestedTupletOutlet()->setValue(9);
    panel.nestedInTimeOfOutlet()->setValue(1);
    EXPECT_FALSE(panel.transferNestedButton()->isEnabled());
    panel.transferNestedButton()->click();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0], (TupletCalculator::Tuplet {15, 8, 512}));
}

TEST(PanelWindows, ObjectInfoPanelShowsTheSelectedNote)
{
    application();
    LMStaff staff;
    staff.setGStaffNum(1);
    auto note = LMNote::create(67);
    note->setMeasureNum(4);
    note->setBeatPos(2.0f);
    note->setVoiceNum(3);
    note->setStaffAssocOnly(&staff);
    note->setx1(120.6f);
    note->sety1(344.2f);
    note->setPointSize(24.0f);
    note->setKeyNote(64);
    note->setAccidental(1);
    const ObjectInformation::ImageList selection {note};
    ObjectInfoPanel panel([&selection] { return selection; });
    panel.getFirstImage();
    EXPECT_EQ(panel.imageTypeOutlet()->text(), "Quarter Note");
    EXPECT_EQ(panel.imageForm(0)->text(), "5");
    EXPECT_EQ(panel.imageForm(1)->text(), "3.0");
    EXPECT_EQ(panel.imageForm(2)->text(), "4");
    EXPECT_EQ(panel.imageForm(3)->text(), "2");
    EXPECT_EQ(panel.imageForm(5)->text(), "120");
    EXPECT_EQ(panel.noteForm(6)->text(), "Sharp");
    showAndKeep(panel, "object-information.png");
}

TEST(PanelWindows, ColourDotsAndTheMetronomeLightPaint)
{
    application();
    QStandardItemModel model(6, 2);
    for (int row = 0; row < 6; ++row) {
        model.setData(model.index(row, 0), QString("Staff %1").arg(row * 10 + 1));
        model.setData(model.index(row, 1), QString());
        model.setData(model.index(row, 1), row * 10, CircleTextFieldCell::tagRole);
    }
    QTableView table;
    table.setModel(&model);
    CircleTextFieldCell cell;
    table.setItemDelegateForColumn(1, &cell);
    table.resize(260, 240);
    showAndKeep(table, "colour-dots.png");
    const QImage picture = table.viewport()->grab().toImage();
    const QRect second = table.visualRect(model.index(1, 1));
    EXPECT_EQ(picture.pixelColor(second.center()), QColor(255, 0, 0)) << "tag 10 paints red";

    MetroButtonCell light;
    light.setChecked(true);
    light.setStrength(2);
    light.resize(40, 40);
    showAndKeep(light, "metronome-light.png");
    EXPECT_STREQ(light.light().alternateImage(), "circle_blue.tiff");
}

}  // namespace
}  // namespace tessarel
