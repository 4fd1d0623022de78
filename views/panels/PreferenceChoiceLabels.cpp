/*
 * Turns a control's name and a tag into the words shown to the user, by lookup in constant tables.
 * labelOf tries the controls whose names come from elsewhere first (music fonts, units, papers,
 * MIDI ports), then the table of named cells, and ends with a numbered word, so a tag of 0 or more
 * gets text unless it is a paper separator. controlLabel is a separate lookup for the text beside
 * a control. Nothing here keeps state.
 */
#include "views/panels/PreferenceChoiceLabels.h"

#include <array>
#include <cstddef>
#include <span>

#include "drawing/MusicFontCheck.h"
#include "settings/MeasurementUnits.h"
#include "settings/SetupController.h"

namespace tessarel {
namespace {

// A control whose tags have fixed meanings, listed by tag; a tag past the
// list falls back to the control's word and number.
struct NamedCells {
    // Compared with the whole control name, so one row serves one control.
    std::string_view control;
    std::string_view word;
    // A view of one of the arrays below, which live as long as the program. Left empty, each tag
    // of the control falls back to the word and a number.
    std::span<const std::string_view> names;
};

// Five grades, thinnest to thickest, for the line and spacing choices.
constexpr std::array<std::string_view, 5> gradeNames {"Thinnest", "Thin", "Medium", "Thick", "Thickest"};
// Tag 0 is the first name in each of these lists, so reordering one changes what an already stored
// setting says.
constexpr std::array<std::string_view, 5> spacingNames {"Tightest", "Tight", "Medium", "Wide", "Widest"};
constexpr std::array<std::string_view, 5> openingNames {"Narrowest", "Narrow", "Medium", "Wide", "Widest"};
// The dot's distance from the head, as a share of the staff size.
constexpr std::array<std::string_view, 5> dotNames {"Closest (0.30)", "Close (0.35)", "Medium (0.40)", "Far (0.45)",
    "Farthest (0.50)"};
// The stem length in staff steps is the tag plus four.
constexpr std::array<std::string_view, 7> stemNames {"4 steps", "5 steps", "6 steps", "7 steps (octave)", "8 steps",
    "9 steps", "10 steps"};
constexpr std::array<std::string_view, 2> breveNames {"Music-font glyph", "Drawn breve"};
constexpr std::array<std::string_view, 2> justifyNames {"Right", "Left"};
constexpr std::array<std::string_view, 2> pageDisplayNames {"Single page", "All pages side by side"};
constexpr std::array<std::string_view, 3> barlineNames {"Normal", "Mensural", "Tick"};
// With a single name, tag 0 reads as the sentence and tag 1 would read "Rule 2".
constexpr std::array<std::string_view, 1> accidentalRuleNames {"Accidentals last the measure"};
constexpr std::array<std::string_view, 3> mnStyleNames {"Plain", "Circled", "Boxed"};
constexpr std::array<std::string_view, 2> mnTypeNames {"Number alone", "Number with \""};
constexpr std::array<std::string_view, 1> mnBarlineNames {"Barline under the number"};
constexpr std::array<std::string_view, 2> mnWhichNames {"No numbers", "Numbered"};
constexpr std::array<std::string_view, 3> durationNames {"None", "Each system's last measure", "Every measure"};
constexpr std::array<std::string_view, 4> soundNames {"No output", "Sampler", "Sound library", "MIDI out"};
constexpr std::array<std::string_view, 2> flagNames {"Music-font flags", "Line-drawn flags"};
// "Off" holds place 0, so the slot numbers equal their tags.
constexpr std::array<std::string_view, 9> portSlotNames {"Off", "Slot 1", "Slot 2", "Slot 3", "Slot 4", "Slot 5",
    "Slot 6", "Slot 7", "Slot 8"};

// Searched from the top, the first row with the control's name deciding. The rows ending in {}
// give only numbered words: "tieTypeOutlet" with tag 2 reads "Tie style 3".
constexpr NamedCells namedCells[] {
    {"PSBThicknessOutlet", "Thickness", gradeNames},
    {"staffThicknessOutlet", "Thickness", gradeNames},
    {"crescLineOutlet", "Thickness", gradeNames},
    {"slurView.thickness", "Thickness", gradeNames},
    {"PSBSpacingOutlet", "Spacing", spacingNames},
    {"crescThicknessOutlet", "Opening", openingNames},
    {"dotPositionOutlet", "Distance", dotNames},
    {"stemLengthOutlet", "Length", stemNames},
    {"breveTypeOutlet", "Breve", breveNames},
    {"labelJustOutlet", "Justify", justifyNames},
    {"multiPageOutlet", "Display", pageDisplayNames},
    {"barlineTypeOutlet", "Barline style", barlineNames},
    {"accidentalRuleOutlet", "Rule", accidentalRuleNames},
    {"prefMNStyle", "Style", mnStyleNames},
    {"prefMNType", "Type", mnTypeNames},
    {"prefMNBarline", "Placement", mnBarlineNames},
    {"prefMNWhich", "Measures", mnWhichNames},
    {"scoreDurationOutlet", "Show", durationNames},
    {"soundWhatOutlet", "Output", soundNames},
    {"flagOutlet", "Flags", flagNames},
    {"tieTypeOutlet", "Tie style", {}},
    {"slurTypeOutlet", "Slur style", {}},
    {"tieRuleOutlet", "Tie rule", {}},
    {"braceMethodOutlet", "Brace method", {}},
    {"tieLocationOutlet", "Tie placement", {}},
    {"quarterToneOutlet", "Quarter-tone set", {}},
    {"restStemTypeOutlet", "Rest stems", {}},
    {"slurPositionOutlet", "Slur ends", {}},
    {"dashTypeOutlet", "Hyphen style", {}},
    {"flashTypeOutlet", "Flash", {}},
    {"toolOrderOutlet", "Order", {}},
    {"dlsPlayerOutlet", "Player", {}},
    {"asVerboseOutlet", "Detail", {}},
    {"asExtractFromOutlet", "Source", {}},
};

// Keys made of abbreviations, with what they mean to the user.
struct KeyLabel {
    // The setting's key, not the control's name: "MNStyle" here belongs to a control that the
    // table above would list by its outlet name.
    std::string_view key;
    std::string_view label;
};
// Needed where splitting a key at its capitals would not give readable words; a key missing here
// gets exactly that treatment in the preferences panel.
constexpr KeyLabel keyLabels[] {
    {"MNWhich", "Numbered measures"},
    {"MNEvery", "Numbering interval (measures)"},
    {"MNStyle", "Number style"},
    {"MNBarline", "Number at the barline"},
    {"MNType", "Number type"},
    {"MNDistance", "Distance from staff"},
    {"MNHorOff", "Horizontal offset"},
    {"ASVerbose", "Follower export detail"},
    {"ASExtractFrom", "Follower export source"},
    {"ASExtractStaff", "Follower export staff"},
    {"ASExtractStaves", "Follower export staves"},
    {"ASHeader", "Follower export: include header"},
    {"UseRationals", "Follower export: rational durations"},
    {"DLSPlayer", "Sampler player"},
    {"JumpToVA", "Jump to the insertion cursor"},
    {"ExtendedVABar", "Extended insertion cursor bar"},
    {"AccRule", "Accidental rule"},
    {"CrescWidth", "Hairpin opening"},
    {"CrescLineThickness", "Hairpin line thickness"},
    {"DefaultFont", "Music font"},
    {"DefaultSoundType", "Sound of new tracks"},
    {"QuarterToneType", "Quarter-tone accidentals"},
    {"MultiPageDisplay", "Page display"},
    {"ScoreDurations", "Score durations"},
    {"PitchBendRange", "Pitch-bend range"},
    {"MidiInputChannel", "MIDI input channel"},
    {"MidiInputOn", "MIDI input on"},
    {"MidiInBackground", "MIDI input in the background"},
    {"MidiMono", "Monophonic MIDI input"},
    {"OMPath", "OM folder"},
    {"SlurThickness", "Slur thickness"},
    {"SlurCurve", "Slur curve"},
};

// Joins with one space and prints the number as given; whether to count from 0 or 1 is left to the
// caller.
std::string numbered(std::string_view word, int tag)
{
    return std::string(word) + " " + std::to_string(tag);
}

}  // namespace

// An exact, case-sensitive match. The returned view points at a string literal and stays valid; an
// empty view means the caller must make its own label.
std::string_view PreferenceChoiceLabels::controlLabel(std::string_view key)
{
    for (const KeyLabel& row : keyLabels) {
        if (row.key == key)
            return row.label;
    }
    return {};
}

// Counts the separator rows too, so a menu filled up to this number keeps each row at its own tag.
int PreferenceChoiceLabels::paperCells()
{
    return SetupController::paperRows;
}

// The order of the tests matters: negative tags leave first, so the cast to an unsigned index
// cannot wrap, and the special controls return before the general table is searched.
std::string PreferenceChoiceLabels::labelOf(std::string_view control, int tag)
{
    if (tag < 0)
        return {};
    const auto index = static_cast<std::size_t>(tag);
    // Past the end of the font list the number is the tag itself, not one more as in the general
    // table.
    if (control == "fontOutlet")
        return index < MusicFontCheck::musicFontNames.size() ? std::string(MusicFontCheck::musicFontNames[index])
                                                             : numbered("Font", tag);
    // An empty answer from the unit lookup marks a tag it has no name for, which then reads as
    // "Unit" and the tag.
    if (control == "measurementUnitOutlet") {
        const std::string_view unit = unitLongLabel(tag);
        return unit.empty() ? numbered("Unit", tag) : std::string(unit);
    }
    if (control == "paperSizeOutlet") {
        // The paper menu's separator rows keep their places and have no label;
        // the size tells apart the rows that share a name.
        if (tag >= paperCells())
            return numbered("Paper", tag);
        // The empty text is a signal as well: the preferences panel puts a separator where it gets
        // one.
        if (SetupController::isPaperSeparator(tag))
            return {};
        if (tag == SetupController::customPaperRow)
            return "Custom size";
        // Reached only by tags inside the table that are neither a separator nor the custom row,
        // so the row has a name and a size to print.
        const SetupController::PaperRow row = SetupController::paperRow(tag);
        return std::string(row.name) + " (" + std::to_string(row.width) + " \u00d7 " + std::to_string(row.height) + " pt)";
    }
    // The prefix covers each cell of the matrix. Tag 3 reads "Slot 3", and tag 9, past the list,
    // "Slot 9".
    if (control.starts_with("midiPortMatrix."))
        return index < portSlotNames.size() ? std::string(portSlotNames[index]) : numbered("Slot", tag);
    for (const NamedCells& cells : namedCells) {
        if (cells.control != control)
            continue;
        // Tag 4 of a five-name list gives its last name; tag 5 falls through, so a thickness would
        // read "Thickness 6".
        if (index < cells.names.size())
            return std::string(cells.names[index]);
        // Tags counted from 1 for the user.
        return numbered(cells.word, tag + 1);
    }
    // For a control listed nowhere above, again counted from 1: tag 0 reads "Choice 1".
    return numbered("Choice", tag + 1);
}

}  // namespace tessarel
