/*
 * Sends text messages from the player to network channels. A score supplies the addresses and
 * ports, which are copied into settings and used to open the connections. The two sending methods
 * open them on demand when the output is not connected and a score was given, then send on channel
 * 1. Without a connector, opening, closing and sending do nothing.
 */
#include "document/playback/Player.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "document/score/ScoreView.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

// The device table holds the same pointer, so both must be changed together.
void Player::setNetConnector(NetworkChannels* connector)
{
    m_netConnector = connector;
    m_devices.network = connector;
}

NetChannelSettings Player::netChannelSettingsOf(const ScoreView& score)
{
    NetChannelSettings settings;
    settings.addresses = score.fields().ipAddress;
    settings.ports = score.fields().ipPort;
    return settings;
}

void Player::startNetworkConnections(const ScoreView& score)
{
    if (m_netConnector != nullptr)
        m_netConnector->makeConnections(netChannelSettingsOf(score));
}

void Player::closeNetworkConnections()
{
    if (m_netConnector != nullptr)
        m_netConnector->closeAllSockets();
}

void Player::sendImmediateMessage(const std::string& text, const ScoreView* score)
{
    if (m_netConnector == nullptr)
        return;
    // Without a score nothing can be opened here, yet the text is still handed to the connector.
    if (!m_netConnector->outputConnected() && score != nullptr)
        startNetworkConnections(*score);
    m_netConnector->setNetMessageOnChannel(text, 1);
}

// Sends one text holding a number and the ids of the given notes and rests, for example "/qvpid 12
// 345 346".
void Player::sendMessagesNowFromScore(
    const std::vector<std::shared_ptr<LMImage>>& objects, const std::string& digit, const ScoreView* score)
{
    if (m_netConnector == nullptr)
        return;
    // The digit text's leading number (0 when it has none), held to 32 bits.
    const long long value = std::strtoll(digit.c_str(), nullptr, 10);
    // strtoll stops at its own limits on overflow and the clamp narrows that further: "3000000000"
    // becomes 2147483647.
    const auto number = static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    std::string text = "/qvpid " + std::to_string(number);
    for (const std::shared_ptr<LMImage>& object : objects) {
        if (!object)
            continue;
        int32_t id = 0;
        if (const auto* note = dynamic_cast<const LMNote*>(object.get()); note != nullptr && isAnyNote(object->routineCode()))
            id = note->dastreID();
        else if (const auto* rest = dynamic_cast<const LMRest*>(object.get()))
            id = rest->dastreID();
        // Null objects and other kinds of image have no id; like those whose id is 0, they are
        // left out of the text.
        if (id != 0)
            text += " " + std::to_string(id);
    }
    if (!m_netConnector->outputConnected() && score != nullptr)
        startNetworkConnections(*score);
    m_netConnector->setNetMessageOnChannel(text, 1);
}

}  // namespace tessarel
