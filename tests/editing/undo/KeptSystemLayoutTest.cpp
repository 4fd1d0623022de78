// The layout of a system kept whole and given back: each part a change that
// spaces the system anew moves comes back as it was kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "UndoTestScore.h"
#include "editing/undo/KeptSystemLayout.h"
#include "model/beams/LMSubBeam.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "model/pages/LMSystemBarline.h"
#include "model/signs/LMBarline.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;

// The measures with all they hold, and the page with its systems and spines.
std::vector<uint8_t> keptSystemLayoutBytes(const UndoSampleScore& s)
{
    std::vector<uint8_t> bytes = s.archive();
    const std::vector<uint8_t> page = test::typedArchive(s.page, test::saving);
    bytes.insert(bytes.end(), page.begin(), page.end());
    return bytes;
}

TEST(KeptSystemLayout, GivesBackEachPartOfTheLayoutItKept)
{
    struct Case {
        const char* part;
        std::function<void(UndoSampleScore&)> change;
        // What the score holds beside the sample before the keep is taken.
        std::function<void(UndoSampleScore&)> holding = nullptr;
    };
    const Case cases[] = {
        {"a spine's spacing", [](UndoSampleScore& s) { s.system->systemSpine()[1]->stretchByRatio(0.9f); }},
        {"the system's area", [](UndoSampleScore& s) { s.system->layout().systemRect.y -= 12.0f; }},
        {"a note's ends", [](UndoSampleScore& s) { s.run[1]->LMImage::setCoords(200.0f, 40.0f, 200.0f, 60.0f); }},
        {"a chord member's ends", [](UndoSampleScore& s) { s.chordNotes[2]->LMImage::setx1(s.chordNotes[2]->x1() + 6.0f); }},
        {"a rest's area", [](UndoSampleScore& s) { s.rest->setImageBounds({1.0, 2.0, 3.0, 4.0}); }},
        {"a mark's ends", [](UndoSampleScore& s) { s.dynamic->LMImage::setx1(s.dynamic->x1() - 9.0f); }},
        {"a beam's run",
            [](UndoSampleScore& s) {
                LMSubBeam& run = *s.beam->subBeams().front();
                run.setSBCoords(run.x1() + 3.0f, run.y1() + 2.0f, run.x2() + 3.0f, run.y2() - 2.0f);
            }},
        {"the beam's area", [](UndoSampleScore& s) { s.beam->setImageBounds({5.0, 6.0, 7.0, 8.0}); }},
        {"a note's sign",
            [](UndoSampleScore& s) {
                s.run[2]->setAccOn(!s.run[2]->accOn());
                s.run[2]->setAccPos(s.run[2]->accPos() + 1);
            }},
        {"a barline",
            [](UndoSampleScore& s) {
                const auto& barline = s.system->systemSpine()[0]->barline();
                ASSERT_TRUE(barline);
                barline->setx1(barline->x1() + 4.0f);
                ASSERT_FALSE(barline->barlineList().empty());
                barline->barlineList().front()->LMImage::setx1(barline->barlineList().front()->x1() + 4.0f);
            }},
        {"a measure's area",
            [](UndoSampleScore& s) {
                MeasureInfo& info = *s.score.measureInfo(2);
                Rect area = info.measureRect();
                area.height += 40.0;
                info.setMeasureRect(area);
            }},
        {"a hairpin's open end",
            [](UndoSampleScore& s) {
                LMGraphics* hairpin = nullptr;
                for (const auto& entry : s.measure(2, 0).noteList())
                    if (entry->routineCode() == LMImage::hairpinCode)
                        hairpin = dynamic_cast<LMGraphics*>(entry.get());
                ASSERT_NE(hairpin, nullptr);
                hairpin->setCrescMidY(hairpin->crescMidY() + 12.0f);
            },
            [](UndoSampleScore& s) {
                auto hairpin = std::make_shared<LMGraphics>(LMImage::hairpinCode);
                s.prepare(*hairpin, 2, 0, 0.0f, -6);
                hairpin->setMeasureNum2(3);
                hairpin->setCrescMidY(hairpin->y2() + 4.0f);
                s.measure(2, 0).addImage(hairpin);
            }},
        {"a measure number",
            [](UndoSampleScore& s) { s.score.measureInfo(2)->setMeasureNumber(std::make_shared<MeasureNumber>()); }},
        {"a signature shown",
            [](UndoSampleScore& s) {
                MeasureInfo& info = *s.score.measureInfo(3);
                info.setDisplayKeySig(!info.displayKeySig());
                info.setDisplayTimeSig(!info.displayTimeSig());
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        UndoSampleScore s;
        if (c.holding)
            c.holding(s);
        const std::vector<uint8_t> before = keptSystemLayoutBytes(s);
        KeptSystemLayout kept = KeptSystemLayout::of(s.score, s.system);
        c.change(s);
        ASSERT_NE(keptSystemLayoutBytes(s), before) << "the change changed nothing";
        kept.giveBack();
        EXPECT_TRUE(test::sameBytes(keptSystemLayoutBytes(s), before));
        EXPECT_TRUE(kept.empty()) << "a keep is given back once";
    }
}

// A split hairpin's second staff is not in the file, but drawing the hairpin
// over the systems between its ends widens the area of the measure it stands
// in from that staff: placing the end anew may look up another staff (a
// hairpin whose end stays behind as measures go in before its notes), and the
// keep gives back the one it stood with.
TEST(KeptSystemLayout, GivesBackAHairpinsSecondStaff)
{
    UndoSampleScore s;
    auto hairpin = std::make_shared<LMGraphics>(LMImage::hairpinCode);
    s.prepare(*hairpin, 2, 0, 0.0f, -6);
    hairpin->setMeasureNum2(3);
    hairpin->setStaffAssoc2(&s.staffOfVoice(0));
    s.measure(2, 0).addImage(hairpin);
    KeptSystemLayout kept = KeptSystemLayout::of(s.score, s.system);
    hairpin->setStaffAssoc2(&s.staffOfVoice(3));
    ASSERT_NE(hairpin->staffAssoc2(), &s.staffOfVoice(0)) << "the sample's voices share a staff";
    kept.giveBack();
    EXPECT_EQ(hairpin->staffAssoc2(), &s.staffOfVoice(0));
}

}  // namespace
}  // namespace tessarel
