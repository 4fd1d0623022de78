/*
 * Builds and edits the barline at the right end of a measure: one LMSystemBarline holding spans,
 * where a span is a run of staves with a routine code. The builders replace the whole barline,
 * apply the style switches, then add spans for an arrangement; this order is needed because style
 * and spans are both written to the new m_barline. The editors further down join, split, hide or
 * retype spans of the barline that is there. Staff numbers count from 0 at the first visible
 * staff, and a span includes both its ends.
 */
#include "model/pages/MSpine.h"

#include <algorithm>
#include <array>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/System.h"
#include "model/signs/LMBarline.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffSpans.h"
#include "platform/RoutineCodes.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

using namespace RoutineCode;

// The position in this array is the kind number callers pass, so kind 4 gives RepeatEndBarline.
// Reordering the entries would change what existing kind numbers mean.
constexpr std::array<int32_t, 9> kindCodes {SingleBarline, FinalDoubleBarline, ThinDoubleBarline, DottedBarline,
    RepeatEndBarline, RepeatStartBarline, RepeatBothBarline, InvisibleBarline, ThinTripleBarline};

// Arrangements of a new barline.
enum Arrangement : int32_t {
    WholeSystem = 0,
    EachStaff = 1,
    LastTwoJoined = 2,
    NoBarline = 3,
    Dotted = 4,
    FromSetup = 5,
    CustomGroups = -1,
    // One int32_t carries either an arrangement or a routine code, so this value equals the code.
    // The switches below accept repeat codes in the same way.
    TickBarlines = TickBarline,
};

// Turns FromSetup into a concrete arrangement and passes other values through. The wholeSystem
// setting wins over eachStaff, a set-up with neither falls to CustomGroups, and without a score
// the answer is WholeSystem.
int32_t resolveSetup(int32_t arrangement, const Score* score)
{
    if (arrangement != FromSetup) {
        return arrangement;
    }
    if (score == nullptr || score->barlineSetup().wholeSystem) {
        return WholeSystem;
    }
    return score->barlineSetup().eachStaff ? EachStaff : CustomGroups;
}

}  // namespace

// Kinds 0 to 8 have a code. Kind 9 or a negative one gives -1, on which newBarline and
// changeBarlineAtTo leave the barline as it is.
int32_t MSpine::barlineCodeOfKind(int32_t kind)
{
    if (kind < 0 || static_cast<std::size_t>(kind) >= kindCodes.size()) {
        return -1;
    }
    return kindCodes[static_cast<std::size_t>(kind)];
}

// The staff's score is the fallback both when there is no system and when the system has no score;
// the result can still be null.
Score* MSpine::scoreView() const
{
    if (m_system != nullptr && m_system->score() != nullptr) {
        return m_system->score();
    }
    return m_systemStaff != nullptr ? m_systemStaff->score() : nullptr;
}

// Without a system, a lone staff counts as one. Zero means there is no staff at all, and
// addArrangementSpans then adds nothing.
int32_t MSpine::visibleStaffCount() const
{
    return m_system != nullptr ? m_system->staffCount() : (m_systemStaff != nullptr ? 1 : 0);
}

// The index is clamped, not rejected: with 3 staves, 5 gives staff 2 and -1 gives staff 0.
LMStaff* MSpine::visibleStaffAt(int32_t index) const
{
    if (m_system == nullptr || m_system->staffCount() == 0) {
        return m_systemStaff;
    }
    return m_system->staffAt(std::clamp(index, 0, m_system->staffCount() - 1));
}

// Puts a new barline without spans in place of the old one, so the caller has to add spans
// afterwards. Without a score the image ID is -1.
void MSpine::replaceBarline(LMStaff* staff)
{
    Score* score = scoreView();
    auto barline = std::make_shared<LMSystemBarline>();
    barline->setSystem(m_system);
    barline->setQVScore(score);
    barline->setImageID(score != nullptr ? score->nextID() : -1);
    if (staff != nullptr) {
        barline->setPointSize(staff->pointSize());
        barline->setStaffAssocOnly(staff);
    }
    // The right end of the measure: a staff starting at 50, xStart 100 and mWidth 200 give 350.
    const float x = (staff != nullptr ? staff->x1() : 0.0f) + m_layout.xStart + m_layout.mWidth;
    barline->setx1(x);
    barline->setx2(x);
    barline->setMeasureNum(m_measureNum);
    m_barline = std::move(barline);
}

