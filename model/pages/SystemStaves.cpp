// The staff half of a system: inserting, showing, hiding and deleting staves
// with every per-staff structure kept index-parallel, and the lookups between
// staff indexes and global staff numbers.
#include "model/pages/System.h"

#include <algorithm>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMTimeSig.h"

namespace tessarel {

namespace {

// Added to a staff's routine code to mark it as dotted: kind 3 becomes 1003.
constexpr int32_t dottedOffset = 1000;
// The start clef stands this share of the top staff's size after its left end.
constexpr float clefIndentShare = 0.75f;

// Keeps the font's name and changes only its size. No font stays no font, so a size alone never
// creates one.
std::optional<LabelFont> fontOfSize(const std::optional<LabelFont>& font, float size)
{
    if (!font) {
        return std::nullopt;
    }
    return LabelFont {font->name, size};
}

}  // namespace

// Falls back to the first hidden staff, so measurements can still be taken when no staff is
// visible. It is null only when both lists are empty.
LMStaff* System::topStaff() const
{
    if (!m_staffList.empty()) {
        return m_staffList.front().get();
    }
    return m_hiddenStaffList.empty() ? nullptr : m_hiddenStaffList.front().get();
}

// Has no such fallback, so it can be null while topStaff() is not.
LMStaff* System::bottomStaff() const
{
    return m_staffList.empty() ? nullptr : m_staffList.back().get();
}

// Creates a staff and its clef and enters both in their lists. The index must lie between 0 and
// the staff count, as the callers ensure by clamping. Braces, barlines, voices and signatures are
// left to the callers. The first staff of an empty system gets all its coordinates as 0, there
// being no top staff to measure from.
std::shared_ptr<LMStaff> System::makeStaffAt(int32_t index, const NewStaff& setup)
{
    float left = 0.0f;
    float right = 0.0f;
    float y = 0.0f;
    float clefX = 0.0f;
    if (const LMStaff* top = topStaff()) {
        left = top->x1();
        right = top->x2();
        y = Score::adjustToPointSize(top->bottom(), setup.pointSize);
        clefX = left + clefIndentShare * top->pointSize();
    }
    auto staff = std::make_shared<LMStaff>();
    staff->setQVScore(m_score);
    staff->setPointSize(setup.pointSize);
    staff->setCoords(left, y, right, y);
    staff->setRoutineCode(setup.staffKind + (setup.dotted ? dottedOffset : 0));
    staff->setStaffNum(index);
    staff->setGStaffNum(setup.gStaffNum);
    staff->setSystem(this);
    // Both labels start with the score's setup font; a label that has text then gets the same font
    // in the requested size.
    const std::optional<LabelFont> font = m_score != nullptr ? m_score->setupFont() : std::nullopt;
    staff->setMainFont(font);
    staff->setSecondFont(font);
    staff->setClefType(clefConvert(setup.clefIndex));
    if (!setup.firstLabel.empty()) {
        staff->setMainString(setup.firstLabel);
        staff->setMainFont(fontOfSize(font, setup.labelTextSize));
    }
    if (!setup.secondLabel.empty()) {
        staff->setSecondString(setup.secondLabel);
        staff->setSecondFont(fontOfSize(font, setup.labelTextSize));
    }
    m_staffList.insert(m_staffList.begin() + index, staff);

    auto clef = std::make_shared<LMClef>(staff->clefType());
    clef->setQVScore(m_score);
    clef->setPointSize(setup.pointSize);
    clef->setCoords(clefX, y, clefX, y);
    clef->setStaffAssoc(staff.get());
    // A system built staff by staff may hold fewer clefs than staves.
    const auto clefAt = std::min(static_cast<std::size_t>(index), m_clefList.size());
    m_clefList.insert(m_clefList.begin() + static_cast<std::ptrdiff_t>(clefAt), std::move(clef));
    renumberFrom(index);
    insertStaffButtonsAt(index);
    return staff;
}

// Brings the stored staff numbers back in line with the list after an insertion or removal. Staves
// above the index have not moved and are skipped; a negative index means all of them.
void System::renumberFrom(int32_t index)
{
    for (auto i = static_cast<std::size_t>(std::max(index, 0)); i < m_staffList.size(); ++i) {
        m_staffList[i]->setStaffNum(static_cast<int32_t>(i));
    }
}

// Must be called whenever another staff becomes the first one: the spines and the brace are given
// a plain pointer to the top staff, which would otherwise still point to the former one.
void System::makeTopStaffSystemStaff()
{
    for (const auto& spine : m_systemSpine) {
        spine->setSystemStaff(topStaff());
        if (spine->barline()) {
            spine->barline()->setSystem(this);
        }
    }
    m_brace->setStaffAssoc(topStaff());
}

// Calls the action for each measure of the system that has an info. Without a score it is not
// called at all, so actions may use m_score unchecked.
template <class Action>
void System::forEachMeasureInfo(Action action) const
{
    if (m_score == nullptr) {
        return;
    }
    for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
        if (MeasureInfo* info = m_score->measureInfo(measure)) {
            action(*info, measure);
        }
    }
}

