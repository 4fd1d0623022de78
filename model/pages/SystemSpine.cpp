/*
 * Lays out the measures of one system as a list of spines and keeps its signatures, clefs and
 * brace in step with them. A first pass gives the measures equal widths across the top staff; a
 * later pass refits each spine to where its barline stands. The list runs in measure order, so a
 * measure's slot is its number minus m_firstMeasure, and the methods that add or take out a spine
 * must change m_mInSystem along with it. Spines are shared pointers: one taken out at either end
 * is returned to the caller, and can then be handed to an insert method.
 */
#include "model/pages/System.h"

#include <algorithm>

#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

constexpr int32_t commonTime = -34;
constexpr int32_t cutTime = -33;

// Common and cut time as beats and beat type.
void resolveMeterCodes(int32_t& numerator, int32_t& denominator)
{
    // Only the numerator carries the code; whatever denominator came with it is overwritten. A
    // numerator of -34 becomes 4/4 and -33 becomes 2/2, while a plain 6/8 passes through
    // unchanged.
    if (numerator == commonTime) {
        numerator = 4;
        denominator = 4;
    } else if (numerator == cutTime) {
        numerator = 2;
        denominator = 2;
    }
}

}  // namespace

// Gives the measures equal widths in what the top staff has left after the opening room. With a
// point size of 24, no key signature, a staff 500 wide and 4 measures, start is 18 and width is
// (500 - 18) / 4 = 120.5, so the third measure starts at 18 + 241 = 259. Starts are offsets from
// the staff's left end, not page positions. Without a staff or a measure nothing is built, which
// also keeps the division by m_mInSystem from dividing by zero.
void System::buildSystemSpine(int32_t numerator, int32_t denominator, int32_t arrangement)
{
    LMStaff* top = topStaff();
    if (top == nullptr || m_mInSystem < 1) {
        return;
    }
    resolveMeterCodes(numerator, denominator);
    const float pointSize = top->pointSize();
    // Only the first measure's key signature is counted: the measures share
    // the rest equally until the formatter spaces them.
    const MeasureInfo* first = m_score != nullptr ? m_score->measureInfo(m_firstMeasure) : nullptr;
    float start = 0.75f * pointSize;
    if (first != nullptr && first->displayKeySig()) {
        start += first->keySigWidth();
    }
    if (m_score != nullptr && m_score->spatialScore()) {
        start += 0.5f * pointSize;
    }
    const float width = (top->x2() - top->x1() - start) / static_cast<float>(m_mInSystem);
    // Spines already in the list are kept and given new values below. Missing ones must be
    // allocated here, because the resize that follows would fill new slots with null pointers; its
    // part is to drop the surplus.
    while (m_systemSpine.size() < static_cast<std::size_t>(m_mInSystem)) {
        m_systemSpine.push_back(std::make_shared<MSpine>());
    }
    m_systemSpine.resize(static_cast<std::size_t>(m_mInSystem));
    for (int32_t i = 0; i < m_mInSystem; ++i) {
        MSpine& spine = *m_systemSpine[static_cast<std::size_t>(i)];
        spine.setValues(top, start + static_cast<float>(i) * width, width, MSpine::unitsPerBeat, numerator, denominator,
            this, m_firstMeasure + i);
        spine.createBarline(top, bottomStaff(), arrangement);
    }
    createButtons();
    // back() is valid here: the early return guarantees at least one measure, and the list was
    // sized to that count.
    MSpine& last = *m_systemSpine.back();
    if (last.barline()) {
        last.setBarlinePos(last.barline()->x1());
    }
    scoreLayoutChanged();
}

// Adds up the room taken before the notes of a measure. With a point size of 24, the first measure
// of a spatial score showing a key signature 20 wide gets 18 + (2 + 20) + 12 = 52. A later measure
// without a key signature in an ordinary score gets 0.
float System::pastKeySig(int32_t measure) const
{
    const LMStaff* top = topStaff();
    const float pointSize = top != nullptr ? top->pointSize() : 0.0f;
    float room = measure == m_firstMeasure ? 0.75f * pointSize : 0.0f;
    const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(measure) : nullptr;
    if (info != nullptr && info->displayKeySig()) {
        room += pointSize / 12.0f + info->keySigWidth();
    }
    if (m_score != nullptr && m_score->spatialScore()) {
        room += 0.5f * pointSize;
    }
    return room;
}

