/*
 * Translates the tags of fret and rhythm buttons into strings, semitone offsets, labels and
 * lengths, and enters the result into a score. The translating functions are pure lookups and
 * arithmetic over constant tables. fretEvent() chains them: it decodes the tag, works out key,
 * length and label, has the chooser enter the character, adds a stem note if asked, and moves the
 * cursor last. A refused tag or a failed entry stops the chain before the stem and the cursor.
 */
#include "interaction/panels/TablatureControls.h"

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMTab.h"

namespace tessarel {

// Indexed by rhythm tag in step with dulcimerConvert, so an entry added or moved in one table must
// be in the other too; "q." at 3 pairs with 1.5 quarters.
const std::array<std::string_view, TablatureControls::rhythmCount> TablatureControls::dulcimerCom {
    "w", "h.", "h", "q.", "q", "e.", "e", "s.", "s", "t", "", ""};
const std::array<float, TablatureControls::rhythmCount> TablatureControls::dulcimerConvert {
    4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f, 0.0f};
// Indexed by semitones above the open string. Neighbouring offsets can share a label (5 and 6 are
// both "3"), so an offset cannot be recovered from its text.
const std::array<std::string_view, TablatureControls::highestDulcimerFret + 1> TablatureControls::dulcimerText {
    "0", "0", "1", "1+", "2", "3", "3", "4", "4", "5", "6", "6+", "7", "7", "8", "8+", "9", "10", "10", "11",
    "11", "12", "13", "13+", "14"};

namespace {

constexpr int32_t tablatureControlsGuitarRow = 25;

}  // namespace

std::optional<TablatureControls::Fret> TablatureControls::decodeTag(
    Instrument instrument, int32_t tag, std::string* message)
{
    Fret fret;
    if (instrument == Instrument::Dulcimer) {
        // Each string has its own block of a hundred, the highest block being string 1: tag 307 is
        // string 1, offset 7, and tag 12 is string 4, offset 12. The tests must run from the
        // highest down. A negative tag falls to string 4 and is refused by the range check.
        if (tag >= 300)
            fret = {1, tag - 300};
        else if (tag >= 200)
            fret = {2, tag - 200};
        else if (tag >= 100)
            fret = {3, tag - 100};
        else
            fret = {4, tag};
        if (fret.offset < 0 || fret.offset > highestDulcimerFret) {
            if (message != nullptr)
                *message = "The dulcimer's frets go up to 24; fret button " + std::to_string(tag) + " asks for "
                    + std::to_string(fret.offset) + ".";
            return std::nullopt;
        }
        return fret;
    }
    // Twenty-five tags belong to each string: tag 30 gives string 2, offset 5. The cap keeps the
    // string within six, so tag 160 is string 6, offset 35. Negative tags are put on string 1,
    // where the offset stays negative and is refused.
    const int32_t string = tag < 0 ? 1 : std::min(tag / tablatureControlsGuitarRow, 5) + 1;
    fret = {string, tag - (string - 1) * tablatureControlsGuitarRow};
    if (fret.offset < 0) {
        if (message != nullptr)
            *message = "Fret button " + std::to_string(tag) + " names no fret of the guitar.";
        return std::nullopt;
    }
    return fret;
}

std::string TablatureControls::label(Instrument instrument, int32_t offset)
{
    if (instrument == Instrument::Guitar)
        return std::to_string(offset);
    if (offset < 0 || offset > highestDulcimerFret)
        return {};
    return std::string(dulcimerText[static_cast<std::size_t>(offset)]);
}

float TablatureControls::increment(int32_t rhythmTag)
{
    if (rhythmTag < 0 || rhythmTag >= static_cast<int32_t>(rhythmCount))
        return 0.0f;
    return dulcimerConvert[static_cast<std::size_t>(rhythmTag)];
}

std::string_view TablatureControls::rhythmCommand(int32_t rhythmTag)
{
    if (rhythmTag < 0 || rhythmTag >= static_cast<int32_t>(rhythmCount))
        return {};
    return dulcimerCom[static_cast<std::size_t>(rhythmTag)];
}

float TablatureControls::duration(float increment, int32_t tuplet, int32_t inTimeOf)
{
    // Zero means no tuplet and would otherwise be a divisor. With 3 in the time of 2, an increment
    // of 0.5 becomes about 0.333.
    if (tuplet == 0)
        return increment;
    return increment * static_cast<float>(inTimeOf) / static_cast<float>(tuplet);
}

int32_t TablatureControls::stemSteps(
    Instrument instrument, int32_t stemKind, int32_t string, bool extend, int32_t stringTag)
{
    // Any kind other than below is treated as above, so callers must rule out "no stem"
    // themselves, as fretEvent() does.
    const bool below = stemKind == Chooser::tabStemBelow;
    if (instrument == Instrument::Dulcimer) {
        if (below)
            return extend ? 4 * string - 6 : -2;
        // Extended stems follow the string, in opposite directions for the two instruments: upward
        // ones run from 2 to 14 over dulcimer strings 1 to 4, and from 13 down to 3 over guitar
        // strings 1 to 6.
        if (extend)
            return 4 * string - 2;
        return stringTag != 0 ? 15 : 11;
    }
    if (below)
        return extend ? 10 - 2 * string : -2;
    return extend ? 15 - 2 * string : 12;
}

std::shared_ptr<LMTab> TablatureControls::fretEvent(Instrument instrument, const Click& click,
    const std::array<int32_t, 6>& tunings, Chooser& chooser, ScoreView& score, std::string* message)
{
    const std::optional<Fret> fret = decodeTag(instrument, click.tag, message);
    if (!fret)
        return nullptr;
    // Strings count from 1 and the tunings from 0. Decoding gives at most string 4 or 6, so the
    // index stays within the six entries.
    const int32_t key = fret->offset + tunings[static_cast<std::size_t>(fret->string - 1)];
    const float step = increment(click.rhythmTag);
    const float length = duration(step, click.tuplet, click.inTimeOf);
    const std::string text = label(instrument, fret->offset);
    auto tab = instrument == Instrument::Dulcimer
        ? chooser.enterDulcimer(key, fret->string, text, length, click.stemTag, click.positionTag, score)
        : chooser.enterGuitar(key, fret->string, text, length, click.stemTag, click.positionTag, score);
    if (!tab)
        return nullptr;
    // The stem note receives the plain increment with its rhythm tag, while the character and the
    // cursor use the length scaled by the tuplet.
    if (click.stemTag == Chooser::tabStemBelow || click.stemTag == Chooser::tabStemAbove)
        chooser.enterTabStem(click.stemTag, click.rhythmTag,
            stemSteps(instrument, click.stemTag, fret->string, click.extendStems, click.stringTag), step, score,
            message);
    // The cursor moves on by the entered length.
    EntryContext& context = score.entryContext();
    int32_t measure = context.cMeasure();
    if (const MeasureInfo* info = score.measureInfo(measure)) {
        const float end = Chooser::nextBeatPosInScore(info->realBeat(context.beatCounter()), length, measure, score);
        // Looked up again with `measure` as it stands after the step, and used to turn the end
        // back into a beat for the cursor. If either lookup finds nothing, the cursor stays
        // although the character is entered.
        if (const MeasureInfo* next = score.measureInfo(measure))
            context.setCursor(measure, next->beatsFromDuration(end));
    }
    return tab;
}

}  // namespace tessarel
