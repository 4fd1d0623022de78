#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LabelFont.h"
#include "model/text/LMDimText.h"

namespace tessarel {

// A text of a Lumora file (a text box, or an old-style short text): a measure
// text set up from the record's rectangle, justification, font number, face and
// size, grown downward when it needs more lines than the rectangle holds. Its
// copies are plain measure texts.
class LMLumoraText : public LMDimText {
public:
    static constexpr int32_t lumoraTextCode = 503;
    // The fonts of the file: Times, Helvetica, Courier, MetTimes, a music font.
    static constexpr int32_t timesFont = 20;
    static constexpr int32_t helveticaFont = 21;
    static constexpr int32_t courierFont = 22;
    static constexpr int32_t musicFont = 242;
    static constexpr int32_t metTimesFont = 9728;
    // The width of a line of text in a font, in points.
    using Measure = std::function<float(std::string_view utf8, const LabelFont& font)>;

    LMLumoraText();

    // The font a file's font number and face (0 plain, 256 bold, 512 italic,
    // 768 bold italic) name; "LucidaGrande" for any other number or face.
    static LabelFont setFontUsing(int32_t font, int32_t face, float size);
    // The width of a line in the installed font closest to the one named.
    static float measuredWidth(std::string_view utf8, const LabelFont& font);
    // One line's height in the installed font closest to the one named.
    static float lineHeight(const LabelFont& font);

    // A text from Mac OS Roman bytes in the rectangle (x, y, width, height) of
    // the page view given, broken into lines where it is wider than the
    // rectangle. defaultFont is the text font in use, whose size sets the
    // object's point size until the import sets its own.
    LMLumoraText& initTextFrameForLMInViewWithJustString(const Rect& rect, int32_t view, int32_t justification,
        std::string_view macRoman, int32_t font, int32_t face, float size, const LabelFont& defaultFont,
        const Colour& textColour, const Measure& measure = measuredWidth);
    // The same from UTF-8 text, keeping its own line breaks.
    LMLumoraText& newInitTextFrameForLMInViewWithJustString(const Rect& rect, int32_t view, int32_t justification,
        std::string_view utf8, int32_t font, int32_t face, float size, const LabelFont& defaultFont,
        const Colour& textColour, const Measure& measure = measuredWidth);

    // Fits the frame to the text, breaking the Mac OS Roman bytes into lines.
    void massageTextWith(std::string& macRoman, const LabelFont& font, const Measure& measure = measuredWidth);
    void newMassageTextWith(std::string_view utf8, const LabelFont& font, const Measure& measure = measuredWidth);
    // Breaks the text into lines no wider than width (plus a tenth of the font
    // size), after the last break character (tab, space, comma, hyphen, full
    // stop) that keeps a line within it; a piece wider than the width keeps a
    // line of its own. Answers the number of lines.
    static int32_t insertCRInText(std::string& text, const LabelFont& font, float width, const Measure& measure = measuredWidth);
    // The number of newline-separated lines of the text.
    static int32_t newInsertCRInText(std::string_view utf8);

    // Lumora staves measure from their top line.
    void adjustToStaff() override;

    // ---- Export (interchange/score/LMLumoraTextExport.cpp) ----
    // The text record whose reading gives this text's box again.
    void writeLMImage(LumoraRecordWriter& out) const;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMLumoraText"; }
    static void registerClass(ClassRegistry& registry);

private:
    // Steps 2-3 and 6-8 of both initialisers: frame, font, text, alignment, colour.
    void setUpFrame(const Rect& rect, int32_t view, const LabelFont& defaultFont);
    void setUpText(std::string_view utf8, const LabelFont& font, int32_t justification, const Colour& textColour);
    void growDownward(int32_t lines, const LabelFont& font, float height);
};

}  // namespace tessarel
