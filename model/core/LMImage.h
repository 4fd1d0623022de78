#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "model/core/ModelFwd.h"
#include "platform/Colour.h"
#include "platform/RoutineCodes.h"
#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class ClassRegistry;
class Coder;
class Drawer;
template <class Owner>
class FieldTable;
struct DrawContext;
class GuidoWriterState;
class Score;
class Preferences;

// The base of every object placed in a score. It holds what all kinds share (kind,
// place in time and on the staff, control points, colour, selection, cached
// bounds) and the protocol that editing, layout, drawing, hit testing, archiving
// and export send to any kind. Most protocol members are hooks that do nothing
// here. Page points, y growing upward; one staff step is the staff's point size / 8.
//
// Ownership: objects are held by std::shared_ptr through the score's ownership
// tree (always made by std::make_shared, so links can be taken from a plain
// pointer with shared_from_this); the staff and score references are non-owning
// and are restored after loading by linkObjects and by the measure that places
// the object.
class LMImage : public Archivable, public std::enable_shared_from_this<LMImage> {
public:
    // Codes of the kinds the base itself has to tell apart.
    static constexpr int32_t hairpinCode = RoutineCode::Hairpin;
    static constexpr int32_t fivePointSlurCode = RoutineCode::FivePointSlur;
    static constexpr int32_t freeGraphicCode = RoutineCode::FreeGraphic;
    static constexpr int32_t closedFreeGraphicCode = RoutineCode::ClosedFreeGraphic;
    // The selection mask has one bit per control point, for points 1 to 64.
    static constexpr int32_t maxMaskedPoints = 64;
    // Point size used when an archive carries none or an unusable one.
    static constexpr float defaultPointSize = 24.0f;
    // Coordinates of a sound record stay strictly inside this bound.
    static constexpr float coordinateLimit = 50000.0f;

    // File versions from which the base part carries its colour and its bounds;
    // both archive forms read through this one table.
    enum class ArchiveGroup { Colour, Bounds };
    static constexpr int32_t firstVersionOf(ArchiveGroup group)
    {
        return group == ArchiveGroup::Colour ? 125 : 180;
    }

    LMImage() = default;
    ~LMImage() override = default;
    LMImage(const LMImage&) = delete;
    LMImage& operator=(const LMImage&) = delete;

    // ---- Fields (LMImage.cpp) ----------------------------------------------------
    int32_t routineCode() const { return m_routineCode; }
    void setRoutineCode(int32_t code) { m_routineCode = code; }
    int32_t numCP() const { return m_numCP; }
    void setNumCP(int32_t count) { m_numCP = count; }
    int32_t measureNum() const { return m_measureNum; }
    virtual void setMeasureNum(int32_t measure) { m_measureNum = measure; }
    int32_t voiceNum() const { return m_voiceNum; }
    virtual void setVoiceNum(int32_t voice) { m_voiceNum = voice; }
    int32_t steps() const { return m_steps; }
    void setSteps(int32_t steps) { m_steps = steps; }
    int32_t saveStaffNum() const { return m_saveStaffNum; }
    void setSaveStaffNum(int32_t staff) { m_saveStaffNum = staff; }
    int32_t imageID() const { return m_imageID; }
    void setImageID(int32_t id) { m_imageID = id; }
    uint64_t selectedCP() const { return m_selectedCP; }
    void setSelectedCP(uint64_t mask) { m_selectedCP = mask; }

    float pointSize() const { return m_pointSize; }
    virtual void setPointSize(float size) { m_pointSize = size; }
    float x1() const { return m_x1; }
    virtual void setx1(float x) { m_x1 = x; }
    float x2() const { return m_x2; }
    virtual void setx2(float x) { m_x2 = x; }
    float y1() const { return m_y1; }
    virtual void sety1(float y) { m_y1 = y; }
    float y2() const { return m_y2; }
    virtual void sety2(float y) { m_y2 = y; }
    float xOffset() const { return m_xOffset; }
    void setXOffset(float offset) { m_xOffset = offset; }
    float beatPos() const { return m_beatPos; }
    virtual void setBeatPos(float position) { m_beatPos = position; }
    float pasteOffset() const { return m_pasteOffset; }
    void setPasteOffset(float offset) { m_pasteOffset = offset; }

    // The kinds a score's reading and relinking ask of every object they meet,
    // answered by the object itself: a type query that fails (most objects are
    // neither) walks the whole class chain.
    virtual LMChord* asChord() { return nullptr; }
    virtual LMLyric* asLyric() { return nullptr; }

