/*
 * Moves settings between the preference store and an in-memory copy of a settings panel, driven by
 * one static table whose rows pair a control name with a store key, a value kind and a limit. The
 * value list runs parallel to that table, so one index serves both. setPreferences fills the copy
 * from the committed values, the setters change the copy and hand the same value to the store as a
 * displayed value, and loadAllSettings writes the whole copy back and commits. Compression, first
 * beat, location boxes and fonts lie outside the table and have their own steps in both
 * directions. Run setPreferences before the first loadAllSettings, because the constructor fills
 * only the table's values, from the defaults.
 */
#include "settings/PreferencesPanelControls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <variant>

#include "platform/SystemLog.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

using Kind = PreferencesPanelControls::Kind;
using Limit = PreferencesPanelControls::Limit;

// The panel's controls in page order. Choice cell counts are the panel's own;
// a limit is the only check on a stored value.
constexpr PreferencesPanelControls::Control panelControls[] {
    {"fullPathNameOutlet", "FullPathName", Kind::check, 0, {}, "General"},
    {"antialiasingOutlet", "AntialiasingOn", Kind::check, 0, {}, "General"},
    {"quickKeysOutlet", "UseQuickKeys", Kind::check, 0, {}, "General"},
    {"useShiftForButtonsOutlet", "UseShiftForButtons", Kind::check, 0, {}, "General"},
    {"showPopups", "ShowPopups", Kind::check, 0, {}, "General"},
    {"jumpToVAOutlet", "JumpToVA", Kind::check, 0, {}, "General"},
    {"extendedVABarOutlet", "ExtendedVABar", Kind::check, 0, {}, "General"},
    {"performanceModeOutlet", "PerformanceMode", Kind::check, 0, {}, "General"},
    {"transparentDurationOutlet", "TransparentDuration", Kind::check, 0, {}, "General"},
    {"metronomeFlashOutlet", "MetronomeFlash", Kind::check, 0, {}, "General"},
    {"autoOutlet.0", "AutoBeam", Kind::check, 0, {}, "General"},
    {"autoOutlet.1", "AutoFormat", Kind::check, 0, {}, "General"},
    {"autoOutlet.2", "ShowButtons", Kind::check, 0, {}, "General"},
    {"collideLyrics", "FormatLyrics", Kind::check, 0, {}, "Notation"},
    {"collideNotes", "FormatNotes", Kind::check, 0, {}, "Notation"},
    {"collideGraphicNotes", "FormatGraphicNotes", Kind::check, 0, {}, "Notation"},
    {"lyricButtonOutlet", "LyricButtonOn", Kind::check, 0, {}, "Notation"},
    {"editLyricsOutlet", "EditLyrics", Kind::check, 0, {}, "Notation"},
    {"usesFicta", "UsesFicta", Kind::check, 0, {}, "Notation"},
    {"conductorStaff", "DrawConductor", Kind::check, 0, {}, "Notation"},
    {"reduceTupletOutlet", "ReduceTuplets", Kind::check, 0, {}, "Notation"},
    {"uniformTieHeightOutlet", "UniformTieHeight", Kind::check, 0, {}, "Notation"},
    {"includeRestsOutlet", "IncludeRestsInBeams", Kind::check, 0, {}, "Notation"},
    {"autoTimeSigOutlet", "AutoTimeSig", Kind::check, 0, {}, "Notation"},
    {"autoKeySigOutlet", "AutoKeySig", Kind::check, 0, {}, "Notation"},
    {"colourVoicesOutlet", "ColourVoices", Kind::check, 0, {}, "Notation"},
    {"shouldAlignDynamicsOutlet", "ShouldAlignDynamics", Kind::check, 0, {}, "Notation"},
    {"moveToGraphicNotesOutlet", "MoveToGraphicNotes", Kind::check, 0, {}, "Notation"},
    {"neumeOutlet", "UseNeumes", Kind::check, 0, {}, "Notation"},
    {"scrollOnPlaybackOutlet", "PlaybackScroll", Kind::check, 0, {}, "Playback"},
    {"midiInputOn", "MidiInputOn", Kind::check, 0, {}, "Playback"},
    {"backgroundMidiOutlet", "MidiInBackground", Kind::check, 0, {}, "Playback"},
    {"midiMonoOutlet", "MidiMono", Kind::check, 0, {}, "Playback"},
    {"printPatchOutlet", "PrintPatch", Kind::check, 0, {}, "Playback"},
    {"printPedalOutlet", "PrintPedal", Kind::check, 0, {}, "Playback"},
    {"playMaxOutlet", "ShouldPlayMax", Kind::check, 0, {}, "Playback"},
    {"interpretDynamicsOutlet", "PlaysDynamics", Kind::check, 0, {}, "Playback"},
    {"performTrillsOutlet", "PlaysTrill", Kind::check, 0, {}, "Playback"},
    {"performTremoloOutlet", "PlaysTremolo", Kind::check, 0, {}, "Playback"},
    {"performTremoloBeamOutlet", "PlaysTremoloBeam", Kind::check, 0, {}, "Playback"},
    {"performGlissandoOutlet", "PlaysGlissando", Kind::check, 0, {}, "Playback"},
    {"allowPitchBendOutlet", "UsePitchBend", Kind::check, 0, {}, "Playback"},
    {"autoSaveEnabledOutlet", "AutoSaveEnabled", Kind::check, 0, {}, "Autosave"},
    {"asIncludeHeader", "ASHeader", Kind::check, 0, {}, "Autosave"},
    {"asUseRationalsOutlet", "UseRationals", Kind::check, 0, {}, "Autosave"},
    {"fontOutlet", "DefaultFont", Kind::choice, 15, Limit {Limit::Rule::fallback, 0, 14, 1}, "Notation"},
    {"labelJustOutlet", "LabelJustify", Kind::choice, 2, Limit {Limit::Rule::fallback, 0, 1, 0}, "Notation"},
    {"PSBThicknessOutlet", "BeamThickness", Kind::choice, 5, Limit {Limit::Rule::fallback, 0, 4, 2}, "Notation"},
    {"PSBSpacingOutlet", "BeamSpacing", Kind::choice, 5, Limit {Limit::Rule::fallback, 0, 4, 2}, "Notation"},
    {"staffThicknessOutlet", "StaffThickness", Kind::choice, 5, Limit {Limit::Rule::fallback, 0, 4, 2}, "Notation"},
    {"breveTypeOutlet", "BreveType", Kind::choice, 2, Limit {Limit::Rule::fallback, 0, 1, 0}, "Notation"},
    {"dotPositionOutlet", "DotPosition", Kind::choice, 5, Limit {Limit::Rule::fallback, 0, 4, 2}, "Notation"},
    {"crescThicknessOutlet", "CrescWidth", Kind::choice, 5, Limit {Limit::Rule::fallback, 0, 4, 2}, "Notation"},
    {"stemLengthOutlet", "StemLength", Kind::choice, 7, Limit {Limit::Rule::fallback, 0, 6, 3}, "Notation"},
    {"tieTypeOutlet", "TieType", Kind::choice, 2, Limit {}, "Notation"},
    {"slurTypeOutlet", "SlurType", Kind::choice, 2, Limit {}, "Notation"},
    {"accidentalRuleOutlet", "AccRule", Kind::choice, 4, Limit {}, "Notation"},
    {"crescLineOutlet", "CrescLineThickness", Kind::choice, 5, Limit {}, "Notation"},
    {"tieRuleOutlet", "TieRule", Kind::choice, 4, Limit {}, "Notation"},
    {"braceMethodOutlet", "BraceMethod", Kind::choice, 4, Limit {}, "Notation"},
    {"tieLocationOutlet", "TieLocation", Kind::choice, 4, Limit {}, "Notation"},
    {"barlineTypeOutlet", "BarlineType", Kind::choice, 4, Limit {}, "Notation"},
    {"quarterToneOutlet", "QuarterToneType", Kind::choice, 4, Limit {}, "Notation"},
    {"restStemTypeOutlet", "RestStemType", Kind::choice, 2, Limit {}, "Notation"},
    {"slurPositionOutlet", "SlurPosition", Kind::choice, 4, Limit {}, "Notation"},
    {"scoreDurationOutlet", "ScoreDurations", Kind::choice, 3, Limit {}, "Notation"},
    {"dashTypeOutlet", "DashType", Kind::choice, 3, Limit {}, "Notation"},
    {"slurView.thickness", "SlurThickness", Kind::choice, 5, Limit {Limit::Rule::fallback, 0, 4, 2}, "Notation"},
    {"measurementUnitOutlet", "MeasurementUnit", Kind::choice, 4, Limit {Limit::Rule::fallback, 0, 3, 0}, "General"},
    {"multiPageOutlet", "MultiPageDisplay", Kind::choice, 2, Limit {}, "General"},
    {"flashTypeOutlet", "FlashType", Kind::choice, 8, Limit {}, "General"},
    {"toolOrderOutlet", "ToolOrder", Kind::choice, 4, Limit {}, "General"},
    {"prefMNWhich", "MNWhich", Kind::choice, 4, Limit {}, "Numbers"},
    {"prefMNStyle", "MNStyle", Kind::choice, 4, Limit {}, "Numbers"},
    {"prefMNBarline", "MNBarline", Kind::choice, 4, Limit {}, "Numbers"},
    {"prefMNType", "MNType", Kind::choice, 4, Limit {}, "Numbers"},
    {"soundWhatOutlet", "DefaultSoundType", Kind::choice, 4, Limit {Limit::Rule::fallback, 0, 3, 2}, "Playback"},
    {"dlsPlayerOutlet", "DLSPlayer", Kind::choice, 4, Limit {}, "Playback"},
    {"asVerboseOutlet", "ASVerbose", Kind::choice, 4, Limit {}, "Autosave"},
    {"asExtractFromOutlet", "ASExtractFrom", Kind::choice, 8, Limit {}, "Autosave"},
    {"midiPortMatrix.0", "MidiPort01", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.1", "MidiPort02", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.2", "MidiPort03", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.3", "MidiPort04", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.4", "MidiPort05", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.5", "MidiPort06", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.6", "MidiPort07", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.7", "MidiPort08", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.8", "MidiPort09", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.9", "MidiPort10", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.10", "MidiPort11", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.11", "MidiPort12", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.12", "MidiPort13", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.13", "MidiPort14", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.14", "MidiPort15", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"midiPortMatrix.15", "MidiPort16", Kind::choice, 9, Limit {Limit::Rule::fallback, 0, 8, 0}, "MIDI"},
    {"prefMNEvery", "MNEvery", Kind::integer, 0, Limit {}, "Numbers"},
    {"prefMNDist", "MNDistance", Kind::integer, 0, Limit {}, "Numbers"},
    {"prefMNHorOff", "MNHorOff", Kind::integer, 0, Limit {}, "Numbers"},
    {"dashDashOutlet", "DashDash", Kind::integer, 0, Limit {Limit::Rule::clamp, 0, 8, 0}, "Lines"},
    {"dashGapOutlet", "DashGap", Kind::integer, 0, Limit {Limit::Rule::clamp, 0, 8, 0}, "Lines"},
    {"underscoreSlider", "UnderscorePosition", Kind::integer, 0, Limit {}, "Lines"},
    {"dashLengthSlider", "DashLength", Kind::integer, 0, Limit {}, "Lines"},
    {"restStemSettingOutlet", "RestStemSetting", Kind::integer, 0, Limit {}, "Lines"},
    {"dynamicStepsOutlet", "DynamicSteps", Kind::integer, 0, Limit {}, "Lines"},
    {"autoSaveOutlet", "AutoSaveInterval", Kind::integer, 0, Limit {Limit::Rule::fallback, 1, 60, 3}, "Autosave"},
    {"asExtractStaffOutlet", "ASExtractStaff", Kind::integer, 0, Limit {}, "Autosave"},
    {"asExtractStavesOutlet", "ASExtractStaves", Kind::integer, 0, Limit {}, "Autosave"},
    {"clickChannelOutlet", "ClickChannel", Kind::integer, 0, Limit {Limit::Rule::fallback, 0, 16, 9}, "MIDI"},
    {"inputChannelOutlet", "MidiInputChannel", Kind::integer, 0, Limit {Limit::Rule::fallback, 0, 16, 1}, "MIDI"},
    {"pitchBendRangeOutlet", "PitchBendRange", Kind::integer, 0, Limit {Limit::Rule::fallback, 0, 24, 12}, "MIDI"},
    {"eventJumpsOutlet", "EventJumps", Kind::integer, 0, Limit {}, "MIDI"},
    {"eventErrorsOutlet", "EventErrors", Kind::integer, 0, Limit {}, "MIDI"},
    {"volumeMatrix.0", "Volume0", Kind::integer, 0, Limit {}, "MIDI"},
    {"volumeMatrix.1", "Volume1", Kind::integer, 0, Limit {}, "MIDI"},
    {"volumeMatrix.2", "Volume2", Kind::integer, 0, Limit {}, "MIDI"},
    {"volumeMatrix.3", "Volume3", Kind::integer, 0, Limit {}, "MIDI"},
    {"volumeMatrix.4", "Volume4", Kind::integer, 0, Limit {}, "MIDI"},
    {"volumeMatrix.5", "Volume5", Kind::integer, 0, Limit {}, "MIDI"},
    {"volumeMatrix.6", "Volume6", Kind::integer, 0, Limit {}, "MIDI"},
    {"volumeMatrix.7", "Volume7", Kind::integer, 0, Limit {}, "MIDI"},
    {"velocityOutlet.0", "NewArtic0Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.1", "NewArtic1Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.2", "NewArtic2Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.3", "NewArtic3Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.4", "NewArtic4Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.5", "NewArtic5Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.6", "NewArtic6Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.7", "NewArtic7Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.8", "NewArtic8Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.9", "NewArtic9Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.10", "NewArtic10Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.11", "NewArtic11Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.12", "NewArtic12Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"velocityOutlet.13", "NewArtic13Vel", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.0", "Artic0Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.1", "Artic1Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.2", "Artic2Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.3", "Artic3Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.4", "Artic4Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.5", "Artic5Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.6", "Artic6Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.7", "Artic7Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.8", "Artic8Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.9", "Artic9Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.10", "Artic10Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.11", "Artic11Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.12", "Artic12Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"relDurOutlet.13", "Artic13Dur", Kind::integer, 0, Limit {}, "Articulations"},
    {"lineWidthOutlet", "LineWidth", Kind::real, 0, Limit {}, "Lines"},
    {"durationThicknessOutlet", "DurationThickness", Kind::real, 0, Limit {}, "Lines"},
    {"slurView.curve", "SlurCurve", Kind::real, 0, Limit {}, "Lines"},
    {"customViewOutlet", "CustomViewSize", Kind::real, 0, Limit {Limit::Rule::fallback, 0, 1000, 80}, "General"},
    {"selectionColour.red", "SelectionRed", Kind::real, 0, Limit {}, "General"},
    {"selectionColour.green", "SelectionGreen", Kind::real, 0, Limit {}, "General"},
    {"selectionColour.blue", "SelectionBlue", Kind::real, 0, Limit {}, "General"},
    {"directoryOutlet", "Directory", Kind::text, 0, {}, "Paths"},
    {"libraryPathOutlet", "LibraryPath", Kind::text, 0, {}, "Paths"},
    {"dictionaryPathOutlet", "DictionaryPath", Kind::text, 0, {}, "Paths"},
    {"omPathOutlet", "OMPath", Kind::text, 0, {}, "Paths"},
};

// The keys shown into a program-wide value of the store instead of a control.
struct ProgramWideValue {
    // Looked up among the committed values; without one, the program-wide value stays as it is.
    std::string_view key;
    // A pointer to a member function, so one loop in setPreferences can call a different setter
    // for each key on the same store.
    void (Preferences::*set)(int32_t);
};
// Used for showing only. loadAllSettings writes these three keys back with a line of its own for
// each, so a new row here needs a matching line there.
constexpr std::array<ProgramWideValue, 3> programWideValueRows {{
    {"PaperSize", &Preferences::setDefaultPaperSize},
    {"FlagType", &Preferences::setFlagType},
    {"MidiMatrixSetting", &Preferences::setMidiMatrixSetting},
}};
constexpr const std::array<ProgramWideValue, 3>& programWideValues() { return programWideValueRows; }

// The pairs kept in thousandths beside their float keys; a stored number
// outside 0-1000 shows the replacement.
constexpr int32_t compressionFallback = 400;
// In thousandths, so it must agree with firstBeatReplacement: 600 / 1000 is 0.6.
constexpr int32_t firstBeatFallback = 600;
// The replacements answer an out-of-range edit, the fallbacks above an absent or out-of-range
// stored number. Both forms stand for the same amount; if only one is changed, a bad edit and a
// bad stored number show different values. The members' initial values in the class repeat the
// same 0.4 and 0.6.
constexpr float compressionReplacement = 0.4f;
constexpr float firstBeatReplacement = 0.6f;

// Turns a stored count of thousandths into the fraction the controls hold. The fraction is cut,
// not rounded: 725.9 becomes 725 and shows 0.725, while 1500 is out of range and shows the
// fallback, 400 giving 0.4.
float thousandthsShown(const std::optional<PreferenceValue>& stored, int32_t fallback)
{
    // An absent key takes the fallback here and then passes the range test like a stored number,
    // so a fallback must itself lie within 0-1000.
    const double number = stored ? preferenceNumber(*stored) : fallback;
    // The range is tested on the double before the cast, because converting a double that does not
    // fit an int32_t is undefined. A NaN fails both comparisons and so takes the fallback as well.
    const int32_t thousandths = number >= 0.0 && number <= 1000.0 ? static_cast<int32_t>(number) : fallback;
    return static_cast<float>(thousandths) / 1000.0f;
}

// Rounded, not truncated: 0.7 as a float is 0.69999..., which must store 700.
int32_t thousandthsOf(float value)
{
    // Rounding also keeps the pair steady over repeated loads and saves: 700 shows 0.7 and stores
    // 700 again, where truncation would lose one thousandth.
    return static_cast<int32_t>(std::lround(static_cast<double>(value) * 1000.0));
}

}  // namespace

