#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

struct DrawContext;

// One tablature character (routine code 281): a fret label of up to three
// characters on a string of a tablature staff, with the key it sounds and its
// duration. The numbered and early-notation notes build on it for their key
// and duration.
class LMTab : public LMImage {
public:
    static constexpr int32_t tabCode = RoutineCode::SecondLuteChar;
    // Drawing variants: plain, on a white ground, raised.
    static constexpr int32_t plainType = 0;
    static constexpr int32_t groundedType = 1;
    static constexpr int32_t raisedType = 2;
    static constexpr float defaultRelDur = 0.875f;
    // The label's room: three characters and the terminator.
    static constexpr std::size_t labelBytes = 4;

    LMTab();

    int32_t keyNote() const { return m_pitch; }
    int32_t lutePitch() const { return m_pitch; }
    int32_t pitch() const { return m_pitch; }
    void setPitch(int32_t pitch) { m_pitch = pitch; }
    int32_t accidental() const { return 0; }
    bool isExtendedNote() const { return false; }
    int32_t tuningValue() const { return 0; }

    float noteDuration() const { return m_noteDuration; }
    void setQVDuration(float duration) { m_noteDuration = duration; }
    // Ties gather a chain's duration on its first character.
    void addDuration(float duration) { m_noteDuration += duration; }
    float relDur() const { return m_relDur; }
    void setRelDuration(float fraction) { m_relDur = fraction; }
    // What playback sounds of the written duration.
    virtual float midiDuration() const { return m_noteDuration * m_relDur; }

    // The label; a longer one is cut to three characters, as no entry makes more.
    std::string tabChar() const;
    void setTabChar(std::string_view label);
    // The four label bytes as they are (copying).
    const std::array<char, labelBytes>& tabCharBytes() const { return m_tabChar; }
    void passChar(const std::array<char, labelBytes>& bytes) { m_tabChar = bytes; }
    int32_t tabType() const { return m_tabType; }
    void setTabType(int32_t type) { m_tabType = type; }
    int32_t string() const { return m_string; }
    void setStringAndPitch(int32_t string, int32_t pitch)
    {
        m_string = string;
        m_pitch = pitch;
    }

    // ---- Placement -------------------------------------------------------------------------
    // A drag moves the character along its string only.
    void adjustToNewPoint(const Point& point) override;
    void calcValuesInMove() override { calcOffsets(); }
    void calcOffsets() override;
    void setx1(float x) override;
    void sety1(float y) override;
    void adjustToStaff() override;
    Rect getEraseRect() const override;
    float tieLeft() const { return x1() + xOffset() - 0.35f * pointSize(); }
    float tieRight() const { return tieLeft(); }
    float tieTop() const { return y1() + 0.3f * pointSize(); }
    float tieBottom() const { return y1() - 0.3f * pointSize(); }

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;

    // The label in the tablature font of the preferences, its point size twice
    // that font's from then on; wide labels stand further left.
    void drawImage(const DrawContext& context) override;
    // How far a label stands left of the others, in point sizes (0.13 for two
    // figures and "6+", 0.19 for "13+"), and the width of its white ground.
    static float labelShift(std::string_view label);
    static float groundWidth(std::string_view label);

    // File versions from which a character carries its tab type and the
    // sounding part of its duration.
    static constexpr int32_t firstVersionWithTabType = 198;
    static constexpr int32_t firstVersionWithRelDur = 199;
    std::string_view archiveClassName() const override { return "LMTab"; }
    void encodeWithCoder(Coder& coder) override;
    // The label always ends in its terminator, whatever the file held.
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMTab>& archiveFields();

private:
    std::array<char, labelBytes> m_tabChar {};
    int32_t m_string = 0;
    int32_t m_pitch = 0;
    float m_noteDuration = 0.0f;
    int32_t m_tabType = plainType;
    float m_relDur = defaultRelDur;
};

}  // namespace tessarel
