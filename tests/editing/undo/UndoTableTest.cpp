// Every kind of change whose procedure exists, done, undone and redone on the
// sample score: the archive of the score's measures is the oracle.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "UndoFamilyCases.h"
#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "document/score/ImageTransfer.h"
#include "editing/undo/UndoKind.h"

namespace tessarel {
namespace {

using namespace test;

// One row of the tables below. The test body calls setup, if there is one, then edit, and compares
// archives of the score around them. Both steps get nothing but the score, so whatever edit needs
// from setup it has to look up in the score again.
struct KindCase {
    using Step = std::function<void(UndoSampleScore&)>;
    // A row without a setup leaves the last argument out. The default is then an empty
    // std::function, which tests as false, and the test body skips the setup step instead of
    // calling it.
    KindCase(const char* caseName, int32_t caseKind, Step caseEdit, Step caseSetup = {})
        : name(caseName), kind(caseKind), edit(std::move(caseEdit)), setup(std::move(caseSetup))
    {
    }

    // Becomes the last part of the gtest name through the generator lambda of each suite. It
    // therefore has to be unique within its suite and made of letters, digits or underscores. The
    // pointer is not owned; the string literals used here live as long as the program.
    const char* name;
    // The kind that the record must carry once edit has run. It need not be unique: the toggles
    // hold two rows for kind 36, one through the editor command and one that fills the record by
    // hand.
    int32_t kind;
    // Opens the record, fills it and changes the score, as the command does.
    Step edit;
    // What the score must hold for the edit, before the bytes of before are taken.
    Step setup;
};

// The record and the measure receive the same note object, not two equal ones, so undo and redo
// deal with the very note the score holds. No type is set here, so the imageAdded kind expected by
// the row has to come from recordAddedImages.
void addNoteAtCursor(UndoSampleScore& s)
{
    auto made = s.note(LMNote::quarterCode, 2, 0, 2.0f, 5);
    const std::vector<std::shared_ptr<LMImage>> created {made};
    s.undoer().recordAddedImages(created);
    s.measure(2, 0).addImage(made);
}

// Two notes for different places, (3, 0) and (3, 3), go into a single record. One undo has to take
// both out again and one redo has to put each back where it was.
void pasteTwoNotes(UndoSampleScore& s)
{
    auto first = s.note(LMNote::quarterCode, 3, 0, 0.0f, 2);
    auto second = s.note(LMNote::quarterCode, 3, 3, 1.0f, 6);
    s.undoer().setUndoType(UndoKind::paste);
    s.undoer().addNextImage(first);
    s.undoer().addNextImage(second);
    s.measure(3, 0).addImage(first);
    s.measure(3, 3).addImage(second);
}

// Returns a list of its own that shares the notes with the measure. A caller can take these notes
// out of the measure while it still walks the result.
std::vector<std::shared_ptr<LMImage>> quartersOfMeasure0(UndoSampleScore& s)
{
    std::vector<std::shared_ptr<LMImage>> quarters;
    for (const auto& image : s.measure(0, 0).noteList()) {
        if (image->routineCode() == LMNote::quarterCode)
            quarters.push_back(image);
    }
    return quarters;
}

// One list serves both the record and the extraction, so the two cannot disagree about what was
// cut. Recording comes first, while the notes still sit in their measure.
void cutTwoQuarters(UndoSampleScore& s)
{
    const auto taken = quartersOfMeasure0(s);
    s.undoer().recordRemovedImages(UndoKind::cut, taken);
    ImageTransfer::extractImages(s.score, taken);
}

// A rest and a dynamic go in one deletion, so undo has to put back objects of different types from
// the same record.
void deleteRestAndDynamic(UndoSampleScore& s)
{
    const std::vector<std::shared_ptr<LMImage>> taken {s.rest, s.dynamic};
    s.undoer().recordRemovedImages(UndoKind::deleteImages, taken);
    ImageTransfer::extractImages(s.score, taken);
}

// Takes a single note out of a chord and leaves the others in the score. For the bytes to match,
// undo has to give the note back its place in the chord as well as in the measure.
void deleteChordNote(UndoSampleScore& s)
{
    const std::vector<std::shared_ptr<LMImage>> taken {s.chordNotes[1]};
    s.undoer().recordRemovedImages(UndoKind::deleteImages, taken);
    ImageTransfer::extractImages(s.score, taken);
}

// The copy is taken before the first setter, since it has to hold the old pitch and position. The
// beam pass runs last because it needs the note's new height. Only the moved note is given to the
// record, so whatever that pass changes on the beam's other notes must also come back for the
// bytes to match.
void moveBeamedNote(UndoSampleScore& s)
{
    s.undoer().setUndoType(UndoKind::imageMoved);
    s.undoer().copyImage(s.run[1]);
    s.run[1]->setSteps(1);
    s.run[1]->setY1FromSteps(1);
    s.run[1]->calcKeyNote(0);
    s.beam->adjustAllStems();
}

// The dynamic is copied while it still has its old measure and beat. After the shift it gets its
// new measure number and beat, and only then do adjustToSpine and afterMove run, so that they work
// from the final place.
void moveDynamicToNextMeasure(UndoSampleScore& s)
{
    s.undoer().setUndoType(UndoKind::imageMoved);
    const std::vector<std::shared_ptr<LMImage>> selection {s.dynamic};
    s.undoer().copyEditList(selection);
    ImageTransfer::shiftImageToDifferentVoice(s.score, s.dynamic, 0, 2, 0, 3);
    s.dynamic->setMeasureNum(3);
    s.dynamic->setBeatPos(1.0f);
    s.dynamic->adjustToSpine();
    s.dynamic->afterMove();
}

void shrinkNoteAndRest(UndoSampleScore& s)
{
    s.undoer().setUndoType(UndoKind::changeSizeOfImage);
    // A braced list in a range loop needs one element type. The run's note is therefore cast to
    // the base pointer that the rest already has. Within the loop each object is copied before its
    // own size changes.
    for (const auto& image : {std::static_pointer_cast<LMImage>(s.run[3]), s.rest}) {
        s.undoer().saveCopy(image);
        image->setPointSize(16.0f);
    }
}

// Fills the record by hand rather than through recordRemovedImages, which is given a cut or delete
// kind in the functions above. The clef is recorded before it leaves the score.
void removeClefChange(UndoSampleScore& s)
{
    const std::vector<std::shared_ptr<LMImage>> clefs {s.clef};
    s.undoer().setUndoType(UndoKind::removeGraphicClefs);
    s.undoer().addNextImage(s.clef);
    ImageTransfer::extractImages(s.score, clefs);
}

// Turns the run's note pointers into the base pointers that edit lists take. The list is new on
// each call, so a caller may add to it without changing s.run, but the notes in it are shared.
UndoImages undoTableRun(UndoSampleScore& s)
{
    return UndoImages(s.run.begin(), s.run.end());
}

// Nothing is recorded here. The command itself has to open and fill the record, and the test's
// check of the record's kind fails if it does not do so under 149.
void undoTableHalveRun(UndoSampleScore& s)
{
    s.score.setEditList(undoTableRun(s));
    Editor().doHalfRhythm(s.score);
}

// Failures name the case, not its bytes.
void PrintTo(const KindCase& row, std::ostream* out)
{
    *out << row.name << " (kind " << row.kind << ")";
}

// Holds no state: the score is built inside the test body, so no row sees what another row did to
// its score or its undo record.
class UndoKindTable : public testing::TestWithParam<KindCase> {};

// Takes the bytes before and after the edit, then steps back and forth twice. The second round
// catches a record that restores correctly once but does not store what the opposite step needs,
// for example when an exchange leaves the wrong values behind.
TEST_P(UndoKindTable, UndoGivesBackTheBytesBeforeAndRedoTheBytesAfter)
{
    const KindCase& row = GetParam();
    UndoSampleScore s;
    // The setup is settled as well, so that the bytes of before already carry refreshed cached
    // bounds. Otherwise the first settle after the edit could change bytes that the edit never
    // touched.
    if (row.setup) {
        row.setup(s);
        s.settle();
    }
    const std::vector<uint8_t> before = s.archive();
    row.edit(s);
    s.settle();
    const std::vector<uint8_t> after = s.archive();
    // Guards the comparisons below. If before and after were equal, an undo and a redo that do
    // nothing would pass them. A setup that fails to give the edit something to change also ends
    // here.
    ASSERT_NE(before, after) << "the edit changed nothing";
    // For the rows that run an editor command this is the check that the command recorded its
    // change under the expected kind. It is an assertion because undoing some other record would
    // make the later failures meaningless.
    ASSERT_EQ(s.undoer().recordAt(0).undoType(), row.kind);

    // Each step is followed by the drawing pass, which refreshes the cached
    // bounds the archive carries.
    s.undoer().undoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "undo";
    // Once undone, the record stands for the opposite step. Its text is therefore compared with
    // the one for kindAfter of the row's kind, not with the text of the kind itself.
    EXPECT_EQ(s.undoer().undoDisplayText(), UndoKind::undoText(UndoKind::kindAfter(row.kind)));
    s.undoer().redoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "redo";
    // Any number of times: the record is ready for the opposite step each time.
    s.undoer().undoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), before)) << "second undo";
    s.undoer().redoLast();
    s.settle();
    EXPECT_TRUE(test::sameBytes(s.archive(), after)) << "second redo";
}

