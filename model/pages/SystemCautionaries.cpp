// The room a system reserves for the cautionary time and key signatures at its
// end, and the signature widths it is computed from.
#include "model/pages/System.h"

#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/signs/Signatures.h"

namespace tessarel {

namespace {

// Movable cautionaries stand this far after the final barline.
constexpr float cautionaryGap = 7.0f;

}  // namespace

float System::getTSWidth(int32_t numerator, int32_t denominator, float size)
{
    return signatures::timeSigWidth(numerator, denominator, size);
}

float System::startLocationOfTS(int32_t numerator, int32_t denominator, float)
{
    return signatures::timeSigStart(numerator, denominator);
}

int32_t System::countAccidentals(int32_t key) const
{
    return signatures::countAccidentals(key, m_score);
}

float System::getKeySigWidth(int32_t oldKey, int32_t newKey, float size) const
{
    return signatures::keyChangeWidth(oldKey, newKey, size, m_score);
}

float System::calcCustomWidth(int32_t customKey, int32_t oldKey, float size) const
{
    return signatures::customKeyChangeWidth(customKey, oldKey, size, m_score);
}

// Moves the last barline's button and lets the spines lay out their measures from it; a negative
// dx makes room at the end. With the barline before included, that one moves half as far, so the
// last two measures share the change: for dx = -20 the barlines move by 20 and 10, and both
// measures become 10 narrower. A system of one measure, or a barline before without a button, puts
// the whole change on the last measure.
void System::moveFinalBarlineBy(float dx, bool withTheOneBefore)
{
    if (m_systemSpine.empty() || dx == 0.0f) {
        return;
    }
    MSpine& last = *m_systemSpine.back();
    LayoutButton* button = last.barlineButton();
    if (button == nullptr) {
        return;
    }
    button->setXPos(button->xPos() + dx);
    if (withTheOneBefore && m_systemSpine.size() > 1) {
        MSpine& before = *m_systemSpine[m_systemSpine.size() - 2];
        if (LayoutButton* previous = before.barlineButton()) {
            previous->setXPos(previous->xPos() + 0.5f * dx);
            before.adjustTwoMeasures(&last);
            return;
        }
    }
    last.adjustOneMeasure();
}

// The width is kept in m_tsWidth because removal moves the barline back by it and stretchMeasures
// leaves it free at the right edge. A signature already reserved has to be removed first, as a
// second call overwrites the width while the barline moves again.
void System::createCautionaryTimeSigWith(const MeasureInfo& next)
{
    const LMStaff* first = topStaff();
    const float size = first != nullptr ? first->pointSize() : 0.0f;
    // The room its figures take as drawn, which the table's width falls short
    // of: they would reach past the staff's end.
    m_tsWidth = signatures::cautionaryTimeSigRoom(next.encodeNum(), next.encodeDenom(), size);
    // The music ends before the signature, inside the staff.
    moveFinalBarlineBy(-m_tsWidth, false);
}

// Compares the key of this system's last measure with that of the given one, both on staff 0, and
// reserves one width for the whole system. Missing measure information counts as key 0.
void System::createCautionaryKeySigWith(const MeasureInfo& next)
{
    const LMStaff* first = topStaff();
    const float size = first != nullptr ? first->pointSize() : 0.0f;
    const MeasureInfo* last = m_score != nullptr ? m_score->measureInfo(lastMeasure()) : nullptr;
    const int32_t oldKey = last != nullptr ? last->keySigOn(0) : 0;
    m_ksWidth = getKeySigWidth(oldKey, next.keySigOn(0), size);
    // The signs stand after the final barline as a key change stands after any.
    if (m_ksWidth > 0.0f) {
        m_ksWidth += signatures::afterBarlineShare * size;
    }
    moveFinalBarlineBy(-m_ksWidth, true);
}

// Undoes the move by the stored width, then clears it, so a repeated call moves nothing.
void System::removeCautionaryTimeSig()
{
    moveFinalBarlineBy(m_tsWidth, false);
    m_tsWidth = 0.0f;
}

void System::removeCautionaryKeySig()
{
    // The second argument must match the one used when the room was made, or the barline before
    // would not get its half of the move back.
    moveFinalBarlineBy(m_ksWidth, true);
    m_ksWidth = 0.0f;
}

// Hiding gives back the reserved room at once, provided the signature is displayed. Passing false
// just clears the flag; it does not reserve the room again.
void System::setHideCautionaryTimeSig(bool hide)
{
    m_hideCautionaryTimeSig = hide;
    if (hide && m_displayCautionaryTimeSig) {
        removeCautionaryTimeSig();
        m_displayCautionaryTimeSig = false;
    }
}

void System::setHideCautionaryKeySig(bool hide)
{
    m_hideCautionaryKeySig = hide;
    if (hide && m_displayCautionaryKeySig) {
        removeCautionaryKeySig();
        m_displayCautionaryKeySig = false;
    }
}

// Reads the barline itself, not its button, and gives 0 when the last spine has none.
float System::finalBarlineX() const
{
    if (m_systemSpine.empty() || !m_systemSpine.back()->barline()) {
        return 0.0f;
    }
    return m_systemSpine.back()->barline()->x1();
}

// Makes one movable signature per staff and stores it in the first voice of the last measure. The
// common fields are filled first, then setup adds what is particular to the kind, and the sign
// joins the measure last, when it is complete. This leaves the reserved widths and the final
// barline alone.
template <class Signature, class Setup>
void System::addToLastMeasure(float x, Setup setup)
{
    const MSpine* spine = m_systemSpine.empty() ? nullptr : m_systemSpine.back().get();
    if (m_score == nullptr || spine == nullptr) {
        return;
    }
    // One beat, worked out from the shared x, serves all staves, so the signs line up in time as
    // well as on the page.
    const float beat = spine->calBeatPos(x + cautionaryGap);
    for (const auto& staff : m_staffList) {
        auto signature = std::make_shared<Signature>();
        signature->setStaffAssoc(staff.get());
        signature->setQVScore(m_score);
        signature->setImageID(m_score->nextID());
        signature->setPointSize(staff->pointSize());
        signature->setCoords(x + cautionaryGap, staff->midLine(), x + cautionaryGap, staff->midLine());
        setup(*signature, staff->gStaffNum());
        // A staff without a first voice measure keeps no sign: the shared pointer ends with the
        // loop pass.
        if (Measure* voice = m_score->firstVoiceMeasure(*staff, lastMeasure())) {
            voice->addImageAt(signature, beat);
        }
    }
}

void System::addKSWith(const MeasureInfo& newInfo, const MeasureInfo& oldInfo, float x)
{
    // Keys are looked up staff by staff, since staves may differ in key; the clef is the one in
    // force at the start of the new measure. Capturing by reference is sound because setup runs
    // before this call returns.
    addToLastMeasure<LMMoveableKeySig>(x, [&](LMMoveableKeySig& signature, int32_t gStaffNum) {
        signature.setPreviousKey(oldInfo.keySigOn(gStaffNum));
        signature.setKeySig(newInfo.keySigOn(gStaffNum));
        signature.setKSClefType(newInfo.clefOnAt(gStaffNum, 0.0f));
    });
}

void System::addTSWith(const MeasureInfo& info, float x)
{
    addToLastMeasure<LMMoveableTimeSig>(x, [&](LMMoveableTimeSig& signature, int32_t) {
        signature.setNum(info.encodeNum());
        signature.setTSType(info.encodeDenom());
    });
}

// Staff 0 decides for the whole system: signs are added when the next system's first measure
// displays its key signature and its key on that staff differs from the key here.
void System::addCautionaryKSFrom(const System& next)
{
    const MeasureInfo* begin = m_score != nullptr ? m_score->measureInfo(next.firstMeasure()) : nullptr;
    const MeasureInfo* end = m_score != nullptr ? m_score->measureInfo(lastMeasure()) : nullptr;
    if (begin == nullptr || end == nullptr || !begin->displayKeySig() || begin->keySigOn(0) == end->keySigOn(0)) {
        return;
    }
    addKSWith(*begin, *end, finalBarlineX());
}

void System::addCautionaryTSFrom(const System& next)
{
    const MeasureInfo* begin = m_score != nullptr ? m_score->measureInfo(next.firstMeasure()) : nullptr;
    // No comparison with the present time signature is needed, as the next measure's own display
    // flag settles it.
    if (begin != nullptr && begin->displayTimeSig()) {
        addTSWith(*begin, finalBarlineX());
    }
}

}  // namespace tessarel
