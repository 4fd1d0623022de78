#pragma once

// The ties of numbered and early-notation notes, alike for both: a tie to the
// next note of the chain, cut at the last barline of the system when that note
// stands on a later one, and the short tie that continues it at the start of
// the next system. Note is the note class itself, so links stay typed.
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/graphics/Canvas.h"

namespace tessarel::tabTieDrawing {

struct TieShape {
    float u;
    float v;
};

inline TieShape tieShape(const Drawer& drawer, float ps)
{
    if (drawer.preferences().tieLocation != 0)
        return {0.125f * ps, -6.0f};
    return {ps / 3.0f, 15.0f};
}

inline void drawCurve(const DrawContext& context, bool dotted, float x1, float y1, float x2, float y2, float ps)
{
    Drawer& drawer = context.drawer;
    const DrawingPreferences& preferences = drawer.preferences();
    const float thickness = preferences.slurThickness * ps;
    if (dotted)
        drawer.PSDrawDottedTie(context.canvas, preferences.uniformTieHeight, x1, y1, x2, y2, ps, 1.0f, 0.0f, thickness);
    else
        drawer.PSDrawTie(context.canvas, preferences.uniformTieHeight, x1, y1, x2, y2, ps, 1.0f, 0.0f, thickness);
}

// The arriving half: from where the note's measure starts on its system.
template <typename Note>
void drawShortTie(const Note& note, const DrawContext& context, bool dotted)
{
    const float ps = note.pointSize();
    const Score* score = note.score();
    const MSpine* spine = score != nullptr ? score->spineFromMeasure(note.measureNum()) : nullptr;
    const TieShape shape = tieShape(context.drawer, ps);
    const float end = note.x1() - 0.15f * ps - ps / shape.v;
    const float start = spine != nullptr ? spine->startMeasure() : end - ps;
    const float y = note.tieTop() + ps / 6.0f;
    drawCurve(context, dotted, start, y, end, y, ps);
}

template <typename Note>
void drawTie(const Note& note, const DrawContext& context)
{
    const Note* next = note.tiedTo();
    if (next == nullptr)
        return;
    const float ps = note.pointSize();
    const TieShape shape = tieShape(context.drawer, ps);
    const float x = note.x1() - 0.15f * ps + shape.u;
    const float y = note.tieTop() + ps / 6.0f;
    const Score* score = note.score();
    const System* here = score != nullptr ? score->findSystemFromMeasure(note.measureNum()) : nullptr;
    const System* there = score != nullptr ? score->findSystemFromMeasure(next->measureNum()) : nullptr;
    if (here == there) {
        drawCurve(context, note.dottedTie(), x, y, next->x1() - 0.15f * ps - ps / shape.v, next->tieTop() + ps / 6.0f,
            ps);
        return;
    }
    const float barline = here != nullptr ? here->lastBarlineOnSystem() : x + ps;
    drawCurve(context, note.dottedTie(), x, y, barline, y, ps);
    if (score->findPageOfMeasure(note.measureNum()) == score->findPageOfMeasure(next->measureNum()))
        drawShortTie(*next, context, note.dottedTie());
}

// Whether the note's measure opens a system of the page being drawn.
template <typename Note>
bool opensSystemOnPage(const Note& note, const DrawContext& context)
{
    const Score* score = note.score();
    if (score == nullptr)
        return false;
    const auto& pages = score->pageList();
    const Page* page = context.drawingPage >= 0 && static_cast<std::size_t>(context.drawingPage) < pages.size()
        ? pages[static_cast<std::size_t>(context.drawingPage)].get()
        : score->findPageOfMeasure(note.measureNum());
    return page != nullptr && page->firstInSystem(note.measureNum());
}

// The short tie a note a tie arrives at draws itself, at beat 0 of a system's
// first measure.
template <typename Note>
void drawArrivingTie(const Note& note, const DrawContext& context)
{
    if (!note.endsTie() || note.beatPos() != 0.0f || !opensSystemOnPage(note, context))
        return;
    drawShortTie(note, context, note.dottedTie());
}

}  // namespace tessarel::tabTieDrawing