// The span points at the static table, so it stays valid for the whole run and its order is the
// order of the value list.
std::span<const PreferencesPanelControls::Control> PreferencesPanelControls::controls()
{
    return panelControls;
}

// Finds a row by exact, case-sensitive name and gives a pointer into the static table, which the
// caller must not free. The first match wins, here as in slot and value, so names must stay unique
// for the three to agree.
const PreferencesPanelControls::Control* PreferencesPanelControls::control(std::string_view name)
{
    for (const Control& row : panelControls) {
        if (row.name == name)
            return &row;
    }
    // An unknown name is an ordinary result, which setValue relies on to ignore it.
    return nullptr;
}

// The control's kind, not the stored type, decides which type comes back: bool for a check, a
// string for text, a float for a real, an int32_t for a choice or an integer. setPreferences
// depends on this, because it takes choices out with std::get<int32_t>, which throws on another
// type.
PreferenceValue PreferencesPanelControls::limited(const Control& control, const PreferenceValue& stored)
{
    const double number = preferenceNumber(stored);
    const Limit& limit = control.limit;
    switch (control.kind) {
    // Limits play no part for a check: 2 or -1 shows as on just as 1 does.
    case Kind::check: return number != 0.0;
    // A number stored under a text key is not turned into text; it shows as an empty string.
    case Kind::text: return std::holds_alternative<std::string>(stored) ? std::get<std::string>(stored) : std::string();
    case Kind::real:
        // Reals are compared signed and as they stand, both ends included: for customViewOutlet 0
        // and 1000 are kept, while 1000.5 and -1 both give 80.
        if (limit.rule == Limit::Rule::fallback && (number < limit.low || number > limit.high))
            return static_cast<float>(limit.fallback);
        if (limit.rule == Limit::Rule::clamp)
            return static_cast<float>(std::clamp(number, limit.low, limit.high));
        return static_cast<float>(number);
    case Kind::choice:
    case Kind::integer: break;
    }
    // The fraction is dropped before the limit is applied, so the limit judges the whole number:
    // 4.9 for a 0-4 choice becomes 4 and is kept, and 0.5 for autoSaveOutlet becomes 0, lies below
    // 1 and shows 3.
    const auto value = static_cast<int32_t>(number);
    switch (limit.rule) {
    // The number passes unchecked at this point; for a choice, setPreferences still compares it
    // with the number of cells.
    case Limit::Rule::none: return value;
    case Limit::Rule::clamp:
        // The limits are doubles and std::clamp needs all its arguments of one type, hence the
        // casts there and back. For dashGapOutlet 12 gives 8 and -3 gives 0.
        return static_cast<int32_t>(std::clamp(static_cast<double>(value), limit.low, limit.high));
    case Limit::Rule::fallback: {
        // Unsigned, as the panel compares: every negative value falls back.
        const auto unsignedValue = static_cast<uint32_t>(value);
        // As unsigned, -1 is 4294967295, which is above any high end in the table, so
        // beamThickness-style rows of 0-4 with fallback 2 show 2. Both ends are converted too, so
        // a whole-number row with this rule must not have a negative low or high.
        const bool inside = unsignedValue >= static_cast<uint32_t>(limit.low) && unsignedValue <= static_cast<uint32_t>(limit.high);
        return inside ? value : static_cast<int32_t>(limit.fallback);
    }
    }
    // Reached only for a rule value that is none of the three enumerators; the number is then
    // treated as having no limit.
    return value;
}

