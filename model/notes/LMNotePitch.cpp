// Pitch of a note: key from staff position, clef and accidental; key signatures.
#include "model/notes/LMNote.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMChord.h"
#include "model/notes/Pitch.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

// Clef 0 stands for a clef not yet set and is read as treble.
int32_t clefOrTreble(int32_t clef)
{
    return clef == 0 ? LMNote::trebleClef : clef;
}

// Notes of one staff in one measure share their key signature: looked up once
// a run of them.
class KeySignatureRun {
public:
    // The answer is remembered until score, staff or measure differs from the previous note's. A
    // key signature changed in between would not be noticed, so an object should live only for one
    // pass over the notes.
    int32_t of(const LMNote& note)
    {
        // A null m_score means nothing is remembered yet; notes without a score are therefore
        // looked up each time.
        if (m_score == nullptr || note.score() != m_score || note.staffAssoc() != m_staff
            || note.measureNum() != m_measure) {
            m_keySig = note.keySigInMeasure();
            m_score = note.score();
            m_staff = note.staffAssoc();
            m_measure = note.measureNum();
        }
        return m_keySig;
    }

private:
    const Score* m_score = nullptr;
    const LMStaff* m_staff = nullptr;
    int32_t m_measure = 0;
    int32_t m_keySig = 0;
};

}  // namespace

int32_t LMNote::pitchFromAccidental() const
{
    // The qualifier reaches the free function, which this member's name would otherwise hide.
    return tessarel::pitchFromAccidental(m_accidental);
}

int32_t LMNote::totalSteps()
{
    // Writes the treble default back into the note, which is why this method and those built on it
    // are not const.
    m_clef = clefOrTreble(m_clef);
    return steps() + getBaseValue(m_clef);
}

void LMNote::calcKeyNote(int32_t keySig)
{
    (void)keySig;
    // The key is the natural pitch of the staff position plus the accidental's alteration. The key
    // signature counts only through m_accidental, so that has to be settled first.
    setKeyNote(diatonicKey(totalSteps()) + pitchFromAccidental());
}

int32_t LMNote::applyKeySig(int32_t diatonicIndex, int32_t keySig) const
{
    const int32_t degree = staffDegree(diatonicIndex);
    // Custom signatures are kept by the score and numbered 1 and 2; without a score or a stored
    // signature, no alteration applies.
    if (keySig == firstCustomKeySig || keySig == secondCustomKeySig) {
        if (score() == nullptr)
            return 0;
        const auto custom = score()->customKeySig(keySig == firstCustomKeySig ? 1 : 2);
        return custom != nullptr ? custom->getAccidentalType(degree) : 0;
    }
    return keySigAlteration(keySig, degree);
}

int32_t LMNote::getKeySigAccidental(int32_t keySig)
{
    return applyKeySig(totalSteps(), keySig);
}

// Decides in a fixed order: a forced sign shows, a tied continuation hides, and only then is the
// answer asked for, 0 to hide, 1 to show and anything else to compare with the key. If the key
// gives 1 and the answer is 2, an accidental of 1 stays hidden and 0 shows a natural.
template <typename Answer>
void LMNote::decideAccidental(int32_t keySig, const Answer& answer)
{
    const bool wasShown = m_accOn;
    const int32_t fromKey = getKeySigAccidental(keySig);
    // From here on the note carries a concrete accidental, which the comparison below and
    // calcKeyNote rely on.
    if (m_accidental == accidentalFromKeySig)
        m_accidental = fromKey;
    if (m_accForce) {
        m_accOn = true;
    } else if (m_tie.from != nullptr) {
        // The continuation of a tie repeats the pitch it was tied from.
        m_accOn = false;
    } else {
        constexpr int32_t hide = 0;
        constexpr int32_t show = 1;
        const int32_t asked = answer();
        m_accOn = asked == show || (asked != hide && m_accidental != fromKey);
    }
    // A redraw is asked for only when visibility changed, so that a pass over a whole measure does
    // not mark every note.
    if (m_accOn != wasShown && score() != nullptr)
        score()->setNeedsDisplayInRect(getEraseRect());
}

