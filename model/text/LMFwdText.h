#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
    // The program's lock on action beats: while on, dropped action texts stay
    // where they fall and their beats round to the nearest quarter. One switch
    // for every score, as the program shows one.
    static bool lockGFWDBeats() { return s_lockGFWDBeats; }
    static void setLockGFWDBeats(bool locked) { s_lockGFWDBeats = locked; }
    // Where a drop at x settles: a plain text where it is dropped, the other
    // kinds on the nearest quarter beat of their measure.
    float adjustToClosestPoint(float x) const;
    // The measure and beat under the text, the beat rounded to the quarter
    // while the program locks action beats and to the thousandth otherwise.
    void calcOffsets() override;
    // A drop settles on its beat (unless beats are locked) and places again.
    void afterMove() override;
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

    // The frame, beat marker and bar reach as far as the erase rectangle, so
    // a redraw of it covers them: a bar on one system, one running on within
    // the page, or one leaving the page.
    Rect getEraseRect() const override;
    Rect getControlRect1() const override;

    // Whether display recomputes the duration: the characters changed since
    // it was last computed (a new text always computes it).
    bool durationIsStale() const;

    // ---- Drawing ----
    void drawImage(const DrawContext& context) override;
    void printText(const DrawContext& context) override;
    // The kind's frame with its beat marker; nothing for an empty text.
    void drawFwdFrame(const DrawContext& context) const;
    void displayFwdBeatPos(const DrawContext& context, float x, float y) const;
    // The bar on the text's own page: one segment under the text, or one to
    // the end of its system and one on each later system of the page.
    void drawDuration(const DrawContext& context) const;
    // The bar's continuation on a later page whose first measure is given.
    void drawPartialFWDFrom(const DrawContext& context, int32_t firstMeasure) const;
    // Group and loop texts paint their library button on the screen.
    virtual void drawLibraryButton(const DrawContext& context) { (void)context; }
    // The kind's bar colour, and its frame colour and least frame width.
    Color barColour() const;
    Color frameColour() const;
    float minimumFrameWidth() const;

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
    // The duration now stands for the text's present characters.
    void noteDurationComputed();

private:
    float m_fwdDuration = 0.0f;
    float m_xBarEnd = 0.0f;
    float m_yBarEnd = 0.0f;
    int32_t m_measureNum2 = 0;
    static inline bool s_lockGFWDBeats = false;
    // The length the duration was last computed for: -1 for a new text, so
    // its first display computes it.
    int32_t m_lastLength = -1;
    // The characters the duration was last computed for; an edit that keeps
    // the length ("1 a" to "2 a") still differs here.
    std::string m_lastText;
};

}  // namespace tessarel