    LMStaff* staffAssoc() const { return m_staffAssoc; }
    virtual void setStaffAssoc(LMStaff* staff) { m_staffAssoc = staff; }
    // Stores the staff and nothing else, whatever a kind does in setStaffAssoc.
    void setStaffAssocOnly(LMStaff* staff) { m_staffAssoc = staff; }
    Score* score() const { return m_score; }
    // The preferences of the object's score, or the built-in defaults for an
    // object that has no score yet.
    const Preferences& preferences() const;
    virtual void setQVScore(Score* score) { m_score = score; }

    const Colour& imageColor() const { return m_imageColor; }
    void setImageColor(const Colour& colour) { m_imageColor = colour; }
    const Rect& imageBounds() const { return m_imageBounds; }
    void setImageBounds(const Rect& bounds) { m_imageBounds = bounds; }
    bool isSelected() const { return m_isSelected; }
    // A number a holder of a list of objects may leave on each object it lists
    // (an undo record, its own number), to tell whether it lists an object
    // without a table of addresses. No part of the object's value: a copy, or
    // an object given another's data, starts without one (0).
    uint64_t listMark() const { return m_listMark.value; }
    void setListMark(uint64_t mark) const { m_listMark.value = mark; }

    // Points 3 to 5, the five-point slur's extra points and the free graphics'
    // points from 6 on belong to the kinds that have them; 0 here.
    virtual float x3() const { return 0.0f; }
    virtual float y3() const { return 0.0f; }
    virtual float x4() const { return 0.0f; }
    virtual float y4() const { return 0.0f; }
    virtual float x5() const { return 0.0f; }
    virtual float y5() const { return 0.0f; }
    virtual float eX1() const { return 0.0f; }
    virtual float eY1() const { return 0.0f; }
    virtual float eX2() const { return 0.0f; }
    virtual float eY2() const { return 0.0f; }
    virtual float getXPosAt(int32_t point) const;
    virtual float getYPosAt(int32_t point) const;

    // ---- Derived values ---------------------------------------------------------
    float height() const { return m_y2 - m_y1; }
    float width() const { return m_x2 - m_x1; }
    virtual float endBeatPos() const { return m_beatPos; }
    double imageWidth() const { return getImageRect().width; }
    virtual int32_t conTimbreID() const { return 0; }
    virtual bool isSplitCresc() const { return false; }
    virtual bool isSplitTrill() const { return false; }
    virtual bool isSplitOctava() const { return false; }
    virtual bool isSplitLine() const { return false; }
    virtual bool isSplitPedal() const { return false; }
    virtual bool isSplitGraphic() const { return false; }
    virtual bool validQList() const { return true; }
    virtual float extraX() const { return 0.0f; }
    virtual float extraY() const { return 0.0f; }
    bool isFreeGraphic() const;

    // ---- Selection of control points ---------------------------------------------
    // The mask bit of point n (1-based); 0 for points outside 1..64, which the mask
    // cannot hold.
    static uint64_t maskBitForPoint(int32_t point);
    virtual void setIsSelected(bool selected);
    void forceSelected(bool selected) { m_isSelected = selected; }
    void selectAllCP();
    void clearSelectedCP() { m_selectedCP = 0; }
    void addSelectedCP(uint64_t value) { m_selectedCP += value; }
    void subSelectedCP(uint64_t value);
    bool gotFirstCP() const { return (m_selectedCP & 1u) != 0; }
    bool gotSecondCP() const { return (m_selectedCP & 2u) != 0; }
    bool gotThirdCP() const { return (m_selectedCP & 4u) != 0; }
    bool gotFourthCP() const { return (m_selectedCP & 8u) != 0; }
    bool gotFifthCP() const { return (m_selectedCP & 16u) != 0; }
    bool gotOtherCP() const { return m_selectedCP > 15; }
    int32_t gotSelectedExtra() const;

    // ---- Control rectangles and hit tests ------------------------------------------
    virtual Rect getControlRect1() const;
    virtual Rect getControlRect2() const;
    virtual Rect getControlRect3() const { return {}; }
    virtual Rect getControlRect4() const { return {}; }
    virtual Rect getControlRect5() const { return {}; }
    virtual Rect getControlRectE1() const { return {}; }
    virtual Rect getControlRectE2() const { return {}; }
    // The handle rectangle of point n as the hit tests use it (E1/E2 for the
    // five-point slur's points 4 and 5, squares for free-graphic points from 6 on).
    Rect controlRectForPoint(int32_t point) const;

