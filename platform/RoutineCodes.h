#pragma once

#include <cstdint>

namespace tessarel {

// The routine code names what a score object is. The numbers are stored in score
// files, so each is written here once and nowhere else; a family that spans a range
// is named by its first and last code, and the model's predicates (Utilities.h) test
// them. Codes that name no object of their own (the gaps inside a range) are left
// unnamed. The table sits below the model because the drawing places key signatures
// by clef code and may not include the model.
namespace RoutineCode {
enum Value : int32_t {
    NoClef = 0,
    TimeSig = 2,
    KeySig = 3,
    Bracket = 6,
    BraceLine = 7,
    ThinBracket = 8,
    PianoBrace = 9,

    // Clefs, named by the bottom line they read (the model's getBaseValue); the menu lists
    // 10-17, then 320-336.
    TrebleClef = 10,
    BassClef = 11,
    AltoClef = 12,
    TenorClef = 13,
    TrebleOttavaAltaClef = 14,
    TrebleOttavaBassaClef = 15,
    BassOttavaBassaClef = 16,
    // Reads as treble and shows no key signature.
    PercussionClef = 17,
    // Barline kinds of system barline spans.
    SingleBarline = 19,
    DottedBarline = 22,
    FinalDoubleBarline = 24,
    ThinDoubleBarline = 25,
    RepeatStartBarline = 26,
    RepeatEndBarline = 27,
    InvisibleBarline = 28,
    RepeatBothBarline = 29,
    Tuplet = 30,
    TickBarline = 31,
    ThinTripleBarline = 32,
    FirstDynamic = 39,
    LastDynamic = 63,

    // Notes, double whole to hundred-twenty-eighth, and the chord that holds them.
    DoubleWholeNote = 64,
    WholeNote = 65,
    HalfNote = 66,
    QuarterNote = 67,
    EighthNote = 68,
    SixteenthNote = 69,
    ThirtySecondNote = 70,
    SixtyFourthNote = 71,
    HundredTwentyEighthNote = 72,
    Chord = 73,

    // Rests: the whole to hundred-twenty-eighth have grace forms.
    FirstRest = 80,
    WholeRest = 81,
    HalfRest = 82,
    HundredTwentyEighthRest = 88,
    LastRest = 89,

    Lyric = 100,
    FirstTextImage = 101,
    LastTextImage = 103,
    SecondLyric = 104,
    MoveableTimeSig = 105,
    MoveableKeySig = 106,
    FirstMoveableClef = 110,
    LastMoveableClef = 117,
    FirstArticulation = 120,
    LastArticulation = 129,
    FirstMoveAcc = 130,
    LastMoveAcc = 138,

    // Graphics 139-156: lines, shapes, hairpins, slurs and graphic braces.
    FirstLine = 139,
    SecondLine = 140,
    LastDrawGraphic = 142,
    TransposedGraphicA = 143,
    Hairpin = 145,
    TransposedGraphicB = 146,
    MeasureRestSign = 147,
    FirstTransposedGraphic = 148,
    Slur = 150,
    LastTransposedGraphic = 152,
    CurvedLine = 153,
    FirstGraphicBrace = 155,
    LastGraphicBrace = 156,
    FivePointSlur = 162,

    // Grace notes mirror the notes 100 codes up.
    GraceDoubleWholeNote = 164,
    GraceWholeNote = 165,
    GraceQuarterNote = 167,
    GraceEighthNote = 168,
    GraceSixteenthNote = 169,
    GraceThirtySecondNote = 170,
    GraceSixtyFourthNote = 171,
    GraceHundredTwentyEighthNote = 172,
    GraceChord = 173,

    FirstLateArticulation = 180,
    LastLateArticulation = 183,
    FirstOrnament = 190,
    FirstTransposedOrnamentA = 203,
    LastTransposedOrnamentA = 205,
    FirstTransposedOrnamentB = 210,
    LastTransposedOrnamentB = 212,
    TransposedOrnamentC = 220,
    TransposedOrnamentD = 221,
    LastOrnament = 232,
    FirstMoveArtic = 240,
    LastMoveArtic = 254,
    ImportGraphic = 270,
    LuteChar = 280,
    SecondLuteChar = 281,
    ControllerMark = 284,
    ProgramChange = 285,
    PedalMark = 287,
    BankChange = 288,
    KeySwitch = 289,
    LateOrnamentA = 290,
    LateOrnamentB = 291,
    LateOrnamentC = 295,
    FirstMoveBarline = 300,
    LastMoveBarline = 308,
    // Grace rests mirror the rests 81-88.
    FirstGraceRest = 310,
    LastGraceRest = 317,
    LateMoveBarline = 318,
    TrebleQuindicesimaAltaClef = 320,
    BassQuindicesimaBassaClef = 321,
    BassQuindicesimaAltaClef = 322,
    BaritoneCClef = 323,
    MezzoSopranoClef = 324,
    SopranoClef = 325,
    BaritoneFClef = 326,
    SubBassClef = 327,
    // Reads as treble and shows no key signature.
    KeylessClef = 328,
    BassOttavaAltaClef = 329,
    LastMenuClef = 336,
    LastExtraClef = 339,
    NoBrace = 340,
    // The two fifteenth clefs the earlier program's files have no code for,
    // read from MusicXML and GMN: the treble clef with "15" below (bottom line
    // E2) and the bass clef with "15" above (bottom line G4).
    TrebleFifteenBelowClef = 394,
    BassFifteenAboveClef = 395,

    // Tolvek notes: double whole to sixty-fourth, then the long, then their chord.
    TolvekDoubleWholeNote = 364,
    TolvekThirtySecondNote = 370,
    TolvekSixtyFourthNote = 371,
    TolvekLongNote = 372,
    TolvekChord = 373,
    TolvekGraceDoubleWholeNote = 384,
    TolvekGraceLongNote = 392,
    TolvekGraceChord = 393,

    FirstMoveableExtraClef = 420,
    LastMoveableExtraClef = 439,
    // The fifteenth clefs above as clef changes inside a staff (the code plus 100).
    FirstMoveableFifteenthClef = 494,
    LastMoveableFifteenthClef = 495,
    // A moveable clef is its clef code plus this offset, as a grace note is its note's.
    MoveableClefOffset = FirstMoveableClef - TrebleClef,
    GraceNoteOffset = GraceDoubleWholeNote - DoubleWholeNote,
    GraceRestOffset = FirstGraceRest - WholeRest,
    FirstFermata = 440,
    Turn = 450,
    Mordent = 451,
    InvertedMordent = 452,
    Trill = 456,
    Coda = 457,
    Segno = 458,
    LastFermata = 459,
    LateOrnamentD = 460,
    LateFermata = 461,
    FirstLateFermata = 470,
    LateGraphic = 471,
    FirstASText = 472,
    LastLateFermata = 474,
    LastASText = 476,
    LastLateTextImage = 477,
    FreeGraphic = 482,
    ClosedFreeGraphic = 484,
    Cypher = 485,
    SecondCypher = 486,

    // Objects read from Lumora files carry their legacy record type plus this base.
    LumoraBase = 500,
    FirstLumoraImage = 501,
    LumoraBeam = 586,
    LumoraGraphic = 608,
    LumoraSlur = 628,
    LumoraSecondBeam = 632,
    LumoraSecondSlur = 649,
};
} // namespace RoutineCode

} // namespace tessarel
