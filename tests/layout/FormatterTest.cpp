#include "layout/Formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "layout/LayoutContext.h"
#include "layout/SystemFitter.h"
#include "editing/entry/Chooser.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/measures/MeasureNumber.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"
#include "model/signs/LMMoveableBarline.h"
#include "settings/Preferences.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

// One page of one-staff systems in 4/4 (or the given meter), staff size 24.
struct FormatterScore {
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<Page> page = std::make_shared<Page>();
    std::vector<System*> systems;
    Formatter formatter {&controller};

    explicit FormatterScore(int32_t measuresPerSystem = 1, int32_t systemCount = 1, int32_t numerator = 4)
    {
        score.addPage(page);
        page->setQVScore(&score);
        std::vector<std::shared_ptr<KeySigType>> keys {std::make_shared<KeySigType>(0)};
        score.measureMaster().setQVScore(&score);
        score.measureMaster().addPageMeasures(
            measuresPerSystem * systemCount, numerator, 4, keys, {}, 0, numerator, 4);
        score.measureMaster().addVoices(ScoreView::voicesPerStaff);
        for (int32_t s = 0; s < systemCount; ++s) {
            test::SystemShape shape;
            shape.pointSize = 24.0f;
            shape.x1 = 72.0f;
            shape.x2 = 540.0f;
            shape.topY1 = 650.0f - 150.0f * static_cast<float>(s);
            shape.firstMeasure = s * measuresPerSystem;
            shape.measures = measuresPerSystem;
            shape.numerator = numerator;
            systems.push_back(&test::addLaidOutSystem(*page, score, shape));
        }
        score.layoutChanged();
        preferences().setCompression(0.4f);
    }

    Preferences& preferences() { return controller.getPreferences(); }
    LayoutContext context() { return LayoutContext::of(score); }
    System& system(int32_t index = 0) { return *systems[static_cast<std::size_t>(index)]; }
    LMStaff& staff(int32_t systemIndex = 0) { return *system(systemIndex).staffList().front(); }

    template <class Image>
    std::shared_ptr<Image> place(std::shared_ptr<Image> image, int32_t measure, float beat, int32_t voice = 0)
    {
        const int32_t systemIndex = score.findSystemFromMeasure(measure) == &system(0) ? 0 : 1;
        image->setQVScore(&score);
        image->setStaffAssoc(&staff(systemIndex));
        image->setPointSize(24.0f);
        image->setMeasureNum(measure);
        image->setBeatPos(beat);
        image->setVoiceNum(voice);
        image->adjustToSpine();
        score.measureMaster().measureAt(voice, measure)->addImage(image);
        return image;
    }

    std::shared_ptr<LMNote> note(int32_t measure, float beat, int32_t code = LMNote::quarterCode, int32_t voice = 0)
    {
        auto made = LMNote::create(code);
        made->setSteps(4);
        made->setY1FromSteps(4);
        return place(made, measure, beat, voice);
    }

    std::vector<float> buttons(int32_t measure) const { return test::buttonXs(*score.spineFromMeasure(measure)); }
};

TEST(FormatterService, TheControllerHandsOutItsFormatter)
{
    Controller controller;
    Formatter& formatter = controller.formatter();
    EXPECT_EQ(formatter.controller(), &controller);
    EXPECT_EQ(&controller.formatter(), &formatter);
    EXPECT_EQ(formatter.sysWrapType(), 0);
    EXPECT_EQ(formatter.staffType(), 0);
    EXPECT_EQ(formatter.clefType(), 0);
    EXPECT_EQ(formatter.braceItem(), 0);
    EXPECT_EQ(formatter.barlineItem(), 0);
    formatter.setSysWrapType(1);
    formatter.setTheBarline(3);
    EXPECT_EQ(controller.formatter().sysWrapType(), 1);
    EXPECT_EQ(controller.formatter().barlineItem(), 3);
}

TEST(FormatterSpacing, LogWeightFollowsTheCompressionBase)
{
    struct Case {
        float weight;
        float expected;
    };
    for (const Case c : {Case {1.0f, 1.0f}, Case {1.75f, 1.75f}, Case {2.425f, 2.2125f}, Case {3.0f, 2.5f},
             Case {4.0f, 3.0f}, Case {0.25f, 1.0f}}) {
        EXPECT_NEAR(Formatter::logWeight(c.weight, 2.0f), c.expected, 1e-5f) << c.weight;
    }
}

