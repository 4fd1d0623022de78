#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/core/LMImage.h"

namespace tessarel {

class GuidoWriterState;
class LumoraRecordWriter;
class MusicXMLWriterState;
class System;

// Everything drawn as a line, frame, bracket or wedge between two movable
// points: lines of 32 kinds, rectangles, ovals, arpeggios, braces, hairpins,
// trill and octava lines, measure-rest signs and system dividers. The first
// point is anchored by the base (measure, beat, steps on staffAssoc); the second
// has its own anchor so that both ends follow every re-layout. A hairpin keeps a
// third control point at (x2, crescMidY), the centre of its open end.
//
// A horizontal, trill, octava or pedal line or a hairpin whose two points lie on
// different systems is split: it stays one object, the score lists it, and it
// draws a start piece, a piece on each whole system between and an end piece.
class LMGraphics : public LMImage {
public:
    static constexpr int32_t braceCode = 6;
    static constexpr int32_t pianoBraceCode = 9;
    static constexpr int32_t horizontalLineCode = 139;
    static constexpr int32_t lineCode = 140;
    static constexpr int32_t ovalCode = 141;
    static constexpr int32_t rectangleCode = 142;
    static constexpr int32_t arpeggioCode = 143;
    static constexpr int32_t trillCode = 146;
    static constexpr int32_t measureRestCode = 147;
    static constexpr int32_t octavaCode = 148;
    static constexpr int32_t octavaBassoCode = 149;
    static constexpr int32_t moveableBeamCode = 151;
    static constexpr int32_t moveableTupletCode = 152;
    static constexpr int32_t systemDividerCode = 154;
    static constexpr int32_t pianoBraceEndCode = 155;
    static constexpr int32_t braceEndCode = 156;
    static constexpr int32_t fixedMeasureRestCode = 157;
    static constexpr int32_t pedalLineCode = RoutineCode::ClosedFreeGraphic;
    // Line types 0-31; the rest draw nothing.
    static constexpr int32_t lineTypeCount = 32;

    // What isSplit holds.
    enum SplitKind : int32_t {
        NotSplit = 0,
        SplitCresc = 1,
        SplitDecresc = 2,
        SplitOctava = 3,
        SplitOctavaBasso = 4,
        SplitTrill = 5,
        SplitLine = 6,
        SplitPedal = 7,
    };

    // File versions from which the typed record carries each later group.
    static constexpr int32_t lineTypeSince = 52;
    static constexpr int32_t isDottedSince = 56;
    static constexpr int32_t forceSizeSince = 81;
    static constexpr int32_t coloursSince = 119;
    static constexpr int32_t dashLineTypeSince = 204;
    static constexpr int32_t hasNienteSince = 206;
    static constexpr int32_t isSplitSince = 238;
    static constexpr int32_t crescMidYSince = 290;
    static constexpr int32_t atFrontSince = 294;

    LMGraphics();
    explicit LMGraphics(int32_t code) : LMGraphics() { setRoutineCode(code); }

