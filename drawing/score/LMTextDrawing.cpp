// A text block draws its rich text run by run through the canvas in the fonts
// of the runs, then on screen its global frame, and its box or circle. A bold
// or italic run whose family has no face of that style is filled and stroked,
// or slanted, from the regular face.
#include "model/text/LMText.h"

#include <algorithm>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/FontManager.h"
#include "platform/text/RichTextLayout.h"

namespace tessarel {

namespace {

// The slant of a drawn italic: x moves this much per point of height.
constexpr double kLMTextItalicSlant = 0.2;

// Draws one run with its baseline starting at origin. Runs without a font and image runs are left
// out; display draws a frame for the latter.
void lmTextDrawRun(Canvas& canvas, const RichTextLayout::PlacedRun& run, Point origin, const Colour& colour)
{
    if (!run.font || run.image >= 0)
        return;
    canvas.setFillColor(canvasColor(colour));
    canvas.setStrokeColor(canvasColor(colour));
    // A style is imitated only when the run's face does not already carry it; otherwise bold or
    // slant would be applied twice.
    const bool makeBold = run.style.bold && !run.styledFace;
    const bool makeItalic = run.style.italic && !run.styledFace;
    if (!makeBold && !makeItalic) {
        canvas.drawText(run.text, *run.font, origin);
        return;
    }
    canvas.saveState();
    // Moving the origin to the run first makes the slant pivot on its own baseline. Slanting in
    // page coordinates would push a run at y = 500 sideways by 100. The glyph positions are then
    // relative to the run.
    canvas.translate(origin.x, origin.y);
    if (makeItalic)
        canvas.concatenate({1, 0, kLMTextItalicSlant, 1, 0, 0});
    const TextRun laid = run.font->layoutText(run.text);
    Path path;
    for (std::size_t i = 0; i < laid.glyphs.size() && i < laid.positions.size(); ++i)
        path.addPath(run.font->glyphPath(laid.glyphs[i], laid.positions[i]));
    canvas.fillPath(path);
    if (makeBold) {
        // The stroke straddles the outline, so half its width thickens the glyph on each side: at
        // size 12 the line is 0.4 wide and adds 0.2.
        canvas.setLineWidth(run.style.size / 30.0);
        canvas.strokePath(path);
    }
    canvas.restoreState();
}

}  // namespace

void LMText::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    const bool printing = Drawer::isPrinting(context.canvas);
    // Printing takes its own path, which leaves out annotations, the global frame and the control
    // points.
    if (printing) {
        printText(context);
        return;
    }
    display(context);
    if (m_isGlobal)
        frameText(context);
    if (m_hasBox)
        drawTextBox(context);
    if (m_hasCircle)
        drawTextCircle(context);
    drawCP(context.drawer, context.canvas);
}

// The layout gets the frame's width less the padding on both sides, and measures baselines
// downwards from the top, while y on the canvas grows upwards. Each baseline is therefore
// subtracted from the top edge: a frame at y = 100 with height 40 puts a baseline of 12 at 128.
void LMText::display(const DrawContext& context) const
{
    const RichTextLayout layout(m_text, m_frame.width - 2.0 * lineFragmentPadding, FontManager::shared());
    const double top = m_frame.y + m_frame.height;
    const double left = m_frame.x + lineFragmentPadding;
    for (const RichTextLayout::PlacedRun& run : layout.runs()) {
        // An annotation ignores the colours of its runs and takes the view colour throughout.
        const Colour colour = m_isAnnotation ? viewColour() : run.style.colour;
        // A run with an image index of zero or more is shown as a thin outline standing on the
        // baseline, at least 1 high so that an image of no height still shows.
        if (run.image >= 0) {
            context.canvas.setStrokeColor(canvasColor(colour));
            context.canvas.setLineWidth(0.5);
            context.canvas.strokeRect({left + run.x, top - run.baseline, run.width,
                std::max(1.0, static_cast<double>(m_text.images()[static_cast<std::size_t>(run.image)].height))});
            continue;
        }
        lmTextDrawRun(context.canvas, run, {left + run.x, top - run.baseline}, colour);
    }
}

void LMText::printText(const DrawContext& context)
{
    if (m_isAnnotation)
        return;
    display(context);
    if (m_hasBox)
        drawTextBox(context);
    if (m_hasCircle)
        drawTextCircle(context);
}

void LMText::frameText(const DrawContext& context) const
{
    if (Drawer::isPrinting(context.canvas))
        return;
    context.canvas.setStrokeColor(Color {0.0f, 0.8f, 0.0f, 1.0f});
    context.drawer.PSFrameRectWithWidth(context.canvas, 1.0f, m_frame);
}

void LMText::drawTextBox(const DrawContext& context) const
{
    const double grow = pointSize() / 12.0;
    context.canvas.setStrokeColor(canvasColor(m_textFillColor));
    context.drawer.PSFrameRectWithWidth(context.canvas, pointSize() / 18.0f, m_frame.insetBy(-grow, -grow));
}

void LMText::drawTextCircle(const DrawContext& context) const
{
    const auto w = static_cast<float>(m_frame.width);
    const auto h = static_cast<float>(m_frame.height);
    // The longer side gives the diameter, and the centre is raised by a tenth of the height. A
    // frame of 40 by 20 at the origin gets a circle 40 across, centred at (20, 12).
    const float diameter = std::max(w, h);
    const float cx = static_cast<float>(m_frame.x) + w / 2.0f;
    const float cy = static_cast<float>(m_frame.y) + h / 2.0f + 0.1f * h;
    context.canvas.setStrokeColor(canvasColor(m_textFillColor));
    context.drawer.PSFrameOval(
        context.canvas, cx - diameter / 2.0f, cy - diameter / 2.0f, diameter, diameter, pointSize() / 18.0f);
}

}  // namespace tessarel