// c = 2.0 and image size 24: one, two or three onsets in every beat of a 4/4 measure.
TEST(FormatterSpacing, BeatWidthsGrowWithTheOnsetsOfTheBusiestVoice)
{
    struct Case {
        int32_t onsets;
        float width;
    };
    for (const Case c : {Case {1, 31.5f}, Case {2, 39.825f}, Case {3, 45.0f}}) {
        SCOPED_TRACE(c.onsets);
        FormatterScore music;
        ASSERT_FLOAT_EQ(music.preferences().getCompressionFactor(), 2.0f);
        for (int32_t beat = 0; beat < 4; ++beat) {
            for (int32_t k = 0; k < c.onsets; ++k) {
                music.note(0, static_cast<float>(beat) + static_cast<float>(k) / static_cast<float>(c.onsets),
                    LMNote::eighthCode);
            }
        }
        // A second voice with fewer onsets changes nothing: the busiest voice counts.
        music.note(0, 0.0f, LMNote::wholeCode, 1);
        const LayoutContext context = music.context();
        EXPECT_EQ(music.formatter.countNotesStartingAt(context, 0, 0), 4 * c.onsets);
        ASSERT_EQ(music.formatter.globalBeatDistanceArray().size(), 4u);
        for (const float width : music.formatter.globalBeatDistanceArray()) {
            EXPECT_NEAR(width, c.width, 1e-3f);
        }
    }
}

TEST(FormatterSpacing, FewerThanTwoOnsetsWeighEveryBeatAlike)
{
    FormatterScore music;
    music.note(0, 0.0f, LMNote::wholeCode);
    music.formatter.countNotesStartingAt(music.context(), 0, 0);
    for (const float width : music.formatter.globalBeatDistanceArray()) {
        EXPECT_NEAR(width, 18.0f, 1e-4f);
    }
}

TEST(FormatterSpacing, ShownSharpOnTheBeatTakesItsRoomFromTheBeatBefore)
{
    FormatterScore music;
    auto sharp = music.note(0, 2.0f);
    sharp->setAccidental(1);
    sharp->setAccOn(true);
    sharp->setAccPos(2);
    auto offBeat = music.note(0, 3.5f);
    offBeat->setAccidental(1);
    offBeat->setAccOn(true);
    offBeat->setAccPos(2);
    music.formatter.countNotesStartingAt(music.context(), 0, 0);
    const auto& least = music.formatter.globalMinDistanceArray();
    const float accidental = sharp->accidentalWidth();
    ASSERT_GT(accidental, 0.0f);
    EXPECT_FLOAT_EQ(least[1], accidental);
    EXPECT_NEAR(least[2], static_cast<float>(sharp->imageWidth()) - accidental, 1e-4f);
    // Off the beat the whole note stays in its own beat.
    EXPECT_NEAR(least[3], static_cast<float>(offBeat->imageWidth()), 1e-4f);
}

// Beat widths and their minimums, and the widths a step over a line of 100
// leaves them.
struct WidthsCase {
    const char* what;
    std::vector<float> widths;
    std::vector<float> minimums;
    std::vector<float> expected;
};

template <std::size_t N, typename Step> void checkWidths(const WidthsCase (&cases)[N], Step step)
{
    for (const WidthsCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> widths = c.widths;
        step(widths, c.minimums, 100.0f);
        ASSERT_EQ(widths.size(), c.expected.size());
        for (std::size_t i = 0; i < widths.size(); ++i) {
            EXPECT_NEAR(widths[i], c.expected[i], 2e-3f) << i;
            EXPECT_GE(widths[i], 0.0f);
        }
    }
}

TEST(FormatterSpacing, JustifyRaisesMinimumsAndTakesTheExcessByClass)
{
    const WidthsCase cases[] = {
        {"classes untouched, A, C, B", {20, 20, 20, 20}, {60, 5, 12, 3}, {44.444f, 13.269f, 15.019f, 4.0f}},
        // The share of the two B beats (28.3 each) is within 4 of their 22.7:
        // width - share would be -0.6; the least width holds.
        {"share just above the width", {20, 20, 20}, {80, 15, 15}, {54.545f, 4.0f, 4.0f}},
        {"excess of 4 or less only scales", {20, 20}, {52, 0}, {50.980f, 49.020f}},
        {"no minimums only scale", {10, 30}, {0, 0}, {25.0f, 75.0f}},
        // 30 raised over its 25, then all scaled back: 28.571 and 23.810 each,
        // excess 5, the first beat untouched; each class takes its part of the
        // excess, shared among its beats.
        {"B and C: three quarters and a quarter, C shared by two", {20, 20, 20, 20}, {30, 2, 12, 12},
            {28.571f, 20.060f, 23.185f, 23.185f}},
        {"B and C: B shared by two", {20, 20, 20, 20}, {30, 2, 2, 12}, {28.571f, 21.935f, 21.935f, 22.560f}},
        {"A and B: a quarter and three quarters", {20, 20, 20, 20}, {30, 2, 6, 6}, {28.571f, 20.060f, 23.185f, 23.185f}},
        {"A and C: six tenths and four tenths", {20, 20, 20, 20}, {30, 6, 6, 12}, {28.571f, 22.310f, 22.310f, 21.810f}},
        {"B only", {20, 20, 20, 20}, {30, 2, 2, 2}, {28.571f, 22.143f, 22.143f, 22.143f}},
        {"A only", {20, 20, 20, 20}, {30, 6, 6, 6}, {28.571f, 22.143f, 22.143f, 22.143f}},
        {"C only", {20, 20, 20, 20}, {30, 12, 12, 12}, {28.571f, 22.143f, 22.143f, 22.143f}},
    };
    checkWidths(cases, Formatter::justifyWidths);
}

