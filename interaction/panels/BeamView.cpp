/*
 * Shows the beam pattern of one note group as editable numbers and writes it back: full beams for
 * each gap between neighbouring notes, short beams for each note and the side they point to.
 * fillArrayFrom reads a group's sub-beams into these arrays, alterBeam turns the arrays into
 * sub-beams again, and picture draws from the same arrays, so the three must agree on what a
 * number means. changeBeam and straightenBeam store an undo copy, alter the group, redraw it and
 * move on to the next.
 */
#include "interaction/panels/BeamView.h"

#include <algorithm>

#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

// ---- Fields --------------------------------------------------------------------------------

int32_t BeamView::mainBeams(int32_t gap) const
{
    return gap >= 0 && gap < gapFields ? m_mainBeams[static_cast<std::size_t>(gap)] : 0;
}

void BeamView::setMainBeams(int32_t gap, int32_t count)
{
    // A count typed or read beyond what a beam can hold is kept in range.
    if (gap >= 0 && gap < gapFields)
        m_mainBeams[static_cast<std::size_t>(gap)] = std::clamp(count, 0, maxBeamCount);
}

// picture asks for note -1 when the group is empty and relies on getting 0 here.
int32_t BeamView::shortBeams(int32_t note) const
{
    return note >= 0 && note < noteFields ? m_shortBeams[static_cast<std::size_t>(note)] : 0;
}

void BeamView::setShortBeams(int32_t note, int32_t count)
{
    if (note >= 0 && note < noteFields)
        m_shortBeams[static_cast<std::size_t>(note)] = std::clamp(count, 0, maxBeamCount);
}

bool BeamView::directionButtons(int32_t note) const
{
    return note >= 0 && note < noteFields && m_directions[static_cast<std::size_t>(note)];
}

void BeamView::setDirectionButtons(int32_t note, bool right)
{
    if (note >= 0 && note < noteFields)
        m_directions[static_cast<std::size_t>(note)] = right;
}

bool BeamView::isGapEnabled(int32_t gap) const
{
    return gap >= 0 && gap < gapFields && gap < m_maxNotes - 1;
}

bool BeamView::isPartialEnabled(int32_t note) const
{
    return note >= 0 && note < noteFields && note < m_maxNotes;
}

// The lock lasts only for this call, so the pointer is good only while something else owns the
// group. changeBeam and straightenBeam take their own shared pointer before they alter it.
LMBeam* BeamView::lastBeam() const
{
    return static_cast<LMBeam*>(m_lastBeam.lock().get());
}

void BeamView::redisplay() const
{
    if (m_redisplay)
        m_redisplay();
}

// ---- Showing a group ----------------------------------------------------------------------------

void BeamView::setNumNotes(int32_t count)
{
    m_maxNotes = std::max(count, 0);
}

void BeamView::clearArrays()
{
    m_mainBeams.fill(0);
    m_shortBeams.fill(0);
}

// Only the first note starts out pointing right, since no note stands to its left. The note count
// and the group shown stay, so changeBeam after a clear writes the emptied fields into that group.
void BeamView::clear()
{
    clearArrays();
    m_directions.fill(false);
    m_directions[0] = true;
}

void BeamView::doClear()
{
    clear();
    redisplay();
}

void BeamView::clearBeam()
{
    doClear();
    if (m_controller != nullptr)
        m_controller->activateMainWindow();
}

void BeamView::clearLastBeam()
{
    m_lastBeam.reset();
}

// The fields must be cleared first, since only slots covered by a run are written here. next - 1
// is the note where the previous run ended: runs 0-2 with one beam and 2-3 with two fill the gaps
// with 1, 1, 2. A run that starts and ends on one note is a partial and goes to note next - 1.
void BeamView::fillArrayFrom(LMBeam* beam)
{
    m_maxNotes = 0;
    if (beam == nullptr) {
        redisplay();
        return;
    }
    m_lastBeam = beam->shared_from_this();
    const std::vector<LMImage*>& notes = beam->noteList();
    const auto count = static_cast<int32_t>(notes.size());
    setNumNotes(count);
    int32_t next = 1;
    for (const auto& run : beam->subBeams()) {
        if (next > noteFields)
            break;
        if (!run)
            continue;
        const int32_t beams = run->numBeams();
        if (run->startNote() == run->endNote()) {
            setShortBeams(next - 1, beams);
            setDirectionButtons(next - 1, run->shortBeamDirection() == 1);
            continue;
        }
        int32_t i = next;
        while (i < count && notes[static_cast<std::size_t>(i)] != run->endNote()) {
            setMainBeams(i - 1, beams);
            ++i;
        }
        setMainBeams(i - 1, beams);
        next = i + 1;
    }
    redisplay();
}