// The new staff must already be in m_staffList at this index, since the list is passed on and read
// here. A time signature is also filed at the start of the staff's first voice, so that the
// voice's measure holds it as well.
void System::insertSignaturesAt(int32_t index)
{
    forEachMeasureInfo([this, index](MeasureInfo& measureInfo, int32_t measure) {
        MeasureInfo* info = &measureInfo;
        info->insertKeySigOnStaff(index, m_staffList, measure);
        if (info->displayTimeSig() && info->timeSigObject()) {
            if (auto signature = info->timeSigObject()->insertTimeSigAt(index, measure, &m_staffList)) {
                signature->setQVScore(m_score);
                if (Measure* voice = m_score->firstVoiceMeasure(*m_staffList[static_cast<std::size_t>(index)], measure)) {
                    voice->addImageAt(signature, 0.0f);
                }
            }
        }
    });
}

// Undoes insertSignaturesAt and runs once the staff has left the list. The time signature taken
// out tells through its voice number which measure still holds it, and it is removed from there
// too.
void System::removeSignaturesAt(int32_t index)
{
    forEachMeasureInfo([this, index](MeasureInfo& measureInfo, int32_t measure) {
        MeasureInfo* info = &measureInfo;
        info->removeKeySigOnStaff(index, m_staffList);
        if (info->displayTimeSig() && info->timeSigObject()) {
            const auto removed = info->timeSigObject()->removeTimeSigAt(index, &m_staffList);
            if (Measure* voice = removed != nullptr ? m_score->measureMaster().measureAt(removed->voiceNum(), measure)
                                                    : nullptr) {
                voice->removeImageAndFree(*removed);
            }
        }
    });
}

// The position counts from 1. In a system of 3 staves, position 9 is cut to 4 and gives index 3,
// an append; 0 or less gives index 0. The staff has to be in the list before the brace and
// barlines are adjusted, because they go by its staff number. The voices are added before the
// signatures, one of which is filed in the first voice.
std::shared_ptr<LMStaff> System::insertStaffAtSize(int32_t position, const NewStaff& setup)
{
    const int32_t clamped = std::min(position, staffCount() + 1);
    const int32_t index = std::max(clamped, 1) - 1;
    auto staff = makeStaffAt(index, setup);
    adjustBrace(*staff, setup.braceKind);
    adjustBarline(*staff, setup.barlineKind);
    if (m_score != nullptr) {
        m_score->addVoicesForStaff(setup.gStaffNum);
        m_score->addGlobalStaffEntries(setup.gStaffNum, m_firstMeasure, staff->clefType());
    }
    insertSignaturesAt(index);
    if (index == 0) {
        makeTopStaffSystemStaff();
    }
    return staff;
}