// After the justification a system with syllables holds every beat that the
// stretch to the line would leave short at its minimum; the others share what
// is left in proportion to their widths. The widths are what the stretch to a
// line of 100 scales.
TEST(FormatterSpacing, KeptMinimumsSurviveTheStretch)
{
    const WidthsCase cases[] = {
        {"none short: left as they are", {20, 20, 20, 20}, {5, 5, 5, 5}, {20, 20, 20, 20}},
        {"one short: held, the others share the rest", {20, 20, 20, 20}, {60, 5, 12, 3},
            {60.0f, 13.333f, 13.333f, 13.333f}},
        // At 25 each, the first two are short; held at 30, they leave 40 to the
        // others, whose share of 20 each the third does not need more than.
        {"two short", {10, 10, 10, 10}, {30, 30, 0, 0}, {30, 30, 20, 20}},
        // Held at 40, the first leaves 60 to three: 20 each falls below the
        // second's 22, which is held in the next round.
        {"a beat held makes another short", {10, 10, 10, 10}, {40, 22, 0, 0}, {40, 22, 19, 19}},
        {"minimums past the line: all scaled alike", {20, 20, 20, 20}, {60, 50, 0, 0},
            {54.545f, 45.455f, 0.0f, 0.0f}},
    };
    checkWidths(cases, Formatter::keepMinimums);
}

// Positions from imports or the network outside the measure are left out of the
// tables, which hold exactly the measure's beats; long meters get long tables.
TEST(FormatterSpacing, TablesAreSizedToTheMeasure)
{
    FormatterScore music(1, 1, 80);
    music.note(0, 70.0f);
    music.note(0, 79.5f);
    music.note(0, 80.0f);
    music.note(0, -3.0f);
    music.note(0, 1.0e9f);
    const LayoutContext context = music.context();
    EXPECT_EQ(music.formatter.countNotesStartingAt(context, 0, 0), 2);
    ASSERT_EQ(music.formatter.globalMinDistanceArray().size(), 80u);
    EXPECT_GT(music.formatter.globalMinDistanceArray()[70], 0.0f);
    EXPECT_GT(music.formatter.globalMinDistanceArray()[79], 0.0f);
    EXPECT_EQ(music.formatter.countNotes(context, 0), 2);
    music.formatter.forceFormatSystem(context, music.system());
    EXPECT_EQ(music.formatter.measureIndexArray(), (std::vector<int32_t> {0, 80, -1}));
}

TEST(FormatterSpacing, SystemBeatsAreJustifiedToTheLastBarline)
{
    FormatterScore music(2);
    for (int32_t k = 0; k < 8; ++k) {
        music.note(0, 0.5f * static_cast<float>(k), LMNote::eighthCode);
    }
    music.note(1, 0.0f, LMNote::wholeCode);
    const float lastBarline = music.system().lastBarline();
    music.formatter.forceFormatSystem(music.context(), music.system());
    EXPECT_NEAR(music.system().lastBarline(), lastBarline, 1.0f);
    const std::vector<float> busy = music.buttons(0);
    const std::vector<float> calm = music.buttons(1);
    // The busy measure takes more room than the measure of one whole note.
    EXPECT_GT(busy.back() - busy.front(), 1.3f * (calm.back() - calm.front()));
    // Notes follow their beats.
    const auto& list = music.score.measureMaster().measureAt(0, 0)->noteList();
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_GT(list[i]->x1(), list[i - 1]->x1());
    }
}

TEST(FormatterSpacing, LocalModeKeepsEveryMeasureWidth)
{
    FormatterScore music(2);
    music.note(0, 0.0f);
    for (int32_t k = 0; k < 6; ++k) {
        music.note(0, 1.0f + 0.5f * static_cast<float>(k), LMNote::eighthCode);
    }
    const std::vector<float> before = music.buttons(0);
    music.formatter.formatMeasuresWithinSystem(music.context(), music.system());
    const std::vector<float> after = music.buttons(0);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NEAR(after.front(), before.front(), 1.0f);
    EXPECT_NEAR(after.back(), before.back(), 1.0f);
    // The quarter's beat is narrower than the beats of two eighths.
    EXPECT_LT(after[1] - after[0], after[2] - after[1]);
}

