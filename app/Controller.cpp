#include "app/Controller.h"

namespace tessarel {

Colour Controller::voiceColour(int32_t voiceInStaff)
{
    switch (voiceInStaff) {
    case 1: return Colour::calibratedRGB(0.35f, 0.0f, 0.0f, 1.0f);
    case 2: return Colour::calibratedRGB(0.0f, 0.35f, 0.0f, 1.0f);
    default: return Colour::black();
    }
}

float Controller::defaultStemLength() const
{
    const int32_t setting = m_preferences.stemLength();
    return setting > 7 ? 7.0f : static_cast<float>(setting + 4);
}

}  // namespace tessarel
