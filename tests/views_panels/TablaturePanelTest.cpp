// The dulcimer and guitar panels under the offscreen platform: a fret button
// hands its string, fret and the panel's choices to the handler; a picture of
// each panel is kept.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QSpinBox>

#include <filesystem>
#include <string>

#include "views/panels/TablaturePanel.h"

namespace tessarel {
namespace {

// Drains the event queue after show() so that pending layout and paint work is done before grab().
// A failed save is reported against the file name, but the test goes on.
void tablaturePanelKeepPicture(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

// Filled by the handlers while a test runs. The placement starts at -1, so a slur handler that
// never ran can't pass for one that was handed 0 or 1.
struct TablaturePanelSeen {
    TablatureControls::Click click;
    std::array<int32_t, 6> tunings {};
    int fretCalls = 0;
    int slurPlacement = -1;
    int refocused = 0;
};

// The lambdas hold a reference to the record, so it must outlive the panel. Both tests declare it
// first, which means it is destroyed last.
TablaturePanel::Handlers tablaturePanelHandlers(TablaturePanelSeen& seen)
{
    TablaturePanel::Handlers handlers;
    handlers.fret = [&seen](TablaturePanel::Instrument, const TablatureControls::Click& click,
                        const std::array<int32_t, 6>& tunings) {
        seen.click = click;
        seen.tunings = tunings;
        ++seen.fretCalls;
    };
    handlers.slur = [&seen](int32_t placement) { seen.slurPlacement = placement; };
    handlers.refocus = [&seen] { ++seen.refocused; };
    return handlers;
}

TEST(TablaturePanel, DulcimerFretButtonsCarryTheirTagsAndTheChoices)
{
    TablaturePanelSeen seen;
    TablaturePanel panel(TablaturePanel::Instrument::Dulcimer, tablaturePanelHandlers(seen));
    EXPECT_EQ(panel.objectName(), "DulcimerPanel");
    EXPECT_EQ(panel.fretTag(1, 5), 305);
    // Tag 0 belongs to a real fret, so 0 can't be used to mean "no button".
    EXPECT_EQ(panel.fretTag(4, 0), 0);
    ASSERT_NE(panel.fretButton(1, 5), nullptr);
    EXPECT_EQ(panel.fretButton(1, 5)->text(), "3");
    // The choices are set before the click because the handler receives them as they stand at that
    // moment.
    panel.tuningOutlet(1)->setValue(50);
    panel.stemOutlet()->button(2)->setChecked(true);
    panel.incrementOutlet()->button(3)->setChecked(true);
    panel.extendStemsOutlet()->setChecked(true);
    panel.fretButton(1, 5)->click();
    EXPECT_EQ(seen.fretCalls, 1);
    EXPECT_EQ(seen.click.tag, 305);
    EXPECT_EQ(seen.click.stemTag, 2);
    EXPECT_EQ(seen.click.rhythmTag, 3);
    EXPECT_TRUE(seen.click.extendStems);
    EXPECT_EQ(seen.tunings[0], 50);
    EXPECT_EQ(seen.refocused, 1);
    // Rhythm button 3, checked above, stands for an increment of 1.5.
    EXPECT_FLOAT_EQ(panel.increment(), 1.5f);
    const auto fret = TablatureControls::decodeTag(panel.instrument(), seen.click.tag);
    ASSERT_TRUE(fret.has_value());
    // The tag decodes to an offset counted from the open string: 55 - 50 leaves 5 for tag 305,
    // although the button itself is labelled 3.
    EXPECT_EQ(fret->offset + seen.tunings[0], 55);
    tablaturePanelKeepPicture(panel, "dulcimer-panel.png");
}

TEST(TablaturePanel, GuitarTagsAndTheSlurButton)
{
    TablaturePanelSeen seen;
    TablaturePanel panel(TablaturePanel::Instrument::Guitar, tablaturePanelHandlers(seen));
    EXPECT_EQ(panel.objectName(), "GuitarPanel");
    EXPECT_EQ(panel.fretTag(6, 5), 130);
    // Strings count from 1 but the tunings array from 0, so string 6 is read back from tunings[5].
    // With tag 130 decoding to an offset of 5, the sum is 5 + 40 = 45.
    panel.tuningOutlet(6)->setValue(40);
    panel.fretButton(6, 5)->click();
    EXPECT_EQ(seen.click.tag, 130);
    const auto fret = TablatureControls::decodeTag(panel.instrument(), seen.click.tag);
    ASSERT_TRUE(fret.has_value());
    EXPECT_EQ(fret->string, 6);
    EXPECT_EQ(fret->offset + seen.tunings[5], 45);
    // The slur takes its placement from the checked stem button, here 1.
    panel.stemOutlet()->button(1)->setChecked(true);
    panel.formSlur();
    EXPECT_EQ(seen.slurPlacement, 1);
    tablaturePanelKeepPicture(panel, "guitar-panel.png");
}

}  // namespace
}  // namespace tessarel