    // Each answers this object when a handle was hit, else nullptr.
    virtual LMImage* checkCPAgainstRect(const Rect& rect);
    virtual LMImage* checkCPAgainstNextRect(const Rect& rect);
    virtual LMImage* checkCP2AgainstRect(const Rect& rect);
    virtual LMImage* checkCPAgainstRects(std::span<const Rect> rects);
    virtual LMImage* checkCPAgainstPt(const Point& point);

    // ---- Colour (LMImage.cpp) ------------------------------------------------------
    // The colour the object draws in: its own colour when printing or exporting,
    // the selection colour when selected, black when it has none, the voice colour
    // when the score colours voices and it stands in a later voice of its staff.
    virtual Colour colourForDrawing(bool printing) const;
    // The default colour is opaque black in the calibrated white or RGB space; a
    // colour in another space counts as the default too.
    static bool isDefaultColour(const Colour& colour);

    // ---- Bounds ------------------------------------------------------------------
    virtual Rect getEraseRect() const;
    virtual Rect getImageRect() const;
    // Refreshes imageBounds from getEraseRect and answers it.
    virtual Rect getExtendedEraseRect();
    virtual void adjustToStaff();
    virtual void adjustToStaffWithoutSlurs() { adjustToStaff(); }

    // ---- Placement -----------------------------------------------------------------
    virtual void countSteps();
    virtual void setY1FromSteps(int32_t steps);
    // The y of a staff position on the object's staff (the staff's top
    // without one): an arrow key's nudge of less than a step leaves a note or
    // rest off it, until it is placed from its staff again.
    float yOfSteps(int32_t steps) const;
    virtual void transposeSteps(int32_t count);
    // x1 from the spine of the object's measure: staff x1 + the spine's x of the
    // beat position + xOffset (beat x 0 when the measure has no spine).
    virtual void adjustToSpine();
    // The same placement, for passes that move objects many times before a last
    // full pass: kinds whose bounds depend only on their own place may leave them
    // to that pass (a chord's or beam group's bounds walk every member).
    virtual void placeOnSpine() { adjustToSpine(); }
    // Whether placeOnSpine() reads nothing but the object itself (a chord's
    // members included), its staff and its measure's spine: objects of such
    // kinds land in the same place whenever and in whatever order they are placed.
    virtual bool placesOnSpineAlone() const { return false; }
    virtual void setCoords(float x1, float y1, float x2, float y2);
    int compareByBeatPos(const LMImage& other) const;

    // ---- Hooks overridden by the kinds ------------------------------------------------
    virtual void adjustToNewPoint(const Point& point) { (void)point; }
    virtual void morvinAdjustToNewPoint(const Point& point) { adjustToNewPoint(point); }
    virtual void adjustToNewPointExtra(int32_t point, float dx, float dy)
    {
        (void)point;
        (void)dx;
        (void)dy;
    }
    virtual void restrainMove(Point& point) { (void)point; }
    virtual void calcValuesInMove() {}
    virtual void calcOffsets() {}
    virtual void afterMove() { calcOffsets(); }
    virtual void afterUndo() { calcOffsets(); }
    virtual void adjust() {}
    // A line whose two points may lie on different systems finds out again
    // whether it is split (hairpins; the horizontal, trill, octava and pedal lines).
    virtual void checkSecondSystem() {}
    virtual void checkSecondSystemTrillLine() {}
    virtual void cleanUp() {}
    // Kinds shown or hidden as a whole (imported pictures) keep a hidden flag of
    // their own; the base has none to switch.
    virtual bool isHidden() const { return false; }
    virtual void toggleIsHidden() {}
    virtual void preRelease() {}
    // Restores the references that are not archived; the base keeps the score.
    virtual void linkObjects(Score* score) { m_score = score; }

    // ---- Drawing (drawing/score/LMImageDrawing.cpp) -----------------------------------
    // Every kind draws through the drawing service into the canvas it is handed;
    // the base draws nothing.
    virtual void drawImage(const DrawContext& context);
    virtual void undrawImage() {}
    // Makes colourForDrawing the canvas's fill and stroke colour.
    virtual void setColor(Canvas& canvas) const;
    // The control-point handles, on the screen only: all of them while the
    // controller shows every control point, else the selected ones while the
    // score's tool mode selects.
    virtual void drawCP(Drawer& drawer, Canvas& canvas) const;
    // Kinds whose points may lie on different pages draw each marker only on its own page.
    virtual void drawSelectedCP1(Drawer& drawer, Canvas& canvas) const;
    virtual void drawSelectedCP2(Drawer& drawer, Canvas& canvas) const;
    virtual void drawSelectedCP3(Drawer& drawer, Canvas& canvas) const;
    virtual void drawSelectedCP4(Drawer& drawer, Canvas& canvas) const;
    virtual void drawSelectedCP5(Drawer& drawer, Canvas& canvas) const;
    virtual void drawSelectedCPExtra(Drawer& drawer, Canvas& canvas) const;
    virtual void drawSelectedExtra(Drawer& drawer, Canvas& canvas) const;
    // Erases (fills white) small squares at points 1 and 2.
    virtual void clearCP(Drawer& drawer, Canvas& canvas) const;
    // Whether the second handle is shown; rests show it only under a beam.
    virtual bool showsSecondHandle() const;

