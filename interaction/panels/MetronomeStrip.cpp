/*
 * Converts between a position on a tempo strip and a tempo, and paints the strip. Both conversions
 * are piecewise linear around the centre tempo and must stay inverses of each other, with the zone
 * edges painted by draw matching their break points. A new tempo is clamped first and the pointer
 * position is then derived from the clamped value, so the pointer shows what was stored rather
 * than where the press fell.
 */
#include "interaction/panels/MetronomeStrip.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

std::string MetronomeStrip::centreText() const
{
    // The cap keeps the cast within range for a huge or infinite centre tempo.
    return std::to_string(static_cast<long long>(std::trunc(std::min(m_centreTempo, 1.0e9f))));
}

void MetronomeStrip::setMetronomeTempo(float tempo)
{
    // std::max would hand a NaN first argument straight back, so the lower bound alone would not
    // stop it.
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

// With centre 60, x 120 gives 60 - 20 / 4 = 55 and x 250 gives 60 + 50 + 20 = 130. The result is
// not clamped: x 0 gives -110.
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

// With centre 60, tempo 55 gives 140 - 20 = 120 and 130 gives 240 + 10 = 250. The whole centre
// zone maps back to its middle, 150.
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
    // With centre 60, a press at 0 computes -110, stores 4 and puts the pointer at 57.
    setMetronomeTempo(calcTempoFromXPos(x));
    return m_tempo;
}

void MetronomeStrip::draw(Canvas& canvas) const
{
    const Rect bounds {0.0, 0.0, width, height};
    canvas.saveState();
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);

    struct Zone {
        float x;
        float w;
        Color colour;
    };
    constexpr Color red {1.0f, 0.0f, 0.0f, 1.0f};
    constexpr Color orange {1.0f, 0.5f, 0.0f, 1.0f};
    constexpr Color yellow {1.0f, 1.0f, 0.0f, 1.0f};
    // The stretches below 60 and above 240 keep the white background.
    const Zone zones[] = {
        {140.0f, 20.0f, red}, {100.0f, 40.0f, orange}, {160.0f, 40.0f, orange}, {60.0f, 40.0f, yellow},
        {200.0f, 40.0f, yellow}};
    for (const Zone& zone : zones) {
        canvas.setFillColor(zone.colour);
        canvas.fillRect({zone.x, 0.0, zone.w, height});
    }

    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds);
    canvas.setLineWidth(0.5);
    for (int tick = 1; tick <= 14; ++tick) {
        const double x = 20.0 * tick;
        canvas.strokeLine({x, 0.0}, {x, height});
    }

    // A tempo far beyond the outer zones keeps its pointer at the bar's end
    // rather than out of sight.
    const double pointer = std::clamp(m_xPos, 0.0f, width);
    Path dot;
    dot.addOval({pointer - 5.0, 11.0, 10.0, 10.0});
    canvas.setFillColor(Color::black());
    canvas.fillPath(dot);
    canvas.restoreState();
}

}  // namespace tessarel