// Gives a complete font, name and size together. showFonts uses it to replace the stored pair as a
// whole, so the stored size is not carried over to the fallback face.
FontSpec PreferencesPanelControls::fallbackFont(TextFontSlot slot)
{
    switch (slot) {
    case TextFontSlot::Text: return {"Helvetica", 16.0f};
    case TextFontSlot::Lyric: return {"Helvetica", 11.0f};
    case TextFontSlot::PageNumber: return {"Helvetica-Bold", 18.0f};
    case TextFontSlot::MeasureNumber: return {"Helvetica-Oblique", 10.0f};
    case TextFontSlot::Staff: return {"Helvetica", 12.0f};
    case TextFontSlot::Tablature: return {"Helvetica-Bold", 12.0f};
    }
    // Serves a slot value that matches no case, with the same font as Staff, so the function has a
    // result on every path.
    return {"Helvetica", 12.0f};
}

// Fills the value list from the defaults, not from what the store has committed; the fonts, the
// location boxes and the two fractions keep their initial values until setPreferences runs. The
// store is held by reference, and the font test is moved in and may be empty.
PreferencesPanelControls::PreferencesPanelControls(Preferences& store, FontExists fontExists)
    : m_store(store)
    , m_fontExists(std::move(fontExists))
{
    m_values.reserve(std::size(panelControls));
    // One value is pushed for every row, in table order. The other methods index both lists with
    // the same number, so a row skipped here would shift every later control onto its neighbour's
    // value.
    for (const Control& row : panelControls) {
        // A row number at or past preferenceKeyCount means there is no default to read. The test
        // guards the array access, and such a key starts from 0.
        const std::size_t keyRow = preferenceRowOf(row.key);
        // Passing the default through limited gives even the plain 0 the type of its kind: false
        // for a check, an empty string for text, and 3 for a row limited to 1-60 with fallback 3.
        m_values.push_back(limited(row, keyRow < preferenceKeyCount ? Preferences::defaultValues()[keyRow] : PreferenceValue(0)));
    }
}

