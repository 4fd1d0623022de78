/*
 * Pins the behaviour of the integer code predicates, code conversions, rounding, meter, slider,
 * key and string helpers declared in Utilities.h. The predicate test compares each function with a
 * table of inclusive code ranges over a wide sweep, using contains to look codes up and join to
 * build larger sets from shared ones. The later tests mostly walk small tables of inputs and
 * expected results. Float results are compared with exact equality, so a change in the order of
 * arithmetic can fail a test even when the value looks the same. The tests share only constant
 * range tables and need no particular order.
 */
#include "model/core/Utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tessarel {
namespace {

// A set of codes given as inclusive ranges; single codes are ranges of one.
using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// A linear scan with both ends inclusive, so {73, 73} matches just 73. Ranges may be unsorted or
// overlap, because the first hit decides, and an empty set matches nothing.
bool contains(const Ranges& ranges, int32_t code)
{
    for (auto [low, high] : ranges) {
        if (code >= low && code <= high) {
            return true;
        }
    }
    return false;
}

// Concatenates the parts in order without sorting or merging them. That is enough for contains,
// which gives the same answer whatever the order or overlap.
Ranges join(std::initializer_list<Ranges> parts)
{
    Ranges all;
    for (const Ranges& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Ties a predicate to its complete set of codes, not to samples: a code missing from codes must
// make the predicate return false. The name is there for failure messages.
struct PredicateRow {
    const char* name;
    // A plain function pointer, so a predicate must have exactly this signature to be listed.
    bool (*predicate)(int32_t);
    Ranges codes;
};

// The third range stops at 372, so 373 is not in this set although isAChord accepts it; the grace
// range does include its chord, 393.
const Ranges anyNote {{64, 73}, {164, 173}, {364, 372}, {384, 393}};
// Notes, rests and graphics interleave in this part of the code range, so these sets cannot be
// collapsed into wider ranges: 639 and 641 are notes while 640 between them is a rest.
const Ranges lumoraNote {{538, 540}, {571, 571}, {589, 594}, {597, 599}, {601, 603}, {607, 607},
    {609, 609}, {634, 634}, {639, 639}, {641, 641}};
const Ranges lumoraRest {{559, 564}, {640, 640}, {650, 651}};
// Overlaps other families on purpose of the tables below: 586 and 632 are also beams, and 628 and
// 649 are also slurs. Code 600 falls in the gap between two note ranges.
const Ranges lumoraGraphic {{574, 576}, {585, 586}, {588, 588}, {600, 600}, {610, 628},
    {632, 632}, {649, 649}};

// Every predicate answers exactly its tabulated set over the whole code range in use.
TEST(RoutineCodePredicates, AnswerExactlyTheirSets)
{
    // Similar names differ in small ways that callers can depend on. The NotWhole forms drop only
    // rests 80 and 81 and keep the whole notes 64 and 65. Codes 485 and 486 are in
    // isAnyNoteOrRestNotWhole and isANoteOrRestOrLyric, but not in isAnyNoteOrRest or
    // isAnyNoteOrRestOrLyric. The upper bound of isALumoraImage simply lies beyond the end of the
    // sweep.
    const std::vector<PredicateRow> rows {
        {"isANote", isANote, {{64, 73}}},
        {"isATolvekNote", isATolvekNote, {{364, 372}}},
        {"isATolvekGraceNote", isATolvekGraceNote, {{384, 393}}},
        {"isANoteOrTolvek", isANoteOrTolvek, {{64, 73}, {364, 372}}},
        {"isAChord", isAChord, {{73, 73}, {173, 173}, {373, 373}, {393, 393}}},
        {"isAGraceNote", isAGraceNote, {{164, 173}}},
        {"isAnyGraceNote", isAnyGraceNote, {{164, 173}, {384, 393}}},
        {"isAnyNote", isAnyNote, anyNote},
        {"isAWholeOrDoubleWholeNote", isAWholeOrDoubleWholeNote, {{64, 65}, {164, 165}}},
        {"isABeamedNote", isABeamedNote, {{68, 72}, {168, 172}}},
        {"isARest", isARest, {{80, 89}}},
        {"isAGraceRest", isAGraceRest, {{310, 317}}},
        {"isAnyRest", isAnyRest, {{80, 89}, {310, 317}}},
        {"isAGraceImage", isAGraceImage, {{164, 173}, {384, 393}, {310, 317}}},
        {"isANoteOrRest", isANoteOrRest, {{64, 73}, {80, 89}, {364, 372}}},
        {"isANoteOrRestNotWhole", isANoteOrRestNotWhole, {{64, 73}, {82, 89}, {364, 372}}},
        {"isAnyNoteOrRest", isAnyNoteOrRest, join({anyNote, {{80, 89}, {310, 317}}})},
        {"isAnyNoteOrRestNotWhole", isAnyNoteOrRestNotWhole,
            join({anyNote, {{82, 89}, {310, 317}, {485, 486}}})},
        {"isAnyNoteOrRestOrLyric", isAnyNoteOrRestOrLyric,
            join({anyNote, {{80, 89}, {310, 317}, {100, 100}, {104, 104}}})},
        {"isANoteOrRestOrLyric", isANoteOrRestOrLyric,
            {{64, 73}, {80, 89}, {100, 100}, {104, 104}, {364, 372}, {485, 486}}},
        {"isAnyNoteOrLuteChar", isAnyNoteOrLuteChar, join({anyNote, {{280, 281}}})},
        {"isAnyNoteOrLuteCharOrPChange", isAnyNoteOrLuteCharOrPChange,
            join({anyNote, {{280, 281}, {285, 285}, {288, 288}}})},
        {"isANoteOrRestOrCypher", isANoteOrRestOrCypher, {{64, 73}, {80, 89}, {364, 372}, {485, 486}}},
        {"isAnyNoteOrCypher", isAnyNoteOrCypher, join({anyNote, {{485, 486}}})},
        {"isAnyNoteOrRestOrCypher", isAnyNoteOrRestOrCypher,
            join({anyNote, {{80, 89}, {310, 317}, {485, 486}}})},
        // 394 and 395: the treble clef two octaves down and the bass clef two up.
        {"isAClef", isAClef, {{10, 17}, {320, 339}, {394, 395}}},
        {"isAMoveableClef", isAMoveableClef, {{110, 117}, {420, 439}, {494, 495}}},
        {"isADynamic", isADynamic, {{39, 63}}},
        {"isADynamicOrCresc", isADynamicOrCresc, {{39, 63}, {145, 145}}},
        {"isATuplet", isATuplet, {{30, 30}}},
        {"isAnArticulation", isAnArticulation, {{120, 129}, {180, 183}}},
        {"isAMoveAcc", isAMoveAcc, {{130, 138}}},
        {"isAMoveArtic", isAMoveArtic, {{240, 254}}},
        {"isAnOrnament", isAnOrnament, {{190, 232}, {290, 291}, {295, 295}, {460, 460}}},
        {"isAFermata", isAFermata, {{440, 459}, {461, 461}, {470, 474}}},
        {"isAMoveBarline", isAMoveBarline, {{300, 308}, {318, 318}}},
        {"isABrace", isABrace, {{6, 6}, {9, 9}, {155, 156}}},
        {"isALine", isALine, {{139, 140}, {153, 153}}},
        {"isASlur", isASlur, {{150, 150}, {153, 153}, {162, 162}, {628, 628}, {649, 649}}},
        {"isADrawGraphic", isADrawGraphic, {{139, 142}, {153, 153}, {482, 482}, {484, 484}}},
        {"isADrawOrImportGraphic", isADrawOrImportGraphic,
            {{139, 142}, {153, 153}, {270, 270}, {482, 482}, {484, 484}}},
        {"isAColorGraphic", isAColorGraphic,
            {{101, 103}, {139, 142}, {153, 153}, {472, 477}, {482, 482}, {484, 484}}},
        {"isAGraphic", isAGraphic,
            join({{{6, 6}, {9, 9}, {139, 156}, {162, 162}, {471, 471}, {482, 482}, {484, 484},
                      {608, 608}},
                lumoraGraphic})},
        {"isALyric", isALyric, {{100, 100}, {104, 104}}},
        {"isATextImage", isATextImage, {{101, 103}, {472, 477}}},
        {"isTextOrLyric", isTextOrLyric, {{100, 104}, {472, 477}}},
        {"isAnASText", isAnASText, {{472, 476}}},
        {"shouldTranspose", shouldTranspose,
            {{143, 143}, {146, 146}, {148, 152}, {203, 205}, {210, 212}, {220, 221}, {240, 254}}},
        {"isALumoraImage", isALumoraImage, {{501, 1'000'000}}},
        {"isALumoraNote", isALumoraNote, lumoraNote},
        {"isALumoraRest", isALumoraRest, lumoraRest},
        {"isALumoraNoteOrRest", isALumoraNoteOrRest, join({lumoraNote, lumoraRest})},
        {"isALumoraBeam", isALumoraBeam, {{586, 586}, {632, 632}}},
        {"isALumoraGraphic", isALumoraGraphic, lumoraGraphic},
    };
    for (const PredicateRow& row : rows) {
        // The assertion message gives just the code, so the trace is what identifies the failing
        // predicate.
        SCOPED_TRACE(row.name);
        // Starts below zero to check that negative codes are rejected, and runs well past 651, the
        // highest code in the bounded ranges.
        for (int32_t code = -100; code <= 1200; ++code) {
            // ASSERT leaves the test at the first mismatch; a wrong predicate could otherwise
            // report up to 1301 failures.
            ASSERT_EQ(row.predicate(code), contains(row.codes, code)) << "code " << code;
        }
    }
}

// Routine codes are stored in score files: every name keeps its number. The numbers
// here are written out on purpose, so that a renumbered or swapped name fails.
TEST(RoutineCodes, EveryNameKeepsItsStoredNumber)
{
    // Holds the value of the named constant beside the literal it must equal. Changing a literal
    // here to make the test pass would change the meaning of scores already saved.
    struct Row {
        const char* name;
        int32_t code;
        int32_t stored;
    };
    // The offsets near the end are distances between families, not codes, so they may repeat a
    // code's number. Adding 100 takes clef 10 to 110, clef 339 to 439 and note 64 to 164; adding
    // 229 takes rest 81 to grace rest 310.
    const Row rows[] = {
        {"NoClef", RoutineCode::NoClef, 0},
        {"TimeSig", RoutineCode::TimeSig, 2},
        {"KeySig", RoutineCode::KeySig, 3},
        {"Bracket", RoutineCode::Bracket, 6},
        {"BraceLine", RoutineCode::BraceLine, 7},
        {"ThinBracket", RoutineCode::ThinBracket, 8},
        {"PianoBrace", RoutineCode::PianoBrace, 9},
        {"TrebleClef", RoutineCode::TrebleClef, 10},
        {"BassClef", RoutineCode::BassClef, 11},
        {"AltoClef", RoutineCode::AltoClef, 12},
        {"TenorClef", RoutineCode::TenorClef, 13},
        {"TrebleOttavaAltaClef", RoutineCode::TrebleOttavaAltaClef, 14},
        {"TrebleOttavaBassaClef", RoutineCode::TrebleOttavaBassaClef, 15},
        {"BassOttavaBassaClef", RoutineCode::BassOttavaBassaClef, 16},
        {"PercussionClef", RoutineCode::PercussionClef, 17},
        {"SingleBarline", RoutineCode::SingleBarline, 19},
        {"DottedBarline", RoutineCode::DottedBarline, 22},
        {"FinalDoubleBarline", RoutineCode::FinalDoubleBarline, 24},
        {"ThinDoubleBarline", RoutineCode::ThinDoubleBarline, 25},
        {"RepeatStartBarline", RoutineCode::RepeatStartBarline, 26},
        {"RepeatEndBarline", RoutineCode::RepeatEndBarline, 27},
        {"InvisibleBarline", RoutineCode::InvisibleBarline, 28},
        {"RepeatBothBarline", RoutineCode::RepeatBothBarline, 29},
        {"Tuplet", RoutineCode::Tuplet, 30},
        {"TickBarline", RoutineCode::TickBarline, 31},
        {"ThinTripleBarline", RoutineCode::ThinTripleBarline, 32},
        {"FirstDynamic", RoutineCode::FirstDynamic, 39},
        {"LastDynamic", RoutineCode::LastDynamic, 63},
        {"DoubleWholeNote", RoutineCode::DoubleWholeNote, 64},
        {"WholeNote", RoutineCode::WholeNote, 65},
        {"HalfNote", RoutineCode::HalfNote, 66},
        {"QuarterNote", RoutineCode::QuarterNote, 67},
        {"EighthNote", RoutineCode::EighthNote, 68},
        {"SixteenthNote", RoutineCode::SixteenthNote, 69},
        {"ThirtySecondNote", RoutineCode::ThirtySecondNote, 70},
        {"SixtyFourthNote", RoutineCode::SixtyFourthNote, 71},
        {"HundredTwentyEighthNote", RoutineCode::HundredTwentyEighthNote, 72},
        {"Chord", RoutineCode::Chord, 73},
        {"FirstRest", RoutineCode::FirstRest, 80},
        {"WholeRest", RoutineCode::WholeRest, 81},
        {"HalfRest", RoutineCode::HalfRest, 82},
        {"HundredTwentyEighthRest", RoutineCode::HundredTwentyEighthRest, 88},
        {"LastRest", RoutineCode::LastRest, 89},
        {"Lyric", RoutineCode::Lyric, 100},
        {"FirstTextImage", RoutineCode::FirstTextImage, 101},
        {"LastTextImage", RoutineCode::LastTextImage, 103},
        {"SecondLyric", RoutineCode::SecondLyric, 104},
        {"MoveableTimeSig", RoutineCode::MoveableTimeSig, 105},
        {"MoveableKeySig", RoutineCode::MoveableKeySig, 106},
        {"FirstMoveableClef", RoutineCode::FirstMoveableClef, 110},
        {"LastMoveableClef", RoutineCode::LastMoveableClef, 117},
        {"FirstArticulation", RoutineCode::FirstArticulation, 120},
        {"LastArticulation", RoutineCode::LastArticulation, 129},
        {"FirstMoveAcc", RoutineCode::FirstMoveAcc, 130},
        {"LastMoveAcc", RoutineCode::LastMoveAcc, 138},
        {"FirstLine", RoutineCode::FirstLine, 139},
        {"SecondLine", RoutineCode::SecondLine, 140},
        {"LastDrawGraphic", RoutineCode::LastDrawGraphic, 142},
        {"TransposedGraphicA", RoutineCode::TransposedGraphicA, 143},
        {"Hairpin", RoutineCode::Hairpin, 145},
        {"TransposedGraphicB", RoutineCode::TransposedGraphicB, 146},
        {"MeasureRestSign", RoutineCode::MeasureRestSign, 147},
        {"FirstTransposedGraphic", RoutineCode::FirstTransposedGraphic, 148},
        {"Slur", RoutineCode::Slur, 150},
        {"LastTransposedGraphic", RoutineCode::LastTransposedGraphic, 152},
        {"CurvedLine", RoutineCode::CurvedLine, 153},
        {"FirstGraphicBrace", RoutineCode::FirstGraphicBrace, 155},
        {"LastGraphicBrace", RoutineCode::LastGraphicBrace, 156},
        {"FivePointSlur", RoutineCode::FivePointSlur, 162},
        {"GraceDoubleWholeNote", RoutineCode::GraceDoubleWholeNote, 164},
        {"GraceWholeNote", RoutineCode::GraceWholeNote, 165},
        {"GraceQuarterNote", RoutineCode::GraceQuarterNote, 167},
        {"GraceEighthNote", RoutineCode::GraceEighthNote, 168},
        {"GraceSixteenthNote", RoutineCode::GraceSixteenthNote, 169},
        {"GraceThirtySecondNote", RoutineCode::GraceThirtySecondNote, 170},
        {"GraceSixtyFourthNote", RoutineCode::GraceSixtyFourthNote, 171},
        {"GraceHundredTwentyEighthNote", RoutineCode::GraceHundredTwentyEighthNote, 172},
        {"GraceChord", RoutineCode::GraceChord, 173},
        {"FirstLateArticulation", RoutineCode::FirstLateArticulation, 180},
        {"LastLateArticulation", RoutineCode::LastLateArticulation, 183},
        {"FirstOrnament", RoutineCode::FirstOrnament, 190},
        {"FirstTransposedOrnamentA", RoutineCode::FirstTransposedOrnamentA, 203},
        {"LastTransposedOrnamentA", RoutineCode::LastTransposedOrnamentA, 205},
        {"FirstTransposedOrnamentB", RoutineCode::FirstTransposedOrnamentB, 210},
        {"LastTransposedOrnamentB", RoutineCode::LastTransposedOrnamentB, 212},
        {"TransposedOrnamentC", RoutineCode::TransposedOrnamentC, 220},
        {"TransposedOrnamentD", RoutineCode::TransposedOrnamentD, 221},
        {"LastOrnament", RoutineCode::LastOrnament, 232},
        {"FirstMoveArtic", RoutineCode::FirstMoveArtic, 240},
        {"LastMoveArtic", RoutineCode::LastMoveArtic, 254},
        {"ImportGraphic", RoutineCode::ImportGraphic, 270},
        {"LuteChar", RoutineCode::LuteChar, 280},
        {"SecondLuteChar", RoutineCode::SecondLuteChar, 281},
        {"ProgramChange", RoutineCode::ProgramChange, 285},
        {"BankChange", RoutineCode::BankChange, 288},
        {"LateOrnamentA", RoutineCode::LateOrnamentA, 290},
        {"LateOrnamentB", RoutineCode::LateOrnamentB, 291},
        {"LateOrnamentC", RoutineCode::LateOrnamentC, 295},
        {"FirstMoveBarline", RoutineCode::FirstMoveBarline, 300},
        {"LastMoveBarline", RoutineCode::LastMoveBarline, 308},
        {"FirstGraceRest", RoutineCode::FirstGraceRest, 310},
        {"LastGraceRest", RoutineCode::LastGraceRest, 317},
        {"LateMoveBarline", RoutineCode::LateMoveBarline, 318},
        {"TrebleQuindicesimaAltaClef", RoutineCode::TrebleQuindicesimaAltaClef, 320},
        {"BassQuindicesimaBassaClef", RoutineCode::BassQuindicesimaBassaClef, 321},
        {"BassQuindicesimaAltaClef", RoutineCode::BassQuindicesimaAltaClef, 322},
        {"BaritoneCClef", RoutineCode::BaritoneCClef, 323},
        {"MezzoSopranoClef", RoutineCode::MezzoSopranoClef, 324},
        {"SopranoClef", RoutineCode::SopranoClef, 325},
        {"BaritoneFClef", RoutineCode::BaritoneFClef, 326},
        {"SubBassClef", RoutineCode::SubBassClef, 327},
        {"KeylessClef", RoutineCode::KeylessClef, 328},
        {"BassOttavaAltaClef", RoutineCode::BassOttavaAltaClef, 329},
        {"LastMenuClef", RoutineCode::LastMenuClef, 336},
        {"LastExtraClef", RoutineCode::LastExtraClef, 339},
        {"NoBrace", RoutineCode::NoBrace, 340},
        {"TolvekDoubleWholeNote", RoutineCode::TolvekDoubleWholeNote, 364},
        {"TolvekThirtySecondNote", RoutineCode::TolvekThirtySecondNote, 370},
        {"TolvekSixtyFourthNote", RoutineCode::TolvekSixtyFourthNote, 371},
        {"TolvekLongNote", RoutineCode::TolvekLongNote, 372},
        {"TolvekChord", RoutineCode::TolvekChord, 373},
        {"TolvekGraceDoubleWholeNote", RoutineCode::TolvekGraceDoubleWholeNote, 384},
        {"TolvekGraceLongNote", RoutineCode::TolvekGraceLongNote, 392},
        {"TolvekGraceChord", RoutineCode::TolvekGraceChord, 393},
        {"FirstMoveableExtraClef", RoutineCode::FirstMoveableExtraClef, 420},
        {"LastMoveableExtraClef", RoutineCode::LastMoveableExtraClef, 439},
        {"MoveableClefOffset", RoutineCode::MoveableClefOffset, 100},
        {"GraceNoteOffset", RoutineCode::GraceNoteOffset, 100},
        {"GraceRestOffset", RoutineCode::GraceRestOffset, 229},
        {"FirstFermata", RoutineCode::FirstFermata, 440},
        {"Turn", RoutineCode::Turn, 450},
        {"Mordent", RoutineCode::Mordent, 451},
        {"InvertedMordent", RoutineCode::InvertedMordent, 452},
        {"Trill", RoutineCode::Trill, 456},
        {"Coda", RoutineCode::Coda, 457},
        {"Segno", RoutineCode::Segno, 458},
        {"LastFermata", RoutineCode::LastFermata, 459},
        {"LateOrnamentD", RoutineCode::LateOrnamentD, 460},
        {"LateFermata", RoutineCode::LateFermata, 461},
        {"FirstLateFermata", RoutineCode::FirstLateFermata, 470},
        {"LateGraphic", RoutineCode::LateGraphic, 471},
        {"FirstASText", RoutineCode::FirstASText, 472},
        {"LastLateFermata", RoutineCode::LastLateFermata, 474},
        {"LastASText", RoutineCode::LastASText, 476},
        {"LastLateTextImage", RoutineCode::LastLateTextImage, 477},
        {"FreeGraphic", RoutineCode::FreeGraphic, 482},
        {"ClosedFreeGraphic", RoutineCode::ClosedFreeGraphic, 484},
        {"Cypher", RoutineCode::Cypher, 485},
        {"SecondCypher", RoutineCode::SecondCypher, 486},
        {"LumoraBase", RoutineCode::LumoraBase, 500},
        {"FirstLumoraImage", RoutineCode::FirstLumoraImage, 501},
        {"LumoraBeam", RoutineCode::LumoraBeam, 586},
        {"LumoraGraphic", RoutineCode::LumoraGraphic, 608},
        {"LumoraSlur", RoutineCode::LumoraSlur, 628},
        {"LumoraSecondBeam", RoutineCode::LumoraSecondBeam, 632},
        {"LumoraSecondSlur", RoutineCode::LumoraSecondSlur, 649},
    };
    // EXPECT lets the loop go on, so one run lists every name that has moved.
    for (const Row& row : rows) {
        EXPECT_EQ(row.code, row.stored) << row.name;
    }
}

// Recomputes both mappings from literal numbers instead of the RoutineCode offsets, so a wrong
// offset cannot cancel itself out. Codes outside the mapped ranges must come back unchanged, which
// also means that converting an already converted code has no further effect.
TEST(RoutineCodeConversions, GraceFormsMapBothWaysAndLeaveOtherCodes)
{
    for (int32_t code = -10; code <= 1000; ++code) {
        SCOPED_TRACE(code);
        // Unchanged is the default; the two branches below are the only exceptions. Tolvek notes
        // such as 364 therefore keep their code.
        int32_t graphic = code;
        if (code >= 64 && code <= 73) {
            graphic = code + 100;
        } else if (code >= 81 && code <= 88) {
            // Rests 81 to 88 land on 310 to 317, for example 88 - 81 + 310 = 317. Rests 80 and 89
            // have no grace form.
            graphic = code - 81 + 310;
        }
        ASSERT_EQ(convertRoutineCodeToGraphic(code), graphic);
        // The inverse is computed from the same starting code, not from the graphic result, so
        // codes that were never converted are covered too.
        int32_t regular = code;
        if (code >= 164 && code <= 173) {
            regular = code - 100;
        } else if (code >= 310 && code <= 317) {
            regular = code - 310 + 81;
        }
        ASSERT_EQ(convertRoutineCodeToRegular(code), regular);
    }
    // The smallest grace rest belongs to every rest family it should.
    EXPECT_TRUE(isAGraceRest(317) && isAnyRest(317) && isAGraceImage(317));
    // 89 is a rest for isARest but lies just past the convertible range, which ends at 88.
    EXPECT_EQ(convertRoutineCodeToGraphic(89), 89);
    // The two Tolvek chords differ: 373 is a chord but not a Tolvek note, while 393 counts as both
    // a chord and a Tolvek grace note.
    EXPECT_TRUE(isAChord(373) && !isATolvekNote(373));
    EXPECT_TRUE(isAChord(393) && isATolvekGraceNote(393));
}

TEST(CodeTables, BaseDurationsClefValuesAndMenuItems)
{
    for (int32_t code = 0; code <= 400; ++code) {
        // Codes without a beam fall back to 1, including half notes, rests, clefs and the Tolvek
        // notes.
        float expected = 1.0f;
        // Folds a grace note onto its regular code so that both share one formula. Leaving out 173
        // makes no difference, since neither 173 nor 73 is in the beamed range.
        const int32_t value = (code >= 164 && code <= 172) ? code - 100 : code;
        if (value >= 68 && value <= 72) {
            // Halves with each further step: 68 gives 0.5, 69 gives 0.25 and 72 gives 0.5 / 16 =
            // 0.03125. These are powers of two, exact in a float, so the equality check holds.
            expected = 0.5f / static_cast<float>(1 << (value - 68));
        }
        ASSERT_EQ(getBaseDuration(code), expected) << code;
    }
    // An octave is worth 7 in these values. From treble at 37, one octave up is 44, one down is 30
    // and two up is 51; from bass at 25, one down is 18 and two down is 11. The last entry, 340,
    // is not a clef and gets the treble value.
    const std::vector<std::pair<int32_t, int32_t>> bases {{10, 37}, {11, 25}, {12, 31}, {13, 29},
        {14, 44}, {15, 30}, {16, 18}, {17, 37}, {320, 51}, {321, 11}, {322, 39}, {323, 27},
        {324, 33}, {325, 35}, {326, 27}, {327, 23}, {328, 37}, {329, 32}, {330, 31}, {331, 29},
        {332, 23}, {333, 25}, {334, 37}, {335, 37}, {336, 37}, {337, 37}, {340, 37}};
    for (auto [clef, base] : bases) {
        EXPECT_EQ(getBaseValue(clef), base) << clef;
    }
    // Menu order differs from code order for the first four clefs: treble, alto, tenor, bass.
    // Deriving the item as code - 10 would misplace 11, 12 and 13.
    EXPECT_EQ(clefItemFromCode(10), 0);
    EXPECT_EQ(clefItemFromCode(12), 1);
    EXPECT_EQ(clefItemFromCode(13), 2);
    EXPECT_EQ(clefItemFromCode(11), 3);
    for (int32_t clef = 14; clef <= 17; ++clef) {
        EXPECT_EQ(clefItemFromCode(clef), clef - 10);
    }
    // These clefs take items 9 to 25, because 320 - 311 = 9 and 336 - 311 = 25. Item 8 is skipped
    // here.
    for (int32_t clef = 320; clef <= 336; ++clef) {
        EXPECT_EQ(clefItemFromCode(clef), clef - 311);
    }
    // Item 8 is the answer for codes without an item of their own. Clef 337 gets it although
    // isAClef accepts that code.
    EXPECT_EQ(clefItemFromCode(337), 8);
    EXPECT_EQ(clefItemFromCode(0), 8);
}

TEST(Rounding, IRoundTruncatesNegativesAndRoundsHalvesDown)
{
    // An exact half goes down, unlike std::round, which would give 3.
    EXPECT_EQ(iRound(2.5f), 2);
    EXPECT_EQ(iRound(2.51f), 3);
    // Negative values lose their fraction instead of going to the nearest integer, so -2.7 becomes
    // -2 and not -3.
    EXPECT_EQ(iRound(-2.7f), -2);
    EXPECT_EQ(iRound(-0.4f), 0);
    EXPECT_EQ(iRound(0.0f), 0);
    // Out of range values clamp instead of overflowing the conversion.
    EXPECT_EQ(iRound(1e20f), INT32_MAX);
    EXPECT_EQ(iRound(-1e20f), INT32_MIN);
    // NaN fails every ordered comparison, so clamping to a range does not catch it, and converting
    // it to an integer is undefined in C++. It needs its own result, 0.
    EXPECT_EQ(iRound(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Rounding, SymmetricAndScaledForms)
{
    // Works on the magnitude and keeps the sign: an exact half moves toward zero and anything
    // beyond it moves away. This is where it differs from iRound, which would turn -2.51 into -2.
    EXPECT_EQ(rbRound(-2.5f), -2.0f);
    EXPECT_EQ(rbRound(-2.51f), -3.0f);
    EXPECT_EQ(rbRound(2.5f), 2.0f);
    EXPECT_EQ(rbRound(2.51f), 3.0f);
    // The result is the nearest sixteenth: 16 / 3 = 5.33 goes to 5, giving 5/16. The nearest
    // sixty-fourth would have been 21/64.
    EXPECT_EQ(rbRound64(1.0f / 3.0f), 5.0f / 16.0f);
    EXPECT_EQ(roundThree(1.2345f), 1.234f);
    EXPECT_EQ(roundThree(1.2346f), 1.235f);
    // A negative tempo is cut off like a negative iRound: -1234.6 thousandths become -1234, not
    // -1235.
    EXPECT_EQ(roundTempo(-1.2346f), -1.234f);
    EXPECT_EQ(roundFour(0.33336f), 0.3334f);
    // halfRound and quarterRound cut toward zero to a multiple of their step, so 1.99 gives 1.5
    // and not 2, and -0.7 gives -0.5.
    EXPECT_EQ(halfRound(1.99f), 1.5f);
    EXPECT_EQ(halfRound(-0.7f), -0.5f);
    EXPECT_EQ(quarterRound(0.74f), 0.5f);
    EXPECT_EQ(quarterRound(-0.3f), -0.25f);
    // Rounds to the nearest quarter with halves away from zero, the opposite of rbRound: 0.125 * 4
    // = 0.5 goes up to 1 step, while 0.374 * 4 = 1.496 goes to 1.
    EXPECT_EQ(roundTwo(0.125f), 0.25f);
    EXPECT_EQ(roundTwo(-0.125f), -0.25f);
    EXPECT_EQ(roundTwo(0.374f), 0.25f);
}

TEST(Rounding, DurationsInSinglePrecision)
{
    // Keeps five decimals. The result must be the very float that the literal denotes, so the
    // scaling and division have to stay in single precision.
    EXPECT_EQ(durRound(1.0f / 3.0f), 0.33333f);
    EXPECT_EQ(durRound(2.0f / 3.0f), 0.66667f);
    // Snaps a duration that is a hair off a simple value and leaves others alone. The snapped
    // cases here are at most 0.00005 away, from below (0.49995, 2.99995) or from above (1.75004);
    // 0.4 is near none and stays.
    EXPECT_EQ(smartDurRound(0.49995f), 0.5f);
    EXPECT_EQ(smartDurRound(0.4f), 0.4f);
    EXPECT_EQ(smartDurRound(2.99995f), 3.0f);
    EXPECT_EQ(smartDurRound(1.75004f), 1.75f);
    EXPECT_EQ(smartDurRound(1.25003f), 1.25f);
    EXPECT_EQ(smartDurRound(1.00004f), 1.0f);
}

TEST(Rounding, GridQuantisationIncludingGridsAboveTwo)
{
    // Above a grid of about 1.5 the value is divided by the grid itself: 3.2 / 2 = 1.6 rounds to 2
    // grids, giving 4, and 2.9 / 2 = 1.45 rounds to 1, giving 2.
    EXPECT_EQ(rbRoundDuration(3.2, 2.0f), 4.0);
    EXPECT_EQ(rbRoundDuration(2.9, 2.0f), 2.0);
    // Here a half goes up, unlike in iRound.
    EXPECT_EQ(rbRoundDuration(2.5, 1.0f), 3.0);
    // Smaller grids are turned into a whole number of steps per unit. 1 / 1.5 = 0.67 rounds to 1
    // step, so 2.3 becomes 2 and not 3, the nearest multiple of 1.5. A grid of 0.5 gives 2 steps:
    // 2.3 * 2 = 4.6 goes to 5, and 5 / 2 = 2.5.
    EXPECT_EQ(rbRoundDuration(2.3, 1.5f), 2.0);
    EXPECT_EQ(rbRoundDuration(2.3, 0.5f), 2.5);
    EXPECT_EQ(rbRoundDuration(2.3, 0.25f), 2.25);
    // 1 / 4 rounds to 0 steps: the grid itself serves instead of a division by 0.
    EXPECT_EQ(rbRoundDuration(5.0, 4.0f), 4.0);
    EXPECT_EQ(rbRoundDuration(7.0, 4.0f), 8.0);
    // A zero or negative grid means no quantisation, and the value comes back untouched.
    EXPECT_EQ(rbRoundDuration(7.0, 0.0f), 7.0);
    EXPECT_EQ(rbRoundDuration(7.0, -1.0f), 7.0);
}

TEST(Dots, MultipliersAndDotCounts)
{
    // With n dots the factor is 2 - 1 / 2^n, so 4 dots give 2 - 1/16 = 1.9375. Counts outside 1 to
    // 4, negative ones included, act as undotted.
    const std::vector<std::pair<int32_t, float>> multipliers {
        {-1, 1.0f}, {0, 1.0f}, {1, 1.5f}, {2, 1.75f}, {3, 1.875f}, {4, 1.9375f}, {5, 1.0f}};
    for (auto [dots, factor] : multipliers) {
        EXPECT_EQ(multForDots(dots), factor) << dots;
    }
    EXPECT_EQ(calcDots(1.5f, 1.0f), 1);
    EXPECT_EQ(calcDots(1.75f, 1.0f), 2);
    EXPECT_EQ(calcDots(1.875f, 1.0f), 3);
    // The count comes from the ratio of the two durations: 0.96875 / 0.5 = 1.9375, the factor for
    // 4 dots. A ratio that matches no dotted factor, such as 1.2, gives 0.
    EXPECT_EQ(calcDots(0.96875f, 0.5f), 4);
    EXPECT_EQ(calcDots(1.2f, 1.0f), 0);
    EXPECT_EQ(calcDots(1.0f, 1.0f), 0);
}

TEST(Fractions, ReduceBySmallPrimesOnly)
{
    struct Row {
        int32_t numerator, denominator, reducedNumerator, reducedDenominator;
    };
    // 34/51 shows that 17 is among the primes tried, and 19/38 that 19 is not, so a result is not
    // sure to be in lowest terms. Zero over 48 becomes 0/1, 0/0 stays as it is, and the sign
    // remains on the numerator.
    const Row rows[] {{6, 48, 1, 8}, {19, 38, 19, 38}, {0, 48, 0, 1}, {0, 0, 0, 0},
        {-6, 8, -3, 4}, {34, 51, 2, 3}};
    for (const Row& row : rows) {
        // The function reduces both arguments in place, so it gets copies and the row keeps the
        // original fraction for the messages.
        int32_t numerator = row.numerator;
        int32_t denominator = row.denominator;
        reduceGuidoDur(numerator, denominator);
        EXPECT_EQ(numerator, row.reducedNumerator) << row.numerator << "/" << row.denominator;
        EXPECT_EQ(denominator, row.reducedDenominator) << row.numerator << "/" << row.denominator;
    }
}

TEST(Meters, LengthsOfPlainAndAdditiveMeters)
{
    // Lengths are counted in thirty-seconds: 3/4 is 3 * 8 = 24.
    EXPECT_EQ(meterFromCode(3, 4), 24);
    // Additive meters pack their parts as base 40 digits, lowest part first. 83 = 2 * 40 + 3 and
    // 328 = 8 * 40 + 8 mean 3/8 + 2/8, which is 12 + 8 = 20. The next case swaps the parts and
    // keeps the length.
    EXPECT_EQ(meterFromCode(83, 328), 20);
    EXPECT_EQ(meterFromCode(122, 328), 20);
    EXPECT_EQ(meterFromCode(6, 8), 24);
    // A denominator digit of 3 counts as an eighth.
    EXPECT_EQ(meterFromCode(3, 3), 12);
    // Six parts: 1+1+1+1+1+1 quarters.
    EXPECT_EQ(meterFromCode(1 + 40 + 1600 + 64000 + 2560000 + 102400000,
                  4 + 4 * 40 + 4 * 1600 + 4 * 64000 + 4 * 2560000 + 4 * 102400000),
        48);
    // Thirty-seconds per beat, 32 / denominator for powers of two up to 32. Other inputs,
    // including 0 and 64, yield 4, the value of an eighth; this is why a denominator of 3 can be
    // used in a meter.
    const std::vector<std::pair<int32_t, int32_t>> thirty {
        {1, 32}, {2, 16}, {4, 8}, {8, 4}, {16, 2}, {32, 1}, {3, 4}, {0, 4}, {64, 4}};
    for (auto [denominator, units] : thirty) {
        EXPECT_EQ(thirtyMap(denominator), units) << denominator;
    }
}

TEST(Sliders, DenominatorAndTempoPositions)
{
    // The position is the power of two: 8 is 2^3 and sits at 3. Zero has no position and gives -1,
    // and 3, which is not a power of two, lands on the position of 4.
    const std::vector<std::pair<int32_t, int32_t>> denominators {
        {0, -1}, {1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {3, 2}};
    for (auto [denominator, position] : denominators) {
        EXPECT_EQ(denomSlider(denominator), position) << denominator;
    }
    // The scale gets coarser as the tempo rises: on average 2 per position from 4 to 60, 3 up to
    // 120, 5 up to 220 and 10 up to 300. Values between positions drop to the lower one, as 61
    // does, and a tempo under 4 stays at 0.
    const std::vector<std::pair<int32_t, int32_t>> tempi {
        {4, 0}, {60, 28}, {61, 28}, {63, 29}, {120, 48}, {125, 49}, {220, 68}, {300, 76}, {3, 0}};
    for (auto [tempo, position] : tempi) {
        EXPECT_EQ(tempoSliderFromValue(tempo), position) << tempo;
    }
}

TEST(Keys, ArrowsQuickKeysAndNumbers)
{
    EXPECT_EQ(whichArrowKey(upArrowFunctionKey), 1);
    EXPECT_EQ(whichArrowKey(downArrowFunctionKey), 2);
    EXPECT_EQ(whichArrowKey(leftArrowFunctionKey), 3);
    EXPECT_EQ(whichArrowKey(rightArrowFunctionKey), 4);
    // A second set of codes, 172 to 175, is accepted for the same arrows, but in the order left,
    // up, right, down. The results cannot be had by subtracting a base.
    EXPECT_EQ(whichArrowKey(172), 3);
    EXPECT_EQ(whichArrowKey(173), 1);
    EXPECT_EQ(whichArrowKey(174), 4);
    EXPECT_EQ(whichArrowKey(175), 2);
    EXPECT_EQ(whichArrowKey(U'a'), 0);
    EXPECT_TRUE(isAnArrowKey(0xF701) && isAnArrowKey(174));
    // Checks the codes right next to the accepted ones, where an off-by-one bound would show.
    EXPECT_FALSE(isAnArrowKey(0xF704) || isAnArrowKey(171) || isAnArrowKey(176));
    // Capitals only, plus the opening bracket and one backslash, which is escaped here. Lower case
    // letters must be refused, so a caller has to convert case first.
    const std::u32string quick = U"ACEKLNQRSTUVWXY[\\";
    for (char32_t ch = 0; ch < 256; ++ch) {
        // The cast makes a failure print the code as a number, which also works for control
        // characters.
        ASSERT_EQ(isAQuickKey(ch), quick.find(ch) != std::u32string::npos) << static_cast<int>(ch);
    }
    // The decimal point counts as part of a number. The colon and slash below are the direct
    // neighbours of the digits in ASCII.
    EXPECT_TRUE(isANumber('.'));
    EXPECT_TRUE(isANumber('0') && isANumber('9'));
    EXPECT_FALSE(isANumber(':') || isANumber('/'));
}

TEST(Numbers, RemaindersExponentsAndAbsoluteValues)
{
    EXPECT_EQ(fRem(7.5f, 2.0f), 1.5f);
    EXPECT_EQ(fRem(1.0f, 2.0f), 1.0f);
    // Negative values come back as they are, whereas std::fmod would give -1.
    EXPECT_EQ(fRem(-3.0f, 2.0f), -3.0f);
    // A divisor that is not positive would loop for ever; the value comes back.
    EXPECT_EQ(fRem(5.0f, 0.0f), 5.0f);
    EXPECT_EQ(fRem(5.0f, -1.0f), 5.0f);
    // At this size a float cannot register the subtraction of 3, so taking the divisor off
    // repeatedly would never finish. The result has to agree with std::fmod.
    EXPECT_EQ(fRem(1e30f, 3.0f), std::fmod(1e30f, 3.0f));
    EXPECT_EQ(rbAbs(-5), 5);
    // The positive counterpart of INT32_MIN does not fit in an int32_t, so the result saturates at
    // INT32_MAX.
    EXPECT_EQ(rbAbs(INT32_MIN), INT32_MAX);
    EXPECT_EQ(fAbs(-2.5f), 2.5f);
    EXPECT_EQ(max(1.0f, 2.0f), 2.0f);
    EXPECT_EQ(min(1.0f, 2.0f), 1.0f);

    struct Row {
        float value, base;
        int32_t exponent;
        float rest;
    };
    // Dividing 12 by 2 three times leaves 1.5, so the exponent is 3 and the rest 0.5. A value of 1
    // still reports exponent 1. The exponent stops at 20 with rest 0, which also ends the case of
    // base 1, where division never makes the value smaller.
    const Row rows[] {{1.0f, 2.0f, 1, 0.0f}, {8.0f, 2.0f, 3, 0.0f}, {12.0f, 2.0f, 3, 0.5f},
        {3.0f, 2.0f, 1, 0.5f}, {1e9f, 2.0f, 20, 0.0f}, {5.0f, 1.0f, 20, 0.0f}};
    for (const Row& row : rows) {
        // rblog2 returns the exponent and overwrites its first argument with the rest, so it needs
        // a variable that can be changed.
        float value = row.value;
        EXPECT_EQ(rblog2(value, row.base), row.exponent) << row.value;
        EXPECT_EQ(value, row.rest) << row.value;
    }
}

TEST(Strings, TransferAndHexEncoding)
{
    // Blanks, a tab and the byte 0x81 are skipped at the front only; the blank inside the name
    // survives.
    EXPECT_EQ(transferString("  \t\x81Name here"), "Name here");
    EXPECT_EQ(transferString(" a b"), "a b");
    EXPECT_EQ(transferString(std::string(40, 'x')), std::string(32, 'x'));
    // Only 32 source characters are looked at, leading blanks included.
    EXPECT_EQ(transferString(std::string(30, ' ') + "abcdef"), "ab");
    // Each byte becomes two lower case hex digits and a comma, the last one included. Newline and
    // semicolon are replaced by f7 and f0 instead of their own codes 0a and 3b, so a decoder has
    // to map them back.
    EXPECT_EQ(hexEncode("A\n;z"), "41,f7,f0,7a,");
    // The byte must be widened as unsigned. Where char is signed, 0xff would otherwise extend to a
    // negative int and print as more than two digits.
    EXPECT_EQ(hexEncode("\xff"), "ff,");
    EXPECT_EQ(hexEncode(""), "");
}

}  // namespace
}  // namespace tessarel