void BeamView::loadNextBeam()
{
    LMBeam* next = m_controller != nullptr ? m_controller->nextBeam(lastBeam()) : nullptr;
    if (next == nullptr) {
        // With no group left the fields stay as they are; only the remembered group is dropped, so
        // the next changeBeam starts again from the first selected one.
        clearLastBeam();
        return;
    }
    clear();
    fillArrayFrom(next);
}

void BeamView::showNext(LMBeam* done)
{
    LMBeam* next = m_controller != nullptr ? m_controller->nextBeam(done) : nullptr;
    clearLastBeam();
    clear();
    if (next != nullptr) {
        fillArrayFrom(next);
    } else {
        setNumNotes(0);
        redisplay();
    }
}

void BeamView::leaveEditMode()
{
    if (m_controller == nullptr)
        return;
    if (ScoreView* score = m_controller->scoreView()) {
        score->setEditMode(0);
        m_controller->removeEditRect();
    }
}

// ---- Change and straighten ---------------------------------------------------------------------

void BeamView::changeBeam()
{
    if (lastBeam() == nullptr) {
        // The first selected group, rewritten at once from its own shape.
        LMBeam* first = m_controller != nullptr ? m_controller->nextBeam(nullptr) : nullptr;
        clear();
        if (first != nullptr) {
            fillArrayFrom(first);
        } else {
            setNumNotes(0);
            redisplay();
        }
    }
    LMBeam* beam = lastBeam();
    ScoreView* score = m_controller != nullptr ? m_controller->scoreView() : nullptr;
    if (beam != nullptr && score != nullptr) {
        // Keeps the group alive to the end of the block, because redrawBeam and showNext still use
        // the raw pointer. The undo copy has to be saved before alterBeam, or it would hold the
        // new shape.
        const auto kept = std::static_pointer_cast<LMBeam>(beam->shared_from_this());
        Undoer& undoer = score->undoer();
        undoer.setQVScore(score);
        undoer.setUndoType(UndoKind::changeBeamShape);
        undoer.emptyCopyList();
        undoer.saveCopy(kept);
        alterBeam(beam);
        Editor::redrawBeam(beam, *score);
        showNext(beam);
    }
    if (m_controller != nullptr)
        m_controller->activateMainWindow();
    leaveEditMode();
}

// Without a group shown this only clears the fields; unlike changeBeam it does not fall back on
// the first selected group.
void BeamView::straightenBeam()
{
    LMBeam* beam = lastBeam();
    ScoreView* score = m_controller != nullptr ? m_controller->scoreView() : nullptr;
    if (beam != nullptr && score != nullptr) {
        const auto kept = std::static_pointer_cast<LMBeam>(beam->shared_from_this());
        Undoer& undoer = score->undoer();
        undoer.setQVScore(score);
        undoer.setUndoType(UndoKind::straightenBeam);
        undoer.emptyCopyList();
        // The copy keeps the ends as they stand; undo trades them back.
        beam->savePositions();
        undoer.saveCopy(kept);
        fixBeam(beam);
        beam->savePositions();
        Editor::redrawBeam(beam, *score);
        showNext(beam);
    } else {
        doClear();
    }
    leaveEditMode();
    if (m_controller != nullptr)
        m_controller->activateMainWindow();
}