std::shared_ptr<LMStaff> System::appendStaff(const NewStaff& setup)
{
    return insertStaffAtSize(staffCount() + 1, setup);
}

// Brings a staff back as a new object modelled on its hidden staff or, failing that, on the
// score's template. A staff that is already visible, or has no model, changes nothing. The visible
// check comes first because findTemplateOf takes the staff out of the hidden list.
void System::showStaff(int32_t index, int32_t gStaffNum, int32_t braceKind, int32_t barlineKind)
{
    if (findStaffWithGNum(gStaffNum) >= 0) {
        return;
    }
    const std::shared_ptr<LMStaff> source = findTemplateOf(gStaffNum);
    if (!source) {
        return;
    }
    NewStaff setup;
    setup.pointSize = source->pointSize();
    setup.clefIndex = clefItemFromCode(source->clefType());
    // The routine code may already include the dotted offset, so dotted is not set as well; that
    // would add 1000 twice.
    setup.staffKind = source->routineCode();
    setup.gStaffNum = gStaffNum;
    const int32_t at = std::clamp(index, 0, staffCount());
    auto staff = makeStaffAt(at, setup);
    // The labels are set here, and not through the setup, so that each one can keep its own size.
    // The font's name still comes from the score's setup font.
    staff->setMainString(source->mainString());
    staff->setSecondString(source->secondString());
    if (source->mainFont()) {
        staff->setMainFont(fontOfSize(staff->mainFont(), source->mainFont()->size));
    }
    if (source->secondFont()) {
        staff->setSecondFont(fontOfSize(staff->secondFont(), source->secondFont()->size));
    }
    if (m_score != nullptr) {
        for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
            m_score->showVoicesOnStaff(*staff, measure);
        }
    }
    insertSignaturesAt(at);
    adjustBrace(*staff, braceKind);
    adjustBarline(*staff, barlineKind);
    // The images in the staff's voices have to be pointed at the new object, as the staff they
    // belonged to before is not the one now in the list.
    setImagesToStaff(*staff);
    if (at == 0) {
        makeTopStaffSystemStaff();
    }
}

// An index of -1 means the staff is already visible or unknown to the score, and nothing is shown.
void System::showStaffWithGNum(int32_t gStaffNum, int32_t braceKind, int32_t barlineKind)
{
    const int32_t index = getStaffAfterGNum(gStaffNum);
    if (index != -1) {
        showStaff(index, gStaffNum, braceKind, barlineKind);
    }
}

// The number given is that of the staff above the wanted one. Its successor in the score's order
// is shown at the bottom of the system.
void System::showStaffBelowGNum(int32_t gStaffNum, int32_t braceKind, int32_t barlineKind)
{
    const int32_t next = findGNumAfter(gStaffNum);
    if (next != -1) {
        showStaff(staffCount(), next, braceKind, barlineKind);
    }
}

void System::setImagesToStaff(LMStaff& staff)
{
    if (m_score == nullptr) {
        return;
    }
    // A staff's voices follow one another from its global number times voicesPerStaff. If that
    // were 4, staff 2 would own voices 8 to 11.
    const int32_t first = staff.gStaffNum() * Score::voicesPerStaff;
    for (int32_t voice = first; voice < first + Score::voicesPerStaff; ++voice) {
        for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
            if (Measure* voiceMeasure = m_score->measureMaster().measureAt(voice, measure)) {
                voiceMeasure->setToStaff(&staff);
            }
        }
    }
}

