#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

class Chooser;
class LMTab;
class ScoreView;

// What the dulcimer and guitar panels' controls mean: which string and fret a
// fret button's tag names and the label it writes, the rhythm a rhythm button
// chooses, the height of the stem note, and one click of a fret button entered
// at the insertion cursor. The panels pass plain values read from their controls.
class TablatureControls {
public:
    enum class Instrument { Dulcimer, Guitar };

    static constexpr int32_t highestDulcimerFret = 24;
    static constexpr std::size_t rhythmCount = 12;
    // Command text and length in quarters of each rhythm tag (10 and 11 have none).
    static const std::array<std::string_view, rhythmCount> dulcimerCom;
    static const std::array<float, rhythmCount> dulcimerConvert;
    static const std::array<std::string_view, highestDulcimerFret + 1> dulcimerText;

    struct Fret {
        int32_t string = 0;
        int32_t offset = 0;
    };
    // The string and the semitones above it of a fret button's tag. A dulcimer
    // offset above 24 has no label and is refused (nullopt, the message saying why).
    static std::optional<Fret> decodeTag(Instrument instrument, int32_t tag, std::string* message = nullptr);
    // The dulcimer's own label of an offset, the guitar's the offset in decimal.
    static std::string label(Instrument instrument, int32_t offset);
    // The rhythm tag's length; 0 outside the table.
    static float increment(int32_t rhythmTag);
    // The rhythm tag's command text ("" outside the table) and whether choosing
    // it switches the score's dot button on (the dotted values "h.", "q.", "e.").
    static std::string_view rhythmCommand(int32_t rhythmTag);
    static bool rhythmTurnsDotOn(int32_t rhythmTag) { return rhythmTag == 1 || rhythmTag == 3 || rhythmTag == 5; }
    // The length entered: the increment scaled by a current tuplet (none for 0).
    static float duration(float increment, int32_t tuplet, int32_t inTimeOf);
    // Staff steps of the stem note of stem kind 1 (below) or 2 (above) on a string;
    // the dulcimer's string choice raises an unextended upward stem.
    static int32_t stemSteps(Instrument instrument, int32_t stemKind, int32_t string, bool extend, int32_t stringTag);

    // One click of a fret button: the string's tuning plus the offset is the
    // key; the character, and the stem note for stem kinds 1 and 2, are entered
    // at the cursor, which then moves on by the entered length. nullptr when the
    // tag is refused or no character could be entered (the cursor stays).
    struct Click {
        int32_t tag = 0;
        int32_t stemTag = 0;
        int32_t positionTag = 0;
        int32_t rhythmTag = 4;
        bool extendStems = false;
        int32_t stringTag = 0;
        int32_t tuplet = 0;
        int32_t inTimeOf = 0;
    };
    static std::shared_ptr<LMTab> fretEvent(Instrument instrument, const Click& click,
        const std::array<int32_t, 6>& tunings, Chooser& chooser, ScoreView& score, std::string* message = nullptr);
};

}  // namespace tessarel
