/*
 * Packs and unpacks additive meters as base-40 codes, maps denominators to exponents and paints
 * the meter previews. An Additive keeps three pairs of figures and two switches; the switches
 * decide which parts enter the codes and the preview, while figures of parts switched off stay
 * stored. Each framed preview paints its background first, then the staff, then the meter through
 * the shared drawing steps. Those steps either place a sign for common or cut time or set the
 * meter as figures.
 */
#include "interaction/panels/TimeSigChoices.h"

#include "drawing/Drawer.h"
#include "model/core/Utilities.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr float timeSigPreviewSize = 32.0f;
constexpr int timeSigCommonSymbol = 50;
constexpr int timeSigCutSymbol = 49;

// Paints the whole of bounds, so it has to run before the staff and the meter. It leaves the fill
// colour black and the music font set for what follows.
void timeSigPreviewFrame(Drawer& drawer, Canvas& canvas, const Rect& bounds)
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    // Half a point inwards, the one-point line lies wholly inside bounds.
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    canvas.setFillColor(Color::black());
    drawer.setMusicFont(timeSigPreviewSize);
}

// A meter as figures alone, whatever its numerator.
void timeSigPreviewFigures(Drawer& drawer, Canvas& canvas, int32_t numerator, int32_t denominator, float x, float midY)
{
    // Set here as well as in the frame, because drawTimeSigAt can be called without any frame.
    drawer.setMusicFont(timeSigPreviewSize);
    drawer.PSDrawTS(canvas, numerator, denominator, 0, x, midY, timeSigPreviewSize);
}

}  // namespace

int32_t TimeSigChoices::denominatorOfExponent(int32_t exponent)
{
    if (exponent < 0)
        return 1;
    // Exponent 3 gives 8; 9 is held to 6 and gives 64.
    return 1 << (exponent > largestExponent ? largestExponent : exponent);
}

int32_t TimeSigChoices::exponentOf(int32_t denominator) { return denomSlider(denominator); }

// Peels the codes from the highest digit down, leaving the first part as the remainder. A
// numerator code of 3283 gives 3283 / 1600 = 2 for the third part, then 83 / 40 = 2 for the second
// and 3 for the first. Only the numerator code turns parts on; the denominator code just fills in
// figures.
void TimeSigChoices::Additive::setInitialValues(int32_t numeratorCode, int32_t denominatorCode)
{
    // Cleared first, so a one-part code also switches off parts left on by an earlier meter.
    m_second = false;
    m_third = false;
    int32_t n = numeratorCode;
    int32_t d = denominatorCode;
    const int32_t third = partBase * partBase;
    if (n > third) {
        m_numerators[2] = n / third;
        m_third = true;
        n %= third;
    }
    if (n >= partBase) {
        m_numerators[1] = n / partBase;
        m_second = true;
        n %= partBase;
    }
    m_numerators[0] = n;
    // A denominator code of 324 has no third part: 324 / 40 = 8 goes to the second and the
    // remaining 4 to the first.
    if (d >= third) {
        m_denominators[2] = d / third;
        d %= third;
    }
    if (d >= partBase) {
        m_denominators[1] = d / partBase;
        d %= partBase;
    }
    m_denominators[0] = d;
}

void TimeSigChoices::Additive::setPart(int32_t part, int32_t numerator, int32_t denominator)
{
    // Other part numbers are ignored. Setting figures does not switch a part on.
    if (part < 0 || part > 2)
        return;
    m_numerators[static_cast<std::size_t>(part)] = numerator;
    m_denominators[static_cast<std::size_t>(part)] = denominator;
}

TimeSigChoices::Meter TimeSigChoices::Additive::part(int32_t index) const
{
    // Unlike setPart, an index out of range is held to the nearest part: -1 reads the first, 5 the
    // third.
    const auto at = static_cast<std::size_t>(index < 0 ? 0 : index > 2 ? 2 : index);
    return {m_numerators[at], m_denominators[at]};
}

void TimeSigChoices::Additive::setCheck(int32_t tag, bool on)
{
    if (tag == 1) {
        m_second = on;
        // Switching the second part on again does not bring the third back; its box has to be set
        // anew.
        if (!on)
            m_third = false;
    } else if (tag == 2) {
        m_third = on && m_second;
    }
}

// Adds the parts as base-40 digits, the first lowest: 3, 2 and 2 give 3 + 80 + 3200 = 3283. A
// figure keeps its own digit only while it is below 40.
int32_t TimeSigChoices::Additive::numerator() const
{
    return m_numerators[0] + (m_second ? partBase * m_numerators[1] : 0) +
           (m_third ? partBase * partBase * m_numerators[2] : 0);
}

