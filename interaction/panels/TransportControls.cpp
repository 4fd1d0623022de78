/*
 * Keeps a tempo field, a slider and a dial showing one tempo and sends the user's changes to the
 * sink. Each entry point updates the stored copies first and calls the sink last, so the sink can
 * read the new state. An empty sink is allowed and drops the tempo.
 */
#include "interaction/panels/TransportControls.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "interaction/window/ScoreWindowControls.h"
#include "model/core/Utilities.h"

namespace tessarel {
namespace {

int32_t sliderOf(float tempo)
{
    // The scale's reverse takes the tempo cut to an integer; NaN and huge
    // values would not convert.
    const float bounded = std::isfinite(tempo) ? std::clamp(tempo, -1.0e6f, 1.0e6f) : 0.0f;
    return tempoSliderFromValue(static_cast<int32_t>(bounded));
}

}  // namespace

TransportControls::TransportControls(TempoSink sink)
    : m_sink(std::move(sink))
{
}

void TransportControls::setDial(float tempo)
{
    m_dialTempo = std::max(tempo, lowestDialTempo);
}

void TransportControls::send(float tempo)
{
    if (m_sink)
        m_sink(tempo);
}

void TransportControls::passTempo(float tempo)
{
    m_field = tempo;
    m_slider = sliderOf(tempo);
    // Nothing else moves the centre, so remoteCentreTempo returns to the tempo last passed in. A
    // tempo of 6 puts the dial at 6 but the centre at 10.
    m_dialCentre = std::max(tempo, lowestDialCentre);
    setDial(tempo);
}

void TransportControls::transportChangeTempoFromSlider(int32_t position)
{
    // The position is kept as given, not worked back from the tempo.
    m_slider = position;
    m_field = static_cast<float>(ScoreWindowControls::tempoFromSlider(position));
    setDial(m_field);
    send(m_field);
}

void TransportControls::transportChangeTempoFromField(float tempo)
{
    m_field = tempo;
    m_slider = sliderOf(tempo);
    setDial(tempo);
    send(tempo);
}

void TransportControls::adjustTempo(float change)
{
    // Fractions are dropped before the step: 60.7 with a change of 5 gives 65. At the ends, 418 +
    // 5 is held to 420 and 6 - 3 becomes 4.
    const float whole = std::trunc(m_field);
    auto tempo = static_cast<int32_t>(std::trunc(whole + change));
    tempo = std::min(tempo, highestSteppedTempo);
    if (tempo < 5)
        tempo = 4;
    transportChangeTempoFromField(static_cast<float>(tempo));
}

void TransportControls::updateFromMetronomeView(float tempo)
{
    // The strip already shows the tempo it picked; the dial's copy follows.
    setDial(tempo);
    m_field = tempo;
    m_slider = sliderOf(tempo);
    send(tempo);
}

void TransportControls::remoteTempoAdjust(float tempo)
{
    setDial(tempo);
    // Passes on the dial's tempo, not the argument, so the lower limit also reaches field, slider
    // and sink: 2 is sent as 4, whereas a typed 2 is sent as 2.
    updateFromMetronomeView(m_dialTempo);
}

void TransportControls::remoteCentreTempo()
{
    remoteTempoAdjust(m_dialCentre);
}

}  // namespace tessarel