TEST(FormatterCollisions, NotesOnePointApartArePushedToTwo)
{
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked);
        FormatterScore music;
        auto first = music.note(0, 1.0f);
        music.preferences().setFormatNotes(false);
        music.formatter.forceFormatSystem(music.context(), music.system());
        const Rect a = first->getImageRect();
        // Linear inside the beat: the fraction of a beat that leaves 1 point.
        const MSpine& spine = *music.score.spineFromMeasure(0);
        const double beatWidth = spine.getBeatPos(2.0f) - spine.getBeatPos(1.0f);
        auto second = music.note(0, 1.0f + static_cast<float>((a.width + 1.0) / beatWidth));
        ASSERT_NEAR(second->getImageRect().x - (a.x + a.width), 1.0, 0.05);
        music.preferences().setFormatNotes(checked);
        if (checked) {
            music.formatter.checkCollisions(music.context(), 0);
        }
        first->adjustToSpine();
        second->adjustToSpine();
        const Rect moved = first->getImageRect();
        EXPECT_NEAR(second->getImageRect().x - (moved.x + moved.width), checked ? 2.0 : 1.0, 0.05);
    }
}

TEST(FormatterNoteGroups, BracketsFollowTheirMovedEventsAndGroupsTakeTheirArea)
{
    FormatterScore music;
    std::vector<std::shared_ptr<LMNote>> triplet;
    std::vector<LMImage*> events;
    for (int32_t i = 0; i < 3; ++i) {
        triplet.push_back(music.note(0, 1.0f + static_cast<float>(i) / 3.0f, LMNote::eighthCode));
        events.push_back(triplet.back().get());
    }
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->setPointSize(24.0f);
    tuplet->setQVScore(&music.score);
    tuplet->setTupletValues(3, 2);
    for (std::size_t i = 0; i < triplet.size(); ++i) {
        tuplet->insertNoteInList(events[i]);
        triplet[i]->setTupletImage(tuplet);
        triplet[i]->setDrawsTuplet(i == 0);
    }
    tuplet->buildTupletFromNoteList();
    Chooser::makeBeamNoDraw(events);
    tuplet->getExtendedEraseRect();
    const float before = tuplet->x1();

    music.formatter.forceFormatSystem(music.context(), music.system());
    const float placed = tuplet->x1();
    EXPECT_NE(placed, before) << "formatting moved the events";
    // Placing again finds the ends and areas where formatting left them.
    const Rect area = tuplet->imageBounds();
    tuplet->getExtendedEraseRect();
    EXPECT_FLOAT_EQ(tuplet->x1(), placed);
    EXPECT_EQ(tuplet->imageBounds(), area);
    const Rect group = triplet[0]->imageBounds();
    for (const auto& note : triplet) {
        EXPECT_EQ(note->imageBounds(), group);
        note->getExtendedEraseRect();
        EXPECT_EQ(note->imageBounds(), group) << "a beamed event's area is its group's";
    }
}

TEST(FormatterCollisions, WholeRestsAndSharedOnsetsAreLeftAlone)
{
    FormatterScore music;
    auto rest = LMRest::create(LMRest::wholeCode);
    music.place(rest, 0, 0.0f);
    EXPECT_EQ(Formatter::firstNoteOrRest(music.score.measureMaster().measureAt(0, 0)->noteList()), -1);
    auto first = music.note(0, 0.0f);
    auto together = music.note(0, 0.0f);
    const std::vector<float> before = music.buttons(0);
    // The second starts with the first: the note check skips it; at beat 0 no
    // fix could move it anyway.
    music.formatter.checkCollisions(music.context(), 0);
    EXPECT_EQ(music.buttons(0), before);
    EXPECT_EQ(Formatter::firstNoteOrRest({}), -1);
    EXPECT_EQ(Formatter::firstLyric(music.score.measureMaster().measureAt(0, 0)->noteList()), -1);
}

