#pragma once

#include <cstdint>
#include <memory>

#include "model/lines/LMSlurPiece.h"

namespace tessarel {

class LMSmartSlur;

// One continuation of a note-bound slur on a later system (routine code 161).
// The segments form a chain from the smart slur's nextSlur, one per system; each
// is shaped from the main slur's notes on its own system, keeps user offsets
// like the slur, takes the slur's side and never clears offsets itself. A
// segment draws only on the page of its own measure.
class LMExtendedSlur : public LMSlurPiece {
public:
    static constexpr int32_t extendedSlurCode = 161;
    static constexpr int32_t innerOffsetsSince = 316;

    LMExtendedSlur();

    // ---- Chain building and recomputation -----------------------------------------------------
    void buildSlurOnStaffWithOnFrom(LMStaff* staff, int32_t voice, LMSmartSlur* main, float size);
    void createSlurOnStaffWithOnFrom(LMStaff* staff, int32_t voice, LMSmartSlur* main, float size);
    void checkNextSystem(LMStaff* staff);
    void updateSlurCoords();
    void calcCoords();
    void calcSingleCoords();
    void calcSingleCoordsNoReset() override { calcSingleCoords(); }
    void calcSingleCoords(const LMNote* note);
    void findStaffAssoc();
    System* system() const;
    LMSmartSlur* mainSlur() const { return m_mainSlur; }
    void setMainSlur(LMSmartSlur* main) { m_mainSlur = main; }
    void linkObjects(Score* score, LMSmartSlur* main);
    void doSlurCalc(const LMStaff* staff, const NoteList& list);
    void doSlurCalcEnd(const LMStaff* staff, const NoteList& list);
    void calcMidPointFrom(Point apex) override;

    // ---- Anchoring ---------------------------------------------------------------------------------
    void adjustToSpine() override;
    void calcOffsets() override;

    // ---- Hit tests -------------------------------------------------------------------------------------
    LMImage* localCheckCPAgainstRect(const Rect& rect);
    LMImage* localCheckCPAgainstPt(const Point& point);
    LMImage* checkCPAgainstRectOnPage(int32_t page, const Rect& rect);
    LMImage* checkCPAgainstPtOnPage(int32_t page, const Point& point);
    bool crossesPage() const;

    // ---- Drawing (drawing/score/LMSlurPieceDrawing.cpp) ----------------------------------------
    void drawImage(const DrawContext& context) override;
    void buildGuido(std::string& text) const override { (void)text; }

    // ---- Copy and archive -----------------------------------------------------------------------------
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMExtendedSlur"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMExtendedSlur>& archiveFields();

private:
    // The main slur's notes from the first one on this segment's system on.
    NoteList notesFromHere(const System* system) const;
    void shapeFrom(NoteList list, const System* system);

    LMSmartSlur* m_mainSlur = nullptr;
};

}  // namespace tessarel
