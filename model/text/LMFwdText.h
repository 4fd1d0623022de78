#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "model/text/LMMaxText.h"

namespace tessarel {

// A timed-action text for the outside score follower (routine code 472): one
// action per line, each line led by its delay in quarters. It draws a duration
// bar from itself to where its actions end; the bar may run onto later
// systems and pages, whose drawing continues it. The group, loop, stop and
// second plain kinds derive from it.
class LMFwdText : public LMMaxText {
public:
    static constexpr int32_t fwdTextCode = RoutineCode::FirstASText;
    static constexpr int32_t pFwdTextCode = RoutineCode::FirstASText + 1;
    static constexpr int32_t gFwdTextCode = RoutineCode::FirstASText + 2;
    static constexpr int32_t lFwdTextCode = RoutineCode::FirstASText + 3;
    static constexpr int32_t killFwdTextCode = RoutineCode::LastASText;
    // How far under the text a bar of no length is parked.
    static constexpr float stubDrop = 10.0f;

    LMFwdText();

    // The number a line begins with, spaces and tabs skipped, as a decimal
    // scanner reads it (sign, digits, point, exponent); none when the line does
    // not begin with one.
    static std::optional<float> leadingNumber(std::string_view line);

    float fwdDuration() const { return m_fwdDuration; }
    void setFwdDuration(float quarters) { m_fwdDuration = quarters; }
    float xBarEnd() const { return m_xBarEnd; }
    void setxBarEnd(float x) { m_xBarEnd = x; }
    float yBarEnd() const { return m_yBarEnd; }
    void setyBarEnd(float y) { m_yBarEnd = y; }
    int32_t measureNum2() const { return m_measureNum2; }
    void setMeasureNum2(float measure) { m_measureNum2 = static_cast<int32_t>(measure); }
    int32_t lastLength() const { return m_lastLength; }

    // The kind's duration rule, then the bar's end.
    virtual void calcFWDDuration();
    // Where the bar ends, from the duration: the measure, x and, on another
    // system, the height there.
    virtual void calculateDuration();
    // Recomputes the duration and redraws the old and the new extent.
    void forceRedraw();
    // Whether the bar reaches a page whose first measure is given from an
    // earlier one (kinds without a bar never do).
    virtual bool drawsBar() const { return true; }
    bool barCrossesInto(int32_t firstMeasure) const
    {
        return drawsBar() && measureNum() < firstMeasure && firstMeasure <= m_measureNum2;
    }

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;

    std::string_view archiveClassName() const override { return "LMFwdText"; }
    void encodeWithCoder(Coder& coder) override;
    // A read text computes its duration again only when its characters change.
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMFwdText>& archiveFields();

protected:
    // Sum of the delays leading the text's lines.
    float delaySum() const;

private:
    float m_fwdDuration = 0.0f;
    float m_xBarEnd = 0.0f;
    float m_yBarEnd = 0.0f;
    int32_t m_measureNum2 = 0;
    // The length the duration was last computed for: -1 for a new text, so
    // its first display computes it.
    int32_t m_lastLength = -1;
};

}  // namespace tessarel
