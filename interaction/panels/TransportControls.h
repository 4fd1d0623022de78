#pragma once

#include <cstdint>
#include <functional>

namespace tessarel {

// The transport panel's tempo controls without the toolkit: the tempo field,
// the slider on the window's non-linear tempo scale and the metronome dial's
// tempo and centre tempo, kept in step. Every tempo the user sets here goes
// to the application controller through the sink (changeTempoFromTransport);
// a tempo shown from elsewhere (passTempo) sends nothing back.
class TransportControls {
public:
    // The application controller's changeTempoFromTransport.
    using TempoSink = std::function<void(float)>;

    static constexpr int32_t highestSteppedTempo = 420;
    // The dial never shows a tempo below 4 nor centres below 10.
    static constexpr float lowestDialTempo = 4.0f;
    static constexpr float lowestDialCentre = 10.0f;

    explicit TransportControls(TempoSink sink = {});

    float metronomeOutlet() const { return m_field; }
    int32_t metronomeSlider() const { return m_slider; }
    float metronomeTempo() const { return m_dialTempo; }
    float metronomeCentreTempo() const { return m_dialCentre; }

    // A tempo from the score or from outside: field, slider and dial show it.
    void passTempo(float tempo);
    // The slider was moved (transportChangeTempo: with the slider).
    void transportChangeTempoFromSlider(int32_t position);
    // A tempo was typed (transportChangeTempo: with the field).
    void transportChangeTempoFromField(float tempo);
    // Steps the field's whole tempo by a change: at most 420, and a result
    // below 5 becomes 4; then applied as a typed tempo.
    void adjustTempo(float change);
    // A tempo picked on the dial: field and slider show it and it is sent.
    void updateFromMetronomeView(float tempo);
    // The tempo-jump and tempo-reset commands: the dial takes the tempo (or
    // its own centre) and it is applied as picked on the dial.
    void remoteTempoAdjust(float tempo);
    void remoteCentreTempo();

private:
    void setDial(float tempo);
    void send(float tempo);

    TempoSink m_sink;
    float m_field = 60.0f;
    int32_t m_slider = 28;
    float m_dialTempo = 60.0f;
    float m_dialCentre = 60.0f;
};

}  // namespace tessarel
