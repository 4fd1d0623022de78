/*
 * Places an object by its measure and beat and checks the x it ends up with. The fixture builds
 * spines by hand with fixed widths, so the expected position can be added up exactly. The same
 * score serves to test measure lookups at and just past both ends of the page.
 */
#include <gtest/gtest.h>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/core/LMImage.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

// A score of one page with two systems of two measures each (measures 4-7).
struct ScoreWithPages : ::testing::Test {
    Controller controller;
    // Takes the controller's address, so the controller must be declared first and outlive it.
    ScoreView score {&controller};
    LMStaff staff;

    void SetUp() override
    {
        controller.getPreferences().setFirstBeatDistance(1.0f);
        staff.setPointSize(16.0f);
        staff.setx1(50.0f);
        staff.setQVScore(&score);
        auto page = std::make_shared<Page>();
        for (int32_t first : {4, 6}) {
            auto system = std::make_shared<System>();
            // Makes the two spines that the loop below indexes.
            system->initSystemSpineInScore(2, &score);
            system->setFirstMeasure(first);
            system->setMInSystem(2);
            for (int32_t i = 0; i < 2; ++i) {
                // Spines start at 0 and 331.25, so measures 5 and 7 are the second in their
                // systems.
                system->systemSpine()[static_cast<std::size_t>(i)]->setValues(
                    &staff, 331.25f * static_cast<float>(i), 331.25f, MSpine::unitsPerBeat, 4, 4, system.get(), first + i);
            }
            page->addSystem(system);
        }
        // Needs both systems in place to arrive at the range 4 to 7.
        page->resetPageMeasures();
        score.addPage(page);
    }
};

TEST_F(ScoreWithPages, ObjectsStandAtTheirSpinesBeatPosition)
{
    EXPECT_EQ(score.pageList().front()->firstMeasure(), 4);
    EXPECT_EQ(score.pageList().front()->lastMeasure(), 7);
    ASSERT_NE(score.spineFromMeasure(7), nullptr);
    EXPECT_EQ(score.spineFromMeasure(7)->measureNum(), 7);
    EXPECT_EQ(score.spineFromMeasure(8), nullptr);
    EXPECT_EQ(score.spineFromMeasure(3), nullptr);

    LMImage image;
    image.setQVScore(&score);
    image.setStaffAssoc(&staff);
    image.setMeasureNum(5);
    image.setBeatPos(2.0f);
    image.setXOffset(1.5f);
    image.adjustToSpine();
    // Staff left edge, start of measure 5's spine, beat 2 within it and the object's own offset:
    // 558.375 in total.
    EXPECT_EQ(image.x1(), 50.0f + 331.25f + 175.625f + 1.5f);
    EXPECT_EQ(image.imageBounds(), (Rect {image.x1(), 0, 0, 0}));

    EXPECT_EQ(score.findSystemFromMeasure(6), score.pageList().front()->systemList()[1].get());
    EXPECT_EQ(score.findSystemFromMeasure(0), nullptr);

    // A measure without a spine gives beat x 0.
    image.setMeasureNum(12);
    image.adjustToSpine();
    EXPECT_EQ(image.x1(), 51.5f);
}

}  // namespace
}  // namespace tessarel
