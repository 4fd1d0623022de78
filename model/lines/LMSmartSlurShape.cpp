// The shape of a note-bound slur: its side, its ends, its apex clear of the
// notes and its inner control points, and the chain of segments it needs.
#include <algorithm>

#include "model/core/Score.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

System* LMSmartSlur::systemOf(const LMNote& note) const
{
    return existingSystemFromMeasure(note.measureNum());
}

bool LMSmartSlur::liesOn(const LMNote& note, const System* system) const
{
    return system != nullptr && systemOf(note) == system;
}

void LMSmartSlur::fillNotesOnSystemInto(const System* system, NoteList& into) const
{
    const auto first = std::find_if(
        m_noteList.begin(), m_noteList.end(), [&](const LMNote* note) { return liesOn(*note, system); });
    into.insert(into.end(), first, m_noteList.end());
}

void LMSmartSlur::fillNotesOnSingleSystemInto(const System* system, NoteList& into) const
{
    for (LMNote* note : m_noteList)
        if (liesOn(*note, system))
            into.push_back(note);
}

LMNote* LMSmartSlur::findFirstNoteNotOnSystem(const System* system) const
{
    return findFirstNoteNotOnSystemUsing(system, m_noteList);
}

LMNote* LMSmartSlur::findFirstNoteNotOnSystemUsing(const System* system, const NoteList& list) const
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const LMNote* note) { return !liesOn(*note, system); });
    return found != list.end() ? *found : nullptr;
}

void LMSmartSlur::limitImageListTo(NoteList& list, const System* system) const
{
    std::erase_if(list, [&](const LMNote* note) { return !liesOn(*note, system); });
}

bool LMSmartSlur::touchesAnyOf(std::span<const System* const> systems) const
{
    return std::any_of(m_noteList.begin(), m_noteList.end(), [&](const LMNote* note) {
        const System* own = systemOf(*note);
        return std::find(systems.begin(), systems.end(), own) != systems.end();
    });
}

bool LMSmartSlur::isAGraceNoteFigure() const
{
    if (m_noteList.size() < 2 || allNotesSameDirection(m_noteList))
        return false;
    const LMNote& first = *m_noteList.front();
    const LMNote& last = *m_noteList.back();
    return isGraceNote(first) && !isGraceNote(last) && first.pointSize() < last.pointSize();
}

bool LMSmartSlur::shapeFirst(const LMStaff* staff, const NoteList& list, bool continues)
{
    if (list.empty() || m_noteList.empty())
        return false;
    const bool figure = isAGraceNoteFigure();
    int32_t side = 0;
    if (figure) {
        const LMNote& first = *list.front();
        side = first.y2() > first.y1() ? -1 : 1;
    } else {
        side = sideFor(list);
    }
    const bool changed = !figure && side != m_direction;
    m_direction = side;
    shapePiece(list, side, figure, continues ? staff : nullptr, lineDistanceOf(*m_noteList.front()));
    return changed;
}

bool LMSmartSlur::doSlurCalc(const LMStaff* staff, const NoteList& list)
{
    return shapeFirst(staff, list, false);
}

bool LMSmartSlur::doSlurCalcStart(const LMStaff* staff, const NoteList& list)
{
    return shapeFirst(staff, list, true);
}

void LMSmartSlur::calcMidPointFrom(Point apex)
{
    float x4 = 0.0f, y4 = 0.0f, x5 = 0.0f, y5 = 0.0f;
    calcMidPoint(x4, y4, x5, y5, x1(), y1(), static_cast<float>(apex.x), static_cast<float>(apex.y), x3(), y3(),
        slurCurve());
    setx4(x4);
    sety4(y4);
    setx5(x5);
    sety5(y5);
    realignMidPoint();
}

void LMSmartSlur::calcCoords()
{
    if (m_noteList.size() < 2)
        return;
    const LMNote& first = *m_noteList.front();
    LMImage::setx1(first.x1());
    const System* system = systemOf(first);
    NoteList list = m_noteList;
    limitImageListTo(list, system);
    bool changed = false;
    if (LMNote* beyond = system != nullptr ? findFirstNoteNotOnSystem(system) : nullptr) {
        if (nextSlur() != nullptr) {
            nextSlur()->checkNextSystem(beyond->staffAssoc());
        } else {
            auto made = std::make_shared<LMExtendedSlur>();
            setNextSlur(made);
            made->createSlurOnStaffWithOnFrom(beyond->staffAssoc(), first.voiceNum(), this, first.pointSize());
        }
        nextSlur()->updateSlurCoords();
        const LMStaff* staff = first.staffAssoc();
        setx3((staff != nullptr ? staff->x2() : first.x1()) + pointSize() * 0.25f);
        changed = doSlurCalcStart(staff, list);
    } else {
        setNextSlur(nullptr);
        setx3(m_noteList.back()->x1());
        changed = doSlurCalc(first.staffAssoc(), list);
    }
    if (changed)
        resetOffsets();
    // The cached bounds decide whether the slur draws at all: they follow the shape.
    getExtendedEraseRect();
}

void LMSmartSlur::calcSingleCoords()
{
    if (m_noteList.size() < 2)
        return;
    const LMNote& first = *m_noteList.front();
    LMImage::setx1(first.x1());
    const System* system = systemOf(first);
    NoteList list = m_noteList;
    limitImageListTo(list, system);
    if (system != nullptr && findFirstNoteNotOnSystem(system) != nullptr) {
        const LMStaff* staff = first.staffAssoc();
        setx3((staff != nullptr ? staff->x2() : first.x1()) + pointSize() * 0.25f);
        if (doSlurCalcStart(staff, list)) {
            resetOffsets();
            if (nextSlur() != nullptr)
                nextSlur()->updateSlurCoords();
        }
    } else {
        setx3(m_noteList.back()->x1());
        if (doSlurCalc(first.staffAssoc(), list))
            resetOffsets();
    }
    getExtendedEraseRect();
}

void LMSmartSlur::calcSingleCoordsNoReset()
{
    if (m_noteList.size() < 2)
        return;
    const LMNote& first = *m_noteList.front();
    LMImage::setx1(first.x1());
    const System* system = systemOf(first);
    NoteList list = m_noteList;
    limitImageListTo(list, system);
    if (system != nullptr && findFirstNoteNotOnSystem(system) != nullptr) {
        const LMStaff* staff = first.staffAssoc();
        setx3((staff != nullptr ? staff->x2() : first.x1()) + pointSize() * 0.25f);
        doSlurCalcStart(staff, list);
    } else {
        setx3(m_noteList.back()->x1());
        doSlurCalc(first.staffAssoc(), list);
    }
}

void LMSmartSlur::calcCoordsOfSlurSegment(const LMNote* note)
{
    if (nextSlur() == nullptr || note == nullptr || m_noteList.empty()
        || liesOn(*note, systemOf(*m_noteList.front()))) {
        calcSingleCoords();
        return;
    }
    nextSlur()->calcSingleCoords(note);
}

void LMSmartSlur::buildNextSlurs()
{
    if (m_noteList.size() < 2 || nextSlur() != nullptr)
        return;
    const LMNote& first = *m_noteList.front();
    const System* system = systemOf(first);
    LMNote* beyond = system != nullptr ? findFirstNoteNotOnSystem(system) : nullptr;
    if (beyond == nullptr)
        return;
    auto made = std::make_shared<LMExtendedSlur>();
    setNextSlur(made);
    made->buildSlurOnStaffWithOnFrom(beyond->staffAssoc(), first.voiceNum(), this, first.pointSize());
}

}  // namespace tessarel
