/*
 * Keeps the buttons of a measure, its width and its beats in step. makeButtons gives each beat a
 * button and adds a last one at the barline. After a drag, adjustMeasure and adjustBeatsToButtons
 * carry button positions into the width, unit size and beat offsets; setAllBeats goes the other
 * way and puts buttons where the beats are. adjustBeatPos chooses between laying out the measure
 * with its neighbour and updating its beats alone, then has the notes placed again. Between
 * beginCheck and endCheck part of that work is put off and recorded in flags.
 */
#include "model/pages/MSpine.h"

#include "model/beams/BeamMember.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

constexpr float buttonWidth = 5.0f;
constexpr float beatButtonHeight = 12.0f;
constexpr float barlineButtonHeight = 16.0f;
// Closest a dragged button may come to its neighbours.
constexpr float beatGap = 2.0f;
// Barlines keep a wider distance from each other than the beats within a measure do.
constexpr float barlineGap = 8.0f;

}  // namespace

// ---- Buttons --------------------------------------------------------------------------------

void MSpine::setButtonRect(float rect[4], int32_t index) const
{
    const float y1 = m_systemStaff != nullptr ? m_systemStaff->y1() : 0.0f;
    // The rectangle holds left, bottom or top edge, width and height; half the width is taken off
    // to centre it, so a beat at 100 gives 97.5.
    rect[0] = staffX1() + getBeatPos(static_cast<float>(index)) - 0.5f * buttonWidth;
    rect[1] = y1 + staffPointSize() + 10.0f;
    rect[2] = buttonWidth;
    rect[3] = beatButtonHeight;
}

void MSpine::setBarlineButtonRect(float rect[4], int32_t index) const
{
    setButtonRect(rect, index);
    rect[3] = barlineButtonHeight;
}

// Must stay the same formula as in setButtonRect: recalcBeatPositions moves existing buttons with
// it, and they have to land where new ones would.
float MSpine::calcButtonXPos(int32_t index) const
{
    return staffX1() + getBeatPos(static_cast<float>(index)) - 0.5f * buttonWidth;
}

// A meter of 4 beats gives 5 buttons, index 4 being the barline's. The old buttons are dropped, so
// beatOfButton no longer finds a pointer to one of them.
void MSpine::makeButtons()
{
    m_buttons.clear();
    for (int32_t i = 0; i <= m_numBeats; ++i) {
        float rect[4];
        const bool atBarline = i == m_numBeats;
        if (atBarline) {
            setBarlineButtonRect(rect, i);
        } else {
            setButtonRect(rect, i);
        }
        auto button = std::make_shared<LayoutButton>(
            atBarline ? LayoutButton::Kind::Barline : LayoutButton::Kind::Spine, rect[0], rect[1], rect[2], rect[3]);
        button->setOrigSpine(this);
        button->setInView(true);
        m_buttons.push_back(std::move(button));
    }
}

// Follows a change of the staff's height or size; the horizontal positions stay.
void MSpine::recalcButtons()
{
    const float y = (m_systemStaff != nullptr ? m_systemStaff->y1() : 0.0f) + staffPointSize() + 16.0f;
    for (const auto& button : m_buttons) {
        button->setYPos(y);
    }
}

void MSpine::calcMWidthFromButtons()
{
    if (const LayoutButton* last = barlineButton()) {
        // With the staff at 50, xStart 100 and the barline's button at 350 the width is 200, and
        // 16 units then make a unit size of 12.5. With no units the old unit size stays, which
        // avoids a division by zero.
        m_layout.mWidth = last->xPos() - (staffX1() + m_layout.xStart);
        if (m_mUnits > 0) {
            m_layout.unitSize = m_layout.mWidth / static_cast<float>(m_mUnits);
        }
    }
}

void MSpine::addButtonsToView()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        // With a compression factor above 0, this brings just the barline's button into view.
        if (m_compressionFactor <= 0 || i + 1 == m_buttons.size()) {
            m_buttons[i]->setInView(true);
        }
    }
}

// The buttons are taken out of view but not deleted, since the layout functions still read their
// positions.
void MSpine::removeButtons()
{
    for (const auto& button : m_buttons) {
        button->setInView(false);
    }
}

void MSpine::removeSpineButtonsOnly()
{
    // Leaves out the last button, the barline's. Adding 1 to i rather than subtracting from size()
    // keeps the unsigned count from wrapping when the list is empty.
    for (std::size_t i = 0; i + 1 < m_buttons.size(); ++i) {
        m_buttons[i]->setInView(false);
    }
}