// Brings the panel's copy in line with the committed values, in table order first, then the parts
// held outside the table. Apart from the program-wide values set at the end, it leaves the store
// alone, so a value corrected by a limit is not written back until loadAllSettings runs.
void PreferencesPanelControls::setPreferences()
{
    for (std::size_t index = 0; index < std::size(panelControls); ++index) {
        const Control& row = panelControls[index];
        // A key without a committed value leaves the control with what it already holds, which
        // after construction is the default.
        const std::optional<PreferenceValue> committed = m_store.objectForKey(row.key);
        if (!committed)
            continue;
        PreferenceValue shown = limited(row, *committed);
        // A stored 1 is shown as 2. The key is tested first because std::get<int32_t> would throw
        // for a row holding a bool, float or string. Only the control changes here, so the message
        // is logged again on each call until the 2 has been committed.
        if (row.key == "DefaultSoundType" && std::get<int32_t>(shown) == 1) {
            systemLog("switched from QT to Apple DLS...");
            shown = int32_t {2};
        }
        // This matters for choices without a limit: a stored 5 for tieTypeOutlet, which has two
        // cells, is skipped and the earlier selection stays. Choices with a fallback rule have a
        // high end of cells - 1, so their limited value passes.
        if (row.kind == Kind::choice) {
            // A choice without a cell of that tag keeps its selection.
            const int32_t tag = std::get<int32_t>(shown);
            // Leaving the loop step here skips the assignment below, so the value list never
            // receives a tag from the store that has no cell.
            if (tag < 0 || tag >= row.cells)
                continue;
        }
        m_values[index] = std::move(shown);
    }
    // Only the thousandths keys are read for the two fractions; their float keys are written by
    // this class but not consulted here.
    m_compression = thousandthsShown(m_store.objectForKey("NewCompression"), compressionFallback);
    m_firstBeat = thousandthsShown(m_store.objectForKey("NewFirstBeatPos"), firstBeatFallback);

    // The location is one number with a bit for each box: 1 for row 0, 2 for row 1 and 4 for row
    // 2.
    const std::optional<PreferenceValue> location = m_store.objectForKey("MNLocation");
    // Without a stored location only row 0 is switched on.
    int32_t mask = location ? static_cast<int32_t>(preferenceNumber(*location)) : 1;
    // The bits are taken off from the highest down, by comparing and subtracting, so the order
    // matters: 5 sets row 2 and leaves 1, which skips row 1 and sets row 0. Testing row 1 before
    // the 4 is removed would switch it on for 5 as well.
    m_mnLocation[2] = mask >= 4;
    if (mask >= 4)
        mask -= 4;
    m_mnLocation[1] = mask >= 2;
    if (mask >= 2)
        mask -= 2;
    // What is left counts as on when it is not zero, so a negative number, which passes both
    // comparisons above untouched, sets row 0 alone.
    m_mnLocation[0] = mask != 0;
    showFonts();
    // Shown into the program-wide values without a check: the paper pop-up,
    // the flag matrix and the controller's port matrix select from them.
    for (const auto& [key, set] : programWideValues()) {
        // The numbers go to setters of the store rather than into members here; loadAllSettings
        // later asks the store for them again, and so picks up changes made there in between.
        if (const std::optional<PreferenceValue> committed = m_store.objectForKey(key))
            (m_store.*set)(static_cast<int32_t>(preferenceNumber(*committed)));
    }
}

