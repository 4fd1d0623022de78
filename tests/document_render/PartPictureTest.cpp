// The first page of a part extracted from a four-staff score in G major: the
// viola and cello staves, labelled on the first system only, their systems
// holding as many measures as the note density allows (two, three and three
// measures), with the notes the extraction copies afterwards. UPDATE_GOLDENS=1
// rewrites the golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "layout/Formatter.h"
#include "layout/GNumArray.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "settings/PartExtractionSettings.h"
#include "settings/SetupController.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

using N = LMNote;

// (value code, beat, steps above the bottom line) of the notes of a measure.
struct PartPictureNote {
    int32_t code;
    float beat;
    int32_t steps;
};

// Places one note by hand in a score whose pages are already laid out: the measure gives the
// system, and the system gives the staff, so both must exist before the call. staffIndex counts in
// the numbering of the score passed in, so the same viola line goes to staff 2 of the source and
// staff 0 of the part.
std::shared_ptr<LMNote> partPictureNote(ScoreView& score, int32_t staffIndex, int32_t measure, const PartPictureNote& n)
{
    System* system = score.findSystemFromMeasure(measure);
    LMStaff* staff = system->findStaffObjWithGNum(staffIndex);
    auto note = N::create(n.code);
    note->setQVScore(&score);
    note->setImageID(score.nextID());
    note->setStaffAssoc(staff);
    note->setPointSize(24.0f);
    note->setClef(staff->clefType());
    note->setMeasureNum(measure);
    note->setBeatPos(n.beat);
    note->setSteps(n.steps);
    note->setY1FromSteps(n.steps);
    // The voice number is the first voice of the staff, and the measure lookup below uses the same
    // product; the two must stay equal, or the note would sit in one voice's list while carrying
    // another's number.
    note->setVoiceNum(staffIndex * ScoreView::voicesPerStaff);
    score.measureMaster().measureAt(staffIndex * ScoreView::voicesPerStaff, measure)->addImage(note);
    // These calls come last because they work from the staff, measure, beat and steps set above;
    // the stem direction is chosen before the default stem is set.
    note->adjustToSpine();
    note->chooseStemDirection();
    note->setDefaultStem();
    return note;
}

// Eight measures for the viola (staff 0) and the cello (staff 1).
std::vector<std::vector<PartPictureNote>> partPictureMusic(int32_t staffIndex)
{
    // The cello plays the viola's line one step lower: the opening 4 becomes 3, and the closing 0
    // becomes -1, just below the bottom line.
    const int32_t low = staffIndex == 0 ? 0 : -1;
    // Each measure fills four beats, as four quarters, two halves or a whole. The note counts per
    // staff are 4, 4, 2, 4, 1, 4, 2 and 1, so systems of two, three and three measures hold 8, 7
    // and 7 notes.
    return {
        {{N::quarterCode, 0.0f, 4 + low}, {N::quarterCode, 1.0f, 5 + low}, {N::quarterCode, 2.0f, 6 + low},
            {N::quarterCode, 3.0f, 4 + low}},
        {{N::quarterCode, 0.0f, 3 + low}, {N::quarterCode, 1.0f, 2 + low}, {N::quarterCode, 2.0f, 3 + low},
            {N::quarterCode, 3.0f, 4 + low}},
        {{N::halfCode, 0.0f, 5 + low}, {N::halfCode, 2.0f, 3 + low}},
        {{N::quarterCode, 0.0f, 2 + low}, {N::quarterCode, 1.0f, 4 + low}, {N::quarterCode, 2.0f, 6 + low},
            {N::quarterCode, 3.0f, 5 + low}},
        {{N::wholeCode, 0.0f, 4 + low}},
        {{N::quarterCode, 0.0f, 6 + low}, {N::quarterCode, 1.0f, 5 + low}, {N::quarterCode, 2.0f, 4 + low},
            {N::quarterCode, 3.0f, 3 + low}},
        {{N::halfCode, 0.0f, 2 + low}, {N::halfCode, 2.0f, 1 + low}},
        {{N::wholeCode, 0.0f, 0 + low}},
    };
}

TEST(PartPicture, TwoStavesOfAFourStaffScore)
{
    // Declared before both scores, which keep its address, so that it is destroyed after them.
    Controller controller;
    SetupController dialog;
    dialog.setPages(1);
    dialog.setSystemsPerPage(2);
    dialog.setStavesPerSystem(4);
    dialog.setMeasuresPerSystem(4);
    dialog.setKeySignature(1);
    // A staff's place in this list is its index, which makes the viola 2 and the cello 3; the
    // number in each pair is the clef code.
    const std::vector<std::pair<int32_t, std::string>> staves {
        {10, "Flute"}, {10, "Oboe"}, {12, "Viola"}, {11, "Cello"}};
    for (int32_t i = 0; i < 4; ++i) {
        dialog.setClef(i, staves[static_cast<std::size_t>(i)].first);
        dialog.setLabels(i, staves[static_cast<std::size_t>(i)].second);
    }
    ScoreView source {&controller};
    source.initVars();
    source.createAllPages(dialog);
    // The music goes on staves 2 and 3 only, and before the extraction, since the part's measures
    // are divided by note density.
    for (int32_t s = 0; s < 2; ++s) {
        const auto music = partPictureMusic(s);
        for (int32_t m = 0; m < 8; ++m)
            for (const PartPictureNote& n : music[static_cast<std::size_t>(m)])
                partPictureNote(source, s + 2, m, n);
    }

    // The table picks the staves to extract; in the part they are numbered again from 0. Both
    // calls below take this same table and the same settings.
    GNumArray table;
    table.setGNumArray(source.staffDataList(), 2, 2);
    PartExtractionSettings settings;
    settings.exLabelType = 1;
    settings.exDistanceBetween = 60.0f;
    settings.exBraceType = 1;
    settings.exDensity = 12.0;
    ScoreView part {&controller};
    part.initVars();
    part.setShouldDrawButtons(false);
    part.buildSetupBlock(4, 2, 24, 4, 612.0f, 792.0f, 700.0f, 72.0f, 72.0f, 558.0f, 4, source.mInfoList(), source,
        table, settings);
    part.createPagesFrom(source.mInfoList(), source, table, settings);

    // Stops the test here on a wrong page count, because the lines below index the first page.
    ASSERT_EQ(part.pageList().size(), 1u);
    std::vector<int32_t> perSystem;
    for (const auto& system : part.pageList()[0]->systemList())
        perSystem.push_back(system->mInSystem());
    // The source has four measures in each system, so this split can't be a plain copy of its
    // layout; the three counts add up to all eight measures.
    EXPECT_EQ(perSystem, std::vector<int32_t>({2, 3, 3}));

    // The extraction copies the notes next; the picture shows them in place.
    for (int32_t s = 0; s < 2; ++s) {
        const auto music = partPictureMusic(s);
        for (int32_t m = 0; m < 8; ++m)
            for (const PartPictureNote& n : music[static_cast<std::size_t>(m)])
                partPictureNote(part, s, m, n);
    }
    // Formatting waits until the last note is in, so that the spacing takes the notes into
    // account.
    controller.formatter().formatAllPages(LayoutContext::of(part));

    test::expectPageMatchesGolden(*part.pageList()[0], "extracted-part.png");
}

}  // namespace
}  // namespace tessarel
