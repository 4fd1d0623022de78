#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "interchange/LumoraConverter.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMLumoraNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/SystemLog.h"
#include "tests/interchange/LumoraBytes.h"

namespace tessarel {
namespace {

using test::LumoraBytes;

// A page 612 x 792 points: a record's v of 200 units is y 642, h 64 is x 48.
constexpr int32_t staffV = 200;
constexpr int32_t lowerStaffV = 400;
constexpr float staffY = 642.0f;
constexpr float lowerStaffY = 492.0f;

struct LumoraImportTest : ::testing::Test {
    Controller controller;
    std::vector<std::string> log;
    SystemLogSink previous;

    void SetUp() override
    {
        previous = setSystemLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override { setSystemLogSink(previous); }

    std::unique_ptr<ScoreView> import(const LumoraBytes& file)
    {
        std::string error;
        auto score = LumoraConverter(&controller).convertStream(file.bytes, &error);
        EXPECT_TRUE(score) << error;
        return score;
    }

    // Objects of page p in voice 0, in the measure's order, of one class.
    template <class T>
    static std::vector<T*> objects(const ScoreView& score, int32_t page)
    {
        std::vector<T*> found;
        const Measure* measure = score.measureMaster().measureAt(0, page);
        if (measure == nullptr)
            return found;
        for (const auto& image : measure->noteList())
            if (auto* typed = dynamic_cast<T*>(image.get()))
                found.push_back(typed);
        return found;
    }

    // The Lumora staves of page p in record order (the measure orders by beat).
    static std::vector<LMLumoraStaff*> staves(const ScoreView& score, int32_t page)
    {
        std::vector<LMLumoraStaff*> found;
        for (const auto& staff : score.pageList()[static_cast<std::size_t>(page)]->lmStaffList())
            found.push_back(dynamic_cast<LMLumoraStaff*>(staff.get()));
        return found;
    }

    // One page with two staves, whose heights the page block lists.
    static LumoraBytes twoStaves(int32_t records)
    {
        LumoraBytes file;
        file.currentHeader(1);
        file.pageBlock(records + 2, 816, 1056, staffV, lowerStaffV);
        file.record(108, 1, staffV, 64, staffV, 700);
        file.record(108, 2, lowerStaffV, 64, lowerStaffV, 700);
        return file;
    }
};

TEST_F(LumoraImportTest, StaffRecordsBecomeNumberedLumoraStavesOfTheirPage)
{
    struct Case {
        int32_t type;
        int32_t code;
        float pointSize;
    };
    const Case cases[] = {{83, 264, 32.0f}, {108, 608, 24.0f}, {142, 608, 18.0f}};
    LumoraBytes file;
    file.currentHeader(2);
    file.pageBlock(3, 816, 1056, 100);
    for (const Case& c : cases)
        file.record(c.type, 0, 100 + 100 * (c.type % 3), 64, 100 + 100 * (c.type % 3), 700);
    file.pageBlock(1);
    file.record(108, 1, staffV, 64, staffV, 700);
    const auto score = import(file);
    ASSERT_TRUE(score);
    EXPECT_TRUE(score->isLumoraScore());
    ASSERT_EQ(score->pageList().size(), 2u);
    const auto lumoraStaves = staves(*score, 0);
    ASSERT_EQ(lumoraStaves.size(), 3u);
    const Page& page = *score->pageList()[0];
    ASSERT_EQ(page.lmStaffList().size(), 3u);
    LMStaff* top = page.systemList().front()->topStaff();
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].type);
        EXPECT_EQ(lumoraStaves[i]->routineCode(), cases[i].code);
        EXPECT_FLOAT_EQ(lumoraStaves[i]->pointSize(), cases[i].pointSize);
        EXPECT_EQ(lumoraStaves[i]->staffNum(), 100 + static_cast<int32_t>(i));
        EXPECT_EQ(lumoraStaves[i]->gStaffNum(), 0);
        EXPECT_EQ(lumoraStaves[i]->staffAssoc(), top);
        EXPECT_EQ(page.lmStaffList()[i].get(), lumoraStaves[i]);
        EXPECT_FLOAT_EQ(lumoraStaves[i]->x1(), 48.0f);
        EXPECT_FLOAT_EQ(lumoraStaves[i]->x2(), 525.0f);
        EXPECT_FLOAT_EQ(lumoraStaves[i]->y2(), lumoraStaves[i]->y1());
        // The record stays with the object for writing it back.
        EXPECT_EQ(lumoraStaves[i]->lmData().routineCode(), cases[i].type);
    }
    // The staff whose top line the page's height table lists takes its entry.
    EXPECT_EQ(lumoraStaves[0]->index(), 0);
    EXPECT_FLOAT_EQ(lumoraStaves[1]->y1(), 792.0f - 0.75f * 100.0f);
    EXPECT_EQ(lumoraStaves[1]->index(), 1);
    // Each page numbers its staves from 100 again.
    const auto second = staves(*score, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->staffNum(), 100);
}