// Builds each font from its two stored keys and keeps it only if the supplied test accepts it. It
// replaces all six fields on every call, including fonts set with setFontField but not yet
// committed.
void PreferencesPanelControls::showFonts()
{
    // Fields count from 1, while the slots and the font array count from 0; fieldIndex takes off
    // the one. The cast to TextFontSlot relies on the slots being numbered from 0 in field order.
    for (int32_t field = 1; field <= textFontSlotCount; ++field) {
        const auto slot = static_cast<TextFontSlot>(fieldIndex(field));
        const TextFontKeys& keys = textFontKeys(slot);
        const std::optional<PreferenceValue> name = m_store.objectForKey(keys.nameKey);
        const std::optional<PreferenceValue> size = m_store.objectForKey(keys.sizeKey);
        // An absent or non-text name becomes an empty name and an absent size becomes 0; the font
        // test then decides on that pair like on any other.
        FontSpec font {name && std::holds_alternative<std::string>(*name) ? std::get<std::string>(*name) : std::string(),
            size ? static_cast<float>(preferenceNumber(*size)) : 0.0f};
        // The empty test comes first because calling an empty std::function throws. Without a test
        // function, every field shows its fallback.
        if (!m_fontExists || !m_fontExists(font))
            font = fallbackFont(slot);
        m_fonts[static_cast<std::size_t>(fieldIndex(field))] = std::move(font);
    }
}