// Unlike addButtonsToView, this does not look at the compression factor.
void MSpine::reinstateSpineButtonsOnly()
{
    for (std::size_t i = 0; i + 1 < m_buttons.size(); ++i) {
        m_buttons[i]->setInView(true);
    }
}

// Compares addresses, so a null pointer or another spine's button gives -1.
int32_t MSpine::beatOfButton(const LayoutButton* button) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].get() == button) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

LayoutButton* MSpine::getNextButton(const LayoutButton* button) const
{
    const int32_t index = beatOfButton(button);
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= m_buttons.size()) {
        return nullptr;
    }
    return m_buttons[static_cast<std::size_t>(index) + 1].get();
}

LayoutButton* MSpine::getPrevButton(const LayoutButton* button) const
{
    const int32_t index = beatOfButton(button);
    // Covers both the first button and one that is not in this spine.
    if (index <= 0) {
        return nullptr;
    }
    return m_buttons[static_cast<std::size_t>(index) - 1].get();
}

MSpine* MSpine::nextSpine() const
{
    return m_system != nullptr ? m_system->getNextMeasure(this) : nullptr;
}

MSpine* MSpine::prevSpine() const
{
    return m_system != nullptr ? m_system->getPrevMeasure(this) : nullptr;
}

// Returns x limited by the button's neighbours and moves nothing itself. A button of another spine
// gets x back unchanged.
float MSpine::checkNextAndPrevButton(float x, const LayoutButton* button) const
{
    const int32_t index = beatOfButton(button);
    if (index < 0) {
        return x;
    }
    // The barline is held between the barlines of the neighbouring measures, not by its own beats.
    // With the next one at 400, 396 becomes 392; with the previous one at 200, 205 becomes 208.
    // The first measure uses its own start instead.
    if (static_cast<std::size_t>(index) + 1 == m_buttons.size()) {
        const MSpine* next = nextSpine();
        if (next != nullptr && next->barlineButton() != nullptr && x > next->barlineButton()->xPos() - barlineGap) {
            return next->barlineButton()->xPos() - barlineGap;
        }
        const MSpine* prev = prevSpine();
        if (prev != nullptr && prev->barlineButton() != nullptr) {
            return x < prev->barlineButton()->xPos() + barlineGap ? prev->barlineButton()->xPos() + barlineGap : x;
        }
        return x < startMeasure() + barlineGap ? startMeasure() + barlineGap : x;
    }
    const LayoutButton* next = getNextButton(button);
    if (next != nullptr && x > next->xPos() - beatGap) {
        return next->xPos() - beatGap;
    }
    if (const LayoutButton* prev = getPrevButton(button)) {
        return x < prev->xPos() + beatGap ? prev->xPos() + beatGap : x;
    }
    return x < startMeasure() + beatGap ? startMeasure() + beatGap : x;
}

// Returns the position held before, so a second call with that value puts the button back. An
// index outside the list changes nothing and gives -1000.
float MSpine::undoBeatButton(int32_t index, float x)
{
    constexpr float nothingChanged = -1000.0f;
    if (index < 0 || static_cast<std::size_t>(index) >= m_buttons.size()) {
        return nothingChanged;
    }
    LayoutButton& button = *m_buttons[static_cast<std::size_t>(index)];
    const float previous = button.xPos();
    button.setXPos(x);
    checkStaffBreaks();
    adjustBeatPos(&button);
    return previous;
}

// ---- Beats and buttons ------------------------------------------------------------------------

void MSpine::setAllBeats()
{
    // Stops short of m_numBeats so that the barline's button stays put.
    for (int32_t i = 0; i < m_numBeats; ++i) {
        const Beat* beat = beatAt(i);
        if (beat == nullptr || static_cast<std::size_t>(i) >= m_buttons.size()) {
            break;
        }
        // Offsets are in units: with a unit size of 12.5, a beat at offset 8 stands 100 points
        // after xStart.
        m_buttons[static_cast<std::size_t>(i)]->setXPos(
            staffX1() + m_layout.xStart + static_cast<float>(beat->startOffset()) * m_layout.unitSize);
    }
}

void MSpine::setAllBeatsAndBarline()
{
    setAllBeats();
    setBarlineFromWidth();
}

void MSpine::adjustAllBeats()
{
    // Staff breaks are looked at just when the beats could be read from the buttons.
    if (adjustBeatsToButtons()) {
        checkStaffBreaks();
    }
}