int32_t TimeSigChoices::Additive::denominator() const
{
    return m_denominators[0] + (m_second ? partBase * m_denominators[1] : 0) +
           (m_third ? partBase * partBase * m_denominators[2] : 0);
}

void TimeSigChoices::drawTimeSigAt(Drawer& drawer, Canvas& canvas, int32_t numerator, int32_t denominator, float x, float midY)
{
    // The numerator alone selects a sign; the denominator is then not used.
    if (numerator == commonTime)
        drawCommonAt(drawer, canvas, x, midY);
    else if (numerator == cutTime)
        drawCutAt(drawer, canvas, x, midY);
    else
        timeSigPreviewFigures(drawer, canvas, numerator, denominator, x, midY);
}

void TimeSigChoices::drawCommonAt(Drawer& drawer, Canvas& canvas, float x, float midY)
{
    drawer.placeMusicCharCodeAt(canvas, timeSigCommonSymbol, 1, x - 4.0f, midY, timeSigPreviewSize);
}

void TimeSigChoices::drawCutAt(Drawer& drawer, Canvas& canvas, float x, float midY)
{
    drawer.placeMusicCharCodeAt(canvas, timeSigCutSymbol, 1, x - 4.0f, midY, timeSigPreviewSize);
}

void TimeSigChoices::drawCommon(Drawer& drawer, Canvas& canvas, const Rect& bounds)
{
    drawCommonAt(drawer, canvas, static_cast<float>(bounds.x + bounds.width / 2.0), static_cast<float>(bounds.y + bounds.height / 2.0));
}

void TimeSigChoices::drawCut(Drawer& drawer, Canvas& canvas, const Rect& bounds)
{
    drawCutAt(drawer, canvas, static_cast<float>(bounds.x + bounds.width / 2.0), static_cast<float>(bounds.y + bounds.height / 2.0));
}

void TimeSigChoices::drawOrdinary(Drawer& drawer, Canvas& canvas, const Rect& bounds, Meter meter)
{
    timeSigPreviewFrame(drawer, canvas, bounds);
    const auto midX = static_cast<float>(bounds.x + bounds.width / 2.0);
    const auto midY = static_cast<float>(bounds.y + bounds.height / 2.0);
    // The staff is 64 points wide around the middle and starts 16 below it, half of the size 32.
    drawer.PSStaff(canvas, midX - 32.0f, midY - 16.0f, midX + 32.0f, timeSigPreviewSize);
    drawTimeSigAt(drawer, canvas, meter.numerator, meter.denominator, midX, midY);
}

void TimeSigChoices::drawIrrational(Drawer& drawer, Canvas& canvas, const Rect& bounds, Meter meter)
{
    timeSigPreviewFrame(drawer, canvas, bounds);
    const auto midX = static_cast<float>(bounds.x + bounds.width / 2.0);
    const auto midY = static_cast<float>(bounds.y + bounds.height / 2.0);
    drawer.PSStaff(canvas, midX - 32.0f, midY - 16.0f, midX + 32.0f, timeSigPreviewSize);
    // Goes straight to the figures, past the sign choice in drawTimeSigAt, so 33 and 34 stay
    // numbers.
    timeSigPreviewFigures(drawer, canvas, meter.numerator, meter.denominator, midX, midY);
}

// Lays the parts out from the left edge at fixed places on a 96-point staff, so the width of
// bounds does not move them. Each part goes through drawTimeSigAt, so a numerator of 33 or 34
// shows as a sign here.
void TimeSigChoices::drawAdditive(Drawer& drawer, Canvas& canvas, const Rect& bounds, const Additive& meter)
{
    timeSigPreviewFrame(drawer, canvas, bounds);
    const auto left = static_cast<float>(bounds.x);
    const auto midY = static_cast<float>(bounds.y + bounds.height / 2.0);
    drawer.PSStaff(canvas, left, midY - 16.0f, left + 96.0f, timeSigPreviewSize);
    const DrawerFont plus = drawer.makeFont("Helvetica-Bold", 18.0f);
    constexpr std::array<float, 3> partX {20.0f, 50.0f, 80.0f};
    // Each plus stands between its part and the one before, as 32 does between 20 and 50; the
    // first entry only keeps the indices aligned.
    constexpr std::array<float, 3> plusX {0.0f, 32.0f, 62.0f};
    for (int32_t part = 0; part < 3; ++part) {
        if (!meter.partOn(part))
            continue;
        const auto at = static_cast<std::size_t>(part);
        if (part > 0)
            drawer.placeCharAt(canvas, "+", left + plusX[at], midY - 5.0f, plus);
        const Meter shown = meter.part(part);
        drawTimeSigAt(drawer, canvas, shown.numerator, shown.denominator, left + partX[at], midY);
    }
}

}  // namespace tessarel