// Writes the whole copy, not only what the user changed, so corrections made while showing, such
// as a limit's fallback or a replaced font, become the committed values as well.
void PreferencesPanelControls::loadAllSettings()
{
    for (std::size_t index = 0; index < std::size(panelControls); ++index)
        m_store.setDisplayedValueForKey(panelControls[index].key, m_values[index]);
    // Both forms of the fraction are written so that they stay in step. The float key keeps full
    // precision while the other is rounded: 0.1234 is stored beside 123, and the next
    // setPreferences shows 0.123.
    m_store.setDisplayedValueForKey("Compression", m_compression);
    m_store.setDisplayedValueForKey("NewCompression", thousandthsOf(m_compression));
    m_store.setDisplayedValueForKey("FirstBeatPos", m_firstBeat);
    m_store.setDisplayedValueForKey("NewFirstBeatPos", thousandthsOf(m_firstBeat));
    int32_t mask = 0;
    // The inverse of the decoding in setPreferences: rows 0 and 2 give 1 + 4 = 5, which sets the
    // same two boxes when shown again.
    for (std::size_t row = 0; row < m_mnLocation.size(); ++row)
        mask += m_mnLocation[row] ? (1 << row) : 0;
    m_store.setDisplayedValueForKey("MNLocation", mask);
    for (int32_t field = 1; field <= textFontSlotCount; ++field) {
        const TextFontKeys& keys = textFontKeys(static_cast<TextFontSlot>(fieldIndex(field)));
        const FontSpec& font = m_fonts[static_cast<std::size_t>(fieldIndex(field))];
        m_store.setDisplayedValueForKey(keys.nameKey, font.name);
        m_store.setDisplayedValueForKey(keys.sizeKey, font.size);
    }
    // No control in the table holds the reverb settings, so they are read from the store itself
    // and written back within range: a type outside 0-7 becomes 3 and a mix outside 0-100 becomes
    // 50.
    const int32_t reverbType = m_store.getReverbType();
    const int32_t reverbMix = m_store.getReverbMix();
    m_store.setDisplayedValueForKey("ReverbType", reverbType >= 0 && reverbType <= 7 ? reverbType : 3);
    m_store.setDisplayedValueForKey("ReverbMix", reverbMix >= 0 && reverbMix <= 100 ? reverbMix : 50);
    // These three are the counterpart of the program-wide loop in setPreferences and must cover
    // the same keys.
    m_store.setDisplayedValueForKey("PaperSize", m_store.defaultPaperSize());
    m_store.setDisplayedValueForKey("FlagType", m_store.flagType());
    m_store.setDisplayedValueForKey("MidiMatrixSetting", m_store.midiMatrixSetting());
    // Written as 4 on every commit, whatever was stored under the key before.
    m_store.setDisplayedValueForKey("SoundMethod", 4);
    m_store.setDisplayedValueForKey("SlurMethod", Preferences::slurMethod());
    // Comes last, so that a single commit takes in every value set above.
    m_store.commitDisplayedValues();
}

