/*
 * Each setter tags the record with its type and writes only that type's value and the time; the
 * other value fields keep whatever an earlier call left, so check setupType first.
 */
#include "playback/SetupData.h"

namespace tessarel {

void SetupData::setTempo(float tempo, float time)
{
    m_setupType = tempoType;
    m_tempo = tempo;
    m_scoreTime = time;
}

void SetupData::setKeySig(int32_t keySig, float time)
{
    m_setupType = keySignatureType;
    m_keySig = keySig;
    m_scoreTime = time;
}

void SetupData::setTimeSig(int32_t numerator, int32_t denominator, float time)
{
    m_setupType = timeSignatureType;
    m_num = numerator;
    m_denom = denominator;
    m_scoreTime = time;
}

}  // namespace tessarel