// These rows use the named functions above and need no setup, because the sample score already
// holds what they change. The lambda at the end makes the row's name part of the test name, so a
// failure shows ImageAdded rather than an index.
INSTANTIATE_TEST_SUITE_P(Kinds, UndoKindTable,
    testing::Values(KindCase {"ImageAdded", UndoKind::imageAdded, addNoteAtCursor},
        KindCase {"Paste", UndoKind::paste, pasteTwoNotes}, KindCase {"Cut", UndoKind::cut, cutTwoQuarters},
        KindCase {"Delete", UndoKind::deleteImages, deleteRestAndDynamic},
        KindCase {"DeleteChordNote", UndoKind::deleteImages, deleteChordNote},
        KindCase {"MoveBeamedNote", UndoKind::imageMoved, moveBeamedNote},
        KindCase {"MoveAcrossMeasures", UndoKind::imageMoved, moveDynamicToNextMeasure},
        KindCase {"ChangeSize", UndoKind::changeSizeOfImage, shrinkNoteAndRest},
        KindCase {"RemoveGraphicClefs", UndoKind::removeGraphicClefs, removeClefChange}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// The display toggles: the edit switches what undo switches back.
INSTANTIATE_TEST_SUITE_P(Toggles, UndoKindTable,
    testing::Values(
        KindCase {"TupletRatiosOfNestedTuplets", 29,
            [](UndoSampleScore& s) { undoCaseSwitchTuplets(s, 29, true, [](LMTuplet& t) { t.toggleShowRatio(); }); },
            undoCaseNestedTuplets},
        KindCase {"TupletNoteRatio", 153,
            [](UndoSampleScore& s) {
                undoCaseSwitchTuplets(s, 153, false, [](LMTuplet& t) { t.toggleShowNoteRatio(); });
            },
            undoCaseNestedTuplets},
        KindCase {"FlipTuplet", 32,
            [](UndoSampleScore& s) { undoCaseSwitchTuplets(s, 32, true, [](LMTuplet& t) { t.flipTuplet(); }); },
            [](UndoSampleScore& s) {
                // A tuplet's first flip also fixes its side; from then on flips alternate.
                undoCaseNestedTuplets(s);
                // Goes through both tuplet levels, because a note can draw one, the other or both.
                // Testing the draws flag before the image keeps a note that merely belongs to a
                // tuplet from flipping it again, as a second flip would cancel the first.
                for (const auto& note : undoCaseQuarters(s)) {
                    if (note->drawsTuplet())
                        note->tupletImage()->flipTuplet();
                    if (note->drawsTuplet2())
                        note->tupletImage2()->flipTuplet();
                }
            }},
        KindCase {"HideTuplet", 33,
            [](UndoSampleScore& s) { undoCaseSwitchTuplets(s, 33, true, [](LMTuplet& t) { t.toggleIsHidden(); }); },
            undoCaseNestedTuplets},
        KindCase {"HideTupletBracket", 34,
            [](UndoSampleScore& s) {
                undoCaseSwitchTuplets(s, 34, true, [](LMTuplet& t) { t.toggleHasBracket(); });
            },
            undoCaseNestedTuplets},
        KindCase {"StemsCommand", 36,
            [](UndoSampleScore& s) {
                // The selection mixes quarters, a rest and a clef, so the command meets objects of
                // several types in one edit list. As in the other rows that call the editor, the
                // record is left to the command.
                for (const auto& note : undoCaseQuarters(s))
                    s.score.appendToEditList(note);
                s.score.appendToEditList(s.rest);
                s.score.appendToEditList(s.clef);
                Editor::editShowStems(s.score);
            }},
        KindCase {"LedgersCommand", 35,
            [](UndoSampleScore& s) {
                // A half note and a dynamic are selected together. The half note gives the command
                // something to switch, while the dynamic shows whether an object of another type
                // in the selection disturbs the record.
                s.score.appendToEditList(undoCaseHalfNote(s));
                s.score.appendToEditList(s.dynamic);
                Editor::editShowLedgers(s.score);
            }},
        KindCase {"AccidentalBracketsCommand", 37,
            [](UndoSampleScore& s) {
                for (const auto& note : s.run)
                    s.score.appendToEditList(note);
                Editor::editShowAccBrackets(s.score);
            }},
        KindCase {"Ficta", 99,
            [](UndoSampleScore& s) { undoCaseSwitchNotes(s, 99, [](LMNote& n) { n.toggleFicta(); }); }},
        KindCase {"DurationBar", 154,
            [](UndoSampleScore& s) {
                // There is no toggle call here, so the flag is set to the opposite of what the
                // note has. Applied twice this gives the old value back: false becomes true, then
                // false again.
                undoCaseSwitchNotes(s, 154, [](LMNote& n) { n.setDrawsDuration(!n.drawsDuration()); });
            }},
        KindCase {"Ledgers", 35,
            [](UndoSampleScore& s) { undoCaseSwitchNotes(s, 35, [](LMNote& n) { n.toggleLedgers(); }); }},
        KindCase {"StemsOfNoteAndRest", 36,
            [](UndoSampleScore& s) {
                // The helper comes first because it opens the record. The rest is then added to
                // that same record, so one undo has to switch the stems of the notes and of the
                // rest.
                undoCaseSwitchNotes(s, 36, [](LMNote& n) { n.toggleStems(); });
                s.undoer().addNextImage(s.rest);
                std::static_pointer_cast<LMRest>(s.rest)->toggleStems();
            }},
        KindCase {"AccidentalBrackets", 37,
            [](UndoSampleScore& s) { undoCaseSwitchNotes(s, 37, [](LMNote& n) { n.toggleAccBracket(); }); }},
        KindCase {"NoteParentheses", 93,
            [](UndoSampleScore& s) { undoCaseSwitchNotes(s, 93, [](LMNote& n) { n.toggleNoteBracket(); }); }},
        KindCase {"Niente", 158,
            [](UndoSampleScore& s) {
                // The hairpin placed by setup is found again by its code, since the two lambdas
                // share nothing but the score. The object itself is recorded and not a copy: a
                // flag that is switched needs no saved value to be switched back.
                auto hairpin = undoCaseFind(s, RoutineCode::Hairpin);
                s.undoer().setUndoType(158);
                s.undoer().addNextImage(hairpin);
                hairpin->setHasNiente(!hairpin->hasNiente());
            },
            [](UndoSampleScore& s) { undoCaseGraphic(s, RoutineCode::Hairpin); }},
        KindCase {"HideRest", 148,
            [](UndoSampleScore& s) {
                s.undoer().setUndoType(148);
                s.undoer().addNextImage(s.rest);
                std::static_pointer_cast<LMRest>(s.rest)->toggleRest();
            }},
        KindCase {"GlobalText", 71,
            [](UndoSampleScore& s) {
                // This row and the three text rows after it follow one pattern: setup places a
                // text, the edit finds it, records it and switches one property. They differ in
                // the property and the kind, so a mix-up between two kinds shows as different
                // bytes after undo.
                auto text = undoCaseFindText(s);
                s.undoer().setUndoType(71);
                s.undoer().addNextImage(text);
                text->toggleGlobal();
            },
            [](UndoSampleScore& s) { undoCaseText(s); }},
        KindCase {"FrameText", 72,
            [](UndoSampleScore& s) {
                auto text = undoCaseFindText(s);
                s.undoer().setUndoType(72);
                s.undoer().addNextImage(text);
                text->toggleHasBox();
            },
            [](UndoSampleScore& s) { undoCaseText(s); }},
        KindCase {"OvalText", 155,
            [](UndoSampleScore& s) {
                auto text = undoCaseFindText(s);
                s.undoer().setUndoType(155);
                s.undoer().addNextImage(text);
                text->toggleHasCircle();
            },
            [](UndoSampleScore& s) { undoCaseText(s); }},
        KindCase {"AnnotationText", 140,
            [](UndoSampleScore& s) {
                auto text = undoCaseFindText(s);
                s.undoer().setUndoType(140);
                s.undoer().addNextImage(text);
                // The call takes the wanted state rather than toggling, so the present state is
                // negated. The edit thus changes the text whichever way setup left it.
                text->convertToAnnotation(!text->isAnnotation());
            },
            [](UndoSampleScore& s) { undoCaseText(s); }},
        KindCase {"ArtificialHarmonic", 156,
            [](UndoSampleScore& s) {
                // This call has to return the chord that setup placed. The bytes of before are
                // already taken, and a second chord added here would not be in the record, so undo
                // could not bring the score back to them.
                const auto chord = undoCaseTwoNoteChord(s);
                s.undoer().setUndoType(156);
                // The record gets one note of the chord, while the change is made on the chord.
                // Undo therefore has to find its way from that note to the chord.
                s.undoer().addNextImage(chord->noteList()[0]);
                chord->setArtificialHarmonic();
            },
            [](UndoSampleScore& s) { undoCaseTwoNoteChord(s); }},
        KindCase {"ResetSlurOffsets", 141,
            [](UndoSampleScore& s) {
                // As with the chord above, setup and edit call the same helper, and here it has to
                // give back the existing slur. A copy is saved because resetting loses the old
                // offsets, which no repeated call could bring back.
                const auto slur = undoCaseSlur(s);
                s.undoer().setUndoType(141);
                s.undoer().saveCopy(slur);
                slur->resetOffsets();
            },
            [](UndoSampleScore& s) { undoCaseSlur(s); }},
        KindCase {"PlaybackTransposition", 102, [](UndoSampleScore& s) {
            s.undoer().setUndoType(102);
            // The interval is stored in the record because the notes are added without their old
            // values. It has to equal the amount added below: a note at 0 goes to 3, and taking
            // the stored 3 off again gives 0. With different numbers undo would end beside the old
            // value.
            s.undoer().undoObject()->setTransInterval(3);
            for (const auto& note : undoCaseQuarters(s)) {
                s.undoer().addNextImage(note);
                note->addTransInterval(3);
            }
        }}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Fixed settings: every object gets its own earlier value back, whatever the
// setting gave all of them.
INSTANTIATE_TEST_SUITE_P(FixedSettings, UndoKindTable,
    testing::Values(
        KindCase {"TiesDashedOverMixedTies", 122,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 122, [](LMNote& n) { n.setDottedTie(true); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[1]->setDottedTie(true); }},
        KindCase {"TiesSolidOverMixedTies", 124,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 124, [](LMNote& n) { n.setDottedTie(false); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[0]->setDottedTie(true); }},
        KindCase {"TiesDashedOnASlur", 122,
            [](UndoSampleScore& s) {
                // The kind for ties is used on a slur here, so undo has to tell the type of the
                // saved object and restore the line style of a slur rather than the tie flag of a
                // note.
                const auto slur = undoCaseSlur(s);
                s.undoer().setUndoType(122);
                s.undoer().saveCopy(slur);
                slur->setIsDottedLine(1);
            },
            [](UndoSampleScore& s) { undoCaseSlur(s); }},
        KindCase {"AddSlashOverMixedSlashes", 85,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 85, [](LMNote& n) { n.setHasSlash(true); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[1]->setHasSlash(true); }},
        KindCase {"RemoveSlashOverMixedSlashes", 86,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 86, [](LMNote& n) { n.setHasSlash(false); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[1]->setHasSlash(true); }},
        KindCase {"AddDotToNoteAndRest", 77,
            [](UndoSampleScore& s) {
                // The helper opens the record and changes the quarters, then the rest joins the
                // same record. The rest is copied before its dot is added, so the copy shows it
                // without the new dot.
                undoCaseChangeQuarters(s, 77, [](LMNote& n) { n.addDot(); });
                s.undoer().saveCopy(s.rest);
                std::static_pointer_cast<LMRest>(s.rest)->addDot();
            }},
        KindCase {"RemoveDot", 78,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 78, [](LMNote& n) { n.removeDot(); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[0]->addDot(); }},
        KindCase {"ForceAccidentalOverMixedFlags", 69,
            [](UndoSampleScore& s) {
                // The flag is set before the accidental is worked out, so that the calculation
                // already sees it. Undo has to bring back both the flag and the result of that
                // calculation.
                undoCaseChangeQuarters(s, 69, [](LMNote& n) {
                    n.setAccForce(true);
                    n.calcAccidental(0, n.measureCheck());
                });
            },
            [](UndoSampleScore& s) {
                // Only the second quarter starts out forced, while the edit forces them all. Undo
                // must clear the flag on the first but keep it on the second, so an undo that gave
                // one value to all of them would fail. The accidental is worked out here too, so
                // that the starting score is consistent.
                undoCaseQuarters(s)[1]->setAccForce(true);
                undoCaseQuarters(s)[1]->calcAccidental(0, undoCaseQuarters(s)[1]->measureCheck());
            }},
        KindCase {"UnforceAccidental", 70,
            [](UndoSampleScore& s) {
                undoCaseChangeQuarters(s, 70, [](LMNote& n) {
                    n.setAccForce(false);
                    n.calcAccidental(0, n.measureCheck());
                });
            },
            [](UndoSampleScore& s) {
                // Forces the first quarter alone, so the edit has something to take away. The
                // others go through the edit with their flag unchanged, and undo must not force
                // them.
                undoCaseQuarters(s)[0]->setAccForce(true);
                undoCaseQuarters(s)[0]->calcAccidental(0, undoCaseQuarters(s)[0]->measureCheck());
            }}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Exchanges of saved attributes on lines, beams, pedals, graphics and lyrics.
INSTANTIATE_TEST_SUITE_P(LineExchanges, UndoKindTable,
    testing::Values(
        KindCase {"StraightenCresc", 171,
            [](UndoSampleScore& s) {
                // Everything is derived from y1, which stays as it is. With y1 at 40 the middle
                // goes to 40 and y2 to 28. Three values change under one kind, so restoring just
                // one of them would leave the bytes different.
                undoCaseChangeGraphic(s, 171, RoutineCode::Hairpin, [](LMGraphics& g) {
                    g.setCrescMidY(g.y1());
                    g.sety2(g.y1() - 12.0f);
                    g.setSteps2(0);
                });
            },
            [](UndoSampleScore& s) { undoCaseGraphic(s, RoutineCode::Hairpin); }},
        KindCase {"PedalType", 169,
            [](UndoSampleScore& s) {
                // The copy is taken before the type is changed, and undo depends on it: the new
                // type 3 says nothing about which type the pedal had.
                auto pedal = undoCaseFindPedal(s);
                s.undoer().setUndoType(169);
                s.undoer().saveCopy(pedal);
                pedal->setPedalType(3);
            },
            [](UndoSampleScore& s) { undoCasePedal(s); }},
        KindCase {"AddPedalMarker", 167,
            [](UndoSampleScore& s) {
                auto pedal = undoCaseFindPedal(s);
                s.undoer().setUndoType(167);
                s.undoer().saveCopy(pedal);
                // Plain auto makes a copy of the list, so the push_back below does not reach the
                // pedal. The longer list goes in as a whole with copyPointList, after the saved
                // copy has been taken with the old markers.
                auto markers = pedal->pointList();
                markers.push_back(std::make_shared<PointData>(30.0, 2.0));
                pedal->copyPointList(markers);
            },
            [](UndoSampleScore& s) { undoCasePedal(s); }},
        KindCase {"RemovePedalMarkers", 165,
            [](UndoSampleScore& s) {
                auto pedal = undoCaseFindPedal(s);
                s.undoer().setUndoType(165);
                s.undoer().saveCopy(pedal);
                // An empty list removes all markers. The pedal from setup has to have at least
                // one, or the edit changes nothing and the test stops at its first assertion.
                pedal->copyPointList({});
            },
            [](UndoSampleScore& s) { undoCasePedal(s); }},
        KindCase {"ExtendBeam", 161,
            [](UndoSampleScore& s) {
                s.undoer().setUndoType(161);
                s.undoer().saveCopy(s.beam);
                // The two ends get different lengths, 2 and 1, so an undo or redo that swapped
                // left and right would show in the bytes.
                s.beam->setBeamExtensionLeft(2);
                s.beam->setBeamExtensionRight(1);
            }},
        KindCase {"ClearBeamExtension", 163,
            [](UndoSampleScore& s) {
                // Setup gives the left end an extension of 3 and the edit takes it to 0. Undo has
                // to return the 3, which is known from the saved copy alone.
                s.undoer().setUndoType(163);
                s.undoer().saveCopy(s.beam);
                s.beam->setBeamExtensionLeft(0);
            },
            [](UndoSampleScore& s) { s.beam->setBeamExtensionLeft(3); }},
        KindCase {"TrillAccidental", 159,
            [](UndoSampleScore& s) {
                undoCaseChangeGraphic(s, 159, LMGraphics::trillCode, [](LMGraphics& g) { g.setTrillAccidental(2); });
            },
            [](UndoSampleScore& s) { undoCaseGraphic(s, LMGraphics::trillCode); }},
        KindCase {"FeatheredBeam", 144,
            [](UndoSampleScore& s) {
                s.undoer().setUndoType(144);
                s.undoer().saveCopy(s.beam);
                // The change is made on the sub-beams, but the record holds a copy of the whole
                // beam. Undo works only if that copy carries the feather types of its sub-beams.
                for (const auto& run : s.beam->subBeams())
                    run->setFeatherType(2);
            }},
        KindCase {"ClearFeatheredBeams", 146,
            [](UndoSampleScore& s) {
                // Setup feathers the sub-beams with type 3, so that clearing them has an effect.
                // The beam is copied while they still have that type.
                s.undoer().setUndoType(146);
                s.undoer().saveCopy(s.beam);
                for (const auto& run : s.beam->subBeams())
                    run->clearFeatherBeams();
            },
            [](UndoSampleScore& s) {
                for (const auto& run : s.beam->subBeams())
                    run->setFeatherType(3);
            }},
        KindCase {"GraphicColoursOfCurveAndText", 57,
            [](UndoSampleScore& s) {
                // Both objects are found and copied before either is coloured. They receive
                // different values, so undo and redo have to match each saved set to its own
                // object: exchanging the two would put the curve's colours on the text.
                auto curve = undoCaseFind(s, RoutineCode::CurvedLine);
                auto text = undoCaseFindText(s);
                s.undoer().setUndoType(57);
                s.undoer().saveCopy(curve);
                s.undoer().saveCopy(text);
                const Colour red = Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f);
                Editor::setGraphics(*curve, 2, red, red, Colour::black());
                Editor::setGraphics(*text, 0, Colour::black(), Colour::black(), red);
            },
            [](UndoSampleScore& s) {
                undoCaseGraphic(s, RoutineCode::CurvedLine);
                undoCaseText(s);
            }},
        KindCase {"LineCharacteristics", 58,
            [](UndoSampleScore& s) {
                // Two attributes change under a single kind, and both must come back from the one
                // saved copy. They get different numbers, 3 and 2, so a mix-up between them would
                // be seen.
                undoCaseChangeGraphic(s, 58, LMGraphics::lineCode, [](LMGraphics& g) {
                    g.setTheLineType(3);
                    g.setIsDottedLine(2);
                });
            },
            [](UndoSampleScore& s) { undoCaseGraphic(s, LMGraphics::lineCode); }},
        KindCase {"LineWidth", 59,
            [](UndoSampleScore& s) {
                undoCaseChangeGraphic(s, 59, LMGraphics::rectangleCode, [](LMGraphics& g) { g.setLineWidth(2.5f); });
            },
            [](UndoSampleScore& s) { undoCaseGraphic(s, LMGraphics::rectangleCode); }},
        KindCase {"LyricFont", 60,
            [](UndoSampleScore& s) {
                s.undoer().setUndoType(60);
                for (const auto& lyric : undoCaseFindLyrics(s)) {
                    // This row saves the font alone instead of a copy of the lyric. That has to
                    // happen before setLyricFont, once for every lyric in the loop.
                    s.undoer().saveFont(lyric);
                    auto* syllable = static_cast<LMLyric*>(lyric.get());
                    // The font is copied into a local, given the new size and set as a whole. Its
                    // other properties stay as they were, so the row changes nothing but the size
                    // to 14.
                    LabelFont font = syllable->lyricFont();
                    font.size = 14.0f;
                    syllable->setLyricFont(font);
                }
            },
            undoCaseLyrics},
        KindCase {"LinkLyrics", 61,
            [](UndoSampleScore& s) {
                // The link runs from the first lyric to the second, so setup has to provide at
                // least two. Both are saved, although the setters below are called on the first
                // alone.
                const auto lyrics = undoCaseFindLyrics(s);
                s.undoer().setUndoType(61);
                for (const auto& lyric : lyrics)
                    s.undoer().saveCopy(lyric);
                auto* first = static_cast<LMLyric*>(lyrics[0].get());
                first->setDashTo(static_cast<LMLyric*>(lyrics[1].get()));
                first->setHasDash(true);
            },
            undoCaseLyrics},
        KindCase {"UnlinkLyrics", 63,
            [](UndoSampleScore& s) {
                // Only the first lyric is saved, as the link and its flag are both set on that
                // end. The pointer and the flag are cleared together, so that neither is left
                // saying there is a dash.
                const auto lyrics = undoCaseFindLyrics(s);
                s.undoer().setUndoType(63);
                s.undoer().saveCopy(lyrics[0]);
                auto* first = static_cast<LMLyric*>(lyrics[0].get());
                first->setDashTo(nullptr);
                first->setHasDash(false);
            },
            [](UndoSampleScore& s) {
                undoCaseLyrics(s);
                // Builds the link by the same two calls as the edit of LinkLyrics, but without a
                // record. The link then belongs to the bytes of before, and the unlinking is what
                // gets undone.
                const auto lyrics = undoCaseFindLyrics(s);
                auto* first = static_cast<LMLyric*>(lyrics[0].get());
                first->setDashTo(static_cast<LMLyric*>(lyrics[1].get()));
                first->setHasDash(true);
            }},
        KindCase {"ExtendUnderscore", 65,
            [](UndoSampleScore& s) {
                // The underscore ends at a note, not at another lyric. The half note is saved
                // along with the lyric, so the record holds objects of two types that belong to
                // one change.
                const auto lyrics = undoCaseFindLyrics(s);
                const auto half = undoCaseHalfNote(s);
                s.undoer().setUndoType(65);
                s.undoer().saveCopy(lyrics[0]);
                s.undoer().saveCopy(half);
                auto* first = static_cast<LMLyric*>(lyrics[0].get());
                first->setUnderscoreTo(half.get());
                first->setHasUnderscore(true);
            },
            undoCaseLyrics},
        KindCase {"RemoveUnderscore", 67,
            [](UndoSampleScore& s) {
                // Looks the lyric up again and saves it while it still points to the half note.
                // The copy is where undo gets the target from, since the pointer is set to null
                // below.
                const auto lyrics = undoCaseFindLyrics(s);
                s.undoer().setUndoType(67);
                s.undoer().saveCopy(lyrics[0]);
                auto* first = static_cast<LMLyric*>(lyrics[0].get());
                first->setUnderscoreTo(nullptr);
                first->setHasUnderscore(false);
            },
            [](UndoSampleScore& s) {
                undoCaseLyrics(s);
                // The half note is looked up by the same helper that the edit of ExtendUnderscore
                // uses. Link and flag are set together here, so the edit finds a complete
                // underscore to remove.
                auto* first = static_cast<LMLyric*>(undoCaseFindLyrics(s)[0].get());
                first->setUnderscoreTo(undoCaseHalfNote(s).get());
                first->setHasUnderscore(true);
            }}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Exchanges on notes and their marks.
INSTANTIATE_TEST_SUITE_P(NoteExchanges, UndoKindTable,
    testing::Values(
        KindCase {"FermataPosition", 118,
            [](UndoSampleScore& s) {
                // The fermata placed by setup is reached through its note, and the mark itself is
                // copied rather than the note. Three fields get the distinct values 1, 3 and -2,
                // so restoring one of them into the wrong field would be noticed.
                const auto sign = undoCaseQuarters(s)[0]->fermata();
                s.undoer().setUndoType(118);
                s.undoer().saveCopy(sign);
                sign->setRelativePos(1);
                sign->setStepsFrom(3);
                sign->setHorOffset(-2);
            },
            undoCaseFermataOnFirstQuarter},
        KindCase {"ArticulationPosition", 55,
            [](UndoSampleScore& s) {
                // Like the fermata row, this saves the mark and not its note. Setup must have
                // placed the articulation, because the mark is used here without a test for null.
                const auto mark = undoCaseQuarters(s)[0]->articulation();
                s.undoer().setUndoType(55);
                s.undoer().saveCopy(mark);
                mark->setRelativePos(1);
                mark->setStepsFrom(4);
            },
            undoCaseArticulationOnFirstQuarter},
        KindCase {"GlissStart", 111,
            [](UndoSampleScore& s) {
                // The change is relative: a start offset of 0 becomes 3. Undo need not count back,
                // since it can take the earlier value from the copy made for this kind.
                undoCaseChangeQuarters(s, 111, [](LMNote& n) { n.incrementGlissStart(3); });
            },
            undoCaseGlissandoBetweenQuarters},
        KindCase {"GlissEnd", 112,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 112, [](LMNote& n) { n.incrementGlissEnd(-2); }); },
            undoCaseGlissandoBetweenQuarters},
        KindCase {"GlissType", 108,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 108, [](LMNote& n) { n.setGlissType(2); }); },
            undoCaseGlissandoBetweenQuarters},
        KindCase {"GlissNotes", 106,
            [](UndoSampleScore& s) {
                // The helper that is the setup of the other glissando rows is the edit here. It
                // takes no part in recording, so every quarter is saved first, while none of them
                // has a glissando yet.
                const auto quarters = undoCaseQuarters(s);
                s.undoer().setUndoType(106);
                for (const auto& note : quarters)
                    s.undoer().saveCopy(note);
                undoCaseGlissandoBetweenQuarters(s);
            }},
        KindCase {"RemoveGlissandi", 109,
            [](UndoSampleScore& s) {
                // A glissando is stored at both ends, as a link to and a link from, each with a
                // flag. Clearing all of these on every quarter leaves no note pointing at a
                // partner that has dropped its side. Undo has to restore both directions.
                undoCaseChangeQuarters(s, 109, [](LMNote& n) {
                    n.setGlissTo(nullptr);
                    n.setGlissFrom(nullptr);
                    n.setStartsGliss(false);
                    n.setEndsGliss(false);
                    n.setGlissType(0);
                });
            },
            undoCaseGlissandoBetweenQuarters},
        KindCase {"CancelTranspose", 104,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 104, [](LMNote& n) { n.setTransInterval(0); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[0]->setTransInterval(5); }},
        KindCase {"ShowAccidental", 101,
            [](UndoSampleScore& s) {
                // Sets the accidental, its visibility and its forced flag together. All three have
                // to return, or the score could look right after undo while its archive still
                // differed.
                undoCaseChangeQuarters(s, 101, [](LMNote& n) {
                    n.setAccidental(1);
                    n.setAccOn(true);
                    n.setAccForce(true);
                });
            }},
        KindCase {"ShiftAccidental", 83,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 83, [](LMNote& n) { n.setAccPos(3); }); }},
        KindCase {"ShiftDot", 84,
            [](UndoSampleScore& s) {
                undoCaseChangeQuarters(s, 84, [](LMNote& n) {
                    n.setDotHor(2);
                    n.setDotVert(-1);
                });
            }},
        KindCase {"AddTremolo", 87,
            [](UndoSampleScore& s) {
                // The value and the offset of the tremolo belong to one change. Undo has to bring
                // back the old offset too, and not merely set the value to none.
                undoCaseChangeQuarters(s, 87, [](LMNote& n) {
                    n.setTremoloValue(3);
                    n.setTremOffset(2);
                });
            }},
        KindCase {"AdjustTremolo", 89,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 89, [](LMNote& n) { n.setTremOffset(-4); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[0]->setTremoloValue(2); }},
        KindCase {"ForceTremolo", 90,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 90, [](LMNote& n) { n.setTremoloValue(0); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[0]->setTremoloValue(2); }},
        KindCase {"Notehead", 80,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 80, [](LMNote& n) { n.setHeadType(4); }); }},
        KindCase {"ChangeStaff", 74,
            [](UndoSampleScore& s) {
                // The quarters are saved as one list before the first of them moves. If saving and
                // moving alternated, later copies would be taken from a score that had already
                // been partly changed.
                const auto quarters = undoCaseQuarters(s);
                s.undoer().setUndoType(74);
                const UndoImages list(quarters.begin(), quarters.end());
                s.undoer().saveList(list);
                for (const auto& note : quarters)
                    Editor::changeToStaff(*note, &s.staffOfVoice(3), &s.score);
            }},
        KindCase {"SwitchVoice", 73,
            [](UndoSampleScore& s) {
                // Follows the staff change above: collect, save the whole list, then move note by
                // note. The loop runs over a separate vector, so notes that leave their voice do
                // not disturb it.
                const auto quarters = undoCaseQuarters(s);
                s.undoer().setUndoType(73);
                const UndoImages list(quarters.begin(), quarters.end());
                s.undoer().saveList(list);
                for (const auto& note : quarters)
                    Editor::doSwitchToWithInScore(1, 1, note, s.score);
            }}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Marks that travel between the live notes and their copies.
INSTANTIATE_TEST_SUITE_P(Marks, UndoKindTable,
    testing::Values(
        KindCase {"AddFermata", 114,
            [](UndoSampleScore& s) {
                // The lambda creates a new fermata on each call, so no two notes share a mark.
                // Sharing one would let undo on one note affect the other.
                undoCaseChangeQuarters(s, 114, [](LMNote& n) { n.addFermataSoft(LMFermata::create(440)); });
            }},
        KindCase {"RemoveFermata", 116,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 116, [](LMNote& n) { n.removeFermata(); }); },
            undoCaseFermataOnFirstQuarter},
        KindCase {"AddArticulation", 51,
            [](UndoSampleScore& s) {
                // The mark also changes how the note plays, here to velocity 110 and relative
                // duration 0.5. Removing the mark is therefore not enough for undo: both numbers
                // must go back to what the note had before.
                undoCaseChangeQuarters(s, 51, [](LMNote& n) {
                    n.addArticulationImage(LMArticulation::create(121));
                    n.setNoteVelocity(110);
                    n.setRelDuration(0.5f);
                });
            }},
        KindCase {"RemoveArticulation", 53,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 53, [](LMNote& n) { n.removeArticulation(); }); },
            undoCaseArticulationOnFirstQuarter},
        KindCase {"RemoveNestedTuplets", 81,
            [](UndoSampleScore& s) {
                // Clears the inner and the outer level alike. A ratio of 1 in the time of 1 leaves
                // the written length alone, where 3 in the time of 2 would give two thirds of it.
                // The duration is recalculated last, because it depends on these ratios.
                undoCaseChangeQuarters(s, 81, [](LMNote& n) {
                    n.setTupletImage(nullptr);
                    n.setDrawsTuplet(false);
                    n.setTupletValue(1);
                    n.setInTimeOf(1);
                    n.setTupletImage2(nullptr);
                    n.setDrawsTuplet2(false);
                    n.setTupletValue2(1);
                    n.setInTimeOf2(1);
                    n.recalcDuration();
                });
            },
            undoCaseNestedTuplets},
        KindCase {"ConvertToExtended", 138,
            [](UndoSampleScore& s) {
                // Gives the quarters extended data they did not have before. Undo must take the
                // data away again entirely, since an emptied set left behind would still appear in
                // the archive.
                undoCaseChangeQuarters(s, 138, [](LMNote& n) { n.makeExtendedNote(undoCaseExtendedForm()); });
            }},
        KindCase {"Tuning", 173,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 173, [](LMNote& n) { n.setTuningValue(0); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[1]->setTuningValue(-14); }},
        KindCase {"ConvertFromExtended", 139,
            [](UndoSampleScore& s) { undoCaseChangeQuarters(s, 139, [](LMNote& n) { n.removeExtendedNote(); }); },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[0]->makeExtendedNote(undoCaseExtendedForm()); }},
        KindCase {"ExtendedParameterAsMove", UndoKind::imageMoved,
            [](UndoSampleScore& s) {
                // No copy is saved here: the copy list is emptied and only the live note is added.
                // The old panLR is overwritten right after that, so whatever undo needs to restore
                // it must have been taken by then.
                s.undoer().setUndoType(UndoKind::imageMoved);
                s.undoer().emptyCopyList();
                const auto note = undoCaseQuarters(s)[0];
                s.undoer().addNextImage(note);
                note->getExtendedData()->extendedNoteData().panLR = -0.5f;
            },
            [](UndoSampleScore& s) { undoCaseQuarters(s)[0]->makeExtendedNote(undoCaseExtendedForm()); }},
        KindCase {"HairpinOpeningAsMove", UndoKind::imageMoved,
            [](UndoSampleScore& s) {
                auto hairpin = undoCaseFind(s, RoutineCode::Hairpin);
                s.undoer().setUndoType(UndoKind::imageMoved);
                s.undoer().addNextImage(hairpin);
                // The far end is placed two steps from the near one: with steps at 4, steps2
                // becomes 6. The step has to be set first, because the next line reads it back to
                // work out the matching y.
                hairpin->setSteps2(hairpin->steps() + 2);
                hairpin->setY2FromSteps(hairpin->steps2());
            },
            [](UndoSampleScore& s) { undoCaseGraphic(s, RoutineCode::Hairpin); }}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Rhythm changes and replaced objects.
