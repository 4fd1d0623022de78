// Fermata-type signs, slurs, follower data, eighth-tone accidentals and tremolo beams.
#include "model/notes/LMNote.h"

#include "model/beams/LMTremoloBeam.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/notes/GFWDData.h"
#include "model/notes/LMGraceNote.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// ---- Fermata-type signs -------------------------------------------------------------------------

void LMNote::addFermata(std::shared_ptr<LMFermata> sign)
{
    // A null sign leaves the note and its chord as they are.
    if (!sign)
        return;
    // In a chord the sign goes to the chord alone, and this note's own m_fermata is not touched.
    if (m_chord != nullptr) {
        m_chord->addFermata(std::move(sign));
        return;
    }
    // A second sign is chained behind the first instead of replacing it; setFermata, by contrast,
    // drops whatever sign was there.
    if (m_fermata) {
        m_fermata->addNextSymbol(std::move(sign), this);
        return;
    }
    setFermata(std::move(sign));
}

void LMNote::setFermata(std::shared_ptr<LMFermata> sign)
{
    m_fermata = std::move(sign);
    m_hasFermata = true;
    if (m_fermata)
        m_fermata->setNoteAssoc(this);
}

void LMNote::removeFermata()
{
    // The text has to leave the view while the sign can still be reached, so this comes before the
    // reset that gives up the note's reference.
    if (m_fermata)
        m_fermata->removeTextFromView();
    m_hasFermata = false;
    m_fermata.reset();
}

void LMNote::freeFermata()
{
    if (m_fermata)
        removeFermata();
}

// ---- Slurs and follower data ----------------------------------------------------------------------

void LMNote::setSlur(std::shared_ptr<LMSmartSlur> slur)
{
    m_hasSlur = true;
    m_slurObject = std::move(slur);
}

void LMNote::clearSlur()
{
    // The chord's slur goes as well, so clearing through one member clears it for the chord.
    if (m_chord != nullptr)
        m_chord->clearSlur();
    m_hasSlur = false;
    m_slurObject.reset();
}

void LMNote::setGFWDData(const std::shared_ptr<GFWDData>& data)
{
    // The note keeps the result of copy(), not the caller's pointer; null clears the data.
    m_gfwdData = data ? data->copy() : nullptr;
}

// Works in cents, a hundred to the semitone, and adds to the sounding key only the fraction that
// the key itself cannot carry. With key 60 and no transposition, code 4 gives 5950 and code 17
// gives 6025.
int32_t LMNote::antescofoPitch() const
{
    const int32_t cents = (m_keyNote + m_transInterval) * 100;
    switch (m_accidental) {
    case 4:
    case 6:
        return cents - 50;
    case 5:
    case 7:
        return cents + 50;
    case 8:
    case 9:
        return cents;
    case 10:
    case 18:
        return cents - 75;
    // Code 17 is a natural raised by an eighth tone: the key carries no
    // semitone of it, so the quarter semitone goes up, not down.
    case 13:
    case 14:
    case 17:
    case 21:
    case 22:
        return cents + 25;
    case 15:
    case 23:
        return cents + 75;
    default:
        break;
    }
    // Codes from 11 to 25 not listed above, such as 12, 16 and 20, go down a quarter semitone: key
    // 60 with code 12 gives 5975. Plain accidentals fall outside the range and add nothing.
    return m_accidental >= 11 && m_accidental <= 25 ? cents - 25 : cents;
}

// ---- Accidentals and placement ----------------------------------------------------------------------

namespace {

// Microtonal codes by deviation (rows) and present accidental -2 ... 2 (columns);
// 99 leaves the accidental as it is.
constexpr int32_t unchanged = 99;
// The column for a present accidental is its value plus 2, so each row needs its five codes in the
// order -2 to 2.
struct EightToneRow {
    float deviation;
    int32_t codes[5];
};
constexpr EightToneRow eightToneTable[] {
    {0.25f, {10, 13, 17, 21, 2}},
    {0.5f, {4, 5, 6, 7, 2}},
    {0.75f, {12, 15, 20, 23, 2}},
    {-0.25f, {-2, 12, 16, 20, 23}},
    {-0.5f, {-2, 4, 5, 6, 7}},
    {-0.75f, {-2, 10, 14, 18, 22}},
    {1.5f, {5, 6, 7, unchanged, unchanged}},
    {-1.5f, {unchanged, unchanged, 4, 5, 6}},
};

}  // namespace

// Looks up the row for the deviation and the column for the present accidental. A sharp (1) raised
// by 0.5 reads column 3 of the second row and becomes code 7. The key note is not recalculated
// here.
void LMNote::adjustEightTone(float deviation)
{
    // The accidental that follows the key signature counts as none.
    const int32_t present = m_accidental == 3 ? 0 : m_accidental;
    // A note that already has a microtonal code is outside the table's columns and keeps it.
    if (present >= -2 && present <= 2) {
        for (const EightToneRow& row : eightToneTable) {
            // Exact comparison works because the table's quarters and halves have exact float
            // values; a deviation that is not in the table changes nothing.
            if (row.deviation != deviation)
                continue;
            const int32_t code = row.codes[present + 2];
            if (code != unchanged)
                m_accidental = code;
            break;
        }
    }
    // This only ever switches the sign on; a result of 0 or 3 leaves its visibility as it was.
    if (m_accidental != 0 && m_accidental != 3)
        m_accOn = true;
}

void LMNote::adjustToStaffWithoutSlurs()
{
    if (staffAssoc() == nullptr)
        return;
    // The stem length is taken before y1 moves and is put back afterwards, so the whole note
    // shifts without changing its shape.
    const float height = y2() - y1();
    sety1(staffAssoc()->y1() + static_cast<float>(steps()) * staffAssoc()->staffSpace());
    sety2(y1() + height);
    // Called for its side effect: it stores the new bounds that drawing is culled against.
    getExtendedEraseRect();
}

bool LMNote::isAccAdjusted() const
{
    if (m_accAdjusted)
        return true;
    return m_chord != nullptr && m_chord->isAccAdjusted();
}

// ---- Conversions between regular and grace notes --------------------------------------------------

namespace {

// Builds only the replacement; putting it in the old note's place is left to the caller. A note
// without a score gives its replacement no new image ID.
std::shared_ptr<LMNote> takingThePlaceOf(std::shared_ptr<LMNote> made, LMNote& note)
{
    if (note.score() != nullptr)
        made->setImageID(note.score()->nextID());
    made->copyDataFrom(note);
    return made;
}

}  // namespace

std::shared_ptr<LMNote> LMNote::convertToGraphicNote()
{
    return takingThePlaceOf(LMGraceNote::create(convertRoutineCodeToGraphic(routineCode())), *this);
}

std::shared_ptr<LMNote> LMNote::convertToRegularNote()
{
    return takingThePlaceOf(LMNote::create(convertRoutineCodeToRegular(routineCode())), *this);
}

}  // namespace tessarel
