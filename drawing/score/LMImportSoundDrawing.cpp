// Drawing of sound-file boxes on the page.
#include "model/graphics/LMImportSound.h"

#include <cmath>
#include <cstdio>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// The sound-file icon drawn where no picture was given: a loudspeaker with two
// sound waves, in the picture's place at the bottom of the box.
void importSoundIcon(Canvas& canvas, Drawer& drawer, float x, float y)
{
    // All offsets below are fixed units from x and from mid, the middle of the icon's height, so
    // the icon keeps its size whatever the size of the sound box.
    const float h = LMImportSound::iconHeight;
    const float mid = y + h * 0.5f;
    Path speaker;
    speaker.moveTo({x + 2.0f, mid - 3.5f});
    speaker.lineTo({x + 6.0f, mid - 3.5f});
    speaker.lineTo({x + 11.0f, mid - 8.0f});
    speaker.lineTo({x + 11.0f, mid + 8.0f});
    speaker.lineTo({x + 6.0f, mid + 3.5f});
    speaker.lineTo({x + 2.0f, mid + 3.5f});
    speaker.close();
    canvas.fillPath(speaker);
    // Each wave is two lines meeting in a point 3 units to the right. Wave 1 starts at x + 12.5
    // and reaches 3.5 either side of mid; wave 2 starts at x + 15 and reaches 7.
    for (int wave = 1; wave <= 2; ++wave) {
        const float reach = 3.5f * static_cast<float>(wave);
        const float left = x + 12.5f + 2.5f * static_cast<float>(wave - 1);
        drawer.drawLineWithWidth(canvas, left, mid - reach, left + 3.0f, mid, 1.0f);
        drawer.drawLineWithWidth(canvas, left + 3.0f, mid, left, mid + reach, 1.0f);
    }
}

}  // namespace

void LMImportSound::displayBeatPos(const DrawContext& context, float x, float y) const
{
    // Rounded to thousandths before it is handed over: 1.23456 becomes 1235 / 1000, which is
    // 1.235.
    context.drawer.PSMaxBeat(context.canvas, x, y, std::round(beatPos() * 1000.0f) / 1000.0f, 0.75f * pointSize());
}

void LMImportSound::displaySoundName(const DrawContext& context, float x, float y) const
{
    if (m_path.empty())
        return;
    const DrawerFont font = context.drawer.makeFont("Helvetica", 10.0f);
    context.drawer.placeColouredStringAt(context.canvas, fileName(), x, y, font, Color {1.0f, 0.0f, 0.0f, 1.0f});
}

namespace {

// The volume and the duration stand on one line near the box's foot.
void soundBoxFigure(const DrawContext& context, const Rect& bounds, const char* text, float fromLeft)
{
    const DrawerFont font = context.drawer.makeFont("Helvetica", 10.0f);
    // fromLeft alone separates the two figures: the volume passes 16 and the duration 60, both at
    // the same height.
    context.drawer.placeColouredStringAt(context.canvas, text, static_cast<float>(bounds.x) + fromLeft,
        static_cast<float>(bounds.y + bounds.height) - 12.0f, font, context.drawer.tolvekColor());
}

}  // namespace

void LMImportSound::drawVolume(const DrawContext& context) const
{
    // Whole numbers only: 79.6 shows as 79.
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_volume));
    soundBoxFigure(context, m_bounds, text, 16.0f);
}

void LMImportSound::drawDuration(const DrawContext& context) const
{
    char text[32];
    // Three decimals are kept even when they are zeros, so 2.5 shows as 2.500. The size limit cuts
    // an overlong number instead of writing past the buffer.
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(m_duration));
    soundBoxFigure(context, m_bounds, text, 60.0f);
}

void LMImportSound::drawAudioImage(const DrawContext& context) const
{
    Canvas& canvas = context.canvas;
    const double x = m_bounds.x + 15.0;
    const double y = m_bounds.y;
    if (m_audioImage) {
        const Size size = m_audioImage->size();
        // A picture that yields no bitmap leaves the place empty: the return below is taken either
        // way, and the icon stands in only when no picture was set.
        if (const auto bitmap = m_audioImage->bitmap(PictureReader::installed()))
            canvas.drawImage(*bitmap, {x, y, size.width, size.height});
        return;
    }
    // The loudspeaker is filled and its waves are lines, so both colours are set before the icon
    // is drawn.
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    importSoundIcon(canvas, context.drawer, static_cast<float>(x), static_cast<float>(y));
}

void LMImportSound::drawImage(const DrawContext& context)
{
    // A lost sound draws nothing at all, not even its frame or control points.
    if (m_lost || !context.meets(imageBounds()))
        return;
    // Drawing also puts the volume slider back on the view. This comes after the test above, so a
    // box outside the drawn area does not attach its slider.
    if (m_volumeSlider && !m_volumeSlider->isOnView())
        attachSlider();
    Canvas& canvas = context.canvas;
    const auto x = static_cast<float>(m_bounds.x);
    const auto y = static_cast<float>(m_bounds.y);
    const auto width = static_cast<float>(m_bounds.width);
    const auto height = static_cast<float>(m_bounds.height);
    canvas.saveState();
    // The frame is one unit larger than the box in each direction, but its edge at y + height
    // stays put: y 20 and height 50 give a frame from 19 to 70.
    context.drawer.PSFrameRectWithWidth(canvas, 1.0f, {x, y - 1.0f, width + 1.0f, height + 1.0f});
    displayBeatPos(context, x, y + height);
    displaySoundName(context, x + 30.0f, y + height);
    drawVolume(context);
    drawDuration(context);
    drawAudioImage(context);
    canvas.restoreState();
    // The restore brings back the caller's colours, so black is set again for the control points.
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    drawCP(context.drawer, canvas);
}

}  // namespace tessarel
