/*
 * Draws the cursor bar: its boxes, ledger marks, arrows, button row, and the beat and tuplet
 * texts. drawVABar runs the pass and the other drawing methods are its steps, working from the
 * bar's stored boxes, position and point size without changing them. The steps share the canvas's
 * current colours and line width, so their order matters: ledger marks and arrows use the outline
 * colour set before them, while the later steps set their own. beatText and tupletText turn the
 * numbers into the short strings that drawVAText places.
 */
#include "interaction/cursor/VABar.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

// The platform's own blue and red, for the dragged outline and the whole-beat dot.
constexpr Color vaBarSystemBlue {0.0f, 0.478f, 1.0f, 1.0f};
constexpr Color vaBarSystemRed {1.0f, 0.231f, 0.188f, 1.0f};

// Strokes with whatever colour and line width the canvas holds, so the caller sets both first.
void vaBarFrame(Canvas& canvas, const Rect& rect)
{
    Path path;
    path.addRect(rect);
    canvas.strokePath(path);
}

}  // namespace

void VABar::drawVABar(Canvas& canvas, Drawer& drawer, const Look& look) const
{
    if (look.ownScorePlaying)
        return;
    // The early return stands before this line, so saveState and restoreState stay paired on both
    // ways out.
    canvas.saveState();
    if (m_selected) {
        canvas.setFillColor(lightYellowColor);
        canvas.fillRect(m_vABox);
    }
    const Color outline = m_selected ? vaBarSystemBlue : lightBlueColor;
    canvas.setStrokeColor(outline);
    // drawArrows fills with this colour and sets none itself, so it must be set after the yellow
    // of the selected box and before drawColourBar changes it.
    canvas.setFillColor(outline);
    canvas.setLineWidth(0.5);
    for (const Rect* rect : {&m_vABox, &m_vABoxDown, &m_vABoxUp, &m_iosGrabBox, &m_iosBackBox})
        vaBarFrame(canvas, *rect);
    drawLedgers(canvas);
    drawArrows(canvas);
    drawColourBar(canvas, drawer, look.beat);
    drawAccidentals(canvas, drawer);
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    if (!look.lumoraStaff)
        drawVAText(canvas, drawer, look.beat, look.tuplet);
    canvas.restoreState();
}

void VABar::drawLedgers(Canvas& canvas) const
{
    const double p = m_pointSize;
    const double x = m_vAPosX;
    const double y = m_vAPosY;
    Path path;
    // Five marks a staff line's distance apart below the staff and five above,
    // as far out as the ledger lines a note could need.
    for (int32_t i = 0; i < 5; ++i) {
        // With p = 8 and y = 0 the lower marks run from 18 down to 10 and the upper ones from 30
        // up to 38, 2 apart. The gap between 18 and 30 leaves room for five staff lines at 20 to
        // 28.
        const double below = y + (2.25 - 0.25 * i) * p;
        const double above = y + (3.75 + 0.25 * i) * p;
        path.moveTo({x, below});
        path.lineTo({x + 0.5 * p, below});
        path.moveTo({x, above});
        path.lineTo({x + 0.5 * p, above});
    }
    canvas.setLineWidth(1.0);
    canvas.strokePath(path);
}

void VABar::drawArrows(Canvas& canvas) const
{
    const double p = m_pointSize;
    Path path;
    // Two triangles, each 0.75 p wide and high: the first has its base at the box's y and its tip
    // towards higher y, the second its base at maxY and its tip towards lower y.
    path.moveTo({m_vABoxUp.x, m_vABoxUp.y});
    path.relativeLineTo({0.375 * p, 0.75 * p});
    path.relativeLineTo({0.375 * p, -0.75 * p});
    path.close();
    path.moveTo({m_vABoxDown.x, m_vABoxDown.maxY()});
    path.relativeLineTo({0.375 * p, -0.75 * p});
    path.relativeLineTo({0.375 * p, 0.75 * p});
    path.close();
    canvas.fillPath(path);
}

void VABar::drawColourBar(Canvas& canvas, Drawer& drawer, float beat) const
{
    const float p = m_pointSize;
    canvas.setFillColor(medBlueColor);
    canvas.setStrokeColor(medBlueColor);
    drawGrabBox(canvas, drawer);
    const Point back = m_iosBackBox.center();
    drawer.PSBackArrow(canvas, static_cast<float>(back.x), static_cast<float>(back.y), p);
    // The dot says the cursor stands on a whole beat.
    if (std::fmod(beat, 1.0f) == 0.0f) {
        // The remainder must be exactly 0: beat 2.0 gets the dot, beat 2.5 leaves 0.5 and gets
        // none. The red stays the fill colour afterwards, so the dot comes after both arrows.
        canvas.setFillColor(vaBarSystemRed);
        Path dot;
        dot.addOval({m_vABoxDown.maxX() - 0.4 * p, m_vABoxDown.maxY() + 0.15 * p, p / 4.0, p / 4.0});
        canvas.fillPath(dot);
    }
}

void VABar::drawGrabBox(Canvas& canvas, Drawer& drawer) const
{
    drawer.PSDragArrow(canvas,
        {m_iosGrabBox.x + m_iosGrabBox.width / 2.0, m_iosGrabBox.maxY() - 0.375 * m_pointSize}, m_pointSize);
}

void VABar::drawAccidentals(Canvas& canvas, Drawer& drawer) const
{
    const Rect* buttons[] = {&m_sharpBox, &m_flatBox, &m_restBox, &m_undoBox};
    canvas.setFillColor(lightBlueColor);
    for (const Rect* rect : buttons)
        canvas.fillRect(*rect);
    // All four fills come before the first frame, so that no fill can cover the frame of a button
    // beside it.
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(0.5);
    for (const Rect* rect : buttons)
        vaBarFrame(canvas, *rect);
    canvas.setFillColor(medBlueColor);
    canvas.setStrokeColor(medBlueColor);
    drawer.PSSharpButton(canvas, m_sharpBox.center(), m_pointSize);
    drawer.PSFlatButton(canvas, m_flatBox.center(), m_pointSize);
    drawer.PSRestButton(canvas, m_restBox.center(), m_pointSize);
    drawer.PSUndoButton(canvas, m_undoBox.center(), m_pointSize);
}

std::string VABar::beatText(float beat)
{
    char text[32];
    // Beats count from 0 inside and from 1 in the text: 0 gives 1.00 and 2.5 gives 3.50, while 99
    // gives 100.00, cut to 100.0 below.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(beat) + 1.0);
    // Room for five characters: a beat of 100 or more loses its last decimal.
    return std::string(text).substr(0, 5);
}

std::string VABar::tupletText(int32_t tuplet)
{
    if (tuplet == 0)
        return {};
    // 0 means no tuplet and has already answered the empty text, which drawVAText skips. Longer
    // numbers keep their first three characters, so 1234 gives 123.
    return std::to_string(tuplet).substr(0, 3);
}

void VABar::drawVAText(Canvas& canvas, Drawer& drawer, float beat, int32_t tuplet) const
{
    const float p = m_pointSize;
    const float x = m_vAPosX;
    const float y = m_vAPosY;
    const LabelFont position = positionFont();
    drawer.placeCharAt(canvas, beatText(beat), x, y + 0.75f * p, drawer.makeFont(position.name, position.size));
    const std::string count = tupletText(tuplet);
    if (!count.empty()) {
        const LabelFont big = tupletFont();
        drawer.placeCharAt(canvas, count, x + p / 2.4f, y + 4.5f * p, drawer.makeFont(big.name, big.size));
    }
}

}  // namespace tessarel