void LMNote::calcAccidental(int32_t keySig, const MeasureCheck& measureCheck)
{
    decideAccidental(keySig, [this, &measureCheck] {
        constexpr int32_t showWhenItDiffers = 2;
        // Without a callback the note asks its own measure.
        const MeasureCheck& check = measureCheck ? measureCheck : this->measureCheck();
        // A note without a measure has nobody to ask, so the key signature alone decides.
        return check ? check(*this) : showWhenItDiffers;
    });
}

void LMNote::changeAccidentalTo(int32_t accidental, int32_t keySig, const MeasureCheck& measureCheck)
{
    changeAccidentalAlone(accidental, keySig, measureCheck);
    // The other notes are asked last, because their answers may depend on the sign this note has
    // just been given.
    checkOtherAccidentals();
}

void LMNote::changeAccidentalAlone(int32_t accidental, int32_t keySig, const MeasureCheck& measureCheck)
{
    setAccidental(accidental);
    m_accOn = true;
    // Has to run before calcKeyNote: it replaces the accidental that follows the key signature
    // with the actual one, from which the key is then computed.
    calcAccidental(keySig, measureCheck);
    calcKeyNote(keySig);
}

void LMNote::rotateAccidental(int32_t step, int32_t keySig, const MeasureCheck& measureCheck)
{
    rotateAccidentalAlone(step, keySig, measureCheck);
    checkOtherAccidentals();
}

void LMNote::rotateAccidentalAlone(int32_t step, int32_t keySig, const MeasureCheck& measureCheck)
{
    // Stepping starts from what the note really has: if it follows a key signature that gives 1, a
    // step of -1 leads to 0.
    const int32_t current = m_accidental == accidentalFromKeySig ? getKeySigAccidental(keySig) : m_accidental;
    // Steps past a double flat or double sharp stop there and do not wrap round.
    m_accidental = std::clamp(current + step, accidentalDoubleFlat, accidentalDoubleSharp);
    m_accOn = true;
    calcAccidental(keySig, measureCheck);
    calcKeyNote(keySig);
}

Measure* LMNote::voiceMeasure() const
{
    return score() != nullptr ? score()->measureMaster().measureAt(voiceNum(), measureNum()) : nullptr;
}

int32_t LMNote::keySigInMeasure() const
{
    const MeasureInfo* info = score() != nullptr ? score()->measureInfo(measureNum()) : nullptr;
    // A note without a score or measure information counts as having no key signature.
    return info != nullptr ? keySigIn(*info) : 0;
}

LMNote::MeasureCheck LMNote::measureCheck() const
{
    Measure* measure = voiceMeasure();
    if (measure == nullptr)
        return {};
    // The callback holds a plain pointer, so it must not outlive the measure. The cast is needed
    // because checkAccidental takes a note that is not const.
    return [measure](const LMNote& note) { return measure->checkAccidental(const_cast<LMNote&>(note)); };
}

void LMNote::calcAcc()
{
    calcAccidental(keySigInMeasure(), measureCheck());
    checkOtherAccidentals();
}