TEST_F(LumoraImportTest, NotesFindTheirStaffByIndex)
{
    LumoraBytes file = twoStaves(4);
    // Near the upper staff, but naming the lower one.
    file.note(99, 0, 0, staffV + 10, 100, 2);
    file.note(99, 0, 0, lowerStaffV + 10, 130, 0);
    file.note(99, 0, 0, staffV + 10, 160, 7);
    file.note(99, 0, 0, staffV + 10, 190, 1);
    const auto score = import(file);
    ASSERT_TRUE(score);
    const auto lumoraStaves = staves(*score, 0);
    ASSERT_EQ(lumoraStaves.size(), 2u);
    EXPECT_FLOAT_EQ(lumoraStaves[0]->y1(), staffY);
    EXPECT_FLOAT_EQ(lumoraStaves[1]->y1(), lowerStaffY);
    EXPECT_EQ(lumoraStaves[0]->index(), 1);
    EXPECT_EQ(lumoraStaves[1]->index(), 2);
    const auto notes = objects<LMLumoraNote>(*score, 0);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0]->staffAssoc(), lumoraStaves[1]);
    EXPECT_TRUE(notes[0]->ledgersOn());
    // Index 0: the page's first Lumora staff, with ledger lines off.
    EXPECT_EQ(notes[1]->staffAssoc(), lumoraStaves[0]);
    EXPECT_FALSE(notes[1]->ledgersOn());
    // No staff of that index: the page's top ordinary staff.
    EXPECT_EQ(notes[2]->staffAssoc(), score->pageList()[0]->systemList().front()->topStaff());
    EXPECT_EQ(notes[3]->staffAssoc(), lumoraStaves[0]);
    EXPECT_EQ(notes[3]->routineCode(), 599);
    EXPECT_EQ(notes[3]->voiceNum(), 0);
    EXPECT_EQ(notes[3]->measureNum(), 0);
    // Its head 7.5 points (2.5 steps) below the top line counts -2.
    EXPECT_EQ(notes[3]->steps(), -2);
}

TEST_F(LumoraImportTest, NoteRecordsSetCodeSizeAccidentalAndDot)
{
    struct Case {
        int32_t type;
        uint8_t accidental;
        uint8_t dot;
        int32_t code;
        float pointSize;
        int32_t accidentalValue;
        int32_t column;
        int32_t dots;
    };
    const Case cases[] = {
        {99, 14, 0, 599, 24.0f, 1, 1, 0},
        {97, 22, 10, 597, 24.0f, -1, 2, 1},
        // Codes without a column keep the note's own (2).
        {71, 0, 0, 571, 24.0f, 0, 2, 0},
        {94, 3, 0, 599, 14.4f, 0, 2, 0},
        {141, 0, 0, 599, 18.0f, 0, 2, 0},
        {38, 0, 0, 591, 14.4f, 0, 2, 0},
        {101, 0, 0, 601, 24.0f, 0, 2, 0},
        {107, 0, 0, 607, 24.0f, 0, 2, 0},
    };
    LumoraBytes file = twoStaves(static_cast<int32_t>(std::size(cases)));
    int32_t h = 100;
    for (const Case& c : cases)
        file.note(c.type, c.accidental, c.dot, staffV + 10, h += 30, 1);
    const auto score = import(file);
    ASSERT_TRUE(score);
    const auto notes = objects<LMLumoraNote>(*score, 0);
    ASSERT_EQ(notes.size(), std::size(cases));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(cases[i].type);
        EXPECT_EQ(notes[i]->routineCode(), cases[i].code);
        EXPECT_FLOAT_EQ(notes[i]->pointSize(), cases[i].pointSize);
        EXPECT_EQ(notes[i]->accidental(), cases[i].accidentalValue);
        EXPECT_EQ(notes[i]->accPos(), cases[i].column);
        EXPECT_EQ(notes[i]->dotted(), cases[i].dots);
        EXPECT_EQ(notes[i]->lmData().routineCode(), cases[i].type);
        EXPECT_EQ(notes[i]->lmData().byteAt(2), cases[i].accidental);
    }
    // Grace forms get a short forced stem with a slash.
    EXPECT_FLOAT_EQ(notes[5]->y2(), notes[5]->y1() + 14.4f);
    EXPECT_TRUE(notes[5]->hasSlash());
    EXPECT_EQ(notes[6]->headType(), 3);
}