// Removes a staff from every structure that counts by index. The index must be valid, and the
// callers make sure another staff remains. The shared pointer taken first keeps the staff alive
// after it leaves the list, both for the steps below and for the caller.
std::shared_ptr<LMStaff> System::takeOutStaffAt(int32_t index, bool deleting)
{
    auto staff = m_staffList[static_cast<std::size_t>(index)];
    if (m_score != nullptr) {
        for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
            // Deleting removes the staff's images for good, while hiding only hides its voices, so
            // that showStaff can bring them back.
            if (deleting) {
                m_score->removeImagesOnStaff(*staff, measure);
            } else {
                m_score->hideVoicesOnStaff(*staff, measure);
            }
        }
    }
    m_staffList.erase(m_staffList.begin() + index);
    // The clef list can be shorter than the staff list, so a staff may have no clef to remove.
    if (index < static_cast<int32_t>(m_clefList.size())) {
        m_clefList.erase(m_clefList.begin() + index);
    }
    removeStaffButtonsAt(index);
    renumberFrom(index);
    for (const auto& spine : m_systemSpine) {
        if (spine->barline()) {
            spine->barline()->deleteStaff(index);
        }
    }
    removeSignaturesAt(index);
    if (index == 0) {
        makeTopStaffSystemStaff();
    }
    m_brace->deleteStaff(index);
    return staff;
}

// The last visible staff is never hidden. The staff goes to the hidden list, where findTemplateOf
// looks for it when it is shown again.
void System::hideStaffWithGNum(int32_t gStaffNum)
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    if (index < 0 || staffCount() < 2) {
        return;
    }
    m_hiddenStaffList.push_back(takeOutStaffAt(index, false));
}

// Returns false for a staff that is not visible or is the only one left. The returned pointer is
// dropped, so the list no longer keeps the staff alive.
bool System::deleteStaffWithGNum(int32_t gStaffNum)
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    if (index < 0 || staffCount() < 2) {
        return false;
    }
    takeOutStaffAt(index, true);
    return true;
}

// Hides the staves noted in the setup, once: the notes are cleared afterwards, so a second call
// does nothing more. A score passed in is stored first, because hiding the voices needs it.
void System::hideStaffOnSetup(Score* score)
{
    if (score != nullptr) {
        m_score = score;
    }
    for (const int32_t gStaffNum : m_hiddenSetup) {
        hideStaffWithGNum(gStaffNum);
    }
    m_hiddenSetup.clear();
}

// Converts the kind to a brace code first; a kind that stands for no brace adds nothing.
void System::newBrace(int32_t kind, int32_t startIndex, int32_t endIndex)
{
    const int32_t code = LMSystemBrace::braceConvert(kind);
    if (code == LMBrace::noBraceCode) {
        return;
    }
    addBraceOver(code, startIndex, endIndex);
}

void System::addBraceOver(int32_t code, int32_t startIndex, int32_t endIndex)
{
    const int32_t last = std::max(staffCount() - 1, 0);
    // Any index out of range, negative ones included, means the last staff. With 3 staves both -1
    // and 7 become 2.
    auto clampIndex = [last](int32_t index) { return index < 0 || index > last ? last : index; };
    auto brace = std::make_shared<LMBrace>();
    brace->setRoutineCode(code);
    brace->setQVScore(m_score);
    if (m_score != nullptr) {
        brace->setImageID(m_score->nextID());
    }
    brace->setStartStaff(clampIndex(startIndex));
    brace->setEndStaff(clampIndex(endIndex));
    m_brace->addBrace(std::move(brace));
}

// Fits the braces to a newly inserted staff. Kinds 0 and 1 join it to the brace of the staff above
// or below, 2 and 3 give it a brace of its own, and 4 only adjusts the others. Any other kind
// leaves the braces untouched.
void System::adjustBrace(const LMStaff& staff, int32_t braceKind)
{
    const int32_t index = staff.staffNum();
    switch (braceKind) {
    case 0: m_brace->braceWithAbove(index); break;
    case 1: m_brace->braceWithBelow(index); break;
    case 2:
    case 3: {
        // Called before the new brace is added, so that the new one is not among those it adjusts.
        m_brace->adjustBracesAfter(index);
        auto brace = std::make_shared<LMBrace>();
        brace->setRoutineCode(braceKind == 2 ? LMBrace::bracketCode : LMBrace::pianoBraceCode);
        brace->setQVScore(m_score);
        if (m_score != nullptr) {
            brace->setImageID(m_score->nextID());
        }
        brace->setStartStaff(index);
        brace->setEndStaff(index);
        m_brace->addBrace(std::move(brace));
        break;
    }
    case 4: m_brace->adjustBracesAfter(index); break;
    default: break;
    }
}