// A line far fuller than its room: every fix takes its room from the other
// beats of its measure, which keeps its barline. The fixes once took more than
// the narrowest beat had, turning it back on itself; the checks then read
// places from a measure out of order and asked for more at each fix, until
// the points stood hundreds of thousands of points off the page (and a score
// file keeps no place that far). Now the music is pressed closer than its
// gaps, in order, inside each measure. Inside beats (sixteenths in two voices)
// the fixes move spacing points, on whole beats (quarters, many measures to a
// line) they stretch the beat before.
TEST(FormatterCollisions, AnOverFullLineStaysInOrderInsideItsMeasures)
{
    struct Case {
        const char* what;
        int32_t measures;
        int32_t perBeat;
        int32_t code;
        int32_t voices;
    };
    const Case cases[] = {
        {"sixteenths", 12, 4, 69, 2},
        {"quarters", 16, 1, LMNote::quarterCode, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormatterScore music(c.measures);
        std::vector<std::shared_ptr<LMNote>> notes;
        const float step = 1.0f / static_cast<float>(c.perBeat);
        for (int32_t m = 0; m < c.measures; ++m) {
            for (int32_t k = 0; k < 4 * c.perBeat; ++k) {
                for (int32_t voice = 0; voice < c.voices; ++voice) {
                    notes.push_back(music.note(m, step * static_cast<float>(k), c.code, voice));
                }
            }
        }
        ASSERT_TRUE(music.preferences().shouldFormatNotes());
        music.formatter.forceFormatSystem(music.context(), music.system());
        const float lineStart = music.staff().x1();
        const float lineEnd = music.staff().x2();
        for (int32_t m = 0; m < c.measures; ++m) {
            SCOPED_TRACE(m);
            const MSpine& spine = *music.score.spineFromMeasure(m);
            const float barline = spine.xStart() + spine.mWidth();
            float previous = spine.getBeatPos(0.0f);
            EXPECT_GE(previous, spine.xStart());
            for (int32_t k = 1; k <= 4 * c.perBeat; ++k) {
                const float x = spine.getBeatPos(step * static_cast<float>(k));
                EXPECT_GE(x, previous) << "position " << step * static_cast<float>(k);
                EXPECT_LE(x, barline + 0.01f) << "position " << step * static_cast<float>(k);
                previous = x;
            }
        }
        // The line itself may end a little past its right edge, never far.
        for (const auto& note : notes) {
            const Rect rect = note->getImageRect();
            ASSERT_TRUE(rect.x >= lineStart && rect.x + rect.width <= lineEnd + 24.0f)
                << "measure " << note->measureNum() << " position " << note->beatPos() << " x " << rect.x;
        }
    }
}

TEST(FormatterEntryPoints, PlainEntryPointsWaitForAutomaticFormatting)
{
    using Run = void (*)(FormatterScore&);
    struct Case {
        const char* what;
        Run run;
        bool formatsWhenOff;
    };
    const Case cases[] = {
        {"formatPage", [](FormatterScore& p) { p.formatter.formatPage(p.context(), *p.page); }, false},
        {"formatTheSystem", [](FormatterScore& p) { p.formatter.formatTheSystem(p.context(), p.system()); }, false},
        {"formatAllOMPages", [](FormatterScore& p) { p.formatter.formatAllOMPages(p.context()); }, false},
        {"formatSystemNoRefresh", [](FormatterScore& p) { p.formatter.formatSystemNoRefresh(p.context(), p.system()); },
            false},
        {"formatSystemsFrom", [](FormatterScore& p) { p.formatter.formatSystemsFrom(p.context(), *p.page, 0); }, false},
        {"formatSystemToEnd", [](FormatterScore& p) { p.formatter.formatSystemToEnd(p.context(), p.system()); }, false},
        {"forceFormatPage", [](FormatterScore& p) { p.formatter.forceFormatPage(p.context(), *p.page); }, true},
        {"forceFormatSystem", [](FormatterScore& p) { p.formatter.forceFormatSystem(p.context(), p.system()); }, true},
        {"formatAllPages", [](FormatterScore& p) { p.formatter.formatAllPages(p.context()); }, true},
        {"forceFormatPageToEnd", [](FormatterScore& p) { p.formatter.forceFormatPageToEnd(p.context(), *p.page); },
            true},
        {"singleFormatSystemToEnd",
            [](FormatterScore& p) { p.formatter.singleFormatSystemToEnd(p.context(), p.system()); }, true},
        {"forceFormatSystemToEnd",
            [](FormatterScore& p) { p.formatter.forceFormatSystemToEnd(p.context(), p.system()); }, true},
        {"forceFormatSystemsFrom",
            [](FormatterScore& p) { p.formatter.forceFormatSystemsFrom(p.context(), *p.page, 0); }, true},
    };
    for (const Case& c : cases) {
        for (const bool automatic : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (automatic ? " on" : " off"));
            FormatterScore music;
            music.preferences().setAutoFormat(automatic);
            music.note(0, 0.0f, LMNote::halfCode);
            for (int32_t k = 0; k < 4; ++k) {
                music.note(0, 2.0f + 0.25f * static_cast<float>(k), 69);
            }
            const std::vector<float> before = music.buttons(0);
            c.run(music);
            EXPECT_EQ(music.buttons(0) != before, automatic || c.formatsWhenOff);
        }
    }
}

TEST(FormatterEntryPoints, LockedSystemsKeepTheirSpacingUnlessStretchedToTheEnd)
{
    FormatterScore music;
    music.note(0, 0.0f, LMNote::halfCode);
    for (int32_t k = 0; k < 4; ++k) {
        music.note(0, 2.0f + 0.25f * static_cast<float>(k), 69);
    }
    music.system().setLocked(true);
    const std::vector<float> before = music.buttons(0);
    music.formatter.forceFormatSystem(music.context(), music.system());
    music.formatter.forceFormatPage(music.context(), *music.page);
    EXPECT_EQ(music.buttons(0), before);
    music.formatter.forceFormatSystemToEnd(music.context(), music.system());
    EXPECT_NE(music.buttons(0), before);
}

