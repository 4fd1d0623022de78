#include "editing/structure/DescriptionPageBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "layout/ScoreBuilder.h"
#include "model/measures/ClefData.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "tests/layout/LogWatch.h"

namespace tessarel {
namespace {

MeasureData descriptionMeter(int32_t num, int32_t denom, float start)
{
    MeasureData data;
    data.meterNum = data.meterEncodeNum = num;
    data.meterDenom = data.meterEncodeDenom = denom;
    data.beatPosStart = start;
    return data;
}

// A description of a number of 4/4 measures on a number of staves; systems
// start every `perSystem` measures.
struct Described {
    ScoreBuilder description;
    Controller controller;
    ScoreView score {&controller};

    Described(int32_t staves, int32_t measures, int32_t perSystem = 4)
    {
        description.initSystemData();
        description.setTotalStaves(staves);
        description.createClefData();
        description.addMeasureData(descriptionMeter(4, 4, 0.0f));
        description.replicateMeasuresTo(4.0f * static_cast<float>(measures - 1));
        for (int32_t m = perSystem; m < measures; m += perSystem)
            description.startNewSystem(4.0f * static_cast<float>(m));
        score.initVars();
    }

    // The importer closes the description before the pages are built.
    bool build()
    {
        description.setLastSystem();
        description.setLastPage();
        return score.createPagesUsing(description);
    }

