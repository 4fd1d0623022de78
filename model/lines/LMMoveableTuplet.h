#pragma once

#include <cstdint>
#include <memory>

#include "model/lines/LMGraphics.h"

namespace tessarel {

// A tuplet number or ratio, with or without a bracket, drawn between two movable
// points and bound to no notes; it changes no durations.
class LMMoveableTuplet : public LMGraphics {
public:
    // File versions from which the record carries the bracket and hidden flags,
    // and the note-ratio flag.
    static constexpr int32_t bracketFlagsSince = 75;
    static constexpr int32_t showNoteRatioSince = 271;

    LMMoveableTuplet();

    int32_t tupletValue() const { return m_tupletValue; }
    void setTupletValue(int32_t value) { m_tupletValue = value; }
    int32_t inTimeOf() const { return m_inTimeOf; }
    void setInTimeOf(int32_t value) { m_inTimeOf = value; }
    // 1 above; any other value below.
    int32_t direction() const { return m_direction; }
    void setTupletDirection(int32_t direction) { m_direction = direction; }
    void flipTuplet() { m_direction = -m_direction; }
    bool showRatio() const { return m_showRatio; }
    void setShowRatio(bool show) { m_showRatio = show; }
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool hidden) { m_isHidden = hidden; }
    bool hasBracket() const { return m_hasBracket; }
    void setHasBracket(bool bracket) { m_hasBracket = bracket; }
    bool showNoteRatio() const { return m_showNoteRatio; }
    void setShowNoteRatio(bool show) { m_showNoteRatio = show; }
    void toggleIsHidden() { m_isHidden = !m_isHidden; }
    void toggleHasBracket() { m_hasBracket = !m_hasBracket; }
    void toggleShowRatio() { m_showRatio = !m_showRatio; }
    void toggleShowNoteRatio() { m_showNoteRatio = !m_showNoteRatio; }

    // The half gap the bracket leaves for its label.
    float labelGap() const;

    Rect getEraseRect() const override;
    void drawImage(const DrawContext& context) override;
    void writeLMImage(LumoraRecordWriter& out) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMMoveableTuplet"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMMoveableTuplet>& archiveFields();

private:
    int32_t m_tupletValue = 0;
    int32_t m_inTimeOf = 0;
    int32_t m_direction = 0;
    bool m_showRatio = false;
    bool m_isHidden = false;
    bool m_hasBracket = true;
    bool m_showNoteRatio = false;
};

}  // namespace tessarel
