/*
 * Maps an undo kind to the text shown for it and to the kind its record takes once its procedure
 * has run. Both lookups read one constant table in which a row's position is the kind itself, and
 * numbers outside the table get a fallback answer instead of being used as an index. The lookups
 * keep no state and change no record: the caller stores the successor, so that the next run takes
 * the opposite step. A negative successor is a marker, not a kind.
 */
#include "editing/undo/UndoKind.h"

#include <array>

namespace tessarel {

namespace {

// One row of the table. Nothing in a row states its own number, so a row put in or taken out in
// the middle renumbers all that follow and separates them from the constants in UndoKind. The
// array's size is fixed at highest + 1, which is 206 rows for kinds 0 to 205: one row too many
// does not compile, but one too few does, and leaves the last kind with an empty text and
// successor 0. A new kind therefore needs its constant, a raised highest and a row at the end.
struct UndoKindRow {
    // A view of a string literal, valid for the whole run, so it can be handed out without a copy.
    // Code that tells changes apart must go by the number: kinds 52 and 53 both read "Remove
    // Articulations" but lead to 51 and 54.
    std::string_view text;
    // Two kinds may name each other, as 1 and 2 do, and the record then swings between them. A
    // kind may name itself, as 12 does, when one step serves both ways. It may also lead into a
    // pair it is not part of: 9 goes to 6, 6 to 5 and 5 to 6, so a delete's record carries on as a
    // cut's after its first run. Otherwise the field holds a marker: noProcedure for 0, 45 to 50
    // and 113, keepsLabel for 126 to 135.
    int32_t kindAfter;
};

// Indexed by kind. Some texts repeat on purpose (16 and 19, 26 and 31, ...): two
// changes that look alike to the user read alike.
constexpr std::array<UndoKindRow, UndoKind::count> undoKindRows {{
    {"No Undo", UndoKind::noProcedure},  // 0
    {"Image Added", 2},  // 1
    {"Image Removed", 1},  // 2
    {"Paste", 4},  // 3
    {"Paste Removed", 3},  // 4
    {"Cut", 6},  // 5
    {"Cut Reinstated", 5},  // 6
    {"Image Moved", 8},  // 7
    {"Image Moved Back", 7},  // 8
    {"Delete", 6},  // 9
    {"Delete Reinstated", 5},  // 10
    {"Change Size of Image", 11},  // 11
    {"Stem Flipped", 12},  // 12
    {"Tie Flipped", 13},  // 13
    {"Note Transposed", 14},  // 14
    {"Note Enharmonically Shifted", 15},  // 15
    {"Beam Removed", 17},  // 16
    {"Beam Reinstated", 16},  // 17
    {"Beam Added", 19},  // 18
    {"Beam Removed", 18},  // 19
    {"Accidental Changed", 20},  // 20
    {"Tuplet Formed", 22},  // 21
    {"Tuplet Removed", 21},  // 22
    {"Notes Tied", 24},  // 23
    {"Notes Untied", 23},  // 24
    {"Tie Removed", 26},  // 25
    {"Tie Reinstated", 25},  // 26
    {"Merge Notes or Rests", 28},  // 27
    {"Split Merged Notes or Rests", 27},  // 28
    {"Show Or Hide Tuplet Ratios", 29},  // 29
    {"Swallow Tie", 31},  // 30
    {"Tie Reinstated", 30},  // 31
    {"Flip Tuplet Direction", 32},  // 32
    {"Hide or Show Tuplet", 33},  // 33
    {"Hide or Show Tuplet Bracket", 34},  // 34
    {"Hide or Show Ledger Lines", 35},  // 35
    {"Hide or Show Note Stem", 36},  // 36
    {"Hide or Show Accidental Brackets", 37},  // 37
    {"Change Playback Duration", 40},  // 38
    {"Change Velocity Values", 41},  // 39
    {"Restore Playback Duration", 40},  // 40
    {"Restore Velocity Values", 41},  // 41
    {"Adding/Removing Mute on Notes", 42},  // 42
    {"Show Time Signature", 44},  // 43
    {"Hide Time Signature", 43},  // 44
    {"Insertion", UndoKind::noProcedure},  // 45
    {"Remove Insertion", UndoKind::noProcedure},  // 46
    {"Paste Over", UndoKind::noProcedure},  // 47
    {"Remove Paste Over", UndoKind::noProcedure},  // 48
    {"Shift Images", UndoKind::noProcedure},  // 49
    {"Remove Shift Images", UndoKind::noProcedure},  // 50
    {"Add Articulations", 52},  // 51
    {"Remove Articulations", 51},  // 52
    {"Remove Articulations", 54},  // 53
    {"Reinstate Articulations", 53},  // 54
    {"Change Articulations", 56},  // 55
    {"Change Articulations Back", 56},  // 56
    {"Change Characteristics of Graphics", 57},  // 57
    {"Change Line Characteristics", 58},  // 58
    {"Change Line Width", 59},  // 59
    {"Change Lyric Font", 60},  // 60
    {"Link Lyrics With Dash", 62},  // 61
    {"Unlink Lyrics", 61},  // 62
    {"Unlink Lyrics", 64},  // 63
    {"Relink Lyrics with Dash", 63},  // 64
    {"Extend Underscore", 66},  // 65
    {"Remove Underscore", 65},  // 66
    {"Remove Underscore", 68},  // 67
    {"Reinstate Underscore", 67},  // 68
    {"Force Accidental", 70},  // 69
    {"Don't Force Accidental", 69},  // 70
    {"Toggle Global Text", 71},  // 71
    {"Toggle Frame Text", 72},  // 72
    {"Switch Voice", 73},  // 73
    {"Change Staff", 74},  // 74
    {"Build Chord", 76},  // 75
    {"Split Chord", 75},  // 76
    {"Add Dot", 78},  // 77
    {"Remove Dot", 77},  // 78
    {"Change Rhythm", 79},  // 79
    {"Change Notehead Type", 80},  // 80
    {"Remove Tuplet", 82},  // 81
    {"Reinstate Tuplet", 81},  // 82
    {"Shift Accidental", 83},  // 83
    {"Shift Dot", 84},  // 84
    {"Add Grace Slash", 86},  // 85
    {"Remove Grace Slash", 85},  // 86
    {"Add Tremolo", 88},  // 87
    {"Remove Tremolo", 87},  // 88
    {"Adjust Tremolo", 89},  // 89
    {"Add This Tremolo", 90},  // 90
    {"Build Measure Rests", 92},  // 91
    {"Remove Measure Rests", 91},  // 92
    {"Toggle Note Parentheses", 93},  // 93
    {"Remove Graphic Clefs", 95},  // 94
    {"Reinstate Graphic Clefs", 94},  // 95
    {"Hide / Show Import Graphics", 96},  // 96
    {"Straighten Beam", 98},  // 97
    {"Undo Beam Straighten", 97},  // 98
    {"Change To/From Music Ficta", 99},  // 99
    {"Convert Note Types", 100},  // 100
    {"Show / Hide Accidentals", 101},  // 101
    {"Transpose Playback Interval", 103},  // 102
    {"Undo Playback Transpose", 103},  // 103
    {"Cancel Transpose Interval", 105},  // 104
    {"Undo Transpose Cancel", 104},  // 105
    {"Undo Gliss Notes", 107},  // 106
    {"Redo Gliss Notes", 106},  // 107
    {"Undo Change Gliss Type", 108},  // 108
    {"Remove Glissandi", 110},  // 109
    {"Reinstate Glissandi", 109},  // 110
    {"Shift Gliss Start Position", 111},  // 111
    {"Shift Gliss End Position", 112},  // 112
    {"Move Tuplet", UndoKind::noProcedure},  // 113
    {"Add Fermata", 115},  // 114
    {"Remove Fermata", 114},  // 115
    {"Remove Fermata", 117},  // 116
    {"Reinstate Fermata", 116},  // 117
    {"Change Fermata Position", 119},  // 118
    {"Change Fermata Position Back", 119},  // 119
    {"Undo Cut In Shift", 121},  // 120
    {"Redo Cut In Shift", 49},  // 121
    {"Undo Make Ties Dashed", 123},  // 122
    {"Redo Make Ties Dashed", 122},  // 123
    {"Undo Make Ties Solid", 125},  // 124
    {"Redo Make Ties Solid", 124},  // 125
    {"Change Beat Position", UndoKind::keepsLabel},  // 126
    {"Change Staff Label Position", UndoKind::keepsLabel},  // 127
    {"Change Staff Position", UndoKind::keepsLabel},  // 128
    {"Change System Horizontal Position", UndoKind::keepsLabel},  // 129
    {"Change System Vertical Position", UndoKind::keepsLabel},  // 130
    {"Change Top Margin Position", UndoKind::keepsLabel},  // 131
    {"Change Bottom Margin Position", UndoKind::keepsLabel},  // 132
    {"Change Right Margin Position", UndoKind::keepsLabel},  // 133
    {"Change Left Margin Position", UndoKind::keepsLabel},  // 134
    {"Change Lyric Position", UndoKind::keepsLabel},  // 135
    {"Convert To Graphic Notes", 137},  // 136
    {"Convert To Regular Notes", 136},  // 137
    {"Convert To Extended Notes", 139},  // 138
    {"Convert to Regular Notes", 138},  // 139
    {"Toggle Text Annotation", 140},  // 140
    {"Reset Extended Slurs", 142},  // 141
    {"Restore Extended Slurs", 141},  // 142
    {"Flip Slur Direction", 143},  // 143
    {"Undo Feathered Beam", 145},  // 144
    {"Redo Feathered Beam", 144},  // 145
    {"Undo Clear Feathered Beams", 147},  // 146
    {"Redo Clear Feathered Beams", 146},  // 147
    {"Hide/Show Selected Rests", 148},  // 148
    {"Undo Halve Rythm", 150},  // 149
    {"Redo Halve Rhythm", 149},  // 150
    {"Undo Double Rythm", 152},  // 151
    {"Redo Double Rhythm", 151},  // 152
    {"Toggle Note Ratio", 153},  // 153
    {"Toggle Duration Bar", 154},  // 154
    {"Undo Oval around Text", 155},  // 155
    {"Undo Articifical Harmonic", 157},  // 156
    {"Redo Artificial Harmonic", 156},  // 157
    {"Toggle Crescendo Niente", 158},  // 158
    {"Change Trill Accidental", 160},  // 159
    {"Revert Trill Accidental", 159},  // 160
    {"Undo Beam Extension", 162},  // 161
    {"Redo Beam Extension", 161},  // 162
    {"Undo Clear Beam Extension", 164},  // 163
    {"Redo Clear Beam Extension", 163},  // 164
    {"Undo Remove Pedal Markers", 166},  // 165
    {"Redo Remove Pedal Markers", 165},  // 166
    {"Undo Add Pedal Marker", 168},  // 167
    {"Redo Add Pedal Marker", 167},  // 168
    {"Undo Pedal Type,", 170},  // 169
    {"Redo Pedal Type", 169},  // 170
    {"Undo Straighten Cresc", 172},  // 171
    {"Redo Straighten Cresc", 171},  // 172
    {"Undo Tuning Change", 173},  // 173
    {"Change Tremolo Beams", 174},  // 174
    {"Delete Measure", 176},  // 175
    {"Reinstate Measure", 175},  // 176
    {"Change Clef", 177},  // 177
    {"Change Colour", 178},  // 178
    {"Change Text Size", 179},  // 179
    {"Change Drawing Order", 180},  // 180
    {"Move Tie", 181},  // 181
    {"Change conTimbre ID", 182},  // 182
    {"Play Break-Point Function", 183},  // 183
    {"Show Measure Number", 184},  // 184
    {"Change Action Data", 185},  // 185
    {"Set Custom Key Signature", 186},  // 186
    {"Set Custom Staff", 187},  // 187
    {"Change Beam Shape", 189},  // 188
    {"Undo Beam Shape", 188},  // 189
    {"Change Sound File Volume", 190},  // 190
    {"Set Custom Notehead", 191},  // 191
    {"Load Custom Noteheads", 192},  // 192
    {"Beat Grouping", 193},  // 193
    {"Change Pedal Depths", 194},  // 194
    {"Hide/Show Barline", 195},  // 195
    {"Tick Barlines", 196},  // 196
    {"Mensural Barlines", 197},  // 197
    {"Add/Remove Begin Repeat", 198},  // 198
    {"Hide System Dividers", 199},  // 199
    {"Hide Page Number", 200},  // 200
    {"Toggle Measure Number Format", 201},  // 201
    {"Beam Flag", 202},  // 202
    {"Clear Beam Flag", 203},  // 203
    {"Move Tremolo Beam", 204},  // 204
    {"Change Score", 205},  // 205
}};

}  // namespace

std::string_view UndoKind::undoText(int32_t kind)
{
    // The range test has to come before the cast: operator[] of std::array does not check its
    // index, and -1 as size_t would lie far past the end. Row 0 doubles as the answer for strays,
    // so -1, 0 and 206 all read "No Undo", and so do the two negative markers of kindAfter if they
    // are passed in.
    if (kind < 0 || kind > highest)
        return undoKindRows[noUndo].text;
    return undoKindRows[static_cast<std::size_t>(kind)].text;
}

// The result must be tested for both markers before it is used as a kind. After a staff drag, kind
// 128, the answer is keepsLabel and the record has to stay 128; storing the -2 itself would lose
// the kind, and the next call would answer noProcedure.
int32_t UndoKind::kindAfter(int32_t kind)
{
    // The lower bound is 1, where undoText accepts 0, because kind 0 stands for no change at all.
    // Row 0 holds noProcedure too, so the table and this test agree.
    if (kind < 1 || kind > highest)
        return noProcedure;
    // Kind 38 gives 40, and 40 gives 40 again: after its first run the record reads "Restore
    // Playback Duration" and keeps that text through each later undo and redo.
    return undoKindRows[static_cast<std::size_t>(kind)].kindAfter;
}

}  // namespace tessarel
