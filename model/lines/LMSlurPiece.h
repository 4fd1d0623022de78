#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/lines/LMSlur.h"

namespace tessarel {

class LMExtendedSlur;
class LMNote;
class System;

// The user offsets of points 1 to 3 of a note-bound slur or of one of its
// continuation segments.
struct SlurOffsetData {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    float x3 = 0.0f;
    float y3 = 0.0f;
    friend bool operator==(const SlurOffsetData&, const SlurOffsetData&) = default;
};

// What a note-bound slur (LMSmartSlur) and its continuation segments
// (LMExtendedSlur) share: computed points kept apart from the user's offsets,
// the chain of segments on later systems, and the shaping of one piece from the
// notes it lies over.
//
// The stored points are computed from the notes; the accessors answer computed +
// offset, and everything that draws, hit-tests or bounds a piece uses them. The
// computed values are read with the c-prefixed accessors. Only a change of side
// clears the offsets, so a drag survives every re-layout.
class LMSlurPiece : public LMSlur {
public:
    using NoteList = std::vector<LMNote*>;

    // ---- Displayed and computed points ------------------------------------------------------
    // Hide the base's plain reads: callers holding a piece see displayed points.
    float x1() const { return LMImage::x1() + m_offsetData.x1; }
    float y1() const { return LMImage::y1() + m_offsetData.y1; }
    float x2() const { return LMImage::x2() + m_offsetData.x2; }
    float y2() const { return LMImage::y2() + m_offsetData.y2; }
    float x3() const override { return LMSlur::x3() + m_offsetData.x3; }
    float y3() const override { return LMSlur::y3() + m_offsetData.y3; }
    float x4() const override { return LMSlur::x4() + m_offsetDataX4; }
    float y4() const override { return LMSlur::y4() + m_offsetDataY4; }
    float x5() const override { return LMSlur::x5() + m_offsetDataX5; }
    float y5() const override { return LMSlur::y5() + m_offsetDataY5; }
    float getXPosAt(int32_t point) const override;
    float getYPosAt(int32_t point) const override;
    float cx1() const { return LMImage::x1(); }
    float cy1() const { return LMImage::y1(); }
    float cx2() const { return LMImage::x2(); }
    float cy2() const { return LMImage::y2(); }
    float cx3() const { return LMSlur::x3(); }
    float cy3() const { return LMSlur::y3(); }
    float cx4() const { return LMSlur::x4(); }
    float cy4() const { return LMSlur::y4(); }
    float cx5() const { return LMSlur::x5(); }
    float cy5() const { return LMSlur::y5(); }

    // ---- Offsets ---------------------------------------------------------------------------------
    const SlurOffsetData& offsetData() const { return m_offsetData; }
    void setOffsetData(const SlurOffsetData& data) { m_offsetData = data; }
    float offsetDataX4() const { return m_offsetDataX4; }
    float offsetDataY4() const { return m_offsetDataY4; }
    float offsetDataX5() const { return m_offsetDataX5; }
    float offsetDataY5() const { return m_offsetDataY5; }
    void setOffsetDataX4(float value) { m_offsetDataX4 = value; }
    void setOffsetDataY4(float value) { m_offsetDataY4 = value; }
    void setOffsetDataX5(float value) { m_offsetDataX5 = value; }
    void setOffsetDataY5(float value) { m_offsetDataY5 = value; }
    // Clears this piece's ten offsets and those of every later segment.
    void resetOffsets();
    void resetOffsetsSolo();
    // The offsets of another piece (and down both chains while both go on).
    void fixOffsets(const LMSlurPiece& other);
    // The offsets of another piece, and computed points such that the displayed
    // ones are the other's.
    void fixOffsetsAndCoords(const LMSlurPiece& other);
    bool hasNoOffsets() const;

    // ---- Chain ------------------------------------------------------------------------------------
    LMExtendedSlur* nextSlur() const { return m_nextSlur.get(); }
    const std::shared_ptr<LMExtendedSlur>& nextSlurPtr() const { return m_nextSlur; }
    void setNextSlur(std::shared_ptr<LMExtendedSlur> next);
    void setIsDottedLine(int32_t kind);

    // ---- Moves by the user ------------------------------------------------------------------------
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point) override;
    void adjustToNewPoint3(const Point& point) override;
    void adjustToNewPoint4(const Point& point) override;
    void adjustToNewPoint5(const Point& point) override;
    void realignMidPoint() override;