    // ---- Export hooks (interchange/score/LMImageExport.cpp) -----------------------
    // Appends the object's GMN text; kinds without one leave a comment line.
    virtual void buildGuido(std::string& text) const;
    // The same within a GMN export run; kinds that keep state across objects
    // (open ties) override this one.
    virtual void buildGuido(std::string& text, GuidoWriterState& state) const
    {
        (void)state;
        buildGuido(text);
    }
    virtual bool buildQList(std::string& text) const
    {
        (void)text;
        return false;
    }
    virtual bool buildExplode(std::string& text) const
    {
        (void)text;
        return false;
    }

    // ---- Copy and archive (LMImageArchive.cpp) ----------------------------------------
    // A new object of the same kind carrying this one's data (not its selection).
    virtual std::shared_ptr<LMImage> copyWithZone() const;
    // Sets this object's data on the target through the target's setters; kinds
    // call the base first and then set their own fields.
    virtual void copyDataTo(LMImage& target) const;

    // False for a record no sound score can hold: a point size of 1.0 or less,
    // a coordinate that is not finite or lies beyond +-50000, or a voice, staff or
    // point count outside its table. The measure drops such objects on loading.
    virtual bool isSoundRecord() const;

    // The archived class name of the kind ("LMImage" for the base).
    std::string_view archiveClassName() const override;
    // Writes the base part in the coder's form: typed value groups, or named keys
    // in the keyed exchange archive. Kinds write this part first, then their own.
    void encodeWithCoder(Coder& coder) override;
    // Reads what encodeWithCoder wrote, through the version gates of the file being
    // read. Leaves the object without score, staff or selection, and repairs a
    // point size below 4 to 24.
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMImage>& archiveFields();

protected:
    // Where adjustToSpine puts x1: staff x1 + the spine's x of the beat position + xOffset.
    float spineX() const;
    // Whether the score's hairpins are locked against dragging their third point.
    bool hairpinsLocked() const;
    // The handle disc of point n at (x, y), and the disc of a point from 6 on.
    void drawHandle(Drawer& drawer, Canvas& canvas, float x, float y, int32_t point) const;
    void drawExtraHandle(Drawer& drawer, Canvas& canvas, int32_t point) const;

private:
    bool handleHit(int32_t point, std::span<const Rect> rects) const;
    // Sets the bits of the points from 2 on whose handles meet any rectangle.
    void markHitsFromPoint2(std::span<const Rect> rects, bool respectLock);
    bool testsPoint3(bool respectLock) const;
    LMImage* resultOfRectTest();

    struct ListMark {
        ListMark() = default;
        ListMark(const ListMark&) {}
        ListMark& operator=(const ListMark&) { return *this; }
        uint64_t value = 0;
    };
    // By size, the flag last: a note's own flags fill the rest of its word (a
    // large score holds a hundred thousand notes).
    uint64_t m_selectedCP = 0;
    LMStaff* m_staffAssoc = nullptr;
    Score* m_score = nullptr;
    Rect m_imageBounds;
    mutable ListMark m_listMark;
    int32_t m_routineCode = 0;
    int32_t m_numCP = 1;
    int32_t m_measureNum = 0;
    int32_t m_voiceNum = 0;
    int32_t m_steps = 0;
    int32_t m_saveStaffNum = -1;
    int32_t m_imageID = -1;
    float m_pointSize = 0.0f;
    float m_x1 = 0.0f;
    float m_x2 = 0.0f;
    float m_y1 = 0.0f;
    float m_y2 = 0.0f;
    float m_xOffset = 0.0f;
    float m_beatPos = 0.0f;
    float m_pasteOffset = 0.0f;
    Colour m_imageColor = Colour::black();
    bool m_isSelected = false;
};

}  // namespace tessarel