bool MSpine::adjustBeatsToButtons()
{
    // Written as a negated comparison so that a NaN unit size is refused too. One button more than
    // the beats is needed because each beat ends at the next button.
    if (!(m_layout.unitSize > 0.0f) || m_buttons.size() < static_cast<std::size_t>(m_numBeats) + 1) {
        return false;
    }
    const float origin = m_layout.xStart + staffX1();
    float a = m_buttons[0]->xPos() - origin;
    for (int32_t i = 0; i < m_numBeats; ++i) {
        if (beatAt(i) == nullptr) {
            break;
        }
        Beat& beat = *m_beats[static_cast<std::size_t>(i)];
        // The inverse of setAllBeats: with a unit size of 12.5, buttons at 0 and 50 from the
        // origin give a start offset of 0 and a size of 4 units. Rounding to whole units means a
        // button may not sit exactly on its beat until setAllBeats runs.
        beat.setStartOffset(iRound(rbRound(a / m_layout.unitSize)));
        const float b = m_buttons[static_cast<std::size_t>(i) + 1]->xPos() - origin;
        beat.adjustMaxUnits(iRound(rbRound((b - a) / m_layout.unitSize)));
        a = b;
    }
    return true;
}

void MSpine::stretchByRatio(float ratio)
{
    m_layout.unitSize *= ratio;
    calcMWidth();
    // Comes last because the barline's place is worked out from the new width.
    setBarlineFromWidth();
}

// ---- Laying the measure out again ----------------------------------------------------------------

void MSpine::adjustMeasure()
{
    const LayoutButton* last = barlineButton();
    if (last == nullptr) {
        return;
    }
    // Read before the width and unit size change below, so that stretchBeatsFrom receives the
    // place from before this layout.
    const float firstBeat = firstBeatPos();
    m_layout.mWidth = last->xPos() - (staffX1() + m_layout.xStart);
    if (m_barline) {
        m_barline->setx1(last->xPos());
        m_barline->setx2(last->xPos());
    }
    if (m_mUnits > 0) {
        // The number of units stays fixed, so a wider measure gets larger units rather than more
        // of them.
        m_layout.unitSize = m_layout.mWidth / static_cast<float>(m_mUnits);
    }
    stretchBeatsFrom(firstBeat);
}

// The objects of the measure in every voice follow its new beats.
void MSpine::adjustNotes(int32_t measure) const
{
    if (m_system == nullptr) {
        return;
    }
    if (m_checking && measure == m_measureNum) {
        // The column is re-placed in full when the check ends (replaceColumn).
        if (m_replacedVoice != nullptr) {
            m_replacedVoice->placeImagesOnSpine();
        }
        // Records that the full placing was skipped.
        m_columnMoved = true;
        return;
    }
    m_system->adjustImagesInMeasure(measure);
    // A beamed member's area reaches over its whole group, and a tuplet's
    // member over its bracket, whose ends follow the members: a member placed
    // before a later one moved is measured again once every one stands, with
    // the brackets placed first where the next drawing puts them.
    const Score* score = m_system->score();
    if (score == nullptr)
        return;
    const MeasureMaster& store = score->measureMaster();
    std::vector<LMImage*> members;
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* held = store.measureAt(voice, measure);
        if (held == nullptr || held->hidden())
            continue;
        for (const auto& entry : held->noteList()) {
            const BeamMember beamed(entry.get());
            const TupletMember bracketed(entry.get());
            bool bracketedMember = false;
            // A note can sit in nested tuplets, so both levels are tried. A hidden bracket is not
            // placed, yet its member is still measured, and a note enters the list once however
            // many brackets it has.
            for (int32_t level = 1; bracketed.isUsable() && level <= 2; ++level)
                if (const auto& bracket = bracketed.tupletImage(level)) {
                    bracketedMember = true;
                    if (!bracket->isHidden())
                        bracket->placeEnds();
                }
            if (bracketedMember || (beamed.isUsable() && beamed.isBeamed() && beamed.beam()))
                members.push_back(entry.get());
        }
    }
    for (LMImage* member : members)
        member->getExtendedEraseRect();
}

// Clears what an earlier check left behind, including m_columnMoved, which endCheck does not
// reset.
void MSpine::beginCheck()
{
    m_checking = true;
    m_typeChangesLeft = false;
    m_replacedVoice = nullptr;
    m_columnMoved = false;
}

void MSpine::endCheck()
{
    // However many moves the check made, the staves are visited once here, and not at all if no
    // move changed the beats. m_columnMoved is kept, so it can still be read after the check.
    if (m_checking && m_typeChangesLeft) {
        checkStaffBreaks();
    }
    m_checking = false;
    m_typeChangesLeft = false;
    m_replacedVoice = nullptr;
}

