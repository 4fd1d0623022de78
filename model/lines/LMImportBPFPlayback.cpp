// A break-point function leaving the score: as timed controller changes or
// Max texts of its voice during playback, and as the follower's timed action
// text of one layer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/core/Score.h"
#include "model/lines/BPFPlaybackSink.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"

namespace tessarel {

namespace {

std::string bpfPrinted(const char* format, const std::string& name, double value)
{
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, value);
    std::string line = name;
    line += std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
    return line;
}

// A layer's events are bounded whatever its axis: at 32 a second this is
// more than a day of playback.
constexpr int64_t mostEventsOfALayer = 4'000'000;

}  // namespace

int32_t LMImportBPF::controllerKindOf(std::string_view title, int32_t& controller)
{
    controller = 0;
    if (title == "vol")
        return 1;
    if (title == "pan")
        return 2;
    if (title == "mod")
        return 3;
    if (title == "bend")
        return 4;
    if (title.starts_with("cc")) {
        const std::string_view rest = title.substr(2);
        const char* begin = rest.data();
        if (!rest.empty() && *begin == '+')
            ++begin;
        int32_t number = 0;
        const auto [stop, error] = std::from_chars(begin, rest.data() + rest.size(), number);
        controller = error == std::errc() && stop != begin ? number : 0;
        return 5;
    }
    return 0;
}

std::string LMImportBPF::layerName(int32_t index) const
{
    const std::string title = m_title.value_or("");
    if (index <= 0)
        return title;
    return title + "_" + std::to_string(index);
}

void LMImportBPF::scheduleBPFInPlaybackinVoiceWithPlayer(
    int32_t voice, float delay, float tempo, float start, BPFPlaybackSink& player) const
{
    (void)voice;
    const Score* owner = score();
    if (owner == nullptr || !isUsable() || !(tempo > 0.0f) || !std::isfinite(tempo))
        return;
    const float startBeat = owner->getBeatPosFromXInMeasure(x1(), measureNum());
    const float t0 = owner->calcDurFromToInScore(0, 0.0f, measureNum(), startBeat) - start;
    const float early = tempo / 60.0f / 20.0f;
    if (!m_shouldPlayMarkers) {
        char text[96];
        std::snprintf(text, sizeof text, "loadBPF %d %f", m_bpfID, static_cast<double>(tempo));
        player.addMaxBPFInVoiceAt(text, voiceNum(), t0 + delay - early);
    }
    int32_t controller = 0;
    const int32_t kind = controllerKindOf(m_title.value_or(""), controller);
    if (!m_markers.empty() && m_shouldPlayMarkers)
        for (const auto& marker : m_markers) {
            if (!marker)
                continue;
            const std::string name = marker->markerName().empty() ? "marker" : marker->markerName();
            player.addMaxBPFInVoiceAt(name + " bang", voiceNum(),
                t0 + marker->startPos() / m_domain * m_bpfDuration + delay - early);
        }
    if (!m_shouldPlayBPF)
        return;
    if (!m_layers[0].empty())
        passBPFArrayWithPlayer(m_layers[0], layerName(0), t0, m_bpfDuration, delay, tempo, player, kind, controller);
    if (kind != 0)
        return;
    for (std::size_t k = 1; k < maxLayers; ++k)
        if (!m_layers[k].empty())
            passBPFArrayWithPlayer(m_layers[k], layerName(static_cast<int32_t>(k)), t0, m_bpfDuration, delay, tempo,
                player, 0, controller);
}

void LMImportBPF::passBPFArrayWithPlayer(const std::vector<BreakPoint>& layer, const std::string& name, float start,
    float duration, float delay, float tempo, BPFPlaybackSink& player, int32_t kind, int32_t controller) const
{
    if (layer.empty() || !isUsable() || !(tempo > 0.0f))
        return;
    const auto send = [&](float value, float time) {
        if (kind != 0)
            player.addControlBPFInVoiceAt(value / m_range * 127.0f, voiceNum(), time, kind, controller);
        else
            player.addMaxBPFInVoiceAt(bpfPrinted(" %.3f\n", name, static_cast<double>(value)), voiceNum(), time);
    };
    const float thirtieth = tempo / 60.0f / 30.0f;
    const float twentieth = tempo / 60.0f / 20.0f;
    int64_t sent = 1;
    send(layer.front().getY(), start + delay);
    float previousTime = start;
    float previousValue = layer.front().getY();
    for (std::size_t i = 1; i < layer.size() && sent < mostEventsOfALayer; ++i) {
        const float x = layer[i].getX();
        const float y = layer[i].getY();
        const float at = x / m_domain * duration + start;
        const float gap = at - previousTime;
        if (!std::isfinite(gap) || gap < thirtieth)
            continue;
        if (gap > twentieth) {
            const double steps = std::floor(static_cast<double>(gap) * 60.0 / static_cast<double>(tempo) * 32.0);
            const auto n = static_cast<int64_t>(std::clamp(steps, 1.0, static_cast<double>(mostEventsOfALayer - sent)));
            for (int64_t s = 1; s <= n; ++s)
                send(previousValue + (y - previousValue) / static_cast<float>(n) * static_cast<float>(s),
                    previousTime + gap / static_cast<float>(n) * static_cast<float>(s) + delay);
            sent += n;
        } else {
            send(y, at + delay);
            ++sent;
        }
        previousTime = at;
        previousValue = y;
    }
}

float LMImportBPF::getYValueAtPosInArray(float position, const std::vector<BreakPoint>& layer)
{
    if (layer.empty())
        return 0.0f;
    if (position <= layer.front().getX())
        return layer.front().getY();
    for (std::size_t i = 1; i < layer.size(); ++i) {
        const BreakPoint& after = layer[i];
        if (after.getX() < position)
            continue;
        const BreakPoint& before = layer[i - 1];
        const float span = after.getX() - before.getX();
        if (!(span > 0.0f))
            return after.getY();
        return before.getY() + (after.getY() - before.getY()) * (position - before.getX()) / span;
    }
    return layer.back().getY();
}

std::string LMImportBPF::generateGFWDAtResolutionInLayer(float resolution, int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(maxLayers))
        return {};
    const std::vector<BreakPoint>& points = m_layers[static_cast<std::size_t>(index)];
    if (points.empty() || !m_shouldPlayBPF || !(resolution > 0.0f) || !isUsable())
        return {};
    const std::string name = layerName(index);
    // The follower reads a line per step: a step finer than the function's
    // length in ten-thousandths of a beat would only repeat values.
    const double lines = std::round(static_cast<double>(m_bpfDuration) / static_cast<double>(resolution));
    const auto n = static_cast<int64_t>(std::clamp(lines, 0.0, 1'000'000.0));
    std::string text = bpfPrinted(" %.4f\n", name, static_cast<double>(getYValueAtPosInArray(0.0f, points)));
    char step[48];
    std::snprintf(step, sizeof step, "%.4f ", static_cast<double>(resolution));
    for (int64_t i = 1; i <= n; ++i) {
        const float position = m_domain / static_cast<float>(n) * static_cast<float>(i);
        text += step;
        text += bpfPrinted(" %.4f \n", name, static_cast<double>(getYValueAtPosInArray(position, points)));
    }
    return text;
}

}  // namespace tessarel