    // ---- Anchoring --------------------------------------------------------------------------------
    // y of each point from its steps less its offset; then the chain.
    void adjustToStaff() override;
    void countSteps() override;
    void countSteps2();
    void countSteps3() override;
    void countSteps4() override;
    void countSteps5() override;

    // ---- Shape --------------------------------------------------------------------------------------
    // The candidate apex over the notes between the end heights yS and yE.
    Point findHighestHead(const NoteList& list, float yS, float yE) const;
    Point findLowestHead(const NoteList& list, float yS, float yE) const;
    Point findHighestPoint(const NoteList& list, float yS, float yE) const;
    Point findLowestPoint(const NoteList& list, float yS, float yE) const;
    // Signed distance of (x, y) above the line through the two points.
    static float calcDistanceFrom(float x1, float y1, float x2, float y2, float x, float y);
    static void calcMidPoint(float& x4, float& y4, float& x5, float& y5, float x1, float y1, float mx, float my,
        float x3, float y3, float curve);
    virtual void calcMidPointFrom(Point apex) = 0;
    static bool allNotesUp(const NoteList& list);
    static bool onlyLastNoteUp(const NoteList& list);
    static bool allNotesSameDirection(const NoteList& list);
    // Converts a piece without inner points, keeping how it looks.
    void calcExtraPointsOnNew() override;
    virtual void calcSingleCoordsNoReset() = 0;
    void calculateAngleAndDistance() {}

    // Where an over- or under-slur meets a note or chord.
    static float slurTop(const LMNote& note);
    static float slurBottom(const LMNote& note);
    static float graceNoteSlurAbove(const LMNote& note);
    static float graceNoteSlurBelow(const LMNote& note);
    static bool isGraceNote(const LMNote& note);

    // ---- Bounds and hit tests ------------------------------------------------------------------------
    Rect getControlRect1() const override;
    Rect getControlRect2() const override;
    Rect getControlRect3() const override;
    Rect getControlRect4() const override;
    Rect getControlRect5() const override;
    Rect getEraseRect() const override;
    LMImage* checkCPAgainstRect(const Rect& rect) override;
    LMImage* checkCPAgainstNextRect(const Rect& rect) override;
    LMImage* checkCPAgainstRects(std::span<const Rect> rects) override;
    LMImage* checkCPAgainstPt(const Point& point) override;

    // ---- Drawing (drawing/score/LMSlurPieceDrawing.cpp) -----------------------------------------
    void drawOutline(const DrawContext& context) override;
    void drawExtraPoints(const DrawContext& context) override;

    void preRelease() override;

    // ---- Archive parts both kinds write -------------------------------------------------------------
    void encodeOffsetRecord(Coder& coder) const;
    void decodeOffsetRecord(Coder& coder);
    void encodeOffsetKeys(Coder& coder) const;
    void decodeOffsetKeys(Coder& coder);
    // The segment chain travels with a score file only: written while saving,
    // read while reading a score. Writer and reader ask this one question, so an
    // archive made under any other activity neither carries nor expects one.
    static bool chainTravels(int32_t activity);
    void encodeChain(Coder& coder) const;
    void decodeChain(Coder& coder);

protected:
    LMSlurPiece() = default;
    // Shapes one piece over its notes on the given side and writes the computed
    // points 1 to 5. `openEnd` clamps the end to the staff (the piece continues on
    // the next system); a grace figure uses the grace anchors and the heads.
    void shapePiece(const NoteList& list, int32_t side, bool figure, const LMStaff* openEnd, float lineDistance);
    // The staff line distance of the first note's staff (a quarter of the point
    // size when the note has no staff).
    static float lineDistanceOf(const LMNote& note);
    void drawPiece(const DrawContext& context);
    void copyPieceDataTo(LMSlurPiece& target) const;
    // What a finished drag turned into an offset; the base's drag of the whole
    // object moves points, the pieces keep their shape and move offsets.
    SlurOffsetData m_offsetData;
    float m_offsetDataX4 = 0.0f;
    float m_offsetDataX5 = 0.0f;
    float m_offsetDataY4 = 0.0f;
    float m_offsetDataY5 = 0.0f;
    std::shared_ptr<LMExtendedSlur> m_nextSlur;

private:
    Point findApex(const NoteList& list, float yS, float yE, int32_t kind) const;
};

}  // namespace tessarel