// Places the column directly, without the test for a running check that adjustNotes makes.
void MSpine::replaceColumn() const
{
    if (m_system != nullptr) {
        m_system->adjustImagesInMeasure(m_measureNum);
    }
}

// The order matters: the width comes from the barline's button, the beat buttons need the new unit
// size, and the notes need both.
void MSpine::adjustOneMeasure()
{
    adjustMeasure();
    setAllBeats();
    adjustNotes(m_measureNum);
}

void MSpine::adjustTwoMeasures(MSpine* next)
{
    adjustMeasure();
    setAllBeats();
    // Needs this measure's new width, so it follows adjustMeasure. The next barline stays where it
    // is and the next measure absorbs the change: without a signature, moving a barline from 300
    // to 320 cuts a neighbour ending at 500 from 200 to 180.
    setNextMeasureStart(this);
    if (next != nullptr) {
        next->adjustMeasure();
        next->setAllBeats();
        next->checkStaffBreaks();
    }
    adjustNotes(m_measureNum);
    adjustNotes(m_measureNum + 1);
}

void MSpine::adjustBeatPos(const LayoutButton* button)
{
    // The null test keeps a null button from matching a spine without a barline button;
    // resetBarline can pass such a null.
    if (button != nullptr && button == barlineButton()) {
        if (MSpine* next = nextSpine()) {
            adjustTwoMeasures(next);
        } else {
            adjustOneMeasure();
        }
        return;
    }
    adjustAllBeats();
    adjustNotes(m_measureNum);
}

void MSpine::adjustFirstButton()
{
    adjustAllBeats();
    adjustNotes(m_measureNum);
}

// Moves the barline and lays the measure out again, whereas setBarlinePos moves the button alone.
void MSpine::setBarlineTo(float x)
{
    setBarlinePos(x);
    resetBarline();
}

void MSpine::resetBarline()
{
    adjustBeatPos(barlineButton());
}

void MSpine::setBarlinePos(float x)
{
    if (LayoutButton* last = barlineButton()) {
        last->setXPos(x);
    }
}

void MSpine::setBarlineFromWidth()
{
    // The inverse of the width calculation in calcMWidthFromButtons.
    setBarlinePos(staffX1() + m_layout.xStart + m_layout.mWidth);
}

void MSpine::shiftBarlineBy(float dx)
{
    if (LayoutButton* last = barlineButton()) {
        last->setXPos(last->xPos() + dx);
    }
}

// The barline stays, so the width takes up the shift: moving xStart from 100 to 110 turns a width
// of 200 into 190.
void MSpine::shiftSpineStartBy(float dx)
{
    m_layout.xStart += dx;
    adjustMeasure();
    setAllBeats();
}

// Works on the spine passed in, not on this one, and sets just the start of its successor; the
// caller still has to lay that measure out.
void MSpine::setNextMeasureStart(const MSpine* spine)
{
    if (spine == nullptr || spine->m_system == nullptr) {
        return;
    }
    MSpine* next = spine->m_system->getNextMeasure(spine);
    if (next == nullptr) {
        return;
    }
    const Score* score = spine->m_system->score();
    const MeasureInfo* info = score != nullptr ? score->measureInfo(spine->m_measureNum + 1) : nullptr;
    const float width = info != nullptr ? info->signatureWidth() : 0.0f;
    // The signature's width lies between the barline and the first beat area: 100 + 200 + 30
    // starts the next measure at 330.
    next->m_layout.xStart = spine->m_layout.xStart + spine->m_layout.mWidth + width;
}

void MSpine::shiftButtonsFrom(int32_t index, float dx)
{
    const MSpine* lastSpine =
        m_system != nullptr && !m_system->systemSpine().empty() ? m_system->systemSpine().back().get() : this;
    // Remembered before any button moves, so that the last barline of the system can be put back
    // at the end.
    const float end = lastSpine->barlineButton() != nullptr ? lastSpine->barlineButton()->xPos() : 0.0f;
    for (std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index); i < m_buttons.size(); ++i) {
        m_buttons[i]->shiftXPos(dx);
    }
    adjustMeasure();
    adjustAllBeats();
    // A following measure absorbs the shift, and the function is done. Just the last measure has
    // to take room from those before it.
    if (MSpine* next = nextSpine()) {
        next->adjustMeasure();
        next->setAllBeats();
        return;
    }
    stealFromPreviousUsing(dx);
    if (m_system != nullptr && !m_system->systemSpine().empty()) {
        m_system->systemSpine().back()->setBarlineTo(end);
    }
}