void System::checkAllTimeSigs()
{
    // Passing false leaves the key signatures where they are and moves the time signatures alone.
    repositionSignatures(false);
}

void System::keySigsFollowBarlines()
{
    if (m_score == nullptr) {
        return;
    }
    for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
        const MeasureInfo* info = m_score->measureInfo(measure);
        if (info != nullptr && info->displayKeySig() && info->keySigObj()) {
            info->keySigObj()->followBarline(*this, measure);
        }
    }
}

// Walks the spines rather than the measure numbers, so that each signature can be given the spine
// it stands in. A measure without info is skipped, and the rest are still handled.
void System::repositionSignatures(bool keySignatures)
{
    if (m_score == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < m_systemSpine.size(); ++i) {
        const int32_t measure = m_firstMeasure + static_cast<int32_t>(i);
        MeasureInfo* info = m_score->measureInfo(measure);
        if (info == nullptr) {
            continue;
        }
        if (keySignatures && info->displayKeySig() && info->keySigObj()) {
            info->keySigObj()->repositionKeySig(*this, m_systemSpine[i].get(), measure, *info);
        }
        if (info->displayTimeSig() && info->timeSigObject()) {
            info->timeSigObject()->repositionTimeSig(*this, m_systemSpine[i].get(), measure);
        }
    }
}

// Refits one spine to a new start and width without losing its beats. The index is not checked, so
// it must be below the size of the list. With keepButtons the positions are recalculated in place;
// otherwise the spine is set up afresh and its buttons are taken out of the view and put back.
void System::resetSpineAt(std::size_t index, float start, float width, bool keepButtons)
{
    MSpine& spine = *m_systemSpine[index];
    const int32_t measure = m_firstMeasure + static_cast<int32_t>(index);
    const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(measure) : nullptr;
    // Beats and beat type are chosen by the same test, so they come from one source as a pair. A
    // measure info with no beats would give an empty measure, hence the fall back to the spine's
    // present meter.
    const int32_t beats = info != nullptr && info->numBeats() > 0 ? info->numBeats() : spine.numBeats();
    const int32_t type = info != nullptr && info->numBeats() > 0 ? info->typeBeats() : spine.beatType();
    // Held before the recalculation and handed back after it, so that the beats outlive the
    // spine's new values.
    auto kept = spine.beats();
    if (keepButtons) {
        if (!spine.recalcBeatPositions(start, width, MSpine::unitsPerBeat, beats, type)) {
            return;
        }
    } else {
        // Holding the shared pointer keeps the barline alive while setValues runs; it is attached
        // again afterwards.
        auto barline = spine.barline();
        spine.removeButtons();
        if (!spine.setValues(topStaff(), start, width, MSpine::unitsPerBeat, beats, type, this, measure)) {
            return;
        }
        spine.setSystemBarline(std::move(barline));
        spine.addButtonsToView();
    }
    spine.setBeats(kept);
    spine.resetAllBeats();
}

// Returns a position on the same scale as the staff's x1, unlike the starts kept in the spines,
// which are offsets from it. A measure starts at the barline before it, or at the end of the
// previous spine if that has no barline. The first measure, or one whose predecessor has no spine
// here, starts at the staff's left end.
float System::startOfMeasure(int32_t measure) const
{
    const LMStaff* top = topStaff();
    const float left = top != nullptr ? top->x1() : 0.0f;
    const MSpine* previous = measure > m_firstMeasure ? spineOfMeasure(measure - 1) : nullptr;
    if (previous == nullptr) {
        return left;
    }
    return previous->barline() ? previous->barline()->x1() : previous->endMeasure();
}

void System::rebuildMeasureSpines()
{
    const LMStaff* top = topStaff();
    if (top == nullptr) {
        return;
    }
    // Runs along the system as an offset from the staff's left end. With the staff at 50, an
    // indent of 18 and a signature 10 wide, a is 28; a barline at 178 then leaves 178 - (50 + 28)
    // = 100. Adding that makes a 128, which is the barline's own place, so the next measure begins
    // there.
    float a = indent();
    for (std::size_t i = 0; i < m_systemSpine.size(); ++i) {
        MSpine& spine = *m_systemSpine[i];
        a += signatureWidthOf(static_cast<int32_t>(i));
        // The barline stays where it is; the measure takes what is left of it.
        const float width = (spine.barline() ? spine.barline()->x1() : spine.endMeasure()) - (top->x1() + a);
        resetSpineAt(i, a, width);
        a += width;
    }
    recalcBarlines();
}

