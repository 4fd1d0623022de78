/*
 * Exercises the pagination of an instrumental part taken from a full score, from the note counts
 * of a measure up to finished pages. One fixture owns the source score, the part view, the staff
 * table and the settings. A test fills measures with notes and then either prepares the part and
 * questions a builder about single decisions, or runs the whole page creation and inspects the
 * pages. The setup block has to be in place before a builder is asked anything, and changes to the
 * settings come before that setup.
 */
#include "editing/structure/PartPageBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/GNumArray.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/SystemKeySig.h"
#include "model/staves/LMStaff.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

// A four-staff source of two systems of four measures; the part takes global
// staves 1 and 2, at point size 24 between margins 54 and 558.
struct Extraction {
    // The source is declared before the part because members are initialized in declaration order
    // and the part takes a pointer to the source's controller. Destruction runs the other way
    // round, so the controller outlives the part.
    test::StructureScore source {2, 4, 4};
    ScoreView part {&source.controller};
    GNumArray table;
    PartExtractionSettings settings;

    explicit Extraction(double density = 12.0, int32_t labels = 0)
    {
        settings.exDensity = density;
        settings.exLabelType = labels;
        table.setGNumArray(source.score.staffDataList(), 1, 2);
    }

    // n quarter notes in a measure on global staff g.
    void fill(int32_t measure, int32_t notes, int32_t g = 1)
    {
        // Spreads the notes evenly over four beats: 4 notes start at 0, 1, 2 and 3, and 20 notes
        // start 0.2 apart. With 0 notes the loop body never runs, so there is no division by zero
        // and the measure stays empty. The product with voicesPerStaff is the first voice of staff
        // g.
        for (int32_t i = 0; i < notes; ++i)
            source.note(measure, 4.0f * static_cast<float>(i) / static_cast<float>(notes), g * Score::voicesPerStaff);
    }

    void prepare(int32_t systemsPerPage = 3)
    {
        // The order matters to every caller: the variables are reset first and the setup block is
        // written afterwards, with the margins 54 and 558 that give the 504 point system width.
        part.initVars();
        part.buildSetupBlock(systemsPerPage, 2, 24, 4, 612.0f, 792.0f, 720.0f, 72.0f, 54.0f, 558.0f, 4,
            source.score.mInfoList(), source.score, table, settings);
    }
    PartPageBuilder builder() { return PartPageBuilder(part, table, settings); }

    void build(int32_t systemsPerPage = 3)
    {
        prepare(systemsPerPage);
        // Runs on the setup just prepared, with the same measure list, table and settings, so the
        // pages follow the density given to the constructor.
        part.createPagesFrom(source.score.mInfoList(), source.score, table, settings);
    }

    std::vector<int32_t> measuresPerSystem() const
    {
        // Flattens the pages into one list in reading order, so a test can compare the measure
        // distribution without caring where pages break.
        std::vector<int32_t> counts;
        for (const auto& page : part.pageList())
            for (const auto& system : page->systemList())
                counts.push_back(system->mInSystem());
        return counts;
    }
};

TEST(PartPages, DensityTargetScalesToTheSystemWidthAndPointSize)
{
    struct Case {
        double density;
        int32_t target;
    };
    // At this size the target is density * 504 / 540, cut to a whole number: 12.0 gives 11.2 and
    // so 11, and 0.5 gives 0.47 and so 0. The density 540 / 504 lands on exactly 1, and a negative
    // density ends at 0.
    for (const Case& c : std::vector<Case> {{12.0, 11}, {0.0, 0}, {0.5, 0}, {540.0 / 504.0, 1}, {-3.0, 0}}) {
        SCOPED_TRACE(c.density);
        Extraction e(c.density);
        e.prepare();
        EXPECT_EQ(e.builder().densityTarget(), c.target);
    }
}