TEST_F(LumoraImportTest, AMovedNoteKeepsItsAccidental)
{
    LumoraBytes file = twoStaves(1);
    file.note(99, 14, 0, staffV + 10, 100, 1);
    const auto score = import(file);
    ASSERT_TRUE(score);
    LMLumoraNote* note = objects<LMLumoraNote>(*score, 0).at(0);
    note->adjustToNewPoint({note->x1(), note->y1() + 9.0});
    note->calcOffsets();
    EXPECT_EQ(note->accidental(), 1);
    EXPECT_EQ(note->accPos(), 1);
    EXPECT_TRUE(note->accOn());
}

TEST_F(LumoraImportTest, BeamRecordsSetCountDirectionAndShortBeams)
{
    struct Case {
        int32_t type;
        int32_t special;
        int32_t v3;
        int32_t h3;
        int32_t beams;
        int32_t direction;
        int32_t shortBeam;
        float pointSize;
    };
    const Case cases[] = {
        {87, 0, 0, 6, 1, -1, 0, 24.0f},
        {105, 2, 0, 6, 2, 1, 0, 24.0f},
        {86, 3, 1, -6, 3, 1, 1, 24.0f},
        {86, 1, 0, 1, 1, -1, 0, 24.0f},
        {95, 1, 3, 0, 1, 1, 3, 16.008f},
    };
    LumoraBytes file = twoStaves(static_cast<int32_t>(std::size(cases)));
    int32_t h = 100;
    for (const Case& c : cases) {
        file.record(c.type, c.special, staffV - 40, h, staffV - 44, h + 100, c.v3, c.h3);
        h += 20;
    }
    const auto score = import(file);
    ASSERT_TRUE(score);
    const auto beams = objects<LMLumoraBeam>(*score, 0);
    ASSERT_EQ(beams.size(), std::size(cases));
    for (std::size_t i = 0; i < beams.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(beams[i]->routineCode(), 586);
        EXPECT_EQ(beams[i]->lmData().routineCode(), cases[i].type);
        EXPECT_EQ(beams[i]->numBeams(), cases[i].beams);
        EXPECT_EQ(beams[i]->direction(), cases[i].direction);
        EXPECT_EQ(beams[i]->shortBeamFlag(), cases[i].shortBeam);
        EXPECT_FLOAT_EQ(beams[i]->pointSize(), cases[i].pointSize);
        EXPECT_FLOAT_EQ(beams[i]->x2() - beams[i]->x1(), 75.0f);
        EXPECT_EQ(beams[i]->measureNum2(), 0);
    }
}

TEST_F(LumoraImportTest, ASubBeamOpeningAPageJoinsTheLastPagesMultiBeam)
{
    LumoraBytes file;
    file.currentHeader(2);
    file.pageBlock(2, 816, 1056, staffV);
    file.record(108, 1, staffV, 64, staffV, 700);
    file.record(132, 2, staffV - 40, 100, staffV - 40, 300, 0, 6);
    file.pageBlock(2, 816, 1056, staffV);
    file.record(133, 3, staffV - 40, 200, staffV - 40, 320, 0, 6);
    // A rest ends the group: a sub-beam after it starts one of its own.
    file.record(61, 0, staffV + 10, 400);
    const auto score = import(file);
    ASSERT_TRUE(score);
    const auto first = objects<LMLumoraMultiBeam>(*score, 0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->direction(), -1);
    EXPECT_EQ(first[0]->numBeams(), 2);
    ASSERT_EQ(first[0]->subBeams().size(), 1u);
    const LMLumoraSubBeam& sub = *first[0]->subBeams()[0];
    EXPECT_EQ(sub.masterBeam(), first[0]);
    EXPECT_EQ(sub.numBeams(), 3);
    EXPECT_EQ(sub.direction(), -1);
    // The master grows to cover its sub-beam.
    EXPECT_FLOAT_EQ(first[0]->x2(), 240.0f);
    EXPECT_TRUE(objects<LMLumoraMultiBeam>(*score, 1).empty());

    LumoraBytes alone = twoStaves(2);
    alone.record(61, 0, staffV + 10, 400);
    alone.record(133, 2, staffV - 40, 200, staffV - 40, 320, 0, -6);
    const auto made = import(alone);
    ASSERT_TRUE(made);
    const auto beams = objects<LMLumoraMultiBeam>(*made, 0);
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_EQ(beams[0]->direction(), 1);
    ASSERT_EQ(beams[0]->subBeams().size(), 1u);
}