// Replaces the spine of a measure by one in the new meter, with the same start, width and barline.
// The new spine is set up completely before the old one is touched, so if setValues refuses the
// values the system stays as it was.
void System::changeMSpine(int32_t measure, int32_t numerator, int32_t denominator)
{
    MSpine* old = spineOfMeasure(measure);
    if (old == nullptr) {
        return;
    }
    resolveMeterCodes(numerator, denominator);
    auto spine = std::make_shared<MSpine>();
    if (!spine->setValues(topStaff(), old->xStart(), old->mWidth(), MSpine::unitsPerBeat, numerator, denominator, this,
            measure)) {
        return;
    }
    spine->setSystemBarline(old->barline());
    // A beat's offsets count units of its own spine, whose number the count of
    // beats decides: the old beats stand where they stood only in a spine of
    // as many (another count put the first beat of a one-eighth upbeat cut
    // from 6/8 near its barline).
    if (old->numBeats() == spine->numBeats())
        spine->setBeats(old->beats());
    old->removeButtons();
    spine->addButtonsToView();
    // This may release the last reference to the old spine, so the raw pointer old must not be
    // used after it.
    m_systemSpine[static_cast<std::size_t>(measure - m_firstMeasure)] = std::move(spine);
    scoreLayoutChanged();
}

// The new spine starts where the model ends: a model at 118 with width 100 puts it at 218,
// numbered one higher. The model may be an element of the list, as it is in
// createLastMeasuresOnly: push_back can move the shared pointers, but not the spine they point to.
void System::appendSpineLike(const MSpine& model)
{
    auto spine = std::make_shared<MSpine>();
    spine->setValues(topStaff(), model.xStart() + model.mWidth(), model.mWidth(), MSpine::unitsPerBeat,
        model.numBeats(), model.beatType(), this, model.measureNum() + 1);
    if (model.barline()) {
        spine->duplicateBarline(*model.barline());
    }
    spine->addButtonsToView();
    m_systemSpine.push_back(std::move(spine));
    setMInSystem(m_mInSystem + 1);
}

void System::createLastMeasuresOnly(int32_t count)
{
    if (m_systemSpine.empty()) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        // back() is read again in each round, so every new measure continues from the one just
        // added.
        appendSpineLike(*m_systemSpine.back());
    }
}

// Asking for more measures than the system has empties it and stops there. The buttons go first,
// because pop_back may destroy the spine that removes them.
void System::deleteLastMeasuresOnly(int32_t count)
{
    for (int32_t i = 0; i < count && !m_systemSpine.empty(); ++i) {
        m_systemSpine.back()->removeButtons();
        m_systemSpine.pop_back();
        setMInSystem(m_mInSystem - 1);
    }
}

// Ties a spine to this system and its top staff, but does not put it in the list or change the
// count. Without a model that has a barline, the spine's own barline is left alone.
void System::adoptSpine(MSpine& spine, const MSpine* model)
{
    spine.setSystemStaff(topStaff());
    spine.setSystem(this);
    if (model != nullptr && model->barline()) {
        spine.recalcBarlineFromLike(*model->barline());
    }
}

// Adds a measure after the given one, copying its width, meter and barline; returns false if that
// measure has no spine here. The model pointer stays valid across the insertion because the list
// holds pointers, which is why its barline can still be read afterwards.
bool System::insertSpineAfterOnly(int32_t measure)
{
    MSpine* model = spineOfMeasure(measure);
    if (model == nullptr) {
        return false;
    }
    auto spine = std::make_shared<MSpine>();
    spine->setValues(topStaff(), model->xStart() + model->mWidth(), model->mWidth(), MSpine::unitsPerBeat,
        model->numBeats(), model->beatType(), this, model->measureNum() + 1);
    if (model->barline()) {
        spine->duplicateBarline(*model->barline());
    }
    const auto at = static_cast<std::ptrdiff_t>(indexOfSpine(model) + 1);
    m_systemSpine.insert(m_systemSpine.begin() + at, spine);
    setMInSystem(m_mInSystem + 1);
    if (model->barline()) {
        spine->recalcBarlineFromLike(*model->barline());
    }
    spine->addButtonsToView();
    return true;
}

