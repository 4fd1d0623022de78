/*
 * Forwards both kinds of break-point event to the player with their arguments unchanged, holding
 * the Max texts back while a file is being exported.
 */
#include "document/playback/PlayerBPFSink.h"

#include "document/playback/Player.h"

namespace tessarel {

void PlayerBPFSink::addControlBPFInVoiceAt(float value, int32_t voice, float time, int32_t kind, int32_t controller)
{
    m_player.addControlBPFInVoiceAt(value, voice, time, kind, controller);
}

void PlayerBPFSink::addMaxBPFInVoiceAt(const std::string& text, int32_t voice, float time)
{
    if (!m_exporting)
        m_player.addMaxBPFInVoiceAt(text, voice, time);
}

}  // namespace tessarel
