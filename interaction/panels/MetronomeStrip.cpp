#include "interaction/panels/MetronomeStrip.h"

#include <algorithm>
#include <cmath>

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

std::string MetronomeStrip::centreText() const
{
    return std::to_string(static_cast<long long>(std::trunc(std::min(m_centreTempo, 1.0e9f))));
}

void MetronomeStrip::setMetronomeTempo(float tempo)
{
    if (std::isnan(tempo))
        return;
    m_tempo = std::max(tempo, lowestTempo);
    m_xPos = calcXFromTempo(m_tempo);
}

void MetronomeStrip::changeCentreTempo(float tempo)
{
    if (std::isnan(tempo))
        return;
    m_centreTempo = std::max(tempo, lowestCentreTempo);
}

float MetronomeStrip::calcTempoFromXPos(float x) const
{
    const float c = m_centreTempo;
    if (x >= 140.0f && x <= 160.0f)
        return c;
    if (x < 140.0f) {
        if (x >= 100.0f)
            return c - (140.0f - x) / 4.0f;
        if (x >= 60.0f)
            return c - 10.0f - (100.0f - x);
        return c - 50.0f - 2.0f * (60.0f - x);
    }
    if (x <= 200.0f)
        return c + (x - 160.0f) / 4.0f;
    if (x <= 240.0f)
        return c + 10.0f + (x - 200.0f);
    return c + 50.0f + 2.0f * (x - 240.0f);
}

float MetronomeStrip::calcXFromTempo(float tempo) const
{
    const float c = m_centreTempo;
    if (tempo == c)
        return 150.0f;
    if (tempo < c) {
        if (tempo >= c - 10.0f)
            return 140.0f - 4.0f * (c - tempo);
        if (tempo >= c - 50.0f)
            return 100.0f + (tempo - (c - 10.0f));
        return 60.0f - (c - 50.0f - tempo) / 2.0f;
    }
    if (tempo <= c + 10.0f)
        return 160.0f + 4.0f * (tempo - c);
    if (tempo <= c + 50.0f)
        return 200.0f + (tempo - (c + 10.0f));
    return 240.0f + (tempo - (c + 50.0f)) / 2.0f;
}

float MetronomeStrip::click(float x)
{
    setMetronomeTempo(calcTempoFromXPos(x));
    return m_tempo;
}

void MetronomeStrip::draw(Drawer& drawer, Canvas& canvas) const
{
    const Rect bounds {0.0, 0.0, width, height};
    canvas.setFillColor(Color::white());
    drawer.PSFillRect(canvas, bounds);

    struct Zone {
        float x;
        float w;
        Color colour;
    };
    constexpr Color red {1.0f, 0.0f, 0.0f, 1.0f};
    constexpr Color orange {1.0f, 0.5f, 0.0f, 1.0f};
    constexpr Color yellow {1.0f, 1.0f, 0.0f, 1.0f};
    const Zone zones[] = {
        {140.0f, 20.0f, red}, {100.0f, 40.0f, orange}, {160.0f, 40.0f, orange}, {60.0f, 40.0f, yellow},
        {200.0f, 40.0f, yellow}};
    for (const Zone& zone : zones) {
        canvas.setFillColor(zone.colour);
        drawer.PSFillRect(canvas, {zone.x, 0.0, zone.w, height});
    }

    canvas.setStrokeColor(Color::black());
    drawer.PSFrameRectWithWidth(canvas, 1.0f, bounds);
    for (int tick = 1; tick <= 14; ++tick) {
        const auto x = static_cast<float>(20 * tick);
        drawer.drawLineWithWidth(canvas, x, 0.0f, x, height, 0.5f);
    }

    // A tempo far beyond the outer zones keeps its pointer at the bar's end
    // rather than out of sight.
    const float pointer = std::clamp(m_xPos, 0.0f, width);
    canvas.setFillColor(Color::black());
    drawer.PSFillOval(canvas, pointer - 5.0f, 11.0f, 10.0f, 10.0f);
}

}  // namespace tessarel