INSTANTIATE_TEST_SUITE_P(Rhythms, UndoKindTable,
    testing::Values(
        KindCase {"ChangeRhythm", 79,
            [](UndoSampleScore& s) {
                // The code is changed before the duration is recalculated, as the new length
                // follows from it. Undo has to restore both.
                undoCaseChangeQuarters(s, 79, [](LMNote& n) {
                    n.setRoutineCode(LMNote::eighthCode);
                    n.recalcDuration();
                });
            }},
        KindCase {"DoubleRhythm", 151,
            [](UndoSampleScore& s) {
                s.undoer().setUndoType(151);
                // Here the record is filled by hand. Subtracting 1 relies on the codes running in
                // order of length, with the next longer value one below. Each note is saved before
                // its own code changes, so saving and changing may alternate within the loop.
                for (const auto& note : s.run) {
                    s.undoer().saveCopy(note);
                    note->setRoutineCode(note->routineCode() - 1);
                    note->recalcDuration();
                }
            }},
        // The command itself: the run is unbeamed, halved and beamed by beats;
        // undo and redo regroup it, each group taking back the beam it had.
        KindCase {"HalveRhythm", 149, undoTableHalveRun},
        KindCase {"HalveRhythmOfBeamsOnTheBeat", 149, undoTableHalveRun,
            [](UndoSampleScore& s) {
                // Regroups the run by beats before the bytes of before are taken. The command then
                // starts from other beams than those of the sample score, and undo has to bring
                // back these and not the sample's.
                Editor().beamOnBeatUsingInScore(undoTableRun(s), s.score, nullptr, nullptr);
            }},
        KindCase {"HalveRhythmOfTwoMeasures", 149,
            [](UndoSampleScore& s) {
                // Adds the notes of measure 3 to those of the run, so that one command covers two
                // measures. A single undo then has to regroup the beams in both.
                UndoImages both = undoTableRun(s);
                for (const auto& image : s.measure(3, 0).noteList())
                    both.push_back(image);
                s.score.setEditList(both);
                Editor().doHalfRhythm(s.score);
            },
            [](UndoSampleScore& s) {
                // Measure 3: eighths in two beams by beats, the rest unbeamed.
                UndoImages eighths;
                // Places eighths at beats 0, 0.5, 1 and 1.5, with steps falling from 3 to 0.
                // Beaming by beats pairs the first two and the last two.
                for (int32_t i = 0; i < 4; ++i)
                    eighths.push_back(s.place(s.note(LMNote::eighthCode, 3, 0, 0.5f * static_cast<float>(i), 3 - i)));
                Editor().beamOnBeatUsingInScore(eighths, s.score, nullptr, nullptr);
            }},
        // The command: quarters do not beam, and undo gives the run its beam back.
        KindCase {"DoubleRhythmCommand", 151,
            [](UndoSampleScore& s) {
                // Unlike the DoubleRhythm row above, which fills the record by hand, this one
                // selects the run and leaves the recording and the change of beams to the command.
                s.score.setEditList(undoTableRun(s));
                Editor().doDoubleRhythm(s.score);
            }},
        KindCase {"ConvertToGraphicNotes", 136, [](UndoSampleScore& s) { undoCaseConvert(s, 136, true); }},
        KindCase {"ConvertToRegularNotes", 137, [](UndoSampleScore& s) { undoCaseConvert(s, 137, false); },
            [](UndoSampleScore& s) { undoCaseConvert(s, UndoKind::noUndo, true); }},
        KindCase {"ConvertNoteTypes", 100, [](UndoSampleScore& s) { undoCaseConvert(s, 100, true); }},
        KindCase {"BuildMeasureRests", 91,
            [](UndoSampleScore& s) {
                // The lower staff's first measure becomes a measure rest.
                const UndoImages halves = s.measure(0, 3).noteList();
                // One record holds both sides of the replacement: the halves go in as removed
                // images, the new rest through addNextImage. Undo has to treat the two groups in
                // opposite ways, putting the halves back and taking the rest out.
                s.undoer().setUndoType(91);
                for (const auto& half : halves)
                    s.undoer().addRemovedImage(half);
                // The halves are in the record before they leave the score. The list is a copy of
                // the measure's own, so it still names them while the measure is being emptied.
                ImageTransfer::extractImages(s.score, halves);
                auto whole = LMRest::create(LMRest::wholeCode);
                // The rest is given its measure, voice and beat before its duration is
                // recalculated, and both are done before it enters the measure. The score thus
                // never holds a rest that is only half set up.
                s.prepare(*whole, 0, 3, 0.0f, 6);
                whole->recalcDuration();
                s.measure(0, 3).addImage(whole);
                s.undoer().addNextImage(whole);
            }}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
