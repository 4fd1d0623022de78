#include "devices/MeteringModel.h"

#include <algorithm>
#include <cmath>

#include "devices/Decibels.h"

namespace tessarel {

MeteringModel::MeteringModel(double width, double height)
    : m_width(width)
    , m_height(height)
    , m_minDB(ampdb(0.0))
    , m_div1(0.0)
    , m_div2(std::trunc(width - 2.0))
{
    m_div1 = std::trunc(m_div2 * 0.65);
}

void MeteringModel::setBounds(double width, double height)
{
    m_width = width;
    m_height = height;
}

void MeteringModel::setNumChannels(int32_t count)
{
    if (count == m_numChannels || count < 0)
        return;
    m_numChannels = count;
    m_meterValues.assign(2 * static_cast<std::size_t>(count), 0.0);
    m_clipValues.assign(2 * static_cast<std::size_t>(count), false);
    m_firstTrackOffset = std::floor((m_height - (count * 14.0 - 3.0)) * 0.5);
}

void MeteringModel::setMinValue(double amplitude)
{
    m_minValue = amplitude;
    m_minDB = ampdb(amplitude);
}

void MeteringModel::setMaxValue(double amplitude)
{
    m_maxValue = amplitude;
    m_maxDB = ampdb(amplitude);
}

void MeteringModel::setMinDB(double decibels)
{
    m_minDB = decibels;
    m_minValue = dbamp(decibels);
}

void MeteringModel::setMaxDB(double decibels)
{
    m_maxDB = decibels;
    m_maxValue = dbamp(decibels);
}

double MeteringModel::pixelForValueInSize(double amplitude, int32_t size) const
{
    return (amplitude - m_minValue) / (m_maxValue - m_minValue) * size;
}

void MeteringModel::updateMeters(const float decibels[4])
{
    // Exactly four values: the meter is used with two channels.
    const std::size_t count = std::min<std::size_t>(4, m_meterValues.size());
    for (std::size_t index = 0; index < count; ++index) {
        const double amplitude = dbamp(decibels[index]);
        const double x = pixelForValueInSize(amplitude, static_cast<int32_t>(m_width));
        m_meterValues[index] = std::clamp(x, 0.0, std::max(0.0, m_width - 2.0));
        if (m_hasClip && amplitude > m_maxValue)
            m_clipValues[index] = true;
    }
}

double MeteringModel::meterValue(int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_meterValues.size() ? m_meterValues[static_cast<std::size_t>(index)] : 0.0;
}

bool MeteringModel::clipFlag(int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_clipValues.size() && m_clipValues[static_cast<std::size_t>(index)];
}

std::vector<MeteringModel::GradientBand> MeteringModel::colorTheRect(double x, double y, double width, double height) const
{
    const double end = x + width;
    if (end > m_div1) {
        const double span = m_div2 - m_div1;
        const Colour last {1.0, 1.0 - 0.75 * (span > 0.0 ? (end - m_div1) / span : 1.0), 0.0};
        return {{x, y, m_div1 - x, height, startColour, middleColour},
            {m_div1, y, end - m_div1, height, middleColour, last}};
    }
    const Colour last {m_div1 > 0.0 ? end / m_div1 : 0.0, 1.0, 0.0};
    return {{x, y, width, height, startColour, last}};
}

}  // namespace tessarel