bool System::deleteSpineAtOnly(int32_t measure)
{
    MSpine* spine = spineOfMeasure(measure);
    if (spine == nullptr) {
        return false;
    }
    spine->removeButtons();
    m_systemSpine.erase(m_systemSpine.begin() + static_cast<std::ptrdiff_t>(indexOfSpine(spine)));
    setMInSystem(m_mInSystem - 1);
    return true;
}

// Accepts the numbers from the first measure to one past the last. In a system of measures 5 to 7,
// number 8 gives offset 3, which is the end of the list, so the spine is appended; 4 and 9 are
// refused. The spine takes the number it is inserted at.
bool System::insertSpineOnlyAt(int32_t measure, std::shared_ptr<MSpine> spine)
{
    if (!spine || measure < m_firstMeasure || measure > lastMeasure() + 1) {
        return false;
    }
    spine->setSystem(this);
    spine->setMeasureNum(measure);
    m_systemSpine.insert(m_systemSpine.begin() + (measure - m_firstMeasure), spine);
    setMInSystem(m_mInSystem + 1);
    spine->addButtonsToView();
    return true;
}

// Returns the spine, or null if the system is empty. The page is compared before m_firstMeasure
// changes, as the test asks whether this system opens its page. Raising m_firstMeasure while
// dropping the front slot keeps the remaining spines matched to their measure numbers.
std::shared_ptr<MSpine> System::removeFirstMeasureOnly()
{
    if (m_systemSpine.empty()) {
        return nullptr;
    }
    const Page* page = m_score != nullptr ? m_score->findPageOfSystem(this) : nullptr;
    auto spine = m_systemSpine.front();
    // Its buttons stay in the page view when the measure stays on this page.
    if (page == nullptr || page->firstMeasure() == m_firstMeasure) {
        spine->removeButtons();
    }
    m_systemSpine.erase(m_systemSpine.begin());
    m_firstMeasure += 1;
    setMInSystem(m_mInSystem - 1);
    return spine;
}

// Mirrors removeFirstMeasureOnly at the other end: the buttons are removed only if this system
// closes its page, or if no page is found. m_firstMeasure stays, since no other slot moves.
std::shared_ptr<MSpine> System::removeLastMeasureOnly()
{
    if (m_systemSpine.empty()) {
        return nullptr;
    }
    const Page* page = m_score != nullptr ? m_score->findPageOfSystem(this) : nullptr;
    auto spine = m_systemSpine.back();
    if (page == nullptr || page->lastMeasure() == lastMeasure()) {
        spine->removeButtons();
    }
    m_systemSpine.pop_back();
    setMInSystem(m_mInSystem - 1);
    return spine;
}

// The spine must not be null. If this system opens its page, the measure comes from outside the
// page and needs its buttons added; otherwise they are still in the page view, where
// removeLastMeasureOnly leaves them. The page recounts its measures last, once the first measure
// and the count are both up to date.
void System::insertFirstMeasureOnly(std::shared_ptr<MSpine> spine)
{
    Page* page = m_score != nullptr ? m_score->findPageOfSystem(this) : nullptr;
    if (page == nullptr || page->firstMeasure() == m_firstMeasure) {
        spine->addButtonsToView();
    }
    spine->setSystem(this);
    m_systemSpine.insert(m_systemSpine.begin(), std::move(spine));
    m_firstMeasure -= 1;
    setMInSystem(m_mInSystem + 1);
    if (page != nullptr) {
        page->resetPageMeasures();
    }
}

// Follows the same button rule for a measure arriving at the end: they are added only when this
// system closes its page. The test must come before the count grows, because lastMeasure() has to
// give the old last measure.
void System::insertLastMeasureOnly(std::shared_ptr<MSpine> spine)
{
    Page* page = m_score != nullptr ? m_score->findPageOfSystem(this) : nullptr;
    if (page == nullptr || page->lastMeasure() == lastMeasure()) {
        spine->addButtonsToView();
    }
    spine->setSystem(this);
    m_systemSpine.push_back(std::move(spine));
    setMInSystem(m_mInSystem + 1);
    if (page != nullptr) {
        page->resetPageMeasures();
    }
}