// Makes the same choice for the barline of every measure; spines without one are skipped. For kind
// 2 each barline gets its own span object, so a later change in one measure does not reach the
// others.
void System::adjustBarline(const LMStaff& staff, int32_t barlineKind)
{
    const int32_t index = staff.staffNum();
    for (const auto& spine : m_systemSpine) {
        LMSystemBarline* barline = spine->barline().get();
        if (barline == nullptr) {
            continue;
        }
        switch (barlineKind) {
        case 0: barline->barlineWithAbove(index); break;
        case 1: barline->barlineWithBelow(index); break;
        case 2: {
            barline->adjustBarlinesAfter(index);
            auto span = std::make_shared<LMBarline>();
            span->setStartStaff(index);
            span->setEndStaff(index);
            barline->addBarline(std::move(span));
            break;
        }
        case 3: barline->adjustBarlinesAfter(index); break;
        default: break;
        }
    }
}

void System::changeStaffFont(const std::optional<LabelFont>& font)
{
    // Hidden staves are included because showStaff reads the label sizes from them.
    for (const auto* list : {&m_staffList, &m_hiddenStaffList}) {
        for (const auto& staff : *list) {
            staff->setMainFont(font);
            staff->setSecondFont(font);
        }
    }
}

// ---- Lookups ---------------------------------------------------------------------------

