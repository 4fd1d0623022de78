#pragma once

#include <cstdint>

namespace tessarel {

// One tempo, key or meter change of a recorded take, at its time in quarter
// notes from the start of the take.
class SetupData {
public:
    static constexpr int32_t noType = -1;
    static constexpr int32_t tempoType = 267;
    static constexpr int32_t keySignatureType = 268;
    static constexpr int32_t timeSignatureType = 269;

    // A tempo (beats per minute) at the time.
    void setTempo(float tempo, float time);
    // A key signature (the file's sharps/flats number as given) at the time.
    void setKeySig(int32_t keySig, float time);
    // A meter of numerator/denominator at the time.
    void setTimeSig(int32_t numerator, int32_t denominator, float time);

    int32_t setupType() const { return m_setupType; }
    float setupScoreTime() const { return m_scoreTime; }
    int32_t setupNumerator() const { return m_num; }
    int32_t setupDemonimator() const { return m_denom; }
    float setupTempo() const { return m_tempo; }
    int32_t keySig() const { return m_keySig; }
    int32_t mNum() const { return m_mNum; }
    void setMNum(int32_t measure) { m_mNum = measure; }

private:
    int32_t m_setupType = noType;
    float m_scoreTime = 0.0f;
    int32_t m_keySig = 0;
    int32_t m_num = 0;
    int32_t m_denom = 0;
    float m_tempo = 0.0f;
    int32_t m_mNum = 0;
};

}  // namespace tessarel