void System::checkSystemClefs()
{
    const MeasureInfo* info = m_score != nullptr ? m_score->measureInfo(m_firstMeasure) : nullptr;
    if (info == nullptr) {
        return;
    }
    for (std::size_t k = 0; k < m_staffList.size(); ++k) {
        // Compares the clef in force at the very start of the system's first measure with the one
        // drawn at its head. Only a staff where the two differ gets a new clef object.
        const int32_t clef = info->clefOnAt(m_staffList[k]->gStaffNum(), 0.0f);
        if (k >= m_clefList.size() || clef != m_clefList[k]->routineCode()) {
            replaceClefOnWith(m_staffList[k]->gStaffNum(), clef);
        }
    }
}

// Puts a new clef in the place of the old one, with its position and size but an image ID of its
// own. The staff comes as a global number and is turned into an index, which the clef list shares
// with the staff list. A staff that is not visible here changes nothing.
void System::replaceClefOnWith(int32_t gStaffNum, int32_t clefCode)
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    if (index < 0 || static_cast<std::size_t>(index) >= m_clefList.size()) {
        return;
    }
    // A reference into the clef being replaced, so all reading from it must be done before the
    // slot is overwritten at the end.
    const LMClef& old = *m_clefList[static_cast<std::size_t>(index)];
    auto clef = std::make_shared<LMClef>(clefCode);
    clef->setQVScore(m_score);
    clef->setPointSize(old.pointSize());
    clef->setx1(old.x1());
    clef->sety1(old.y1());
    clef->setStaffAssoc(staffAt(index));
    if (m_score != nullptr) {
        clef->setImageID(m_score->nextID());
    }
    m_clefList[static_cast<std::size_t>(index)] = std::move(clef);
}

// Installs the given clef as it is, without taking over position, size or ID from the old one. A
// null clef or an unknown staff is ignored.
void System::putClefOn(int32_t gStaffNum, std::shared_ptr<LMClef> clef)
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    if (clef && index >= 0 && static_cast<std::size_t>(index) < m_clefList.size())
        m_clefList[static_cast<std::size_t>(index)] = std::move(clef);
}

// Always installs a fresh brace object, even when the kind adds no brace to it, because the staff
// methods use m_brace without checking it. The kind then decides which staves are braced: 0, 1 and
// 3 span them all, 2 takes the bottom two, and 5 follows the score's setup.
void System::createBrace(int32_t kind)
{
    constexpr int32_t pianoBrace = 9;
    constexpr int32_t bracket = 6;
    constexpr int32_t thinBracket = 8;
    constexpr int32_t line = 7;
    LMStaff* top = topStaff();
    auto brace = std::make_shared<LMSystemBrace>();
    brace->setSystem(this);
    brace->setQVScore(m_score);
    if (m_score != nullptr) {
        brace->setImageID(m_score->nextID());
    }
    if (top != nullptr) {
        brace->setPointSize(top->pointSize());
        brace->setx1(top->x1());
        brace->setx2(top->x1());
        // Where recalcBrace puts it, so that the first re-layout finds it there.
        brace->sety1(top->top());
        if (const LMStaff* bottom = bottomStaff())
            brace->sety2(bottom->bottom());
        brace->setStaffAssocOnly(top);
    }
    m_brace = std::move(brace);
    const int32_t n = staffCount();
    if (n < 1) {
        return;
    }
    switch (kind) {
    case 0:
        addBraceOver(pianoBrace, 0, n - 1);
        break;
    case 1:
        addBraceOver(bracket, 0, n - 1);
        break;
    case 2:
        // With a single staff n - 2 is negative, so max keeps the start at staff 0.
        addBraceOver(pianoBrace, std::max(0, n - 2), n - 1);
        break;
    case 3:
        addBraceOver(line, 0, n - 1);
        break;
    case 5: {
        if (m_score == nullptr) {
            break;
        }
        const auto& setup = m_score->braceSetup();
        for (std::size_t g = 0; g < Score::BraceSetup::groups; ++g) {
            // The setup counts staves from 1, with 0 for an unused group. In a system of 4 staves
            // the pair 2 and 6 has its end cut to 4 and becomes the indexes 1 to 3. A group that
            // begins below the last staff is set to 0 and so skipped.
            int32_t first = setup.data[2 * g];
            const int32_t last = std::min(setup.data[2 * g + 1], n);
            if (first > n) {
                first = 0;
            }
            if (first > 0 && last > 0) {
                const int32_t type = setup.type[g];
                // Other types leave the brace without a kind.
                const int32_t code = type == 0 ? pianoBrace : type == 1 ? bracket : type == 2 ? thinBracket : 0;
                addBraceOver(code, first - 1, last - 1);
            }
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace tessarel
