/*
 * Keeps the chosen item and the enabled state of each track's pop-up and reports the user's
 * choices to the sender. Items are what is stored; values and codes are derived from them on
 * request. Setting a message from outside only stores it, while newSoundMessage also sends.
 */
#include "interaction/panels/TrackSoundMessages.h"

#include <utility>

namespace tessarel {

TrackSoundMessages::TrackSoundMessages(Sender sender)
    : m_sender(std::move(sender))
{
    // The array starts out false, which would leave the menus disabled.
    m_enabled.fill(true);
}

int64_t TrackSoundMessages::codeOfValue(int32_t value)
{
    // A code is one bit of a 64-bit word; values past it send nothing useful.
    if (value < 0 || value > 62)
        return 0;
    // Stopping at 62 keeps the sign bit clear. Item 3 has value 4 and sends 16; item 0 has value 0
    // and sends 1.
    return int64_t {1} << value;
}

int32_t TrackSoundMessages::soundMessageOnTrack(int32_t track) const
{
    return currentSettingAt(addressed(track));
}

int32_t TrackSoundMessages::currentSettingAt(int32_t track) const
{
    if (track < 0 || track >= trackCount)
        return 0;
    return valueOfItem(m_items[static_cast<std::size_t>(track)]);
}

int32_t TrackSoundMessages::selectedItem(int32_t track) const
{
    if (track < 0 || track >= trackCount)
        return 0;
    return m_items[static_cast<std::size_t>(track)];
}

void TrackSoundMessages::setSoundMessageOnTrack(int32_t value, int32_t track)
{
    track = addressed(track);
    // Tracks past the end have already become 0, so only negative ones are left to turn away.
    if (track < 0)
        return;
    m_items[static_cast<std::size_t>(track)] = itemOfValue(value);
}

void TrackSoundMessages::enableMenuAt(int32_t track, bool enabled)
{
    track = addressed(track);
    if (track < 0)
        return;
    m_enabled[static_cast<std::size_t>(track)] = enabled;
}

bool TrackSoundMessages::isMenuEnabled(int32_t track) const
{
    track = addressed(track);
    return track >= 0 && m_enabled[static_cast<std::size_t>(track)];
}

void TrackSoundMessages::newSoundMessage(int32_t track, int32_t item)
{
    // Tracks of 80 or more are dropped here, not redirected to track 0.
    if (track < 0 || track >= trackCount || item < 0)
        return;
    // Stored before sending, so a sender that reads the track back finds the new item.
    m_items[static_cast<std::size_t>(track)] = item;
    if (m_sender)
        m_sender(track, codeOfValue(valueOfItem(item)));
}

}  // namespace tessarel