TEST(FormatterEntryPoints, RunsOfSystemsStopWhereAsked)
{
    FormatterScore music(1, 3);
    for (int32_t m = 0; m < 3; ++m) {
        music.note(m, 0.0f, LMNote::halfCode);
        for (int32_t k = 0; k < 4; ++k) {
            music.note(m, 2.0f + 0.25f * static_cast<float>(k), 69);
        }
    }
    const std::vector<float> last = music.buttons(2);
    music.formatter.forceFormatSystemsFromUpTo(music.context(), music.system(0), music.system(2));
    EXPECT_EQ(music.buttons(2), last);
    music.formatter.forceFormatSystemsFromTo(music.context(), music.system(1), music.system(2));
    EXPECT_NE(music.buttons(2), last);
}

TEST(FormatterCollisions, SyllablesOfOneVerseKeepFourPoints)
{
    const auto makeLyric = [](FormatterScore& music, float beat, int32_t verse, const char* text) {
        auto lyric = std::make_shared<LMLyric>();
        lyric->setLyricVerse(verse);
        lyric->setLyricText(text);
        return music.place(lyric, 0, beat);
    };
    // Each verse is a line of its own: a syllable of verse 2 sung between two
    // of verse 1 does not keep them from being compared.
    for (const bool otherVerseBetween : {false, true}) {
        SCOPED_TRACE(otherVerseBetween ? "verse 2 between" : "alone");
        FormatterScore music;
        auto first = makeLyric(music, 1.0f, 1, "Hallelujah");
        if (otherVerseBetween) {
            makeLyric(music, 1.125f, 2, "x");
        }
        auto second = makeLyric(music, 1.25f, 1, "la");
        ASSERT_LT(second->getImageRect().x, first->getImageRect().x + first->getImageRect().width);
        music.formatter.checkLyricCollisons(music.context(), 0);
        first->adjustToSpine();
        second->adjustToSpine();
        const Rect a = first->getImageRect();
        EXPECT_NEAR(second->getImageRect().x - (a.x + a.width), Formatter::lyricGap, 0.1);
    }
}

// The last syllable of a measure is sung just before the first of the next:
// when they run into each other across the barline, the measure before makes
// the room (its last beat grows; nothing moves a measure's first beat) and
// keeps its barline.
TEST(FormatterCollisions, SyllablesKeepFourPointsAcrossABarline)
{
    FormatterScore music(2);
    const auto makeLyric = [&](int32_t measure, float beat, const char* text) {
        auto lyric = std::make_shared<LMLyric>();
        lyric->setLyricVerse(1);
        lyric->setLyricText(text);
        return music.place(lyric, measure, beat);
    };
    auto before = makeLyric(0, 3.75f, "Hallelujah");
    auto after = makeLyric(1, 0.0f, "la");
    ASSERT_LT(after->getImageRect().x, before->getImageRect().x + before->getImageRect().width);
    const float barline = music.score.spineFromMeasure(0)->endMeasure();
    music.formatter.checkLyricCollisons(music.context(), 1);
    before->adjustToSpine();
    after->adjustToSpine();
    const Rect a = before->getImageRect();
    EXPECT_NEAR(after->getImageRect().x - (a.x + a.width), Formatter::lyricGap, 0.1);
    EXPECT_FLOAT_EQ(music.score.spineFromMeasure(0)->endMeasure(), barline);
}

// Syllables of one word stand far enough apart for the hyphen between them
// to be drawn; syllables of two words keep the four points.
TEST(FormatterCollisions, SyllablesOfOneWordKeepRoomForTheirHyphen)
{
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "one word" : "two words");
        FormatterScore music;
        auto first = std::make_shared<LMLyric>();
        first->setLyricText("tren");
        auto second = std::make_shared<LMLyric>();
        second->setLyricText("nend");
        music.place(first, 0, 1.0f);
        music.place(second, 0, 1.125f);
        if (joined) {
            first->setHasDash(true);
            first->setDashTo(second.get());
        }
        music.formatter.checkLyricCollisons(music.context(), 0);
        first->adjustToSpine();
        second->adjustToSpine();
        const float gap = second->leftEdge() - first->rightEdge();
        const float hyphenRoom = Formatter::hyphenRoomShare * first->pointSize();
        ASSERT_GT(hyphenRoom, Formatter::lyricGap);
        EXPECT_NEAR(gap, joined ? hyphenRoom : Formatter::lyricGap, 0.1);
        EXPECT_EQ(!LMLyric::dashPositions(first->rightEdge(), second->leftEdge(), first->pointSize()).empty(), joined);
    }
}