    // ---- Fields (LMGraphics.cpp) ------------------------------------------------------
    float beatPos2() const { return m_beatPos2; }
    void setBeatPos2(float position) { m_beatPos2 = position; }
    float getDeltaBeat2() const { return m_deltaBeat2; }
    // Also records the width at this moment, which a paste restores.
    void setDeltaBeat2(float beats);
    int32_t measureNum2() const { return m_measureNum2; }
    void setMeasureNum2(int32_t measure) { m_measureNum2 = measure; }
    int32_t steps2() const { return m_steps2; }
    void setSteps2(int32_t steps) { m_steps2 = steps; }
    int32_t drawNumber() const { return m_drawNumber; }
    void setNumber(int32_t number) { m_drawNumber = number; }
    float lineWidth() const { return m_lineWidth; }
    void setLineWidth(float width) { m_lineWidth = width; }
    float lineGray() const { return m_lineGray; }
    void setLineGray(float gray) { m_lineGray = gray; }
    float fillGray() const { return m_fillGray; }
    void setFillGray(float gray) { m_fillGray = gray; }
    float savedWidth() const { return m_savedWidth; }
    void setSavedWidth(float width) { m_savedWidth = width; }
    int32_t fillMethod() const { return m_fillMethod; }
    void setFillMethod(int32_t method) { m_fillMethod = method; }
    int32_t lineType() const { return m_lineType; }
    void setTheLineType(int32_t type) { m_lineType = type; }
    bool isDottedLine() const { return m_isDotted; }
    void setIsDotted(bool dotted) { m_isDotted = dotted; }
    int32_t dashLineType() const { return m_dashLineType; }
    void setIsDottedLine(int32_t type) { m_dashLineType = type; }
    // A trill line keeps its accidental code (100-104) where the lines keep their dashes.
    void setTrillAccidental(int32_t code) { m_dashLineType = code; }
    bool forceSize() const { return m_forceSize; }
    void setForceSize(bool force) { m_forceSize = force; }
    const Colour& lineColor() const { return m_lineColor; }
    void setLineColor(const Colour& colour) { m_lineColor = colour; }
    const Colour& fillColor() const { return m_fillColor; }
    void setFillColor(const Colour& colour) { m_fillColor = colour; }
    bool hasNiente() const { return m_hasNiente; }
    void setHasNiente(bool niente) { m_hasNiente = niente; }
    float crescMidY() const { return m_crescMidY; }
    void setCrescMidY(float y) { m_crescMidY = y; }
    bool atFront() const { return m_atFront; }
    void setAtFront(bool front) { m_atFront = front; }
    int32_t isSplit() const { return m_isSplit; }
    void setIsSplit(int32_t kind) { m_isSplit = kind; }
    LMStaff* staffAssoc2() const { return m_staffAssoc2; }
    void setStaffAssoc2(LMStaff* staff) { m_staffAssoc2 = staff; }
    // Stores the first staff and nothing else.
    void setStaffAssoc(LMStaff* staff) override { setStaffAssocOnly(staff); }

    float endBeatPos() const override { return m_beatPos2; }
    float x3() const override { return x2(); }
    float y3() const override { return m_crescMidY; }

    // Lines (139, 140) whose both points stay on the system of the first:
    // pedal lines and the up and start brackets.
    bool hasSystemBoundLineType() const;
    // Octava lines drawn as lines (140): both points keep one height.
    bool hasLevelLineType() const { return m_lineType >= 20 && m_lineType <= 23; }
    bool isVerticalKind() const;

    // ---- Split predicates (LMGraphicsSplit.cpp) ---------------------------------------------
    bool isSplitCresc() const override { return m_isSplit == SplitCresc || m_isSplit == SplitDecresc; }
    bool isSplitLine() const override;
    bool isSplitTrill() const override;
    bool isSplitOctava() const override;
    bool isSplitGraphic() const override;
    // A split trill, octava, horizontal or pedal line.
    bool isSplitLineKind() const;
    // The staff the second point stands on: staffAssoc2 while split, else staffAssoc.
    LMStaff* secondStaff() const;

    // ---- Anchoring (LMGraphics.cpp) ---------------------------------------------------
    void setx1(float x) override;
    void setx2(float x) override;
    void sety1(float y) override;
    void sety2(float y) override;
    void swapX();
    void countSteps2();
    void countMeasures() { m_drawNumber = m_measureNum2 - measureNum() + 1; }
    void setY2FromSteps(int32_t steps);
    void adjustToStaff() override;
    void adjustToSpine() override;
    void setX2FromBeatPos();
    void setBeatPosFromX2();
    void setX1FromSpine();
    void forceX2();
    void forceWidth(float width);
    void transposeSteps(int32_t count) override;
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    void adjustToNewPoint3(const Point& point);
    void calcOffsets() override;
    void calcValuesInMove() override { calcOffsets(); }
    void calcOffsets2();
    // An undo restores the anchors itself.
    void afterUndo() override {}
    void linkObjects(Score* score) override;