// The set-up's mensurstrich and tick switches; tick wins.
void MSpine::applyStyleSwitches()
{
    const Score* score = scoreView();
    // Without a score there are no preferences to read, and the barline keeps the type it was
    // created with.
    if (score == nullptr) {
        return;
    }
    const Preferences& preferences = score->preferences();
    if (preferences.shouldUseMensur()) {
        m_barline->setBlType(LMSystemBarline::Mensurstrich);
    }
    if (preferences.shouldUseTickBarlines()) {
        m_barline->setBlType(LMSystemBarline::Tick);
    }
}

// Requires m_barline. The staff numbers are stored as given; just the lookup of the associated
// staff is clamped.
void MSpine::addSpan(int32_t code, int32_t start, int32_t end)
{
    Score* score = scoreView();
    auto span = std::make_shared<LMBarline>();
    span->setRoutineCode(code);
    span->setStartStaff(start);
    span->setEndStaff(end);
    span->setQVScore(score);
    span->setImageID(score != nullptr ? score->nextID() : -1);
    span->setStaffAssocOnly(visibleStaffAt(start));
    span->setMeasureNum(m_measureNum);
    m_barline->addBarline(std::move(span));
}

// Spans of the arrangements both builders share; code is the code of the spans.
void MSpine::addArrangementSpans(int32_t arrangement, int32_t code, bool dottedGroups)
{
    const int32_t n = visibleStaffCount();
    if (n < 1) {
        return;
    }
    switch (arrangement) {
    case WholeSystem:
        addSpan(code, 0, n - 1);
        break;
    case EachStaff:
        for (int32_t i = 0; i < n; ++i) {
            addSpan(code, i, i);
        }
        break;
    case LastTwoJoined:
        // With 4 staves this adds 0-0 and 1-1, and the call after the loop adds 2-3. With 2 staves
        // the loop adds nothing.
        for (int32_t i = 0; i + 2 < n; ++i) {
            addSpan(code, i, i);
        }
        // A single staff has no second-last staff: its span starts at the staff.
        addSpan(code, std::max(0, n - 2), n - 1);
        break;
    case CustomGroups: {
        const Score* score = scoreView();
        if (score == nullptr) {
            break;
        }
        for (int32_t g = 0; g < static_cast<int32_t>(Score::BarlineSetup::groups); ++g) {
            // A group is a pair of staff numbers counted from 1, where 0 marks an unused end. Both
            // are cut to the staff count: with 4 staves the pair 3 and 6 becomes 3 and 4, which is
            // the span 2-3.
            const int32_t first = std::min(score->getBarlineDataAt(2 * g), n);
            const int32_t last = std::min(score->getBarlineDataAt(2 * g + 1), n);
            if (first > 0 && last > 0) {
                // Group types matter just when the caller asks. createBarline does;
                // createBarlineWithType does not, so the code it was given holds for every group.
                const bool dotted = dottedGroups && score->getBarlineTypeAt(g) != 0;
                addSpan(dotted ? DottedBarline : code, first - 1, last - 1);
            }
        }
        break;
    }
    default:
        break;
    }
}

// The bottom staff is ignored: how far the spans reach comes from the visible staff count.
void MSpine::createBarline(LMStaff* staff, LMStaff* /*bottom*/, int32_t arrangement)
{
    replaceBarline(staff);
    const Score* score = scoreView();
    applyStyleSwitches();
    // Tests the arrangement before it is resolved, so FromSetup counts even if it turns into
    // CustomGroups, while CustomGroups passed directly does not.
    const bool spatialKind = arrangement == WholeSystem || arrangement == EachStaff
        || arrangement == LastTwoJoined || arrangement == FromSetup;
    if (score != nullptr && score->spatialScore() && spatialKind) {
        m_barline->setBlType(LMSystemBarline::Tick);
    }
    const int32_t n = visibleStaffCount();
    const int32_t resolved = resolveSetup(arrangement, score);
    switch (resolved) {
    case NoBarline:
        // With no visible staff the end is held at 0, so one span is still added, unlike in
        // addArrangementSpans.
        addSpan(InvisibleBarline, 0, std::max(0, n - 1));
        break;
    case Dotted:
        addSpan(DottedBarline, 0, std::max(0, n - 1));
        break;
    case RepeatStartBarline:
    case RepeatEndBarline:
    case InvisibleBarline:
    case RepeatBothBarline:
        // Here the arrangement is itself a routine code and becomes the code of the span.
        addSpan(resolved, 0, std::max(0, n - 1));
        break;
    case TickBarlines:
        // A tick is a type of the whole barline, not a span code, so the span stays a
        // SingleBarline.
        m_barline->setBlType(LMSystemBarline::Tick);
        addSpan(SingleBarline, 0, std::max(0, n - 1));
        break;
    default:
        addArrangementSpans(resolved, SingleBarline, true);
        break;
    }
}

