#pragma once

#include <cstdint>
#include <memory>

#include "model/signs/LMSignature.h"

namespace tessarel {

template <class Owner>
class FieldTable;

// The key signature one staff shows at the start of a measure; the measure's
// SystemKeySig holds one per visible staff. Key types -7..-1 flats, 0 none,
// 1..7 sharps, 8 and 9 the score's custom key signatures 1 and 2.
class LMKeySig : public LMSignature {
public:
    static constexpr int32_t keySigCode = RoutineCode::KeySig;

    LMKeySig() { setRoutineCode(keySigCode); }

    int32_t keySig() const { return m_keySig; }
    void setKeySig(int32_t key) { m_keySig = key; }
    int32_t ksClefType() const { return m_ksClefType; }
    void setKSClefType(int32_t clef) { m_ksClefType = clef; }
    bool useNaturals() const { return m_useNaturals; }
    void setUseNaturals(bool use) { m_useNaturals = use; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    MSpine* spine() const { return m_spine; }
    void setSpine(MSpine* spine) { m_spine = spine; }
    void calcWidth();
    float keySigWidth() const { return m_width; }
    // The accidentals from x1 over the key's width, a staff height and a half
    // high around the staff's middle line.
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
    int32_t m_keySig = 0;
    int32_t m_ksClefType = 0;
    bool m_useNaturals = false;
    bool m_visible = true;
    MSpine* m_spine = nullptr;
    float m_width = 0.0f;
};

}  // namespace tessarel