TEST(ScoreViewCautionaries, GraphicalBarlinesAreAddedOnce)
{
    FormatterScore music(3, 2);
    const auto countBarlines = [&] {
        int32_t count = 0;
        for (const auto& voice : music.score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    count += image->routineCode() == LMMoveableBarline::singleCode ? 1 : 0;
                }
            }
        }
        return count;
    };
    music.score.addGraphicalBarlines();
    EXPECT_EQ(countBarlines(), 6);
    music.score.addGraphicalBarlines();
    EXPECT_EQ(countBarlines(), 6);
    const auto& list = music.score.measureMaster().measureAt(0, 1)->noteList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(list.front()->beatPos(), 4.0f);
    EXPECT_NEAR(list.front()->x1(), music.score.spineFromMeasure(1)->endMeasure(), 1.0f);
}

TEST(ScoreViewCautionaries, MeterChangesAtSystemStartsShowCautionaries)
{
    FormatterScore music(1, 3);
    MeasureInfo& second = *music.score.measureInfo(1);
    second.setEncode(3, 4);
    second.setDisplayTimeSig(true);
    music.score.checkCautionaryTimeSigs();
    EXPECT_FALSE(music.system(0).displayCautionaryTimeSig()) << "switch off";
    music.score.setAutoCautionaryTimeSig(true);
    music.score.checkCautionaryTimeSigs();
    EXPECT_TRUE(music.system(0).displayCautionaryTimeSig());
    // System 1 ends in 3/4 and system 2 starts in 4/4, but without a shown signature.
    EXPECT_FALSE(music.system(1).displayCautionaryTimeSig());
    EXPECT_FALSE(music.system(2).displayCautionaryTimeSig());
    second.setDisplayTimeSig(false);
    music.score.checkCautionaryTimeSigs();
    EXPECT_FALSE(music.system(0).displayCautionaryTimeSig());
}

TEST(FormatterSpacing, MultiMeasureRestsAndRigidSpacing)
{
    {
        FormatterScore music;
        music.score.spineFromMeasure(0)->setCompressionFactor(4);
        music.note(0, 0.0f);
        music.note(0, 1.0f);
        music.formatter.countNotesStartingAt(music.context(), 0, 0);
        for (const float width : music.formatter.globalBeatDistanceArray()) {
            EXPECT_FLOAT_EQ(width, 24.0f * 1.125f / 4.0f);
        }
    }
    // From c = 3.2 on the meter alone spaces the beats: busy or not, every beat alike.
    FormatterScore music(2);
    music.preferences().setCompression(1.0f);
    for (int32_t k = 0; k < 8; ++k) {
        music.note(0, 0.5f * static_cast<float>(k), LMNote::eighthCode);
    }
    music.note(1, 0.0f, LMNote::wholeCode);
    music.preferences().setFormatNotes(false);
    music.formatter.forceFormatSystem(music.context(), music.system());
    const std::vector<float> busy = music.buttons(0);
    const std::vector<float> calm = music.buttons(1);
    ASSERT_EQ(busy.size(), calm.size());
    for (std::size_t i = 1; i + 1 < busy.size(); ++i) {
        EXPECT_NEAR(busy[i] - busy[i - 1], calm[i] - calm[i - 1], 1.0f) << i;
    }
}

TEST(FormatterEntryPoints, ShortLastSystemsKeepTheirLengthUnlessStretchedToTheEnd)
{
    FormatterScore music;
    music.note(0, 0.0f, LMNote::halfCode);
    music.note(0, 2.0f, LMNote::halfCode);
    const LMStaff& staff = music.staff();
    // The system ends two thirds of the way.
    music.formatter.forceFormatSystem(music.context(), music.system());
    SystemFitter(music.context()).stretchMeasuresTo(music.system(), staff.x1() + 300.0f);
    music.formatter.forceFormatSystem(music.context(), music.system());
    EXPECT_NEAR(music.system().lastBarline(), staff.x1() + 300.0f, 1.0f);
    music.formatter.forceFormatSystemToEnd(music.context(), music.system());
    EXPECT_NEAR(music.system().lastBarline(), staff.x2(), 1.0f);
}

TEST(FormatterEntryPoints, ALoneLastMeasureKeepsItsOwnSpacingWhereAShortLastSystemIsAskedFor)
{
    // One measure of two halves, the score's last system: under half the line
    // at its own spacing, so it is left ragged; four such measures fill more
    // than half of it and are justified.
    for (const int32_t measures : {1, 4}) {
        SCOPED_TRACE(measures);
        FormatterScore music(measures);
        music.note(0, 0.0f, LMNote::halfCode);
        music.note(0, 2.0f, LMNote::halfCode);
        const LMStaff& staff = music.staff();
        const bool ragged = music.formatter.formatShortLastSystem(music.context());
        const float end = music.system().lastBarline();
        EXPECT_EQ(ragged, measures == 1);
        if (measures == 1) {
            EXPECT_LT(end - staff.x1(), Formatter::raggedLastShare * (staff.x2() - staff.x1()));
        } else {
            EXPECT_NEAR(end, staff.x2(), 1.0f);
        }
        // Formatting it again leaves it where it is (within the point the
        // rounding of the stretched beats may take), and so does asking again.
        music.formatter.forceFormatSystem(music.context(), music.system());
        const float kept = music.system().lastBarline();
        EXPECT_NEAR(kept, end, 1.0f);
        music.formatter.forceFormatSystem(music.context(), music.system());
        EXPECT_EQ(music.system().lastBarline(), kept);
        music.formatter.formatShortLastSystem(music.context());
        EXPECT_NEAR(music.system().lastBarline(), end, 1.0f);
        // The format to the end fills the line, as before.
        music.formatter.forceFormatSystemToEnd(music.context(), music.system());
        EXPECT_NEAR(music.system().lastBarline(), staff.x2(), 1.0f);
    }
}