// Like createBarline, but the spans take the caller's code. A repeat arrangement overrides that
// code, while Dotted uses it rather than DottedBarline.
void MSpine::createBarlineWithType(LMStaff* staff, LMStaff* /*bottom*/, int32_t arrangement, int32_t code)
{
    replaceBarline(staff);
    const Score* score = scoreView();
    applyStyleSwitches();
    const int32_t n = visibleStaffCount();
    const int32_t resolved = resolveSetup(arrangement, score);
    switch (resolved) {
    case WholeSystem:
    case Dotted:
        addSpan(code, 0, std::max(0, n - 1));
        break;
    case RepeatStartBarline:
    case RepeatEndBarline:
    case RepeatBothBarline:
        addSpan(resolved, 0, std::max(0, n - 1));
        break;
    case EachStaff:
    case LastTwoJoined:
    case CustomGroups:
        addArrangementSpans(resolved, code, false);
        break;
    default:
        break;
    }
}

// Adds one span over all visible staves, whatever the score's set-up says about arrangements.
void MSpine::buildBarline(LMStaff* staff, LMStaff* /*bottom*/, int32_t code)
{
    replaceBarline(staff);
    applyStyleSwitches();
    addSpan(code, 0, std::max(0, visibleStaffCount() - 1));
}

void MSpine::duplicateBarline(const LMSystemBarline& model)
{
    // The list is copied before replaceBarline runs, because the model may be this spine's own
    // barline, which that call lets go.
    const auto spans = model.barlineList();
    replaceBarline(m_system != nullptr ? m_system->topStaff() : m_systemStaff);
    const int32_t n = visibleStaffCount();
    for (const auto& span : spans) {
        if (span->startStaff() < n) {
            addSpan(span->routineCode(), span->startStaff(), span->endStaff());
        } else {
            // A span that starts below the last staff moves onto it: with 3 staves, 4-5 becomes
            // 2-2.
            addSpan(span->routineCode(), std::max(0, n - 1), std::max(0, n - 1));
        }
    }
}

// Takes the number of spans and their staff ranges from the model but keeps this barline's own
// codes. Surplus spans are cut from the end, and added ones copy the code of the last span.
void MSpine::recalcBarlineFromLike(const LMSystemBarline& model)
{
    if (!m_barline) {
        replaceBarline(m_system != nullptr ? m_system->topStaff() : m_systemStaff);
    }
    m_barline->setSystem(m_system);
    // This is a copy of the list, so added and removed spans take effect when setBarlineList hands
    // it back at the end.
    auto spans = m_barline->barlineList();
    const auto& modelSpans = model.barlineList();
    Score* score = scoreView();
    while (spans.size() < modelSpans.size()) {
        auto span = std::make_shared<LMBarline>();
        span->setRoutineCode(spans.empty() ? SingleBarline : spans.back()->routineCode());
        span->setImageID(score != nullptr ? score->nextID() : -1);
        span->setQVScore(score);
        span->setMeasureNum(m_measureNum);
        if (!spans.empty()) {
            span->setx1(spans.front()->x1());
            span->setx2(spans.front()->x2());
        }
        span->setSystemBarline(m_barline.get());
        span->setPointSize(m_barline->pointSize());
        spans.push_back(std::move(span));
    }
    // The loop above has made up any shortage, so this can just shrink the list and never adds
    // null spans.
    spans.resize(modelSpans.size());
    for (std::size_t k = 0; k < spans.size(); ++k) {
        spans[k]->setStartStaff(modelSpans[k]->startStaff());
        spans[k]->setEndStaff(modelSpans[k]->endStaff());
        spans[k]->setStaffAssocOnly(visibleStaffAt(spans[k]->startStaff()));
    }
    m_barline->setBarlineList(std::move(spans));
}

// Moves the barline to its button and looks the staff of each span up again, which is needed once
// the system's staves have changed.
void MSpine::recalcBarline()
{
    if (!m_barline) {
        return;
    }
    if (const LayoutButton* button = barlineButton()) {
        m_barline->setx1(button->xPos());
        m_barline->setx2(button->xPos());
    }
    m_barline->setSystem(m_system);
    for (const auto& span : m_barline->barlineList()) {
        span->setStaffAssocOnly(visibleStaffAt(span->startStaff()));
    }
}