TEST_F(LumoraImportTest, RestsAreDottedBySpecialTen)
{
    LumoraBytes file = twoStaves(2);
    file.record(61, 10, staffV + 10, 100);
    file.record(60, 0, staffV + 12, 140);
    const auto score = import(file);
    ASSERT_TRUE(score);
    const auto rests = objects<LMLumoraRest>(*score, 0);
    ASSERT_EQ(rests.size(), 2u);
    EXPECT_EQ(rests[0]->routineCode(), 561);
    EXPECT_EQ(rests[0]->dotted(), 1);
    EXPECT_EQ(rests[1]->routineCode(), 560);
    EXPECT_EQ(rests[1]->dotted(), 0);
    EXPECT_EQ(rests[1]->staffAssoc(), staves(*score, 0).at(0));
}

TEST_F(LumoraImportTest, EveryKindIsMadeWithoutASummaryOfSkippedOnes)
{
    LumoraBytes file = twoStaves(5);
    file.record(20, 0, staffV, 300, staffV + 32, 300);
    file.record(77, 0, staffV + 20, 70);
    file.record(77, 0, lowerStaffV + 20, 70);
    file.record(0, 0, staffV, 100);
    file.text("Allegro", 7);
    const auto score = import(file);
    ASSERT_TRUE(score);
    for (const auto& line : log)
        EXPECT_FALSE(line.starts_with("Lumora import: ")) << line;
    // Two staves, the barline, two clefs and the text; the null record makes nothing.
    std::size_t made = 0;
    for (int32_t voice = 0; voice < 6; ++voice)
        if (const Measure* measure = score->measureMaster().measureAt(voice, 0))
            made += measure->noteList().size();
    EXPECT_EQ(made, 6u);
}

TEST_F(LumoraImportTest, AMoveKeepsTheHeightBeyondWholeStepsInXOffset)
{
    LumoraBytes file = twoStaves(1);
    file.record(61, 0, staffV + 10, 100);
    const auto score = import(file);
    ASSERT_TRUE(score);
    LMLumoraRest* rest = objects<LMLumoraRest>(*score, 0).at(0);
    rest->adjustToNewPoint({rest->x1(), staffY - 11.1});
    rest->calcOffsets();
    EXPECT_EQ(rest->steps(), -3);
    LMLumoraImage& image = *rest;
    image.LMLumoraImage::calcOffsets();
    EXPECT_EQ(image.steps(), -3);
    EXPECT_NEAR(image.xOffset(), -2.1f, 1e-3);
}

TEST_F(LumoraImportTest, AStemEndNearABeamLineLandsOnIt)
{
    LumoraBytes file = twoStaves(2);
    // A flat beam 20 points above the top line, from x 75 to 225.
    file.record(86, 1, staffV - 27, 100, staffV - 27, 300, 0, -6);
    file.note(99, 0, 0, staffV + 4, 200, 1);
    const auto score = import(file);
    ASSERT_TRUE(score);
    const float beamY = objects<LMLumoraBeam>(*score, 0).at(0)->y1();
    LMLumoraNote* note = objects<LMLumoraNote>(*score, 0).at(0);
    struct Case {
        float stemEnd;
        bool lands;
    };
    for (const Case& c : {Case {beamY - 16.0f, true}, Case {beamY + 10.0f, true}, Case {beamY - 16.1f, false},
             Case {beamY + 17.0f, false}}) {
        SCOPED_TRACE(c.stemEnd);
        note->sety2(c.stemEnd);
        note->adjustToNewPoint({note->x1(), note->y1() - 3.0});
        EXPECT_FLOAT_EQ(note->y2(), c.lands ? beamY : c.stemEnd);
    }
}

TEST_F(LumoraImportTest, ImportedPagesFindTheirLumoraStavesByMiddleLine)
{
    LumoraBytes file = twoStaves(0);
    const auto score = import(file);
    ASSERT_TRUE(score);
    const auto lumoraStaves = staves(*score, 0);
    const Page& page = *score->pageList()[0];
    EXPECT_EQ(ScoreView::findLMStaff(page, staffY - 12.0f), lumoraStaves[0]);
    EXPECT_EQ(ScoreView::findLMStaff(page, lowerStaffY - 5.0f), lumoraStaves[1]);
    EXPECT_EQ(score->closestStaff(lowerStaffY + 10.0f), lumoraStaves[1]);
}