    // ---- Hit tests and bounds (LMGraphics.cpp) ------------------------------------------
    Rect getControlRect3() const override;
    LMImage* checkCPAgainstRect(const Rect& rect) override;
    LMImage* checkCPAgainstNextRect(const Rect& rect) override;
    LMImage* checkCPAgainstRects(std::span<const Rect> rects) override;
    LMImage* checkCPAgainstPt(const Point& point) override;
    // The page whose points a split hairpin's handles answer for: the page of the
    // last drawing pass the object took part in.
    void setHitPage(int32_t page) { m_hitPage = page; }
    Rect getEraseRect() const override;

    // ---- Split detection and geometry (LMGraphicsSplit.cpp) -----------------------------------
    // Clamps the two measures to the score, finds their systems and marks the
    // graphic split or not; the score's list follows.
    void checkSecondSystem() override;
    void checkSecondSystemTrillLine() override;
    void checkSystemBreak(System* first, System* second);
    void checkSystemBreakLineTrill(System* first, System* second);
    // After the second point moved: turns a line ending on a later system at its
    // first point's step into a horizontal line, hands the split kinds to the
    // tests above and pulls every other kind back onto the first point's system.
    void checkSecondPoint();
    void setSplitCrescCoords();
    void setSplitTrillLineCoords();
    bool crossesSystemCres() const;
    Rect calcSplitEraseRect() const;
    Rect calcSplitCrescEraseRect() const;
    Rect calcSplitDecrescEraseRect() const;
    // The fraction d / f of a duration to a cut, 0 for a graphic whose length
    // in time is 0 (its second measure lies outside the score).
    static double timeRatio(double d, double f);
    // Where a system's first measure starts and the x of its last barline.
    static float systemLeftX(const System& system);
    static float systemRightX(const System& system);

    // ---- Drawing (drawing/score/LMGraphicsDrawing.cpp) --------------------------------------
    void drawImage(const DrawContext& context) override;
    void drawLine(const DrawContext& context);
    void drawHorLine(const DrawContext& context);
    void drawBrace(const DrawContext& context);
    void drawBraceEnd(const DrawContext& context);
    void drawCBrace(const DrawContext& context);
    void drawCBraceEnd(const DrawContext& context);
    void drawSystemDivider(const DrawContext& context);
    void drawTrill(const DrawContext& context);
    void drawOctava(const DrawContext& context);
    void drawOctavaBasso(const DrawContext& context);
    void drawCrescendo(const DrawContext& context);
    void calcDefaultMid();
    void straightenCresc();
    // Make lineColor, respectively fillColor, the canvas colour.
    void setLineColor(Canvas& canvas) const;
    void setFillColor(Canvas& canvas) const;
    void drawSelectedCP1(Drawer& drawer, Canvas& canvas) const override;
    void drawSelectedCP2(Drawer& drawer, Canvas& canvas) const override;
    void drawSelectedCP3(Drawer& drawer, Canvas& canvas) const override;
    static float max3(float a, float b, float c);
    static float min3(float a, float b, float c);
    // The pieces of a graphic split over system breaks.
    void drawSplitLine(const DrawContext& context);
    void drawLineSplitStart(const DrawContext& context, float a, float b, float c, float d);
    void drawLineSplitMiddle(const DrawContext& context, const System& system, int32_t gStaffNum, int32_t steps);
    void drawLineSplitMid(const DrawContext& context, float a, float b, float c, float d);
    void drawLineSplitEnd(const DrawContext& context, float a, float b, float c, float d);
    void drawSplitTrill(const DrawContext& context);
    void drawTrillSplitMiddle(const DrawContext& context, const System& system, int32_t gStaffNum, int32_t steps);
    void drawSplitOctava(const DrawContext& context);
    void drawOctASplitMiddle(const DrawContext& context, const System& system, int32_t gStaffNum, int32_t steps);
    void drawSplitOctavaBasso(const DrawContext& context);
    void drawOctBSplitMiddle(const DrawContext& context, const System& system, int32_t gStaffNum, int32_t steps);
    void drawSplitCresc(const DrawContext& context);
    void drawSplitDecresc(const DrawContext& context);