// Retypes every span, whereas changeBarlineAtTo retypes one.
void MSpine::newBarline(int32_t kind)
{
    const int32_t code = barlineCodeOfKind(kind);
    if (code < 0 || !m_barline) {
        return;
    }
    for (const auto& span : m_barline->barlineList()) {
        span->setRoutineCode(code);
    }
}

// An unknown kind still replaces the barline: createBarline has run by then, and its result is
// left as it is.
void MSpine::newSystemBarline(int32_t kind)
{
    LMStaff* top = m_system != nullptr ? m_system->topStaff() : m_systemStaff;
    LMStaff* bottom = m_system != nullptr ? m_system->bottomStaff() : m_systemStaff;
    createBarline(top, bottom, WholeSystem);
    newBarline(kind);
}

void MSpine::newStaffBarline(int32_t kind)
{
    LMStaff* top = m_system != nullptr ? m_system->topStaff() : m_systemStaff;
    LMStaff* bottom = m_system != nullptr ? m_system->bottomStaff() : m_systemStaff;
    createBarline(top, bottom, EachStaff);
    newBarline(kind);
}

// Joins the span that ends just above the given staff with the one after it: 0-1 and 2-3 joined at
// staff 2 become 0-3. It takes the next list entry, so the spans must run from top to bottom.
// Staff 0 has nothing above it.
void MSpine::joinBarlineAbove(int32_t staff)
{
    if (staff == 0 || !m_barline) {
        return;
    }
    auto spans = m_barline->barlineList();
    for (std::size_t k = 0; k + 1 < spans.size(); ++k) {
        if (spans[k]->endStaff() + 1 == staff) {
            spans[k]->setEndStaff(spans[k + 1]->endStaff());
            spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(k + 1));
            m_barline->setBarlineList(std::move(spans));
            return;
        }
    }
}

// Splits the span that crosses the line above the given staff: 0-3 broken at staff 2 becomes 0-1
// and 2-3. A span that already starts at the staff is left alone.
void MSpine::breakBarlineAbove(int32_t staff)
{
    if (staff == 0 || !m_barline) {
        return;
    }
    auto spans = m_barline->barlineList();
    for (std::size_t k = 0; k < spans.size(); ++k) {
        if (spans[k]->startStaff() < staff && staff <= spans[k]->endStaff()) {
            auto lower = std::dynamic_pointer_cast<LMBarline>(spans[k]->copyWithZone());
            Score* score = scoreView();
            lower->setImageID(score != nullptr ? score->nextID() : -1);
            lower->setSystemBarline(m_barline.get());
            lower->setStartStaff(staff);
            // The lower half takes the old end before the next line shortens the upper half.
            lower->setEndStaff(spans[k]->endStaff());
            spans[k]->setEndStaff(staff - 1);
            // Inserting directly after the upper half keeps the top-to-bottom order that
            // joinBarlineAbove relies on.
            spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(lower));
            m_barline->setBarlineList(std::move(spans));
            return;
        }
    }
}

// Acts on the first span covering the staff, so the other staves of that span are hidden or shown
// with it.
void MSpine::toggleBarlineAt(int32_t staff)
{
    if (!m_barline) {
        return;
    }
    for (const auto& span : m_barline->barlineList()) {
        if (staffspans::covers(*span, staff)) {
            span->setIsHidden(!span->isHidden());
            return;
        }
    }
}

void MSpine::changeBarlineAtTo(int32_t staff, int32_t kind)
{
    const int32_t code = barlineCodeOfKind(kind);
    if (code < 0 || !m_barline) {
        return;
    }
    for (const auto& span : m_barline->barlineList()) {
        if (staffspans::covers(*span, staff)) {
            span->setRoutineCode(code);
            return;
        }
    }
}

// The barline has a single type, so switching this on replaces a tick, and switching it off
// returns to ByKind rather than to an earlier type.
void MSpine::toggleMensurBL()
{
    if (m_barline) {
        const bool on = m_barline->barlineType() == LMSystemBarline::Mensurstrich;
        m_barline->setBlType(on ? LMSystemBarline::ByKind : LMSystemBarline::Mensurstrich);
    }
}

void MSpine::toggleTickBL()
{
    if (m_barline) {
        const bool on = m_barline->barlineType() == LMSystemBarline::Tick;
        m_barline->setBlType(on ? LMSystemBarline::ByKind : LMSystemBarline::Tick);
    }
}

}  // namespace tessarel
