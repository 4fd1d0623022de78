#pragma once

#include <cstdint>
#include <memory>

#include "model/signs/LMKeySig.h"

namespace tessarel {

template <class Owner>
class FieldTable;

// A key signature placed freely in a measure, such as a cautionary key change
// turned into an object at the end of a system. It never cancels the key before
// it on its own; a cancellation is a key of its own, 93..107 (the naturals of
// key - 100).
class LMMoveableKeySig : public LMKeySig {
public:
    static constexpr int32_t moveableKeySigCode = RoutineCode::MoveableKeySig;

    LMMoveableKeySig() { setRoutineCode(moveableKeySigCode); }

    bool freeStanding() const override { return true; }

    int32_t previousKey() const { return m_previousKey; }
    void setPreviousKey(int32_t key) { m_previousKey = key; }

    static constexpr int32_t firstCancellation = 93;
    static constexpr int32_t lastCancellation = 107;
    static constexpr int32_t cancellationBase = 100;
    static bool isCancellation(int32_t key) { return key >= firstCancellation && key <= lastCancellation; }

    // At its own size, its signs 0.27 x its size apart
    // (drawing/score/LMMoveableKeySigDrawing.cpp).
    void drawImage(const DrawContext& context) override;
    void drawSharpsStartingAt(Drawer& drawer, Canvas& canvas, int32_t count, float x) const;
    void drawFlatsStartingAt(Drawer& drawer, Canvas& canvas, int32_t count, float x) const;
    // The naturals at the places of the accidentals of `key`.
    void drawNaturalsStartingAt(Drawer& drawer, Canvas& canvas, int32_t key, float x) const;
    // The entries of the score's custom key signature of key 8 or 9, as many as
    // the record holds.
    void drawCustomSigns(Drawer& drawer, Canvas& canvas, int32_t key, float x) const;
    // Sized by the stored key, cancellation codes included.
    Rect getEraseRect() const override;

    std::string_view archiveClassName() const override { return "LMMoveableKeySig"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMMoveableKeySig>& archiveFields();

private:
    int32_t m_previousKey = 0;
};

}  // namespace tessarel
