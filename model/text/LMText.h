#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/core/LMImage.h"
#include "model/core/LabelFont.h"
#include "platform/text/RichText.h"

namespace tessarel {

class LumoraRecordWriter;
class MusicXMLWriterState;

// The free text block of a score (routine code 101, the page text) and the base
// of every text kind: header (99), measure (102), Max (103) and tempo (477)
// texts. It owns its rich-text document outright (a copy owns a copy) and keeps
// the frame the text shows in, in page points (y up); x1, y1, x2, y2 mirror
// that frame. It anchors itself to a measure, beat, staff step and page.
class LMText : public LMImage {
public:
    static constexpr int32_t headerTextCode = 99;
    static constexpr int32_t pageTextCode = RoutineCode::FirstTextImage;
    static constexpr int32_t measureTextCode = 102;
    static constexpr int32_t maxTextCode = RoutineCode::LastTextImage;
    static constexpr int32_t tempoTextCode = RoutineCode::LastLateTextImage;
    // Versions from which a score file carries each flag and the colour.
    static constexpr int32_t globalVersion = 64;
    static constexpr int32_t boxVersion = 83;
    static constexpr int32_t hiddenVersion = 94;
    static constexpr int32_t annotationVersion = 217;
    static constexpr int32_t circleVersion = 283;
    static constexpr int32_t colourVersion = 305;
    // The keyed exchange archive stores x this much further right.
    static constexpr float keyedXShift = 3.0f;
    static constexpr float defaultContainerWidth = 400.0f;
    // Room the text keeps from the left and right edges of its frame.
    static constexpr float lineFragmentPadding = 5.0f;
    static constexpr float minimumWidth = 20.0f;
    static constexpr float minimumHeight = 10.0f;
    // Sizes outside this range in an archive read as 12 points.
    static constexpr float smallestFontSize = 4.0f;
    static constexpr float largestFontSize = 256.0f;

    LMText();

    // Tool modes in which texts are edited in place.
    static bool isTextMode(int32_t mode) { return mode == 4 || mode == 6 || mode == 9 || mode > 20; }

    // A new text for a tool: the font (or the application's text font), point
    // size twice its size, frame at (x - 6, y - 36), the rectangle's width and
    // the font size + 24 high, on the page.
    virtual void initTextFrameInView(const Rect& rect, int32_t page, const LabelFont& font, const Colour& colour);
    // The frame of a text read from an archive; the container is at least 400 wide.
    void initialize(const Rect& rect);

    // ---- The text ----------------------------------------------------------------------
    const RichText& text() const { return m_text; }
    RichText& text() { return m_text; }
    void setNewText(RichText text) { m_text = std::move(text); }
    std::string string() const { return m_text.plainText(); }
    void setString(std::string_view utf8);

    // ---- Frame ---------------------------------------------------------------------------
    const Rect& bounds() const { return m_frame; }
    void setFrame(const Rect& frame);
    void setFrameOrigin(float x, float y);
    float textWidth() const { return static_cast<float>(m_frame.width); }
    float midY() const { return static_cast<float>(m_frame.y + m_frame.height / 2.0); }
    int32_t numLines() const { return m_text.numLines(); }
    float containerWidth() const { return m_containerWidth; }
    void setContainerWidth(float width) { m_containerWidth = width; }

