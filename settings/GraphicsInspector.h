#pragma once

#include <array>
#include <cstdint>

#include "platform/Colour.h"

namespace tessarel {

// The graphics inspector's values without the toolkit: the line width, the
// line, fill and text colours, the fill method of boxes and ovals, solid or
// dashed, the line-type control and the fixed-size box. New lines, boxes,
// ovals, curves and freehand shapes take their look from here, and the
// inspector's commands on the selection pass these values to the editor.
class GraphicsInspector {
public:
    // Line-type codes by the position of the line-type control (0-32).
    static constexpr std::array<int32_t, 33> lineTypeTable {0, 1, 2, 8, 17, 3, 4, 5, 6, 7, 15, 24, 16, 18, 12, 13,
        14, 19, 20, 21, 22, 23, 9, 10, 11, 25, 32, 26, 27, 28, 29, 30, 31};
    // The code of a control position; a position outside 0-32 counts as 0.
    static int32_t lineTypeAt(int32_t position);
    // A slider's value truncated toward zero to a multiple of the step.
    static float truncateToStep(float value, float step);

    float lineWidth() const { return m_lineWidth; }
    void setLineWidth(float width) { m_lineWidth = width; }
    // The width slider writes its value in quarter points into the width field.
    float changeLineWidth(float slider);

    const Colour& lineColor() const { return m_lineColor; }
    void setLineColor(const Colour& colour) { m_lineColor = colour; }
    const Colour& fillColor() const { return m_fillColor; }
    void setFillColor(const Colour& colour) { m_fillColor = colour; }
    const Colour& getTextColor() const { return m_textColor; }
    void setTextColor(const Colour& colour) { m_textColor = colour; }
    // The white level (0-1) of each colour and the fill's alpha, read as grey.
    float lineGray() const { return grayOf(m_lineColor); }
    float fillGray() const { return grayOf(m_fillColor); }
    float textGray() const { return grayOf(m_textColor); }
    float fillAlpha() const { return m_fillColor.alpha(); }

    int32_t fillMethod() const { return m_fillMethod; }
    void setFillMethod(int32_t method) { m_fillMethod = method; }
    // 0 solid, otherwise the dash kind.
    int32_t isSolidOrDashed() const { return m_dashKind; }
    void setSolidOrDashed(int32_t kind) { m_dashKind = kind; }
    int32_t lineTypePosition() const { return m_lineTypePosition; }
    void setLineTypePosition(int32_t position) { m_lineTypePosition = position; }
    int32_t getLineType() const { return lineTypeAt(m_lineTypePosition); }
    int32_t lineType() const { return getLineType(); }
    bool rectHasFixedSize() const { return m_fixedSize; }
    void setRectHasFixedSize(bool fixed) { m_fixedSize = fixed; }

private:
    // Grey as the calibrated white space sees it: the luminance of an RGB colour.
    static float grayOf(const Colour& colour);

    float m_lineWidth = 1.0f;
    Colour m_lineColor = Colour::black();
    Colour m_fillColor = Colour::calibratedWhite(1.0f, 1.0f);
    Colour m_textColor = Colour::black();
    int32_t m_fillMethod = 0;
    int32_t m_dashKind = 0;
    int32_t m_lineTypePosition = 0;
    bool m_fixedSize = false;
};

}  // namespace tessarel
