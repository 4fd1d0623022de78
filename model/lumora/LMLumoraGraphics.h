#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/lumora/LMLumoraImage.h"
#include "model/lumora/LumoraSecondPoint.h"

namespace tessarel {

class Drawer;
class Canvas;
class LumoraRecordWriter;

// Every two-point graphic of a Lumora file: braces, arpeggios, lines of all
// styles, trill and octava lines, erasers, tuplet brackets, hairpins, measure
// rests, boxes and ovals; also the base of the Lumora slur and curve. Both
// points are anchored to the page's measure, a beat and staff steps.
class LMLumoraGraphics : public LMLumoraImage {
public:
    static constexpr int32_t curlyBraceCode = 574;
    static constexpr int32_t curlyBraceCode2 = 575;
    static constexpr int32_t curlyBraceCode3 = 576;
    static constexpr int32_t straightBraceCode = 585;
    static constexpr int32_t arpeggioCode = 588;
    static constexpr int32_t slashCode = 600;
    static constexpr int32_t trillCode = 610;
    static constexpr int32_t eraserHorizontalCode = 611;
    static constexpr int32_t eraserFreeCode = 612;
    static constexpr int32_t eraserVerticalCode = 613;
    static constexpr int32_t tupletAboveCode = 614;
    static constexpr int32_t tupletBelowCode = 615;
    static constexpr int32_t octavaAboveCode = 616;
    static constexpr int32_t octavaBelowCode = 617;
    static constexpr int32_t hairpinCode = 618;
    static constexpr int32_t lineCode1 = 619;
    static constexpr int32_t dashedLineCode1 = 620;
    static constexpr int32_t lineCode2 = 621;
    static constexpr int32_t lineCode3 = 622;
    static constexpr int32_t dashedLineCode2 = 623;
    static constexpr int32_t measureRestCode = 624;
    static constexpr int32_t boxCode = 625;
    static constexpr int32_t ovalCode = 626;
    static constexpr int32_t styledLineCode = 627;

    // Fill methods of boxes and ovals.
    static constexpr int32_t outline = 0;
    static constexpr int32_t filledBlack = 1;
    static constexpr int32_t filledWhite = 3;
    // The line type of a glissando line.
    static constexpr int32_t glissandoLine = 8;

    LMLumoraGraphics();

    void setTupletValue(int32_t value) { m_tupletValue = value; }
    int32_t tupletValue() const { return m_tupletValue; }
    void setNumber(int32_t number) { m_drawNumber = number; }
    int32_t drawNumber() const { return m_drawNumber; }
    void setLineWidth(float width) { m_lineWidth = width; }
    float lineWidth() const { return m_lineWidth; }
    void setFillMethod(int32_t method) { m_fillMethod = method; }
    int32_t fillMethod() const { return m_fillMethod; }
    void setTheLineType(int32_t type) { m_lineType = type; }
    int32_t lineType() const { return m_lineType; }
    void setIsDashed(bool dashed) { m_isDashed = dashed; }
    bool isDashed() const { return m_isDashed; }

    // The style word of a line, box, oval or curve record.
    void setLineWidthLM(int32_t word);
    // The style word that gives back the present width, fill, dash and line
    // type when read (11, "nothing more", when the width is none of the file's).
    int32_t lumoraStyleWord() const;

    const LumoraSecondPoint& second() const { return m_second; }
    void setSteps2(int32_t steps) { m_second.steps2 = steps; }
    int32_t steps2() const { return m_second.steps2; }
    void setSavedWidth(float width) { m_second.savedWidth = width; }
    float savedWidth() const { return m_second.savedWidth; }
    int32_t measureNum2() const { return m_second.measureNum2; }
    void setMeasureNum2(int32_t measure) { m_second.measureNum2 = measure; }
    float beatPos2() const { return m_second.beatPos2; }
    void setBeatPos2(float beat) { m_second.beatPos2 = beat; }
    void setDeltaBeat2(float beats);
    float getDeltaBeat2() const { return m_second.deltaBeat2; }
    float endBeatPos() const override { return m_second.beatPos2; }

    void countSteps2();
    void calcOffsets2();
    void setY2FromSteps(int32_t steps);
    void setBeatPosFromX2();
    void setX2FromBeatPos();
    void setX1FromSpine();
    // The first point follows the spine, the width stays.
    void forceX2();

    // Braces, arpeggios and the vertical lines keep both points at one x;
    // trill, octava and measure-rest lines keep both at one y.
    bool isVerticalKind() const;
    bool isHorizontalKind() const;

    void setx1(float x) override;
    void setx2(float x) override;
    void sety1(float y) override;
    void sety2(float y) override;
    void swapX();
    void adjustToNewPoint(const Point& point) override;
    virtual void adjustToNewPoint2(const Point& point);
    void adjustToStaff() override;
    void adjustToSpine() override;
    void calcOffsets() override;
    void transposeSteps(int32_t count) override;
    // A Lumora graphic keeps its anchoring after undo.
    void afterUndo() override {}
    Rect getEraseRect() const override;

    // ---- Drawing (drawing/score/LMLumoraGraphicsDrawing.cpp) ----
    void drawImage(const DrawContext& context) override;
    void drawTupletAbove(Drawer& drawer, Canvas& canvas) const;
    void drawTupletBelow(Drawer& drawer, Canvas& canvas) const;
    void drawEraser(Drawer& drawer, Canvas& canvas) const;
    void drawBrace(Drawer& drawer, Canvas& canvas) const;
    void drawCBrace(Drawer& drawer, Canvas& canvas) const;
    void drawLine(Drawer& drawer, Canvas& canvas) const;
    void drawCrescendo(Drawer& drawer, Canvas& canvas) const;
    // Black, or the selection colour while selected: a Lumora graphic has no
    // colour of its own.
    void setLineColor(Canvas& canvas) const;

    // ---- Export (interchange/score/LMLumoraGraphicsExport.cpp) ----
    virtual void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMLumoraGraphics"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraGraphics>& archiveFields();
    // A copy made for the pasteboard or a part carries its width; a paste reads it.
    static bool activityWritesSavedWidth(int32_t activity);
    static bool activityReadsSavedWidth(int32_t activity);

private:
    void drawBox(Drawer& drawer, Canvas& canvas) const;
    void drawOval(Drawer& drawer, Canvas& canvas) const;

    LumoraSecondPoint m_second;
    int32_t m_drawNumber = 0;
    int32_t m_fillMethod = 0;
    int32_t m_lineType = 0;
    float m_lineWidth = 0.0f;
    bool m_isDashed = false;
    int32_t m_tupletValue = 0;
};

}  // namespace tessarel