    std::vector<const System*> systems() const
    {
        std::vector<const System*> all;
        for (const auto& page : score.pageList())
            for (const auto& system : page->systemList())
                all.push_back(system.get());
        return all;
    }
    std::vector<int32_t> barlineCodesBefore(int32_t measure) const
    {
        std::vector<int32_t> codes;
        for (const auto& span : score.spineFromMeasure(measure - 1)->barline()->barlineList())
            codes.push_back(span->routineCode());
        return codes;
    }
};

TEST(DescriptionPages, SetUpRecordFollowsTheFirstPage)
{
    struct Case {
        int32_t staves;
        int32_t systemsOnFirstPage;
        int32_t systemsPerPage;
        float systemSpacing;
        int32_t barlineType;
        int32_t braceType;
    };
    for (const Case& c : std::vector<Case> {{3, 12, 4, 48.0f, 2, 2}, {3, 5, 5, 60.0f, 0, 1}, {1, 12, 8, 60.0f, 0, 1},
             {2, 12, 5, 60.0f, 0, 0}, {4, 12, 3, 48.0f, 0, 1}, {6, 12, 1, 60.0f, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.staves) + " staves, " + std::to_string(c.systemsOnFirstPage) + " systems");
        Described d(c.staves, c.systemsOnFirstPage, 1);
        ASSERT_EQ(d.description.getSystemsOnPage(0), c.systemsOnFirstPage);
        ASSERT_TRUE(d.build());
        const SetupBlock& block = d.score.setupBlock();
        EXPECT_EQ(block.systemsPerPage, c.systemsPerPage);
        EXPECT_EQ(block.systemSpacing, c.systemSpacing);
        EXPECT_EQ(block.barlineType, c.barlineType);
        EXPECT_EQ(block.braceType, c.braceType);
        EXPECT_EQ(block.staffSpacing, 48.0f);
        EXPECT_EQ(block.ptSize, 24.0f);
        EXPECT_EQ(block.stavesPerSystem, c.staves);
        // The pages follow the description, not the fallback count.
        EXPECT_EQ(d.score.pageList()[0]->systemList().size(), static_cast<std::size_t>(c.systemsOnFirstPage));
    }
}

TEST(DescriptionPages, AdjacentStavesOfOneInstrumentShareTheSecondLabel)
{
    Described d(3, 8);
    d.description.passLabelForStaff("Piano", 0);
    d.description.passLabelForStaff("Piano", 1);
    d.description.passLabelForStaff("Flute", 2);
    d.description.passAbbrevForStaff("Pno.", 0);
    d.description.passAbbrevForStaff("Fl.", 2);
    ASSERT_TRUE(d.build());
    const auto systems = d.systems();
    ASSERT_EQ(systems.size(), 2u);
    const auto& first = systems[0]->staffList();
    EXPECT_EQ(first[0]->mainString(), "");
    EXPECT_EQ(first[0]->secondString(), "Piano");
    EXPECT_EQ(first[1]->mainString(), "");
    EXPECT_EQ(first[2]->mainString(), "Flute");
    // Later systems take the abbreviations; different ones are not shared.
    const auto& second = systems[1]->staffList();
    EXPECT_EQ(second[0]->mainString(), "Pno.");
    EXPECT_EQ(second[0]->secondString(), "");
    EXPECT_EQ(second[1]->mainString(), "");
    EXPECT_EQ(second[2]->mainString(), "Fl.");
}

TEST(DescriptionPages, ClefAtTheStartOfAMeasureEndsTheMeasureBefore)
{
    Described d(2, 12);
    d.description.addClefAtOnStaff(RoutineCode::BassClef, 28.0f, 1);
    ASSERT_TRUE(d.build());
    const MeasureInfo& six = *d.score.measureInfo(6);
    EXPECT_EQ(six.clefOnAt(1, 0.0f), RoutineCode::TrebleClef);
    EXPECT_EQ(six.clefOnAt(1, 4.0f), RoutineCode::BassClef);
    for (int32_t m = 7; m < 12; ++m)
        EXPECT_EQ(d.score.measureInfo(m)->clefOnAt(1, 0.0f), RoutineCode::BassClef) << "measure " << m;
    // The change object stands at the end of measure 6 in the staff's first voice.
    const Measure* voice = d.score.measureMaster().measureAt(1 * Score::voicesPerStaff, 6);
    ASSERT_NE(voice, nullptr);
    int32_t changes = 0;
    for (const auto& image : voice->noteList())
        if (image->routineCode() == RoutineCode::BassClef + 100) {
            ++changes;
            EXPECT_EQ(image->beatPos(), 4.0f);
        }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(d.score.measureMaster().measureAt(1 * Score::voicesPerStaff, 7)->noteList().size(), 0u);
    // The system starting at measure 8 opens with the bass clef; staff 0 keeps its own.
    const System& third = *d.systems()[2];
    EXPECT_EQ(third.staffList()[1]->clefType(), RoutineCode::BassClef);
    EXPECT_EQ(third.staffList()[0]->clefType(), RoutineCode::TrebleClef);
}

TEST(DescriptionPages, TheLastDescribedMeasureIsBuiltAndGetsItsSignatures)
{
    // Long and short descriptions alike: every measure up to the last one the
    // description reports is built, and the key and clef described on that
    // last measure are laid on it.
    for (const int32_t measures : {20, 4}) {
        SCOPED_TRACE(std::to_string(measures) + " measures");
        Described d(2, measures);
        // A meter record opens a measure after its own: the described last measure.
        d.description.addMeasureData(descriptionMeter(3, 4, 4.0f * static_cast<float>(measures - 1)));
        const int32_t changed = d.description.getLastMeasure();
        const float start = d.description.measureArray()[static_cast<std::size_t>(changed)]->beatPosStart();
        d.description.addKeySignatureAtOnStaff(2, start, 0);
        d.description.addClefAtOnStaff(RoutineCode::AltoClef, start + 1.0f, 1);
        const int32_t end = d.description.getLastMeasure();
        ASSERT_GE(end, changed);
        ASSERT_TRUE(d.build());
        ASSERT_EQ(d.score.measureMaster().measureCount(), end + 1);
        EXPECT_EQ(d.score.pageList().back()->lastMeasure(), end);
        const MeasureInfo& info = *d.score.measureInfo(changed);
        EXPECT_TRUE(info.displayTimeSig());
        EXPECT_TRUE(info.displayKeySig());
        EXPECT_EQ(info.keySigOn(0), 2);
        EXPECT_EQ(info.clefOnAt(1, 0.0f), RoutineCode::TrebleClef);
        EXPECT_EQ(info.clefOnAt(1, 1.0f), RoutineCode::AltoClef);
        // The last described measure carries the meter, key and clef in force.
        const MeasureInfo& last = *d.score.measureInfo(end);
        EXPECT_EQ(last.numBeats(), 3);
        EXPECT_EQ(last.keySigOn(0), 2);
        EXPECT_EQ(last.clefOnAt(1, 0.0f), RoutineCode::AltoClef);
    }
}

TEST(DescriptionPages, ClefsWithoutAChangeFormAreIgnored)
{
    Described d(1, 8);
    // Code 0 has no clef-change form; the staff keeps its treble clef.
    d.description.addClefAtOnStaff(0, 9.0f, 0);
    ASSERT_TRUE(d.build());
    for (int32_t m = 0; m < 8; ++m)
        EXPECT_EQ(d.score.measureInfo(m)->clefOnAt(0, 1.0f), RoutineCode::TrebleClef) << "measure " << m;
    DescriptionPageBuilder builder(d.score, d.description);
    EXPECT_FALSE(builder.insertNewClef(0, 3, 0, 1.0f));
    EXPECT_FALSE(builder.insertNewClef(RoutineCode::BassClef, 99, 0, 1.0f));
    EXPECT_TRUE(builder.insertNewClef(RoutineCode::BassClef, 3, 0, 1.0f));
    EXPECT_EQ(d.score.measureInfo(3)->clefOnAt(0, 1.0f), RoutineCode::BassClef);
    EXPECT_EQ(d.score.measureInfo(7)->clefOnAt(0, 0.0f), RoutineCode::BassClef);
}

TEST(DescriptionPages, DescribedIndentsMoveTheSystemsStaves)
{
    Described d(2, 8);
    d.description.adjustSystemMarginsAt(30, -1, -1, 16.0f);
    ASSERT_TRUE(d.build());
    const auto systems = d.systems();
    ASSERT_EQ(systems.size(), 2u);
    const float margin = d.score.setupBlock().lMargin;
    EXPECT_FLOAT_EQ(systems[0]->staffList()[1]->x1(), margin);
    EXPECT_FLOAT_EQ(systems[1]->staffList()[0]->x1(), margin + 30.0f);
    EXPECT_FLOAT_EQ(systems[1]->staffList()[1]->x1(), margin + 30.0f);
    EXPECT_EQ(d.score.setupBlock().rMargin, systems[1]->staffList()[0]->x2());
}

TEST(DescriptionPages, ShortMeasuresTakeTheirDescribedLength)
{
    Described d(1, 6);
    d.description.checkForShortMeasure(10.0f);
    ASSERT_TRUE(d.description.isPartialMeasureAt(2));
    ASSERT_TRUE(d.build());
    const MeasureInfo& partial = *d.score.measureInfo(2);
    EXPECT_EQ(partial.numBeats(), d.description.partialNumAt(2));
    EXPECT_EQ(partial.typeBeats(), d.description.partialDenomAt(2));
    EXPECT_LT(partial.numBeats() * 4, partial.typeBeats() * 4);
    EXPECT_EQ(d.score.measureInfo(3)->numBeats(), 4);
}

// A system's spines are built with its first measure's meter; a measure of
// another meter has its spine's beats made again. Common and cut time are
// described by their codes and count as 4/4 and 2/2: each spine has the beats
// (and buttons) of its measure's meter, whatever meter measures before it in
// the system had.
TEST(DescriptionPages, EverySpineCountsTheBeatsOfItsMeasuresMeter)
{
    constexpr int32_t cut = MeasureInfo::cutTimeCode;
    constexpr int32_t common = MeasureInfo::commonTimeCode;
    struct Meter {
        int32_t num;
        int32_t denom;
        float quarters;
    };
    // Four measures a system: a symbol after another meter, the same count
    // after a symbol, and a symbol first.
    const std::vector<Meter> meters {{cut, cut, 4.0f}, {common, common, 4.0f}, {2, 2, 4.0f}, {3, 2, 6.0f},
        {4, 4, 4.0f}, {common, common, 4.0f}, {cut, cut, 4.0f}, {6, 8, 3.0f},
        {common, common, 4.0f}, {4, 4, 4.0f}, {3, 4, 3.0f}, {cut, cut, 4.0f}};
    ScoreBuilder description;
    Controller controller;
    ScoreView score {&controller};
    description.initSystemData();
    description.setTotalStaves(1);
    description.createClefData();
    float start = 0.0f;
    for (std::size_t m = 0; m < meters.size(); ++m) {
        if (m > 0 && m % 4 == 0)
            description.startNewSystem(start);
        description.addMeasureData(descriptionMeter(meters[m].num, meters[m].denom, start));
        start += meters[m].quarters;
    }
    description.setLastSystem();
    description.setLastPage();
    score.initVars();
    ASSERT_TRUE(score.createPagesUsing(description));
    ASSERT_EQ(score.measureMaster().measureCount(), static_cast<int32_t>(meters.size()));
    for (int32_t m = 0; m < score.measureMaster().measureCount(); ++m) {
        SCOPED_TRACE("measure " + std::to_string(m));
        const MeasureInfo& info = *score.measureInfo(m);
        const MSpine* spine = score.spineFromMeasure(m);
        ASSERT_NE(spine, nullptr);
        EXPECT_EQ(spine->numBeats(), info.numBeats());
        EXPECT_EQ(spine->beatType(), info.typeBeats());
        EXPECT_EQ(spine->beats().size(), static_cast<std::size_t>(info.numBeats()) + 1);
        EXPECT_EQ(spine->buttons().size(), static_cast<std::size_t>(info.numBeats()) + 1);
    }
}

TEST(DescriptionPages, KeyChangeIsShownWithADoubleBarlineAndAtLaterSystemStarts)
{
    Described d(2, 30);
    d.description.addKeySignatureAtOnStaff(-2, 20.0f, 0);
    ASSERT_TRUE(d.build());
    EXPECT_TRUE(d.score.measureInfo(5)->displayKeySig());
    EXPECT_EQ(d.score.measureInfo(5)->keySigOn(0), -2);
    EXPECT_EQ(d.barlineCodesBefore(5), std::vector<int32_t>({25}));
    EXPECT_EQ(d.barlineCodesBefore(4), std::vector<int32_t>({19}));
    for (int32_t m = 6; m < 30; ++m) {
        const MeasureInfo& info = *d.score.measureInfo(m);
        EXPECT_EQ(info.keySigOn(0), -2) << "measure " << m;
        EXPECT_EQ(info.displayKeySig(), m % 4 == 0) << "measure " << m;
    }
    EXPECT_EQ(d.score.measureInfo(4)->keySigOn(0), 0);
}

// A repeat within a system is the barline before its measure; one that begins
// a system has none there, and its sign stands before the measure's first beat,
// in room the measure makes after the clef.
TEST(DescriptionPages, ARepeatBeginsWithinASystemOrAtItsStart)
{
    Described d(1, 12);
    d.description.setRepeatBegin(16.0f);
    d.description.setRepeatBegin(24.0f);
    ASSERT_TRUE(d.build());
    ASSERT_EQ(d.systems().size(), 3u);
    EXPECT_EQ(d.barlineCodesBefore(6), std::vector<int32_t>({26}));
    EXPECT_FALSE(d.score.measureInfo(6)->displayBeginRepeat());
    const MeasureInfo& start = *d.score.measureInfo(4);
    EXPECT_TRUE(start.displayBeginRepeat());
    EXPECT_FALSE(d.score.measureInfo(8)->displayBeginRepeat());
    EXPECT_EQ(d.barlineCodesBefore(4), std::vector<int32_t>({19}));
    // The systems of measures 4 and 8 begin alike but for the repeat's room.
    EXPECT_NEAR(d.score.spineFromMeasure(4)->xStart() - d.score.spineFromMeasure(8)->xStart(),
        start.beginRepeatWidth(), 0.5f);
    EXPECT_GT(start.beginRepeatWidth(), 0.0f);
}

TEST(DescriptionPages, StaffSwitchedOffTakesNoRoomUntilSwitchedOn)
{
    Described d(3, 16);
    d.description.setHiddenStaff(1, 0, 4.0f * 4.0f);
    d.description.setHiddenStaff(1, 1, 4.0f * 12.0f);
    ASSERT_TRUE(d.build());
    d.score.removeHiddenStaves();
    const auto systems = d.systems();
    ASSERT_EQ(systems.size(), 4u);
    std::vector<int32_t> shown;
    for (const System* system : systems)
        shown.push_back(system->staffCount());
    EXPECT_EQ(shown, std::vector<int32_t>({3, 2, 2, 3}));
    // The staff below moves up by the hidden staff's height and gap.
    const auto& full = systems[0]->staffList();
    const auto& cut = systems[1]->staffList();
    EXPECT_FLOAT_EQ(full[0]->y1() - full[1]->y1(), 48.0f + 24.0f);
    EXPECT_FLOAT_EQ(cut[0]->y1() - cut[1]->y1(), 48.0f + 24.0f);
    EXPECT_EQ(cut[1]->gStaffNum(), 2);
}

TEST(DescriptionPages, DescribedBracesBecomeCustomBracesAndBarlineGroups)
{
    struct Case {
        std::string name;
        std::vector<BraceStruct> braces;
        std::vector<int32_t> braceTypes;
        std::vector<int32_t> braceData;
        std::vector<int32_t> barlineData;
    };
    auto brace = [](int32_t type, int32_t a, int32_t b, bool barline) {
        BraceStruct s;
        s.setData(type, a, b, barline);
        return s;
    };
    const std::vector<Case> cases {
        {"piano and no-barline pair", {brace(0, 0, 1, true), brace(1, 2, 3, false)}, {0, 1}, {1, 2, 3, 4},
            {1, 2, 3, 3, 4, 4}},
        {"brace inside a bracket", {brace(1, 0, 3, true), brace(0, 1, 2, false)}, {1, 2}, {1, 4, 2, 3}, {1, 4}},
        {"barline only", {brace(-1, 0, 3, true)}, {}, {}, {1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Described d(4, 8);
        for (const BraceStruct& s : c.braces)
            d.description.addBraceFormat(s.braceType(), s.startStaff(), s.endStaff(), s.hasBarline());
        ASSERT_TRUE(d.build());
        EXPECT_EQ(d.score.setupBlock().braceType, 5);
        EXPECT_EQ(d.score.setupBlock().barlineType, 5);
        const auto& braces = d.score.braceSetup();
        const auto& barlines = d.score.barlineSetup();
        std::vector<int32_t> types;
        std::vector<int32_t> data;
        for (std::size_t k = 0; k < c.braceTypes.size(); ++k)
            types.push_back(braces.type[k]);
        for (std::size_t k = 0; k < c.braceData.size(); ++k)
            data.push_back(braces.data[k]);
        EXPECT_EQ(types, c.braceTypes);
        EXPECT_EQ(data, c.braceData);
        EXPECT_EQ(braces.data[c.braceData.size()], 0);
        std::vector<int32_t> groups;
        for (std::size_t k = 0; k < c.barlineData.size(); ++k)
            groups.push_back(barlines.data[k]);
        EXPECT_EQ(groups, c.barlineData);
        EXPECT_EQ(barlines.data[c.barlineData.size()], 0);
    }
}

TEST(DescriptionPages, StaffTablesAreSizedByTheDescription)
{
    // Keys and clefs past the 40th staff come from the description too.
    Described d(80, 4);
    d.description.addClefAtOnStaff(RoutineCode::BassClef, 0.0f, 50);
    d.description.addClefAtOnStaff(RoutineCode::AltoClef, 0.0f, 79);
    ASSERT_TRUE(d.build());
    const SetupBlock& block = d.score.setupBlock();
    ASSERT_EQ(block.stavesPerSystem, 80);
    ASSERT_EQ(block.clefTypes.size(), 80u);
    EXPECT_EQ(block.clefOf(50), RoutineCode::BassClef);
    EXPECT_EQ(block.clefOf(51), RoutineCode::BassClef);  // an undescribed clef follows the staff above
    EXPECT_EQ(block.clefOf(79), RoutineCode::AltoClef);
    const System& system = *d.systems()[0];
    ASSERT_EQ(system.staffCount(), 80);
    EXPECT_EQ(system.staffList()[50]->clefType(), RoutineCode::BassClef);
    EXPECT_EQ(d.score.staffDataList().size(), 80u);
}

TEST(DescriptionPages, MoreStavesThanASystemHoldsAreRefusedWithAMessage)
{
    // The description refuses the 81st staff when the file names it, so the
    // pages are built with the staves it did accept.
    static_assert(DescriptionPageBuilder::maxStaves == ScoreBuilder::maxStaves);
    Described d(2, 4);
    {
        test::LogWatch log;
        EXPECT_FALSE(d.description.setTotalStaves(81));
        EXPECT_TRUE(log.mentions("81 staves refused"));
    }
    ASSERT_TRUE(d.build());
    EXPECT_EQ(d.score.setupBlock().stavesPerSystem, 2);
    EXPECT_EQ(d.systems()[0]->staffCount(), 2);
}

}  // namespace
}  // namespace tessarel