TEST(PartPages, SystemsTakeMeasuresUntilTheDensityIsReached)
{
    struct Case {
        std::string name;
        std::vector<int32_t> notes;  // per source measure, on the first extracted staff
        int32_t first;
        double density;
        int32_t measures;
    };
    // The target is 11 wherever the density is 12. Four notes each give 4 + 4 = 8, and a third
    // measure would make 12, so two are taken. A first measure of 20 is taken although it exceeds
    // the target alone, and so is one measure at target 0: a system is never left without a
    // measure. The last three measures add up to only 6, so the end of the score stops the count.
    const std::vector<Case> cases {
        {"four notes each", {4, 4, 4, 4, 4, 4, 4, 4}, 0, 12.0, 2},
        {"a full first measure", {20, 4, 4, 4, 4, 4, 4, 4}, 0, 12.0, 1},
        {"the last three, two notes each", {4, 4, 4, 4, 4, 2, 2, 2}, 5, 12.0, 3},
        {"no density", {4, 4, 4, 4, 4, 4, 4, 4}, 0, 0.0, 1},
        {"empty measures", {0, 0, 0, 0, 0, 0, 0, 0}, 2, 12.0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Extraction e(c.density);
        for (std::size_t m = 0; m < c.notes.size(); ++m)
            e.fill(static_cast<int32_t>(m), c.notes[m]);
        e.prepare();
        EXPECT_EQ(e.builder().calcLineDensity(c.first, e.source.score.mInfoList(), e.source.score), c.measures);
    }
}

TEST(PartPages, CountsTheFullestExtractedStaffOnly)
{
    Extraction e;
    e.fill(0, 3, 1);
    e.fill(0, 5, 2);
    e.fill(0, 9, 0);  // not extracted
    e.prepare();
    // The result is the larger of the two extracted counts, 3 and 5, not their sum of 8, and the 9
    // notes on staff 0 must not show up in it.
    EXPECT_EQ(e.builder().countImagesInMeasureIn(0, 2, e.source.score, false), 5);
}

// An empty measure counts as the panel's minimum, or as one object when its
// rests are to be compressed; a full one counts its notes; a measure past the
// score counts as empty.
TEST(PartPages, EmptyMeasuresCountTheMinimumOrOneWhenCompressed)
{
    struct Case {
        int32_t measure;
        int32_t minimum;
        bool compress;
        int32_t counted;
    };
    // The minimum is a floor for measures with notes too: 5 notes under a minimum of 9 count as 9,
    // while under a minimum of 3 they count as 5.
    for (const Case& c : std::vector<Case> {{1, 3, false, 3}, {1, 3, true, 1}, {0, 3, true, 5}, {0, 9, false, 9},
             {99, 2, false, 2}, {99, 2, true, 1}}) {
        SCOPED_TRACE(c.measure * 100 + c.minimum * 10 + (c.compress ? 1 : 0));
        Extraction e;
        e.settings.emptyMeasures = c.minimum;
        e.fill(0, 5, 1);
        e.prepare();
        EXPECT_EQ(e.builder().countImagesInMeasureIn(c.measure, 2, e.source.score, c.compress), c.counted);
    }
}

TEST(PartPages, SeveralSourcesAreCountedInTheirOwnMeasures)
{
    Extraction e;
    test::StructureScore second {1, 4, 2};
    for (int32_t m = 0; m < 8; ++m)
        e.fill(m, 2);
    for (int32_t i = 0; i < 6; ++i)
        second.note(0, 0.5f * static_cast<float>(i), 1 * Score::voicesPerStaff);
    e.prepare();
    // A local copy, so appending the second score's measures leaves the source's own list alone.
    // Index 8 of the joined list is measure 0 of the second score.
    auto measures = e.source.score.mInfoList();
    measures.insert(measures.end(), second.score.mInfoList().begin(), second.score.mInfoList().end());
    // The sources stand in the same order as their measures in the joined list.
    const PartPageBuilder::SourceList sources {&e.source.score, &second.score};
    // 2 + 2 + 2 + 2 + 6 (the second source's first measure) reaches 11 at measure 8.
    EXPECT_EQ(e.builder().calcLineDensityMult(4, measures, sources), 4);
    EXPECT_EQ(e.builder().calcLineDensityMult(8, measures, sources), 2);
}

TEST(PartPages, PartPagesCopyTheChosenStaves)
{
    Extraction e(12.0, 1);
    for (int32_t m = 0; m < 8; ++m)
        e.fill(m, 4);
    e.build(3);
    // Four notes a measure against the target of 11 give two measures a system. With three systems
    // to a page, the first page holds measures 0 to 5 and the second holds 6 and 7.
    EXPECT_EQ(e.measuresPerSystem(), std::vector<int32_t>({2, 2, 2, 2}));
    ASSERT_EQ(e.part.pageList().size(), 2u);
    EXPECT_EQ(e.part.pageList()[0]->lastMeasure(), 5);
    EXPECT_EQ(e.part.pageList()[1]->firstMeasure(), 6);
    EXPECT_EQ(e.part.measureMaster().measureCount(), 8);
    const System& first = *e.part.pageList()[0]->systemList()[0];
    ASSERT_EQ(first.staffCount(), 2);
    // Staves are renumbered from 0 in the part, so part staff 0 is source staff 1, which is why
    // the label below is looked up under 1.
    EXPECT_EQ(first.staffList()[0]->gStaffNum(), 0);
    EXPECT_EQ(first.staffList()[1]->gStaffNum(), 1);
    EXPECT_FLOAT_EQ(first.staffList()[0]->x1(), 54.0f);
    EXPECT_FLOAT_EQ(first.staffList()[0]->x2(), 558.0f);
    // Label kind 1: the first system only.
    const System& later = *e.part.pageList()[0]->systemList()[1];
    EXPECT_EQ(first.staffList()[0]->mainString(), e.source.score.findMStringFromGNum(1));
    EXPECT_EQ(later.staffList()[0]->mainString(), "");
    EXPECT_TRUE(e.part.measureInfo(0)->displayTimeSig());
    // Each system after the first shows its first measure's number.
    std::vector<int32_t> numbered;
    for (const auto& info : e.part.mInfoList())
        if (info->measureNumber())
            numbered.push_back(info->measureNum());
    EXPECT_EQ(numbered, std::vector<int32_t>({2, 4, 6}));
    EXPECT_EQ(e.part.staffDataList().size(), 2u);
    EXPECT_EQ(e.part.cPage(), 0);
    EXPECT_EQ(e.part.cMeasure(), 0);
}

TEST(PartPages, KeyChangesOfStavesLeftOutBuildNoKeySignature)
{
    Extraction e(0.0);
    // The key changes at measure 3 on staff 0 (not extracted) and at measure 5
    // on every staff.
    for (int32_t m = 3; m < 8; ++m)
        e.source.info(m).alterKeySig(2, 0);
    // Overwrites the earlier value on staff 0 as well, so from measure 5 on the staves agree.
    for (int32_t m = 5; m < 8; ++m)
        for (int32_t g = 0; g < 4; ++g)
            e.source.info(m).alterKeySig(-1, g);
    e.prepare();
    const auto& infos = e.source.score.mInfoList();
    PartPageBuilder builder = e.builder();
    // The opening measure needs a signature without any change before it. Measure 3 differs only
    // on the staff left out, measure 6 repeats measure 5, and 99 lies past the list and has to
    // answer false.
    EXPECT_TRUE(builder.reallyNeedsNewKeySig(infos, 0));
    EXPECT_FALSE(builder.reallyNeedsNewKeySig(infos, 3));
    EXPECT_TRUE(builder.reallyNeedsNewKeySig(infos, 5));
    EXPECT_FALSE(builder.reallyNeedsNewKeySig(infos, 6));
    EXPECT_FALSE(builder.reallyNeedsNewKeySig(infos, 99));
}

}  // namespace
}  // namespace tessarel
