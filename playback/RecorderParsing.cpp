/*
 * Converts recorder text and take events into numbers and set-up data, without keeping state. The
 * text readers answer unreadable input with a default or a shorter list, whereas setupDataOf
 * answers with no value. It reads meters and keys through integers(), and passes a meter's second
 * number through denominatorOf().
 */
#include "playback/RecorderParsing.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/SystemLog.h"
#include "playback/RBNote.h"

namespace tessarel {

int64_t RecorderParsing::integerValue(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    // The end pointer stays at the beginning when no digits were found. Text after the digits is
    // ignored, so "12abc" gives 12, and values out of range stop at the limits of long long.
    return end == begin ? 0 : static_cast<int64_t>(value);
}

std::vector<int64_t> RecorderParsing::integers(const std::string& message, std::size_t count)
{
    std::vector<int64_t> values;
    std::istringstream stream(message);
    long long value = 0;
    // Reading stops at the first item that is not a number: "4 2 x 8" gives 4 and 2. Callers must
    // check how many values came back.
    while (values.size() < count && stream >> value)
        values.push_back(value);
    return values;
}

int32_t RecorderParsing::denominatorOf(int64_t exponent)
{
    // An exponent of 3 gives 8 and 5 gives 32; the range test also keeps the shift valid.
    return exponent >= 0 && exponent <= 5 ? 1 << exponent : 4;
}

int32_t RecorderParsing::splitPoint(const std::string& text)
{
    constexpr int32_t fallback = 60;
    if (text.empty())
        return fallback;
    int32_t pitchClass = 0;
    switch (text[0]) {
    case 'a':
    case 'A':
        pitchClass = 9;
        break;
    case 'b':
    case 'B':
        pitchClass = 11;
        break;
    case 'c':
    case 'C':
        pitchClass = 0;
        break;
    case 'd':
    case 'D':
        pitchClass = 2;
        break;
    case 'e':
    case 'E':
        pitchClass = 4;
        break;
    case 'f':
    case 'F':
        pitchClass = 5;
        break;
    case 'g':
    case 'G':
        pitchClass = 7;
        break;
    default:
        return fallback;
    }
    int32_t accidental = 0;
    // A lone letter is read in octave 3, so "C" equals "C3".
    char octaveChar = '3';
    // With two characters the second is taken as the octave, so "C#" is unreadable and falls back
    // to 60.
    if (text.size() == 2) {
        octaveChar = text[1];
    } else if (text.size() >= 3) {
        accidental = text[1] == 'b' ? -1 : text[1] == '#' ? 1 : 0;
        octaveChar = text[2];
    }
    if (octaveChar < '0' || octaveChar > '9')
        return fallback;
    // C3 gives 0 + 0 + 36 + 24 = 60, F#4 gives 5 + 1 + 48 + 24 = 78 and Bb3 gives 11 - 1 + 36 + 24
    // = 70.
    return pitchClass + accidental + 12 * (octaveChar - '0') + 24;
}

std::optional<SetupData> RecorderParsing::setupDataOf(int32_t type, const RBNote& event, bool importTempo,
    bool importTimeSignatures)
{
    const auto time = static_cast<float>(event.timeTag());
    // Tested after narrowing, because the float is what the set-up data stores.
    if (!std::isfinite(time))
        return std::nullopt;
    SetupData data;
    if (type == RBNote::timeSignatureType) {
        if (!importTimeSignatures)
            return std::nullopt;
        const std::vector<int64_t> values = integers(event.message(), 4);
        // A meter of no beats has no measure length: refused.
        if (values.size() < 2 || values[0] < 1 || values[0] > 255) {
            systemLog("a meter of " + event.message() + " is not taken over");
            return std::nullopt;
        }
        // The message "6 3" becomes 6/8, since the second number is a power of two.
        data.setTimeSig(static_cast<int32_t>(values[0]), denominatorOf(values[1]), time);
    } else if (type == RBNote::keySignatureType) {
        // Keys come over with the meters, by the same switch.
        if (!importTimeSignatures)
            return std::nullopt;
        const std::vector<int64_t> values = integers(event.message(), 2);
        // Two numbers are required although just the first is passed on.
        if (values.size() < 2)
            return std::nullopt;
        data.setKeySig(static_cast<int32_t>(values[0]), time);
    } else if (type == RBNote::tempoChangeType) {
        if (!importTempo)
            return std::nullopt;
        data.setTempo(static_cast<float>(event.tempo()), time);
    } else {
        return std::nullopt;
    }
    return data;
}

}  // namespace tessarel