// Levels the beam by bringing one end to the other's y2. With start direction -1 the larger value
// wins: first 40 and last 30 hand the last note and 40 to adjustTo. Otherwise the smaller wins,
// and the same values hand over the first note and 30.
void BeamView::fixBeam(LMBeam* beam)
{
    if (beam == nullptr || beam->noteList().empty())
        return;
    LMImage* first = beam->noteList().front();
    LMImage* last = beam->noteList().back();
    const float yFirst = first->y2();
    const float yLast = last->y2();
    if (beam->startDirection() == -1) {
        if (yFirst > yLast)
            beam->adjustTo(last, yFirst);
        else
            beam->adjustTo(first, yLast);
    } else if (yLast > yFirst) {
        beam->adjustTo(last, yFirst);
    } else {
        beam->adjustTo(first, yLast);
    }
}

// Adds at most one sub-beam, which is enough because alterBeam raises run one at a time. The new
// one takes its direction from the one before it; alterBeam then sets its notes and count but
// leaves the direction.
void BeamView::checkBeamSize(LMBeam& beam, int32_t run)
{
    if (static_cast<int32_t>(beam.subBeams().size()) > run)
        return;
    auto made = std::make_shared<LMSubBeam>();
    LMImage* last = beam.noteList().empty() ? nullptr : beam.noteList().back();
    made->setMasterBeam(&beam);
    made->setStartNote(last);
    made->setEndNote(last);
    made->setNumBeams(0);
    made->setBeamDirection(beam.subBeams().empty() || !beam.subBeams().back() ? 0 : beam.subBeams().back()->direction());
    std::vector<std::shared_ptr<LMSubBeam>> runs = beam.subBeams();
    runs.push_back(std::move(made));
    beam.setSubBeams(std::move(runs));
}

void BeamView::reduceBeamSize(LMBeam& beam, int32_t count)
{
    if (static_cast<int32_t>(beam.subBeams().size()) <= count)
        return;
    std::vector<std::shared_ptr<LMSubBeam>> runs = beam.subBeams();
    runs.resize(static_cast<std::size_t>(std::max(count, 0)));
    beam.setSubBeams(std::move(runs));
}

// Walks the notes from left to right and reuses the existing sub-beams in order. A run grows while
// the gaps hold the same number and stops at a note with its own partial. With 4 notes and gaps 1,
// 1, 2 it writes notes 0-2 with one beam, then 2-3 with two: neighbouring runs share a note.
void BeamView::alterBeam(LMBeam* beam) const
{
    if (beam == nullptr)
        return;
    const std::vector<LMImage*>& notes = beam->noteList();
    const auto count = static_cast<int32_t>(notes.size());
    if (count == 0)
        return;
    const auto note = [&notes](int32_t index) { return notes[static_cast<std::size_t>(index)]; };
    // Asks the beam for its list at each use, because checkBeamSize replaces the list when it
    // grows.
    const auto slot = [beam](int32_t index) { return beam->subBeams()[static_cast<std::size_t>(index)].get(); };
    const auto writePartial = [&](int32_t run, int32_t at, int32_t beams) {
        checkBeamSize(*beam, run);
        LMSubBeam* partial = slot(run);
        partial->setNumBeams(beams);
        partial->setStartNote(note(at));
        partial->setEndNote(note(at));
        partial->setShortBeamDirection(directionButtons(at) ? 1 : 0);
    };
    int32_t run = 0;
    int32_t position = 0;
    int32_t partialAt = -1;
    int32_t beams = 0;
    while (position < count - 1) {
        beams = mainBeams(position);
        const int32_t partial = shortBeams(position);
        checkBeamSize(*beam, run);
        // The partial comes before the run that starts on the same note, which is the order
        // fillArrayFrom reads. partialAt stops the second pass over this position from writing it
        // again; without it the loop would not end.
        if (partial != 0 && partial != beams && partialAt != position) {
            writePartial(run, position, partial);
            partialAt = position;
            ++run;
            continue;
        }
        int32_t end = 0;
        // From note 12 on, one run takes the rest of the group. The same limit on k below turns 20
        // notes with 1 in every gap field into one run 0-19.
        if (position > 11) {
            end = count - 1;
        } else {
            int32_t k = position + 1;
            if (mainBeams(k) != beams || k >= count - 1) {
                end = k;
            } else {
                for (;;) {
                    const int32_t here = shortBeams(k);
                    // The run has to end here: fillArrayFrom puts a partial on the note where the
                    // run before it ended.
                    if (here != 0 && here != beams) {
                        end = k;
                        break;
                    }
                    if (k > 11) {
                        end = count - 1;
                        break;
                    }
                    if (mainBeams(k + 1) != beams || k + 1 >= count - 1) {
                        end = k + 1;
                        break;
                    }
                    ++k;
                }
            }
        }
        LMSubBeam* written = slot(run);
        written->setNumBeams(beams);
        written->setStartNote(note(position));
        written->setEndNote(note(end));
        ++run;
        position = end;
    }
    // The last note has no gap after it, so its partial is compared with the count of the last run
    // written. Two notes with gap 1 and partial 2 on note 1 give a run 0-1, then the partial.
    if (position <= 13 && position == count - 1) {
        const int32_t partial = shortBeams(position);
        if (partial != 0 && partial != beams) {
            writePartial(run, position, partial);
            ++run;
        }
    }
    // Sub-beams left over from a longer former pattern are cut off here.
    reduceBeamSize(*beam, run);
}