    // ---- Settings ------------------------------------------------------------------------
    // The page the text shows on (0 the first) and the page whose view holds it
    // (-1 none).
    int32_t onPage() const { return m_onPage; }
    void setPageNum(int32_t page) { m_onPage = page; }
    int32_t inView() const { return m_inView; }
    void setPageView(int32_t page) { m_inView = page; }
    const LabelFont& lastFont() const { return m_lastFont; }
    void setLastFont(const LabelFont& font) { m_lastFont = font; }
    const Colour& textColor() const { return m_textFillColor; }
    void setTextFillColor(const Colour& colour) { m_textFillColor = colour; }
    // The colour the text shows in: grey for an annotation.
    Colour viewColour() const;
    float grayScale() const { return m_grayScale; }
    void setGrayScale(float value) { m_grayScale = value; }
    bool isGlobal() const { return m_isGlobal; }
    void toggleGlobal() { m_isGlobal = !m_isGlobal; }
    bool hasBox() const { return m_hasBox; }
    void setHasBox(bool has) { m_hasBox = has; }
    void toggleHasBox() { m_hasBox = !m_hasBox; }
    bool hasCircle() const { return m_hasCircle; }
    void setHasCircle(bool has) { m_hasCircle = has; }
    void toggleHasCircle() { m_hasCircle = !m_hasCircle; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isAnnotation() const { return m_isAnnotation; }
    void setIsAnnotation(bool annotation) { m_isAnnotation = annotation; }
    void convertToAnnotation(bool annotation);

    // ---- Coordinates ---------------------------------------------------------------------
    using LMImage::setCoords;
    void setCoords();
    void resetCoords();
    void adjustRect();
    // The frame grows to hold the laid-out text (never below the minimum size).
    void sizeToFit();
    void setPointSize(float size) override;

    // ---- Fonts and alignment -------------------------------------------------------------
    void setFont(const LabelFont& font);
    void setFontSizeTo(float size);
    void makeLarger();
    void makeSmaller();
    void changeFontOnRange(const LabelFont& font, std::size_t start, std::size_t count);
    void addTextWithStringAndFont(std::string_view utf8, const LabelFont& font);
    void setAlignment(TextAlignment alignment);
    LabelFont textWillConvertFromFontToFont(const LabelFont& font);

    // ---- Anchoring and moving ------------------------------------------------------------
    void attachToScore(Score* score);
    void linkObjects(Score* score) override;
    void calcOffsets() override;
    void calcPosition();
    // After a move: the text goes to the measure under its left edge (within its
    // system) and the staff closest to its middle, in the same voice of that
    // staff, leaving the measure it was filed in.
    void checkInSameMeasure();
    // The staff of a system whose lines are vertically closest to y.
    static LMStaff* closestStaff(const System& system, float y);
    void calcValuesInMove() override;
    virtual void adjustNewText();
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    virtual float limitSize(float frameX, float newRight) const;
    void resetAfterUndo();
    Rect getControlRect1() const override;
    Rect getControlRect2() const override;
    Rect getEraseRect() const override;

    // ---- Editing -------------------------------------------------------------------------
    // The editor's calls while the text is typed into (the text object is the
    // delegate of its editor).
    bool textShouldBeginEditing();
    void textDidBeginEditing() {}
    void textViewDidChangeSelection() {}
    // A replacement of count characters by the string is about to be made.
    bool textViewShouldChangeTextInRangeReplacementString(std::size_t count, std::string_view replacement);
    virtual void textDidChange();
    bool textShouldEndEditing();
    virtual void insertNewTempo() {}

    // ---- Drawing (drawing/score/LMTextDrawing.cpp) ----------------------------------------
    void drawImage(const DrawContext& context) override;
    // The text itself, at its frame.
    void display(const DrawContext& context) const;
    virtual void printText(const DrawContext& context);
    void frameText(const DrawContext& context) const;
    void drawTextBox(const DrawContext& context) const;
    void drawTextCircle(const DrawContext& context) const;

    // ---- Copies and conversions ----------------------------------------------------------
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void copyToHeader(LMText& header) const { handOver(header); }
    void copyToText(LMText& text) const { handOver(text); }

    // ---- Exports (interchange/score/LMTextExport.cpp) -------------------------------------
    void buildGuido(std::string& text) const override;
    bool buildQList(std::string& text) const override;
    void writeLMImage(LumoraRecordWriter& out) const;
    // The text record with the given box (file units): nothing for an empty text.
    void writeLMTextRecord(LumoraRecordWriter& out, int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // The MusicXML direction of a measure, Max or tempo text.
    void writeXML(int32_t firstStaff, float position, MusicXMLWriterState& state) const;

    // ---- Archive -------------------------------------------------------------------------
    std::string_view archiveClassName() const override { return "LMText"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // Whether the text is a tempo marking written in a music font for the
    // note and another font for the words; if so lastFont becomes the latter.
    bool checkForTempoMarking();
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMText>& archiveFields();

protected:
    // The GMN \text tag that measure, Max and tempo texts write.
    void buildGuidoText(std::string& text) const;
    void copyTextDataTo(LMText& target) const;

private:
    void handOver(LMText& target) const;
    static LabelFont fontWithSizeRule(LMText& text, std::string name, float size);

    RichText m_text;
    Rect m_frame;
    float m_containerWidth = defaultContainerWidth;
    int32_t m_inView = -1;
    LabelFont m_lastFont {"Helvetica", 12.0f};
    int32_t m_onPage = 0;
    float m_grayScale = 0.0f;
    bool m_isGlobal = false;
    bool m_hasBox = false;
    bool m_hidden = false;
    Colour m_textFillColor = Colour::black();
    bool m_isAnnotation = false;
    bool m_hasCircle = false;
};

}  // namespace tessarel