void LMNote::checkOtherAccidentals()
{
    if (score() == nullptr)
        return;
    if (score()->preferences().accidentalRule() != 0) {
        systemLog("check for other accidental rules not implemented yet\n");
        return;
    }
    Measure* measure = voiceMeasure();
    if (measure == nullptr)
        return;
    // A measure of a few notes alone (no chord) finds each note's nearest
    // earlier note on its line once for all, and each note decides against
    // its own: the answer reads only the signs, which the notes listed before
    // it have decided by then, as when it searched at each note.
    constexpr std::size_t fewNotes = 32;
    const auto& list = measure->noteList();
    // The list's size bounds the number of notes, so the fixed arrays below cannot overflow. They
    // start out uninitialised, and only their first count entries may be read.
    if (list.size() <= fewNotes && measure->decidesByNearest()) {
        std::array<LMNote*, fewNotes> plain;
        std::size_t count = 0;
        bool chords = false;
        for (const auto& image : list) {
            if (!image || !isAnyNote(image->routineCode()))
                continue;
            // A chord has to decide for each of its notes, so a single one sends the whole measure
            // to the general path below.
            if (isAChord(image->routineCode())) {
                chords = true;
                break;
            }
            plain[count++] = static_cast<LMNote*>(image.get());
        }
        if (!chords) {
            std::array<const LMNote*, fewNotes> nearest;
            measure->nearestOnLines(std::span(plain.data(), count), std::span(nearest.data(), count));
            KeySignatureRun keys;
            // The list order matters: each answer reads the signs of earlier notes, which must be
            // decided by then.
            for (std::size_t i = 0; i < count; ++i) {
                LMNote& note = *plain[i];
                const LMNote* nearestOne = nearest[i];
                note.decideAccidental(
                    keys.of(note), [&note, nearestOne] { return Measure::nearestAnswer(note, nearestOne); });
            }
            return;
        }
    }
    const MeasureCheck check = [measure](const LMNote& note) {
        return measure->checkAccidental(const_cast<LMNote&>(note));
    };
    // A copy: deciding an accidental never changes the list, but a redraw mark
    // must not meet a list being walked. The measure keeps its notes alive, so
    // plain pointers do: a select-all decides every measure of the score.
    std::vector<LMImage*> notes;
    notes.reserve(measure->noteList().size());
    for (const auto& image : measure->noteList())
        notes.push_back(image.get());
    KeySignatureRun keys;
    for (LMImage* image : notes) {
        if (image == nullptr || !isAnyNote(image->routineCode()))
            continue;
        auto& note = static_cast<LMNote&>(*image);
        const int32_t keySig = keys.of(note);
        // A chord decides for each of its notes; its own fields are the note it
        // was made from and show nothing.
        auto* chord = isAChord(image->routineCode()) ? dynamic_cast<LMChord*>(image) : nullptr;
        // Chord and note get the same key signature and the same check, so both follow one rule
        // within the measure.
        if (chord != nullptr)
            chord->calcAccidental(keySig, check);
        else
            note.calcAccidental(keySig, check);
    }
}

int32_t LMNote::accFromKeyNum()
{
    // The reverse of calcKeyNote: key 61 on a staff position whose natural key is 60 gives 1, a
    // sharp.
    return m_keyNote - diatonicKey(totalSteps());
}

void LMNote::accidentalFromKeyNum()
{
    // Codes above this one are microtonal. A whole-number difference between keys cannot express
    // them, so they are kept.
    if (m_accidental <= accidentalFromKeySig)
        m_accidental = accFromKeyNum();
}

void LMNote::adjustToPitch(int32_t clefAtBeat)
{
    const int32_t newClef = clefOrTreble(clefAtBeat);
    const int32_t oldClef = clefOrTreble(m_clef);
    // An unset clef and treble compare as equal, so nothing moves between the two.
    if (newClef == oldClef)
        return;
    // Step plus clef base stays the same, and with it the pitch. With an old base of 10 and a new
    // one of 4, step 2 becomes 8, and both add up to 12.
    setSteps(steps() + getBaseValue(oldClef) - getBaseValue(newClef));
    m_clef = newClef;
    // The head is placed from the new step, so this follows setSteps; the stem is adjusted once
    // the head is in position.
    adjustToStaff();
    adjustStem();
}

int32_t LMNote::keySigIn(const MeasureInfo& info) const
{
    // A note without a staff reads the signature of staff 0.
    return info.keySigOn(staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : 0);
}

void LMNote::newKeyNote(const MeasureInfo& info)
{
    calcKeyNote(keySigIn(info));
}

int32_t LMNote::getKeySigAccidental(const MeasureInfo& info)
{
    return getKeySigAccidental(keySigIn(info));
}

void LMNote::adjustToPitch(const MeasureInfo& info)
{
    // The clef is taken at the note's own beat, so a clef change within the measure counts only
    // for the notes it applies to.
    adjustToPitch(info.clefOnAt(staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : 0, beatPos()));
}

int32_t LMNote::calculateTrillInterval(int32_t trillInterval) const
{
    if (!m_hasFermata || m_fermata == nullptr)
        return 0;
    // The trill goes to the next staff position up. The clef default is applied here without
    // storing it, because this method is const and cannot use totalSteps.
    const int32_t above = steps() + getBaseValue(clefOrTreble(m_clef)) + 1;
    // The result is an absolute pitch in cents, not a distance from the note: an upper natural key
    // of 62 with an interval of -1 gives 6100.
    return (diatonicKey(above) + trillInterval) * 100;
}

int32_t LMNote::calculateTrillInterval() const
{
    // Without a sign the 0 passed here has no effect, since the overload returns 0 in that case.
    return calculateTrillInterval(m_fermata != nullptr ? m_fermata->trillInterval() : 0);
}

}  // namespace tessarel