// The commit happens before the write-out, and nothing here takes it back if saving fails. The
// program then runs on with the new settings, and a later revert shows those, not the ones from
// before.
std::optional<std::string> PreferencesPanelControls::savePreferences(DefaultsStore& defaults)
{
    loadAllSettings();
    return m_store.saveDefaults(defaults);
}

// Drops the displayed edits in the store, then refills the panel's copy, which the store cannot
// reach. Doing only the first would leave the edits in the controls, and the next loadAllSettings
// would commit them after all.
void PreferencesPanelControls::revert()
{
    m_store.discardDisplayedValues();
    setPreferences();
}

// Gives a pointer into the value list for changing a control in place. It stays valid because the
// list grows only in the constructor. The name refers to a control, not to a TextFontSlot.
PreferenceValue* PreferencesPanelControls::slot(std::string_view name)
{
    for (std::size_t index = 0; index < std::size(panelControls); ++index) {
        if (panelControls[index].name == name)
            return &m_values[index];
    }
    return nullptr;
}

// Returns a copy, so a result kept by the caller does not follow later edits.
std::optional<PreferenceValue> PreferencesPanelControls::value(std::string_view name) const
{
    for (std::size_t index = 0; index < std::size(panelControls); ++index) {
        if (panelControls[index].name == name)
            return m_values[index];
    }
    return std::nullopt;
}