TEST_F(LumoraImportTest, ADeletedStaffLeavesEverySearchUntilItsDeletionIsUndone)
{
    LumoraBytes file = twoStaves(0);
    const auto score = import(file);
    ASSERT_TRUE(score);
    Page& page = *score->pageList()[0];
    const auto lumoraStaves = staves(*score, 0);
    LMLumoraStaff* upper = lumoraStaves[0];
    Measure& measure = *score->measureMaster().measureAt(0, 0);
    const std::size_t place = static_cast<std::size_t>(measure.placeOf(*upper));
    std::shared_ptr<LMImage> held = measure.noteList()[place];
    measure.removeImage(*upper);
    EXPECT_EQ(page.findLMStaff(static_cast<int32_t>(staffY - 12.0f)), lumoraStaves[1]);
    EXPECT_EQ(ScoreView::findLMStaff(page, staffY - 12.0f), lumoraStaves[1]);
    EXPECT_EQ(page.findLMStaffOnLoad(0), lumoraStaves[1]);
    EXPECT_EQ(page.findLMStaffOnLoad(1), nullptr);
    EXPECT_EQ(page.findLMStaffFrom(100), nullptr);
    measure.addImageAtPlace(held, place);
    EXPECT_EQ(page.findLMStaff(static_cast<int32_t>(staffY - 12.0f)), upper);
    EXPECT_EQ(page.findLMStaffOnLoad(1), upper);
    EXPECT_EQ(page.findLMStaffFrom(100), upper);
}

TEST_F(LumoraImportTest, StavesMoveBeforeWhatHangsOnThemWhenTheMeasureIsReplaced)
{
    LumoraBytes file = twoStaves(1);
    // A rest left of both staves: first in the measure's time order.
    file.record(61, 0, staffV + 10, 20);
    const auto score = import(file);
    ASSERT_TRUE(score);
    LMLumoraStaff* upper = staves(*score, 0)[0];
    LMLumoraRest* rest = objects<LMLumoraRest>(*score, 0).at(0);
    ASSERT_EQ(rest->staffAssoc(), upper);
    Measure& measure = *score->measureMaster().measureAt(0, 0);
    ASSERT_LT(measure.placeOf(*rest), measure.placeOf(*upper));
    // The page's ordinary staff, which the Lumora staves hang on, moves 30
    // points down; the measure re-places everything.
    LMStaff* top = upper->staffAssoc();
    ASSERT_NE(top, nullptr);
    upper->calcOffsets();
    top->sety1(top->y1() - 30.0f);
    measure.adjustImagesToStaff();
    EXPECT_FLOAT_EQ(upper->y1(), staffY - 30.0f);
    // The rest keeps its whole steps below the staff's top line.
    EXPECT_EQ(rest->steps(), -2);
    EXPECT_FLOAT_EQ(rest->y1(), upper->y1() - 6.0f);
}

TEST_F(LumoraImportTest, AScoreFileKeepsTheLumoraStavesAndWhatHangsOnThem)
{
    LumoraBytes file = twoStaves(2);
    file.note(99, 14, 0, lowerStaffV + 10, 100, 2);
    file.record(61, 0, staffV + 10, 160);
    const auto score = import(file);
    ASSERT_TRUE(score);
    for (const auto kind : {ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed}) {
        const std::vector<uint8_t> bytes = ScoreFile::encode(*score, kind);
        std::string error;
        const auto read = ScoreFile::decode(bytes, &error, &controller);
        ASSERT_TRUE(read) << error;
        EXPECT_TRUE(read->isLumoraScore());
        ASSERT_EQ(staves(*read, 0).size(), 2u);
        const Page& page = *read->pageList()[0];
        const std::vector<LMStaff*> lumoraStaves {page.findLMStaffFrom(100), page.findLMStaffFrom(101)};
        ASSERT_NE(lumoraStaves[0], nullptr);
        ASSERT_NE(lumoraStaves[1], nullptr);
        EXPECT_FLOAT_EQ(lumoraStaves[0]->y1(), staffY);
        EXPECT_FLOAT_EQ(lumoraStaves[1]->y1(), lowerStaffY);
        const auto notes = objects<LMLumoraNote>(*read, 0);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0]->staffAssoc(), lumoraStaves[1]);
        EXPECT_EQ(notes[0]->routineCode(), 599);
        EXPECT_EQ(notes[0]->accidental(), 1);
        const auto rests = objects<LMLumoraRest>(*read, 0);
        ASSERT_EQ(rests.size(), 1u);
        EXPECT_EQ(rests[0]->staffAssoc(), lumoraStaves[0]);
    }
}

}  // namespace
}  // namespace tessarel
