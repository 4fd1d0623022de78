#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;
class MeasureInfo;
class LumoraRecordWriter;
class Score;
struct DrawContext;

// The number label of one measure, owned by its measure info: the counted number
// (or a time in minutes and seconds) above or below the system or above staves,
// plain or framed.
class MeasureNumber : public Archivable {
public:
    // The places bit set.
    static constexpr int32_t aboveSystem = 1;
    static constexpr int32_t belowSystem = 2;
    static constexpr int32_t aboveEveryStaff = 4;
    static constexpr int32_t aboveStaff1 = 8;
    static constexpr int32_t aboveStaff2 = 16;

    // File versions from which the value groups below are stored; older score files
    // get defaults instead.
    enum class ArchiveGroup { StaffIdsAndOffset, NumberAndFormat, Visibility };
    static constexpr int32_t firstVersionOf(ArchiveGroup group)
    {
        switch (group) {
        case ArchiveGroup::StaffIdsAndOffset:
            return 154;
        case ArchiveGroup::NumberAndFormat:
            return 210;
        case ArchiveGroup::Visibility:
            return 256;
        }
        return 0;
    }

    MeasureInfo* mInfo() const { return m_mInfo; }
    void setMInfo(MeasureInfo* info) { m_mInfo = info; }
    Score* score() const { return m_score; }
    void setQVScore(Score* score);
    int32_t style() const { return m_style; }
    void setImageFrameStyle(int32_t style) { m_style = style; }
    int32_t position() const { return m_position; }
    void setPosition(int32_t position);
    int32_t distance() const { return m_distance; }
    void setDistance(int32_t distance);
    int32_t where() const { return m_where; }
    void setWhere(int32_t where, int32_t above1, int32_t above2);
    int32_t above1() const { return m_above1; }
    int32_t above2() const { return m_above2; }
    int32_t hOffset() const { return m_hOffset; }
    void setHOffset(int32_t offset) { m_hOffset = offset; }
    bool isVisible() const { return m_isVisible; }
    void setIsVisible(bool visible) { m_isVisible = visible; }
    int32_t actualNumber() const { return m_actualNumber; }
    int32_t mNumberType() const { return m_mNumberType; }
    float numWidth() const { return m_numWidth; }

    // The number shown; the stored text keeps at most five characters.
    void setNumber(int32_t number);
    void setMNumberTypeTo(int32_t type);
    void setMeasureNumberFormat(int32_t type) { m_mNumberType = type; }
    // The label's text: the number, or in the time format minutes'seconds".
    std::string text() const;
    static std::string timeText(int32_t seconds);
    void calcWidth();

    // At every place `where` names (drawing/score/MeasureNumberDrawing.cpp).
    void drawImage(const DrawContext& context) const;
    // Lumora files number measures above or below the system only: an
    // old-style text number each, above first, holding the measure's index
    // plus one (interchange/score/MeasureNumberExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const;

    static void registerClass(ClassRegistry& registry);
    static const FieldTable<MeasureNumber>& archiveFields();
    std::string_view archiveClassName() const override { return "MeasureNumber"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;

private:
    void drawIt(const DrawContext& context, float width, float x, float y) const;

    MeasureInfo* m_mInfo = nullptr;
    std::array<char, 6> m_pNum {};
    int32_t m_style = 0;
    int32_t m_position = 0;
    int32_t m_where = aboveSystem;
    int32_t m_distance = 3;
    Score* m_score = nullptr;
    int32_t m_above1 = 0;
    int32_t m_above2 = 0;
    int32_t m_hOffset = 0;
    float m_numWidth = 12.0f;
    int32_t m_actualNumber = 0;
    int32_t m_mNumberType = 0;
    bool m_isVisible = true;
};

}  // namespace tessarel