// Moves the buttons from index on by dx while keeping the barline in place, so no other measure
// has to give way.
void MSpine::shiftLocalButtonsFrom(int32_t index, float dx)
{
    if (m_numBeats < 1) {
        return;
    }
    for (std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index); i < m_buttons.size(); ++i) {
        m_buttons[i]->shiftXPos(dx);
    }
    // Every beat gives up its share so that the barline stays where it was.
    const float share = dx / static_cast<float>(m_numBeats);
    // With 4 beats, dx 8 and index 2 the share is 2: buttons 2 to 4 have moved by 8, then buttons
    // 1 to 4 go back by 2, 4, 6 and 8. The net moves are -2, 4, 2 and 0.
    for (std::size_t j = 1; j < m_buttons.size(); ++j) {
        m_buttons[j]->shiftXPos(-static_cast<float>(j) * share);
    }
    setNextMeasureStart(this);
    adjustMeasure();
    if (m_checking) {
        // A check moves the beats many times; the type changes, drawn only and
        // on every staff, follow once when it ends.
        m_typeChangesLeft = adjustBeatsToButtons() || m_typeChangesLeft;
    } else {
        adjustAllBeats();
    }
    adjustNotes(m_measureNum);
}

void MSpine::stealFromPreviousUsing(float dx)
{
    if (m_system == nullptr) {
        return;
    }
    const auto& spines = m_system->systemSpine();
    const auto count = static_cast<int32_t>(spines.size());
    // With a single measure there is nothing to take from, and the share below would divide by
    // zero.
    if (count <= 1) {
        return;
    }
    const float share = dx / static_cast<float>(count - 1);
    for (int32_t i = 0; i + 1 < count; ++i) {
        MSpine& spine = *spines[static_cast<std::size_t>(i)];
        if (const LayoutButton* button = spine.barlineButton()) {
            // The shares add up from left to right: with 4 measures and dx 12, the first three
            // barlines move left by 4, 8 and 12, so each of those measures loses 4 points.
            spine.setBarlineTo(button->xPos() - share * static_cast<float>(i + 1));
        }
    }
}

// Spreads the loss as stealFromPreviousUsing does, but lays every measure out in one pass and does
// not place the notes.
void MSpine::stealFromPrevious(float dx)
{
    if (m_system == nullptr) {
        return;
    }
    const auto& spines = m_system->systemSpine();
    const auto count = static_cast<int32_t>(spines.size());
    if (count < 1 || spines.back()->barlineButton() == nullptr) {
        return;
    }
    const float end = spines.back()->barlineButton()->xPos();
    for (int32_t i = 0; i < count; ++i) {
        MSpine& spine = *spines[static_cast<std::size_t>(i)];
        if (i == count - 1) {
            spine.setBarlinePos(end);
        } else if (LayoutButton* button = spine.barlineButton()) {
            button->shiftXPos(-dx / static_cast<float>(count - 1) * static_cast<float>(i + 1));
        }
        spine.adjustMeasure();
        spine.setAllBeats();
        // Sets the start of the next measure before the loop reaches it, which is why the spines
        // must be visited from left to right.
        spine.setNextMeasureStart(&spine);
    }
}

void MSpine::checkStaffBreaks()
{
    if (m_system == nullptr) {
        return;
    }
    for (const auto& staff : m_system->staffList()) {
        staff->checkSwitchIn(m_measureNum, *this);
    }
}

// Falls back from the staff itself to the closest one below it in the system, then to the top
// staff, then to 0.
float MSpine::staffTopWithID(int32_t gStaffNum) const
{
    if (m_system != nullptr) {
        if (const LMStaff* staff = m_system->getGlobalStaff(gStaffNum)) {
            return staff->top();
        }
        if (const LMStaff* below = m_system->closestGStaffBelow(gStaffNum)) {
            return below->top();
        }
    }
    return m_systemStaff != nullptr ? m_systemStaff->top() : 0.0f;
}

// Sets both ends to the same x; the vertical position is not touched.
void MSpine::adjustSingleImage(LMImage& image) const
{
    const float x = staffX1() + getBeatPos(image.beatPos()) + image.xOffset();
    image.setx1(x);
    image.setx2(x);
}

bool MSpine::checkDoubleWholeRest() const
{
    // Both meters last two whole notes. The test is on the written meter, so 8/4, though equally
    // long, gives false.
    return (m_numBeats == 2 && m_beatType == 1) || (m_numBeats == 4 && m_beatType == 2);
}

}  // namespace tessarel