int32_t System::findStaffWithGNum(int32_t gStaffNum) const
{
    // Searches the visible staves only, so a hidden staff gives -1 just like an unknown one.
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        if (m_staffList[i]->gStaffNum() == gStaffNum) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t System::gNumberOf(int32_t index) const
{
    if (index < 0 || index >= staffCount()) {
        return noGlobalStaff;
    }
    return m_staffList[static_cast<std::size_t>(index)]->gStaffNum();
}

LMStaff* System::findStaffObjIfPresentWithGNum(int32_t gStaffNum) const
{
    const int32_t index = findStaffWithGNum(gStaffNum);
    return index < 0 ? nullptr : m_staffList[static_cast<std::size_t>(index)].get();
}

LMStaff* System::findStaffObjIfPresentOrHiddenWithGNum(int32_t gStaffNum) const
{
    if (LMStaff* staff = findStaffObjIfPresentWithGNum(gStaffNum)) {
        return staff;
    }
    for (const auto& staff : m_hiddenStaffList) {
        if (staff->gStaffNum() == gStaffNum) {
            return staff.get();
        }
    }
    return nullptr;
}

// Falls back to the bottom staff, so the result may be a different staff from the one asked for.
// It is null only when no staff is visible.
LMStaff* System::findStaffObjWithGNum(int32_t gStaffNum) const
{
    LMStaff* staff = findStaffObjIfPresentWithGNum(gStaffNum);
    return staff != nullptr ? staff : bottomStaff();
}

bool System::thisStaffIsHidden(int32_t gStaffNum) const
{
    return std::any_of(m_hiddenStaffList.begin(), m_hiddenStaffList.end(),
        [gStaffNum](const auto& staff) { return staff->gStaffNum() == gStaffNum; });
}

// Changes the system: a hidden staff that is found leaves the hidden list and belongs to the
// caller. The pointer is copied before the erase, which invalidates the iterator. Otherwise the
// score's template is returned, or null without a score.
std::shared_ptr<LMStaff> System::findTemplateOf(int32_t gStaffNum)
{
    for (auto it = m_hiddenStaffList.begin(); it != m_hiddenStaffList.end(); ++it) {
        if ((*it)->gStaffNum() == gStaffNum) {
            auto staff = *it;
            m_hiddenStaffList.erase(it);
            return staff;
        }
    }
    return m_score != nullptr ? m_score->staffTemplate(gStaffNum) : nullptr;
}

// Finds the first visible staff that comes later in the score's order, which need not follow the
// numbers. With the order 0, 5, 1 and staves 0 and 1 visible, staff 5 gives index 1. The result -1
// covers a visible staff, an unknown one, and one that comes after all visible staves.
int32_t System::findWhichStaffFromGNum(int32_t gStaffNum) const
{
    if (m_score == nullptr || findStaffWithGNum(gStaffNum) >= 0) {
        return -1;
    }
    const int32_t order = m_score->indexOfGNum(gStaffNum);
    if (order < 0) {
        return -1;
    }
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        if (m_score->indexOfGNum(m_staffList[i]->gStaffNum()) > order) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Sorts out the meanings of -1: visible and unknown staves are caught first, so a -1 from the
// search can only mean the staff belongs at the bottom, and the staff count is returned.
int32_t System::getStaffAfterGNum(int32_t gStaffNum) const
{
    if (m_score == nullptr || findStaffWithGNum(gStaffNum) >= 0 || m_score->indexOfGNum(gStaffNum) < 0) {
        return -1;
    }
    const int32_t index = findWhichStaffFromGNum(gStaffNum);
    return index == -1 ? staffCount() : index;
}

// Returns a position counted from 1, the way insertStaffAtSize takes it, and does not mind if the
// staff is already visible. If no visible staff comes later, the result is one past the count.
int32_t System::staffAfterNum(int32_t gStaffNum) const
{
    const int32_t order = m_score != nullptr ? m_score->indexOfGNum(gStaffNum) : -1;
    for (std::size_t i = 0; i < m_staffList.size(); ++i) {
        if (m_score != nullptr && m_score->indexOfGNum(m_staffList[i]->gStaffNum()) > order) {
            return static_cast<int32_t>(i) + 1;
        }
    }
    return staffCount() + 1;
}

int32_t System::findGNumAfter(int32_t gStaffNum) const
{
    return m_score != nullptr ? m_score->nextGlobalStaff(gStaffNum) : -1;
}

// Looks only at the direct predecessor in the score's order. It returns that number if the staff
// is not visible here, and -1 if it is visible or there is none.
int32_t System::hiddenStaffBeforeGNum(int32_t gStaffNum) const
{
    const int32_t before = m_score != nullptr ? m_score->previousGlobalStaff(gStaffNum) : -1;
    if (before == -1 || findStaffWithGNum(before) >= 0) {
        return -1;
    }
    return before;
}

int32_t System::hiddenStaffBefore(int32_t index) const
{
    return hiddenStaffBeforeGNum(gNumberOf(index));
}

// The search starts with the staff itself, so a visible staff is its own answer. It then follows
// the score's order downwards until a visible one turns up, and gives null at the end of the
// order.
LMStaff* System::closestGStaffBelow(int32_t gStaffNum) const
{
    for (int32_t g = gStaffNum; g != -1 && m_score != nullptr; g = m_score->nextGlobalStaff(g)) {
        if (LMStaff* staff = findStaffObjIfPresentWithGNum(g)) {
            return staff;
        }
    }
    return nullptr;
}

LMStaff* System::closestGStaffAbove(int32_t gStaffNum) const
{
    for (int32_t g = gStaffNum; g != -1 && m_score != nullptr; g = m_score->previousGlobalStaff(g)) {
        if (LMStaff* staff = findStaffObjIfPresentWithGNum(g)) {
            return staff;
        }
    }
    return nullptr;
}

// The check is against the clef list and not the staff count, as there may be fewer clefs than
// staves.
LMClef* System::getClefObjAt(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_clefList.size())) {
        return nullptr;
    }
    return m_clefList[static_cast<std::size_t>(index)].get();
}

}  // namespace tessarel
