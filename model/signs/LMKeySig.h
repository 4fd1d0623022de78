#pragma once

#include <cstdint>
#include <memory>

#include "model/signs/LMSignature.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class Canvas;
class Drawer;
class LumoraRecordWriter;
struct DrawContext;

// The key signature one staff shows at the start of a measure; the measure's
// SystemKeySig holds one per visible staff. Key types -7..-1 flats, 0 none,
// 1..7 sharps, 8 and 9 the score's custom key signatures 1 and 2.
class LMKeySig : public LMSignature {
public:
    static constexpr int32_t keySigCode = RoutineCode::KeySig;

    LMKeySig() { setRoutineCode(keySigCode); }

    int32_t keySig() const { return m_keySig; }
    void setKeySig(int32_t key) { m_keySig = key; }
    // The clef the accidentals are placed for.
    int32_t clefType() const { return m_clefType; }
    void setKSClefType(int32_t clef) { m_clefType = clef; }
    bool useNaturals() const { return m_useNaturals; }
    void setUseNaturals(bool use) { m_useNaturals = use; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    MSpine* spine() const { return m_mSpine; }
    void setSpine(MSpine* spine) { m_mSpine = spine; }
    float width() const { return m_width; }
    // The distance after the barline, at the staff's size.
    void setOffset();
    void setWidth(float width) { m_width = width; }
    // The room the signs take, 0.3 x the staff's size each and the gap between
    // cancelling naturals and the new key: what drawing draws, so that layout
    // never needs a drawing pass; at a system's start also the white after the
    // clef before them; a hidden key signature takes none.
    void calcWidth();
    // The part of calcWidth for the custom keys 8 and 9.
    void calcCustomWidth();
    // The x where the room it takes ends (its width from where that room begins).
    float roomEnd() const;
    // The number of signs of a key: |key| for -7..7, the entries of the score's
    // custom key signature for 8 and 9.
    virtual int32_t countAccidentals(int32_t key) const;
    // The key of the same staff in the previous measure when use-naturals is on
    // past the first measure; else 0 (nothing to cancel).
    int32_t previousKeyOfMeasure() const;
    // In the music font at the staff's size (drawing/score/LMKeySigDrawing.cpp):
    // the cancelled key's naturals first when the key changes with use-naturals on.
    void drawImage(const DrawContext& context) override;
    // The signs from x1 after the key `previous`: naturals where they cancel it,
    // then the key; the colour and font are the caller's.
    void drawKeyAfter(Drawer& drawer, Canvas& canvas, int32_t previous) const;
    void drawSharpsStartingAt(Drawer& drawer, Canvas& canvas, int32_t count, float x) const;
    void drawFlatsStartingAt(Drawer& drawer, Canvas& canvas, int32_t count, float x) const;
    // Naturals where the accidentals of `previous` after the first `kept` stood.
    void drawNaturalsStartingAt(Drawer& drawer, Canvas& canvas, int32_t previous, int32_t kept, float x) const;
    void drawCombination(Drawer& drawer, Canvas& canvas, int32_t previous) const;
    void drawCustomKeySig(Drawer& drawer, Canvas& canvas, int32_t key, float x) const;
    void drawCustomKeySigNaturals(Drawer& drawer, Canvas& canvas, int32_t key, float x) const;
    // The accidentals of a standard key, `from` onwards, from x (the first 0.1 x
    // ps in) at `advance` apart: what the key signature and its free-standing form
    // share.
    void placeSigns(Drawer& drawer, Canvas& canvas, int32_t symbol, int32_t key, int32_t from, float x,
        float advance, float offsetSize) const;
    // The staff's point size ("ps"), or the own size without a staff.
    float staffSize() const;

    // One sharp or flat record per accidental of a key of -7..7, placed by the
    // treble, alto, tenor or bass table (the clefs Lumora knows); nothing for a
    // hidden key, key 0, the custom keys and the cancellation codes
    // (interchange/score/LMKeySigExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const;
    void writeLMSharpKS(LumoraRecordWriter& out, int32_t count) const;
    void writeLMFlatKS(LumoraRecordWriter& out, int32_t count) const;

    // From a quarter of the size left of x1 over the width and a half more, a
    // size below and above the middle line.
    Rect getEraseRect() const override;

    std::string_view archiveClassName() const override { return "LMKeySig"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<LMKeySig>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    // The white after the start clef, added to a width that draws something.
    void addLead();

    bool m_visible = true;
    int32_t m_keySig = 0;
    int32_t m_clefType = 0;
    MSpine* m_mSpine = nullptr;
    bool m_useNaturals = false;
    float m_width = 0.0f;
};

}  // namespace tessarel
