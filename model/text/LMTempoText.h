#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/text/LMDimText.h"

namespace tessarel {

// The tempo text (routine code 477): a measure text holding a metronome number,
// drawn after a note symbol and "=", that owns one row of the score's tempo
// map. Editing, re-placing or creating it writes its number into the map at its
// measure and whole beat; moving it moves the row; removing it clears the row.
class LMTempoText : public LMDimText {
public:
    static constexpr int32_t defaultTempoType = 5;
    static constexpr int32_t tempoTypeVersion = 306;
    static constexpr int32_t linkVersion = 350;

    LMTempoText();

    void initTextFrameInView(const Rect& rect, int32_t page, const LabelFont& font, const Colour& colour) override;

    // The MIDI recorder's tempo text: the string at a beat of a measure, 16
    // points right of the beat and 40 above the top line of the system's first
    // staff, in Helvetica at 14 points, filed in the given voice of the staff
    // closest to it at the beat of its left edge and written into the tempo
    // map. Nothing outside the layout.
    static std::shared_ptr<LMTempoText> createTempoTextWithText(
        Score& score, int32_t measure, float beat, std::string_view string, int32_t voiceInStaff = 0);

    int32_t tempoType() const { return m_tempoType; }
    void setTempoType(int32_t kind) { m_tempoType = kind; }
    int32_t measureLink() const { return m_measureLink; }
    void setMeasureLink(int32_t measure) { m_measureLink = measure; }
    float beatLink() const { return m_beatLink; }
    void setBeatLink(float beat) { m_beatLink = beat; }

    // The metronome number: the first segment before any "-", all but digits and
    // "." dropped; 0 when nothing is left.
    float parseString() const;
    void insertNewTempo() override;
    void calcOffsets() override;
    void afterMove() override;
    void adjustNewText() override;
    void setPointSize(float size) override { LMImage::setPointSize(size); }
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMTempoTextDrawing.cpp) --------------------------------------
    void drawImage(const DrawContext& context) override;
    void printText(const DrawContext& context) override;
    void drawNote(const DrawContext& context) const;
    void drawLink(const DrawContext& context) const;

    bool buildQList(std::string& text) const override
    {
        (void)text;
        return false;
    }

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMTempoText"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMTempoText>& archiveFields();

private:
    int32_t m_tempoType = defaultTempoType;
    int32_t m_measureLink = -1;
    float m_beatLink = 0.0f;
};

}  // namespace tessarel