TEST(FormatterEntryPoints, ARunFromASystemToItselfFormatsItOnce)
{
    FormatterScore music(1, 2);
    music.note(0, 0.0f);
    music.note(1, 0.0f);
    const std::vector<float> second = music.buttons(1);
    music.formatter.forceFormatSystemsFromTo(music.context(), music.system(0), music.system(0));
    EXPECT_EQ(music.buttons(1), second);
    // A system not reachable from the first: the walk runs to the score's end.
    System stray;
    music.formatter.forceFormatSystemsFromTo(music.context(), music.system(0), stray);
    EXPECT_NE(music.buttons(1), second);
}

TEST(ScoreViewCautionaries, KeyChangesOnlyOnALowerStaffShowNone)
{
    FormatterScore music(1, 2);
    music.score.setAutoCautionaryKeySig(true);
    MeasureInfo& second = *music.score.measureInfo(1);
    auto keys = std::make_shared<MeasureInfo::KeySigTypeList>();
    keys->push_back(std::make_shared<KeySigType>(0));
    keys->push_back(std::make_shared<KeySigType>(3));
    second.setKeySigTypeList(keys);
    music.score.checkCautionaryKeySigs();
    EXPECT_FALSE(music.system(0).displayCautionaryKeySig());
    (*keys)[0] = std::make_shared<KeySigType>(2);
    music.score.checkCautionaryKeySigs();
    EXPECT_TRUE(music.system(0).displayCautionaryKeySig());
    // The last system never shows one.
    EXPECT_FALSE(music.system(1).displayCautionaryKeySig());
}

TEST(ScoreViewNumbering, EveryFifthMeasureShowsMultiplesOfFive)
{
    FormatterScore music(8, 2);
    std::array<bool, 5> cells {true, false, true, false, false};
    music.score.changeMeasureNumbers({"Helvetica", 14.0f}, 0, 2, 0, 3, 5, cells, 0, 0, 0, 0);
    EXPECT_EQ(music.score.measureNumberSettings().code, 5);
    std::vector<std::string> shown;
    for (const auto& info : music.score.mInfoList()) {
        if (info->measureNumber()) {
            shown.push_back(info->measureNumber()->text());
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string> {"5", "10", "15"}));
    // Counting restarts at measure 2 with 20: measures 2, 3, 4 ... count 19, 20, 21 ...
    music.score.changeMeasureNumbersFromBeginningAt(2, 19);
    shown.clear();
    for (const auto& info : music.score.mInfoList()) {
        if (info->measureNumber()) {
            shown.push_back(info->measureNumber()->text());
        }
    }
    EXPECT_EQ(shown.front(), "20");
    music.score.rebuildMeasureNumbersFromTo(5, 2);
}

TEST(ScoreViewNumbering, DefaultFontsAndPageNumbers)
{
    FormatterScore music;
    EXPECT_EQ(music.score.measureNumberSettings().font.name, "Helvetica");
    EXPECT_FLOAT_EQ(music.score.measureNumberSettings().font.size, 14.0f);
    EXPECT_EQ(music.score.pageNumberFont().name, "Helvetica");
    EXPECT_FLOAT_EQ(music.score.pageNumberFont().size, 16.0f);
    for (int32_t i = 1; i <= 4; ++i) {
        auto page = std::make_shared<Page>();
        page->setQVScore(&music.score);
        page->setPageNumber(i);
        music.score.addPage(page);
    }
    for (const auto& page : music.score.pageList()) {
        auto number = std::make_shared<PageNumber>();
        number->setQVScore(&music.score);
        number->setThePage(page.get());
        page->setPNumber(number);
    }
    music.score.changePageNumbers({"Times", 12.0f}, PageNumber::topCorner, 2, 3, 36.0f, 36.0f);
    EXPECT_EQ(music.score.pageList()[0]->pNumber()->text(), "3");
    EXPECT_EQ(music.score.pageList()[4]->pNumber()->text(), "7");
    EXPECT_EQ(music.score.pageNumberFont().name, "Times");
}

}  // namespace
}  // namespace tessarel