    // ---- Exports (interchange/score/LMGraphicsExport.cpp) ------------------------------------
    bool buildQList(std::string& text) const override;
    void writeLMImage(LumoraRecordWriter& out) const;
    // The hairpin with its length in one go (a crescendo in time order only).
    void buildGuido(std::string& text) const override;
    // The begin and end tags the GMN writer pairs by n; the forms taking the run's
    // state number the hairpin from the spans that run has open.
    void buildGuidoStart(std::string& text, int32_t n) const;
    void buildGuidoEnd(std::string& text, int32_t n) const;
    void buildGuidoStart(std::string& text, GuidoWriterState& state) const;
    void buildGuidoEnd(std::string& text, GuidoWriterState& state) const;
    // "empty*n/d" and a line end for the beats as a reduced fraction of a whole.
    static void buildGraphicFillerRest(std::string& text, float beats);
    // MusicXML wedges; x is the beat the writer stands at in its measure, base the
    // global number of the part's first staff. The second argument is not read.
    void writeCrescStartTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const;
    void writeCrescEndTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const;
    void writeDimStartTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const;
    void writeDimEndTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const;
    void writeXMLCrescDimTo(float x, int32_t unused, int32_t base, MusicXMLWriterState& state) const;
    // Beats from the first to the second point.
    float calcDeltaBeat() const;

    // ---- Copy and archive (LMGraphicsArchive.cpp) ------------------------------------------
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMGraphics"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMGraphics>& archiveFields();
    // Whether copies carry savedWidth: the archives of cut, copy, delete, paste,
    // undo and part extraction. Writing and reading both ask this one question.
    static bool activityCarriesSavedWidth(int32_t activity);

protected:
    // Whether a point anchored in the measure lies on the page of the last drawing pass.
    bool pointOnPage(int32_t measure) const;
    // The dash pattern of dashLineType 1-3 on and off, and the selection or line colour.
    void dashOn(const DrawContext& context) const;
    void dashOff(const DrawContext& context) const;
    void setPieceColour(const DrawContext& context) const;

private:
    void markHit(LMImage*& hit, uint64_t bit) const;
    bool testsHandle(int32_t point) const;
    int32_t dashKind() const;
    enum class Piece { Start, Middle, End };
    void drawLinePiece(const DrawContext& context, Piece piece, float a, float b, float c, float d);
    // Cut geometry of a split hairpin: the arm at `armSteps` and the centre at
    // `centreSteps` on a staff give its two arms.
    float armY(const LMStaff& staff, double armSteps) const;
    float otherArmY(const LMStaff& staff, double armSteps, double centreSteps) const;
    double firstCutSteps(double j, double f) const;

    float m_beatPos2 = 0.0f;
    float m_deltaBeat2 = 0.0f;
    int32_t m_measureNum2 = 0;
    int32_t m_steps2 = 0;
    int32_t m_drawNumber = 0;
    float m_lineWidth = 0.0f;
    float m_lineGray = 0.0f;
    float m_fillGray = 0.0f;
    float m_savedWidth = 0.0f;
    int32_t m_fillMethod = 0;
    int32_t m_lineType = 0;
    bool m_isDotted = false;
    bool m_forceSize = true;
    Colour m_lineColor = Colour::black();
    Colour m_fillColor = Colour::calibratedWhite(1.0f, 1.0f);
    int32_t m_dashLineType = 0;
    bool m_hasNiente = false;
    LMStaff* m_staffAssoc2 = nullptr;
    int32_t m_saveStaffNum2 = 0;
    int32_t m_isSplit = NotSplit;
    float m_crescMidY = 0.0f;
    bool m_atFront = true;
    int32_t m_hitPage = 0;
};

}  // namespace tessarel
