#include "settings/MeasurementUnits.h"
#include "settings/UnitChoice.h"
#include "settings/UnitPanels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {

// The set-up dialog's side: records what it was told, in order.
class RecordingListener : public MeasurementUnitListener {
public:
    explicit RecordingListener(std::vector<std::string>& log, const UnitPanels& panels)
        : m_log(log)
        , m_panels(panels)
    {
    }
    void setMeasureUnitFrom(int previousUnit) override
    {
        m_log.push_back("from " + std::to_string(previousUnit) + " label " + m_panels.tMarginText);
    }
    void updateMeasurementUnit() override { m_log.push_back("update label " + m_panels.tMarginText); }

private:
    std::vector<std::string>& m_log;
    const UnitPanels& m_panels;
};

// A 1-inch margin shows 2.5 in centimetres and 1.0 again in inches: the length is
// kept in points and only what is shown is converted and truncated.
TEST(MeasurementUnitsTest, UnitsBackAndForthKeepTheLength)
{
    UnitPanels panels;
    panels.pageLayout.loaded = true;
    panels.pageLayout.topMargin.setShown(1.0, MeasurementUnit::Inches);
    panels.exPageSizeWOutlet.setShown(8.5, MeasurementUnit::Inches);
    EXPECT_DOUBLE_EQ(panels.pageLayout.topMargin.points(), 72.0);

    ASSERT_TRUE(panels.setMeasureUnits(MeasurementUnit::Centimeters));
    EXPECT_EQ(panels.pageLayout.topMargin.shownText(panels.measurementUnit()), "2.5");
    EXPECT_EQ(panels.exPageSizeWOutlet.shownText(panels.measurementUnit()), "21.5"); // 21.59
    ASSERT_TRUE(panels.setMeasureUnits(MeasurementUnit::Inches));
    EXPECT_EQ(panels.pageLayout.topMargin.shownText(panels.measurementUnit()), "1");
    EXPECT_DOUBLE_EQ(panels.pageLayout.topMargin.shown(panels.measurementUnit()), 1.0);
    EXPECT_EQ(panels.exPageSizeWOutlet.shownText(panels.measurementUnit()), "8.5");
    // Many round trips later nothing has shrunk.
    for (int round = 0; round < 10; ++round) {
        for (int unit : { 1, 3, 2, 0 })
            panels.setMeasureUnits(unit);
    }
    EXPECT_DOUBLE_EQ(panels.pageLayout.topMargin.points(), 72.0);
    EXPECT_DOUBLE_EQ(panels.exPageSizeWOutlet.points(), 612.0);
}

TEST(MeasurementUnitsTest, ShownValuesByUnit)
{
    struct Row {
        double points;
        int unit;
        double shown;
        const char* text;
    };
    const Row rows[] = {
        { 72.0, MeasurementUnit::Inches, 1.0, "1" },
        { 72.0, MeasurementUnit::Centimeters, 2.5, "2.5" }, // 2.54 truncated to quarters
        { 612.0, MeasurementUnit::Points, 612.0, "612" },
        { 612.0, MeasurementUnit::Picas, 51.0, "51" },
        { 54.0, MeasurementUnit::Inches, 0.75, "0.75" },
        { 71.9, MeasurementUnit::Inches, 0.75, "0.75" }, // a real shortfall still truncates
        { -18.5, MeasurementUnit::Points, -18.5, "-18.5" }, // toward zero
        { -18.6, MeasurementUnit::Points, -18.5, "-18.5" },
        { 72.0, 4, 0.0, "0" }, // no such unit
        { 72.0, -1, 0.0, "0" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.points) + " in unit " + std::to_string(row.unit));
        const LengthField field(row.points);
        EXPECT_DOUBLE_EQ(field.shown(row.unit), row.shown);
        EXPECT_EQ(field.shownText(row.unit), row.text);
    }
}

// Whatever quarter value is typed in a unit is shown again unchanged: the float noise
// of the conversion, or of keeping the points as a float, never takes a quarter off.
TEST(MeasurementUnitsTest, TypedQuartersShowUnchanged)
{
    for (int unit = 0; unit < MeasurementUnit::Count; ++unit) {
        for (int quarters = -40; quarters <= 400; ++quarters) {
            LengthField field;
            const double typed = quarters / 4.0;
            field.setShown(typed, unit);
            ASSERT_DOUBLE_EQ(field.shown(unit), typed) << "unit " << unit;
            // The settings and the score set-up keep lengths in single precision.
            const LengthField stored(static_cast<float>(field.points()));
            ASSERT_DOUBLE_EQ(stored.shown(unit), typed) << "unit " << unit << " stored as float";
        }
    }
    LengthField field(72.0);
    field.setShown(3.0, 7);
    EXPECT_DOUBLE_EQ(field.points(), 72.0);
}

TEST(MeasurementUnitsTest, LabelsFollowTheUnit)
{
    UnitPanels panels;
    EXPECT_EQ(panels.tMarginText, "Inches");
    EXPECT_EQ(panels.inch10Outlet, "in");
    EXPECT_EQ(panels.pageLayout.oddPagesText, ""); // not loaded: untouched
    panels.pageLayout.loaded = true;
    panels.setMeasureUnits(MeasurementUnit::Points);
    EXPECT_EQ(panels.tMarginText, "Points");
    EXPECT_EQ(panels.lMarginText, "Points");
    EXPECT_EQ(panels.oddText, "pt.");
    EXPECT_EQ(panels.pageLayout.evenPagesText, "pt.");
    panels.setMeasureUnits(MeasurementUnit::Centimeters);
    EXPECT_EQ(panels.ex2Text, "cm");
    EXPECT_EQ(panels.pageLayout.tMarginText, "cm.");
    EXPECT_EQ(unitLongLabel(MeasurementUnit::Picas), "Picas");
    EXPECT_EQ(unitShortLabel(MeasurementUnit::Picas), "pic.");
    EXPECT_EQ(unitLongLabel(4), "");
}

// The dialog converts before the controller relabels; the preferences hear last.
TEST(MeasurementUnitsTest, ChangeOrderAndRefusedUnits)
{
    UnitPanels panels;
    panels.setDefaultPaperSize(3);
    std::vector<std::string> log;
    RecordingListener dialog(log, panels);
    panels.addListener(dialog);
    UnitChoice choice(panels);

    choice.changeMeasurementUnit(MeasurementUnit::Centimeters);
    EXPECT_EQ(log, (std::vector<std::string> { "from 0 label Inches", "update label Centimeters" }));
    EXPECT_EQ(choice.measurementUnitOutlet(), MeasurementUnit::Centimeters);
    EXPECT_EQ(panels.exPaperSelection, 3); // the extraction panel starts on the default paper
    EXPECT_EQ(panels.exPaperOutlet, 3);

    log.clear();
    choice.changeMeasurementUnit(4);
    choice.changeMeasurementUnit(-1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(panels.measurementUnit(), MeasurementUnit::Centimeters);
    EXPECT_EQ(choice.measurementUnitOutlet(), MeasurementUnit::Centimeters);

    // The same unit again: told, shown, nothing converted.
    panels.pageLayout.topMargin.setPoints(72.0);
    choice.changeMeasurementUnit(MeasurementUnit::Centimeters);
    EXPECT_EQ(log.front(), "from 1 label Centimeters");
    EXPECT_DOUBLE_EQ(panels.pageLayout.topMargin.points(), 72.0);
    panels.removeListener(dialog);
}

} // namespace
} // namespace tessarel
