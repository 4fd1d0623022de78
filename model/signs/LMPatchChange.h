#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

template <class Owner>
class FieldTable;
struct DrawContext;

// A MIDI program change at a beat of its staff, drawn as its number in a circle.
// The base of the MIDI-event marks: the subclasses keep their value in num too.
class LMPatchChange : public LMImage {
public:
    static constexpr int32_t patchChangeCode = RoutineCode::ProgramChange;
    // The largest value a MIDI data byte carries.
    static constexpr int32_t maxDataByte = 127;

    LMPatchChange() { setRoutineCode(patchChangeCode); }

    int32_t patchNumber() const { return m_num; }
    void setNumber(int32_t number) { m_num = number; }
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible) { m_isVisible = visible; }
    // The number typed after the command letter: the leading decimal digits,
    // pinned to a data byte (a program or bank beyond it cannot be sent).
    void setNumberFrom(std::string_view text);

    // The mark is a point: both x values and both y values move together.
    void setx1(float x) override;
    void sety1(float y) override;
    // A rectangle of height ps centred on the point, as wide as the mark.
    Rect getEraseRect() const override;
    // Appends the mark's line to a Max qlist; the writer frames it with its time.
    bool buildQList(std::string& out) const;
    // (drawing/score/LMPatchChangeDrawing.cpp) Always on screen, with its control
    // points; in print only when the preference asks for it.
    void drawImage(const DrawContext& context) override;

    std::string_view archiveClassName() const override { return "LMPatchChange"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static const FieldTable<LMPatchChange>& archiveFields();
    static void registerClass(ClassRegistry& registry);

protected:
    virtual std::string_view qlistWord() const { return "patchChange"; }
    virtual float eraseWidth() const { return pointSize(); }

    int32_t m_num = 0;
    bool m_isVisible = true;
};

// Leading blanks, an optional sign, then decimal digits; 0 without digits.
// Digits beyond what an int holds stop the number where it would overflow.
int32_t leadingInteger(std::string_view text);

}  // namespace tessarel
