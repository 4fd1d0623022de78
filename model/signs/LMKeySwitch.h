#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "model/signs/LMPatchChange.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

// A key switch for sampled instruments: a soft, short note (num) that changes
// the instrument's articulation, drawn as its key number in a box. The key text
// is kept as typed, at most 7 characters and a terminating zero.
class LMKeySwitch : public LMPatchChange {
public:
    static constexpr int32_t keySwitchCode = RoutineCode::KeySwitch;
    static constexpr std::size_t hexDataSize = 8;
    using HexData = std::array<char, hexDataSize>;

    LMKeySwitch()
    {
        setRoutineCode(keySwitchCode);
        m_num = -1;
    }

    const HexData& hexData() const { return m_hexData; }
    std::string_view hexText() const;
    // Keeps the first 7 characters.
    void setHexData(std::string_view text);
    // A decimal key number, or a note name with an optional b or # and its octave
    // (C4 is 60, Bb3 58); any other text gives 12. The key is pinned to 0-127.
    void setHexDataFrom(std::string_view text);
    bool isDrawn() const { return m_num >= 0; }

    // (drawing/score/LMKeySwitchDrawing.cpp)
    void drawImage(const DrawContext& context) override;
    std::string_view archiveClassName() const override { return "LMKeySwitch"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static const FieldTable<LMKeySwitch>& archiveFields();
    static void registerClass(ClassRegistry& registry);

protected:
    std::string_view qlistWord() const override { return "keySwitch"; }
    float eraseWidth() const override { return m_num > 100 ? 1.5f * pointSize() : pointSize(); }

private:
    HexData m_hexData {};
};

}  // namespace tessarel