// Converts the value to the control's own type but does not apply its limit, which acts only when
// a value is shown from the store. Setting dashDashOutlet to 12 holds 12 and passes 12 on, and
// showing a committed 12 later gives 8.
void PreferencesPanelControls::setValue(std::string_view name, const PreferenceValue& value)
{
    const Control* row = control(name);
    PreferenceValue* held = slot(name);
    // Both lookups search the same table, so they succeed or fail together; an unknown name
    // changes nothing.
    if (row == nullptr || held == nullptr)
        return;
    // The type must follow the row's kind, whatever the caller passed, because the value list is
    // read back by type elsewhere.
    PreferenceValue typed;
    switch (row->kind) {
    case Kind::check: typed = preferenceNumber(value) != 0.0; break;
    case Kind::real: typed = static_cast<float>(preferenceNumber(value)); break;
    case Kind::text: typed = std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string(); break;
    case Kind::choice: {
        const auto tag = static_cast<int32_t>(preferenceNumber(value));
        // Returns before either write below, so the control and the store's displayed value both
        // keep the earlier tag.
        if (tag < 0 || tag >= row->cells)
            return;
        typed = tag;
        break;
    }
    case Kind::integer: typed = static_cast<int32_t>(preferenceNumber(value)); break;
    }
    *held = typed;
    // The store receives the converted value, not the caller's, so it holds exactly what the
    // control shows.
    m_store.setDisplayedValueForKey(row->key, typed);
}

// Keeps the field, the float key and the thousandths key together in one step. 0 and 1 themselves
// are accepted; 1.2 shows 0.4 and stores 400. The caller should show the returned number, since it
// can differ from the one passed in.
float PreferencesPanelControls::setCompression(float value)
{
    m_compression = value > 1.0f || value < 0.0f ? compressionReplacement : value;
    m_store.setDisplayedValueForKey("Compression", m_compression);
    m_store.setDisplayedValueForKey("NewCompression", thousandthsOf(m_compression));
    return m_compression;
}

// Works like setCompression with its own keys and replacement: -0.1 shows 0.6 and stores 600.
float PreferencesPanelControls::setFirstBeat(float value)
{
    m_firstBeat = value > 1.0f || value < 0.0f ? firstBeatReplacement : value;
    m_store.setDisplayedValueForKey("FirstBeatPos", m_firstBeat);
    m_store.setDisplayedValueForKey("NewFirstBeatPos", thousandthsOf(m_firstBeat));
    return m_firstBeat;
}

// Derived on each call instead of being stored, so it cannot drift from the field; 87.9 gives 87.
// The name must match the table's row, otherwise the result is 0.
int32_t PreferencesPanelControls::customViewSlider() const
{
    const std::optional<PreferenceValue> size = value("customViewOutlet");
    return size ? static_cast<int32_t>(preferenceNumber(*size)) : 0;
}

bool PreferencesPanelControls::mnLocationRow(int32_t row) const
{
    // The range tests come before the array access and cut it off, so a row outside 0-2 reads
    // nothing and counts as off.
    return row >= 0 && row < 3 && m_mnLocation[static_cast<std::size_t>(row)];
}

// Rebuilds the number from all three boxes instead of adding or subtracting one bit, so setting a
// box to the state it already has changes nothing. With row 0 on, switching on row 1 gives 1 + 2 =
// 3.
void PreferencesPanelControls::setMNLocationRow(int32_t row, bool on)
{
    if (row < 0 || row >= 3)
        return;
    m_mnLocation[static_cast<std::size_t>(row)] = on;
    int32_t mask = 0;
    for (std::size_t index = 0; index < m_mnLocation.size(); ++index)
        mask += m_mnLocation[index] ? (1 << index) : 0;
    m_store.setDisplayedValueForKey("MNLocation", mask);
}

// The view points into the stored font name. It is valid only until that field is replaced by
// setFontField or by the next setPreferences, so a caller who needs it longer must copy it.
std::string_view PreferencesPanelControls::textPreferences(int32_t field) const
{
    if (field < 1 || field > textFontSlotCount)
        return {};
    return m_fonts[static_cast<std::size_t>(fieldIndex(field))].name;
}

float PreferencesPanelControls::textSizes(int32_t field) const
{
    if (field < 1 || field > textFontSlotCount)
        return 0.0f;
    return m_fonts[static_cast<std::size_t>(fieldIndex(field))].size;
}

// Takes the font without asking whether the platform knows it; that test runs when committed fonts
// are shown, and an unknown one is then replaced by the slot's fallback. A field outside the range
// changes neither the panel nor the store.
void PreferencesPanelControls::setFontField(int32_t field, const FontSpec& font)
{
    if (field < 1 || field > textFontSlotCount)
        return;
    m_fonts[static_cast<std::size_t>(fieldIndex(field))] = font;
    const TextFontKeys& keys = textFontKeys(static_cast<TextFontSlot>(fieldIndex(field)));
    // Name and size live under separate keys and are set together, because showFonts tests them as
    // one font.
    m_store.setDisplayedValueForKey(keys.nameKey, font.name);
    m_store.setDisplayedValueForKey(keys.sizeKey, font.size);
}

}  // namespace tessarel
