// A sheet of numbered notation as the page draws it: beamed sixteenths and
// mixed groups, octave dots below lines and above figures, ornaments with
// their hooks and a gift note, a bracketed accidental, a dotted quarter, a
// triplet, free symbols, an extender and a tie over the system break.
// Compared with its golden image; UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/notes/LMCypher.h"
#include "model/pages/Page.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

struct NumberedSheet {
    // Two measures to a system leave room for the sixteenths' figures.
    test::DocumentScore s {test::DocumentShape {1, 3, 1, 2, 4, 4}};

    std::shared_ptr<LMCypher> add(int32_t measure, float beat, int32_t degree, int32_t noteType, float duration,
        int32_t octave = 0)
    {
        CypherStruct descriptor;
        descriptor.setScaleDegree(degree);
        descriptor.setNoteType(noteType);
        descriptor.setOctave(octave);
        auto note = std::make_shared<LMCypher>();
        note->setCypher(descriptor);
        note->setQVScore(&s.score);
        note->setStaffAssoc(&s.staffOf(measure));
        note->setMeasureNum(measure);
        note->setVoiceNum(0);
        note->setBeatPos(beat);
        note->setQVDuration(duration);
        note->setSteps(4);
        note->setPointSize(18.0f);
        note->adjustToStaff();
        note->adjustToSpine();
        s.score.measureMaster().measureAt(0, measure)->addImage(note);
        return note;
    }
};

OrnStruct numberedSheetFigure(int32_t degree, int32_t hook, int32_t octave = 0)
{
    OrnStruct figure;
    figure.setScaleDegree(degree);
    figure.setHookType(hook);
    figure.setOctave(octave);
    return figure;
}

TEST(NumberedSheet, BeamsOrnamentsTupletsSymbolsAndTiesMatchTheGolden)
{
    NumberedSheet sheet;
    for (const auto& system : sheet.s.score.pageList().front()->systemList())
        for (const auto& staff : system->staffList())
            staff->setRoutineCode(259);
    // Measure 1: four sixteenths; sixteenth, eighth, sixteenth; two eighths with
    // low and high dots; a quarter with two ornaments and a gift note.
    for (int32_t k = 0; k < 4; ++k)
        sheet.add(0, 0.25f * static_cast<float>(k), 1 + k, 8, 0.25f);
    sheet.add(0, 1.0f, 5, 8, 0.25f);
    sheet.add(0, 1.25f, 6, 6, 0.5f);
    sheet.add(0, 1.75f, 7, 8, 0.25f);
    sheet.add(0, 2.0f, 5, 6, 0.5f, -2);
    sheet.add(0, 2.5f, 1, 6, 0.5f, 1);
    auto ornamented = sheet.add(0, 3.0f, 5, 4, 1.0f);
    ornamented->cypher()->passOrnStruct(numberedSheetFigure(6, 0), 2);
    ornamented->cypher()->passOrnStruct(numberedSheetFigure(7, 0), 1);
    ornamented->cypher()->passOrnStruct(numberedSheetFigure(4, 1), 4);
    // Measure 2: a triplet of eighths, a sharp in brackets, a dotted quarter
    // and an eighth.
    for (int32_t k = 0; k < 3; ++k)
        sheet.add(1, static_cast<float>(k) / 3.0f, 3 + k, 6, 1.0f / 3.0f)->setTupletValue(3);
    auto sharp = sheet.add(1, 1.0f, 4, 4, 1.0f);
    sharp->cypher()->setCypherAccidental(1);
    sharp->cypher()->setAccBracketOn(true);
    sheet.add(1, 2.0f, 3, 3, 1.5f);
    sheet.add(1, 3.5f, 2, 6, 0.5f);
    // Measure 3: a note with free symbols, a rest and a half prolonged by an extender.
    auto marked = sheet.add(2, 0.0f, 1, 4, 1.0f);
    CypherSymbol accent;
    accent.setType(89);
    accent.setLocation({0.0, 10.0});
    marked->cypher()->addSymbol(accent);
    CypherSymbol letter;
    letter.setType(32);
    letter.setLocation({0.0, -12.0});
    letter.setRelativeSize(0.6f);
    marked->cypher()->addSymbol(letter);
    sheet.add(2, 1.0f, 0, 4, 1.0f);
    sheet.add(2, 2.0f, 6, 4, 1.0f);
    sheet.add(2, 3.0f, CypherStruct::extenderDegree, 3, 1.0f);
    // Measure 4, then a tie into measure 5 on the next system.
    sheet.add(3, 0.0f, 2, 4, 1.0f);
    sheet.add(3, 1.0f, 3, 2, 2.0f);
    auto from = sheet.add(3, 3.0f, 5, 4, 1.0f);
    auto to = sheet.add(4, 0.0f, 5, 4, 1.0f);
    from->setStartsTie(true);
    from->setTiedTo(to.get());
    to->setEndsTie(true);
    to->setTiedFrom(from.get());
    sheet.add(4, 1.0f, 4, 4, 1.0f);
    test::expectPageMatchesGolden(*sheet.s.score.pageList().front(), "numbered_sheet.png", 2.0);
}

}  // namespace
}  // namespace tessarel