// ---- The picture -------------------------------------------------------------------------------

void BeamView::shortBeam(std::vector<Line>& lines, double x, double y, int32_t count, int32_t side)
{
    // 8 is half the 16 between stems, so a partial stops short of the neighbouring note.
    const double length = side == 1 ? 8.0 : -8.0;
    for (int32_t k = 0; k < count; ++k)
        lines.push_back({{x, y - 6.0 * k}, {x + length, y - 6.0 * k}, -4.0, true});
}

std::vector<BeamView::Line> BeamView::picture() const
{
    std::vector<Line> lines;
    const int32_t shown = std::min(m_maxNotes, noteFields);
    if (m_maxNotes > 0)
        for (int32_t i = 0; i < std::max(shown, 1); ++i)
            lines.push_back({{18.0 + 16.0 * i, 40.0}, {18.0 + 16.0 * i, 12.0}, 1.0, false});
    // Gap 1 starts at the second stem, x 18 + 16 = 34. Its beams are 17 wide to reach just past
    // the next stem at 50, and are stacked at y 42, 36, 30.
    for (int32_t gap = 0; gap <= shown - 2; ++gap) {
        const double x = 18.0 + 16.0 * gap;
        const int32_t beams = mainBeams(gap);
        for (int32_t k = 0; k < beams; ++k)
            lines.push_back({{x, 42.0 - 6.0 * k}, {x + 17.0, 42.0 - 6.0 * k}, -4.0, true});
        const int32_t partial = shortBeams(gap);
        if (partial != 0 && partial != beams)
            shortBeam(lines, x, 42.0, partial, directionButtons(gap) ? 1 : 0);
    }
    const double x = shown < 2 ? 18.0 : 18.0 + 16.0 * (shown - 1);
    const int32_t beams = shown < 2 ? 0 : mainBeams(shown - 2);
    // The last note drawn: a longer group shows its first 14.
    const int32_t partial = shortBeams(shown - 1);
    if (partial != 0 && partial != beams)
        shortBeam(lines, x, 42.0, partial, directionButtons(shown - 1) ? 1 : 0);
    return lines;
}

void BeamView::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    constexpr Color blue {0, 0, 1, 1};
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(blue);
    canvas.setFillColor(blue);
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    for (const Line& line : picture()) {
        // picture counts from the panel's corner, so the origin of bounds is added here.
        const auto x1 = static_cast<float>(bounds.x + line.from.x);
        const auto y1 = static_cast<float>(bounds.y + line.from.y);
        const auto x2 = static_cast<float>(bounds.x + line.to.x);
        const auto y2 = static_cast<float>(bounds.y + line.to.y);
        if (line.beam)
            drawer.PSDrawBeam(canvas, x1, y1, x2, y2, static_cast<float>(line.width));
        else
            drawer.drawRLineWithWidth(canvas, x1, y1, x2 - x1, y2 - y1, static_cast<float>(line.width));
    }
}

}  // namespace tessarel
