#pragma once

#include <string>

namespace tessarel {

class Canvas;

// The transport panel's tempo strip without the window: a bar 300 points
// wide and 32 high whose narrow centre zone (x 140 to 160) stands for the
// centre tempo; beside it each point is a quarter of a beat per minute (up to
// 10 either way), then one (up to 50), then two, so that small corrections
// and large jumps are both one click. A click picks a tempo (never below 4)
// and puts the pointer where that tempo lies.
class MetronomeStrip {
public:
    static constexpr float width = 300.0f;
    static constexpr float height = 32.0f;
    static constexpr float lowestTempo = 4.0f;
    static constexpr float lowestCentreTempo = 10.0f;

    float tempo() const { return m_tempo; }
    float xPos() const { return m_xPos; }
    float centreTempo() const { return m_centreTempo; }
    // What the centre-tempo field shows: the centre tempo cut to a whole number.
    std::string centreText() const;

    // The tempo (at least 4) with the pointer at its place; a value that is
    // not a number changes nothing.
    void setMetronomeTempo(float tempo);
    // The centre (at least 10); the pointer stays until the next tempo.
    void changeCentreTempo(float tempo);

    float calcTempoFromXPos(float x) const;
    float calcXFromTempo(float tempo) const;

    // A press at x: the tempo stored (clamped), which the transport gets.
    float click(float x);

    // The bar, its zones, ticks and the pointer, in view points with y up.
    void draw(Canvas& canvas) const;

private:
    float m_tempo = 60.0f;
    float m_xPos = 150.0f;
    float m_centreTempo = 60.0f;
};

}  // namespace tessarel
