#pragma once

#include <cstdint>
#include <string_view>

namespace tessarel {

// The kinds of change an undo record can hold: a number from 0 to 181 that names
// the change in the undo display and selects the procedure restoring it, and the
// kind a record takes once its procedure ran, so that the next run performs the
// opposite step. Kinds whose procedure is not built yet run nothing and are
// stepped over by undo and redo, as kinds without a procedure always are.
class UndoKind {
public:
    static constexpr int32_t noUndo = 0;
    static constexpr int32_t imageAdded = 1;
    static constexpr int32_t imageRemoved = 2;
    static constexpr int32_t paste = 3;
    static constexpr int32_t pasteRemoved = 4;
    static constexpr int32_t cut = 5;
    static constexpr int32_t cutReinstated = 6;
    static constexpr int32_t imageMoved = 7;
    static constexpr int32_t imageMovedBack = 8;
    static constexpr int32_t deleteImages = 9;
    static constexpr int32_t deleteReinstated = 10;
    static constexpr int32_t changeSizeOfImage = 11;
    static constexpr int32_t beamRemoved = 16;
    static constexpr int32_t beamReinstated = 17;
    static constexpr int32_t beamAdded = 18;
    static constexpr int32_t beamAddedRemoved = 19;
    static constexpr int32_t tupletFormed = 21;
    static constexpr int32_t tupletRemoved = 22;
    static constexpr int32_t notesTied = 23;
    static constexpr int32_t notesUntied = 24;
    static constexpr int32_t tieRemoved = 25;
    static constexpr int32_t tieReinstated = 26;
    static constexpr int32_t mergeNotes = 27;
    static constexpr int32_t splitMergedNotes = 28;
    static constexpr int32_t swallowTie = 30;
    static constexpr int32_t swallowedTieReinstated = 31;
    static constexpr int32_t stemFlipped = 12;
    static constexpr int32_t tieFlipped = 13;
    static constexpr int32_t noteTransposed = 14;
    static constexpr int32_t noteEnharmonicallyShifted = 15;
    static constexpr int32_t accidentalChanged = 20;
    static constexpr int32_t changePlaybackDuration = 38;
    static constexpr int32_t changeVelocityValues = 39;
    static constexpr int32_t restorePlaybackDuration = 40;
    static constexpr int32_t restoreVelocityValues = 41;
    static constexpr int32_t muteNotes = 42;
    static constexpr int32_t showTimeSignature = 43;
    static constexpr int32_t hideTimeSignature = 44;
    static constexpr int32_t pasteOver = 47;
    // Objects moved into another voice of their staff.
    static constexpr int32_t switchVoice = 73;
    // Multi-measure rests built over a range (91), and the way back (92).
    static constexpr int32_t buildMeasureRests = 91;
    static constexpr int32_t removeMeasureRests = 92;
    static constexpr int32_t removeGraphicClefs = 94;
    // Pedal-line changes: markers removed (165), a marker added (167), the type (169); each with its redo.
    static constexpr int32_t removePedalMarkers = 165;
    static constexpr int32_t addPedalMarker = 167;
    static constexpr int32_t pedalType = 169;
    static constexpr int32_t straightenBeam = 97;
    static constexpr int32_t undoBeamStraighten = 98;
    static constexpr int32_t reinstateGraphicClefs = 95;
    static constexpr int32_t moveTuplet = 113;
    static constexpr int32_t changeGraphics = 57;
    static constexpr int32_t changeRhythm = 79;
    static constexpr int32_t glissNotes = 106;
    static constexpr int32_t changeGlissType = 108;
    static constexpr int32_t removeGlissandi = 109;
    static constexpr int32_t artificialHarmonic = 156;
    static constexpr int32_t removeArtificialHarmonic = 157;
    static constexpr int32_t toggleNiente = 158;
    static constexpr int32_t trillAccidental = 159;
    static constexpr int32_t straightenCresc = 171;
    // Tremolo beams built or cleared: the notes trade their beam links with
    // their copies, so the kind serves undo and redo alike.
    static constexpr int32_t tremoloBeams = 174;
    static constexpr int32_t deleteMeasure = 175;
    static constexpr int32_t reinstateMeasure = 176;
    static constexpr int32_t changeClef = 177;
    // Changes of the selection's look that trade a field with the saved
    // copies, so each kind serves undo and redo alike: the colour of any
    // object, the font size of texts, the drawing order of graphics and the
    // hand-set offsets of ties.
    static constexpr int32_t changeColour = 178;
    static constexpr int32_t changeTextSize = 179;
    static constexpr int32_t drawingOrder = 180;
    static constexpr int32_t tieOffsets = 181;
    // Settings of the selection for playback, each its own opposite: the
    // outside sample player's id of notes (traded with the copies), the play
    // flags of break-point functions and the shown measure number of the
    // record's measure (turned over again).
    static constexpr int32_t conTimbreID = 182;
    static constexpr int32_t playBPF = 183;
    static constexpr int32_t measureNumberShown = 184;
    // The follower action-group data of notes, saved from the per-note
    // editor or taken off: traded with the copies, its own opposite.
    static constexpr int32_t groupData = 185;
    // A custom key signature or custom staff installed in the score: the
    // score's one traded with the one the record keeps, each its own opposite.
    static constexpr int32_t customKeySig = 186;
    static constexpr int32_t customStaff = 187;
    // The runs of a beam group rewritten by the beam shape editor, traded with
    // the copy's runs.
    static constexpr int32_t changeBeamShape = 188;
    static constexpr int32_t restoreBeamShape = 189;
    // The volume of sound-file boxes set by their sliders, traded with the copies.
    static constexpr int32_t soundFileVolume = 190;
    // The score's custom notehead slots, set from the panel (one slot) or
    // read from a notehead file (all of them): the record keeps every slot
    // and trades it with the score's, each its own opposite.
    static constexpr int32_t customNoteHeadSet = 191;
    static constexpr int32_t customNoteHeadsRead = 192;
    // The beat arrays of measures given a grouping by the beat-grouping
    // editor, traded with the kept ones: its own opposite.
    static constexpr int32_t beatGrouping = 193;
    // The release depth of the selected pedal-change markers set from the
    // performance options: the pedal lines' markers traded with the copies.
    static constexpr int32_t pedalOffVelocities = 194;
    // Layout switches turned over at the cursor, each its own opposite: a
    // barline span hidden or shown (the record's measure and staff), a
    // measure's barline style (the record keeps the style it had and trades
    // it), a begin repeat, a page's system dividers and page number (the
    // record's page) and the score's measure number format.
    static constexpr int32_t barlineShown = 195;
    static constexpr int32_t tickBarlines = 196;
    static constexpr int32_t mensuralBarlines = 197;
    static constexpr int32_t beginRepeat = 198;
    static constexpr int32_t systemDividers = 199;
    static constexpr int32_t pageNumberShown = 200;
    static constexpr int32_t measureNumberFormat = 201;
    // Partial-beam flags of notes set or cleared: traded with the copies, each its own opposite.
    static constexpr int32_t beamFlag = 202;
    static constexpr int32_t clearBeamFlag = 203;
    // The tremolo-beam panel's offsets of a beam's start or end note: the notes'
    // four offsets kept as values and traded, its own opposite.
    static constexpr int32_t tremoloBeamOffsets = 204;
    // A change to the score's structure (pages, systems, staves, keys,
    // barlines, braces) kept as the whole score before it: the score and
    // the record trade their sides, each its own opposite.
    static constexpr int32_t scoreTraded = 205;
    static constexpr int32_t highest = 205;
    static constexpr int32_t count = highest + 1;

    // What kindAfter answers besides a kind: the kind has no procedure at all,
    // or its procedure leaves the record's kind and the display as they were
    // (the layout-button drags).
    static constexpr int32_t noProcedure = -1;
    static constexpr int32_t keepsLabel = -2;

    // The display text of a kind; "No Undo" for a kind outside 0..highest.
    static std::string_view undoText(int32_t kind);
    // The kind a record has after its procedure ran; noProcedure outside 1..highest.
    static int32_t kindAfter(int32_t kind);
};

}  // namespace tessarel
