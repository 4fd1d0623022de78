#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/FieldTable.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessarel {

class ClassRegistry;

// Codes the instrument catalogue uses (the score's own clef and staff-kind codes).
namespace InstrumentCode {
inline constexpr std::int32_t NoClef = 0;
inline constexpr std::int32_t TrebleClef = 10;
inline constexpr std::int32_t BassClef = 11;
inline constexpr std::int32_t TrebleOttavaAltaClef = 14;
inline constexpr std::int32_t TrebleOttavaBassaClef = 15;
inline constexpr std::int32_t BassOttavaBassaClef = 16;
inline constexpr std::int32_t PercussionClef = 17;
inline constexpr std::int32_t TrebleQuindicesimaAltaClef = 320;
inline constexpr std::int32_t BassOttavaAltaClef = 329;
inline constexpr std::int32_t FiveLineStaff = 1;
inline constexpr std::int32_t PercussionDevice = 4;
} // namespace InstrumentCode

// One entry of the catalogue a new score's instruments come from.
struct CatalogueEntry {
    std::int32_t category = 0;
    std::string_view listText; // as the assistant's list shows it
    std::string_view label;
    std::string_view abbreviation;
    std::int32_t patch = 0;
    std::int32_t device = 2;
    std::int32_t numStaves = 1;
    std::array<std::int32_t, 3> clefs {}; // only the first numStaves are the entry's
    std::int32_t transposition = 0;
    std::int32_t key = 0;
    std::int32_t staffType = 1;
};

inline constexpr std::int32_t instrumentCategoryCount = 9;

// The entries of one category (0-8), in the assistant's list order; empty outside 0-8.
std::span<const CatalogueEntry> catalogueCategory(std::int32_t category);
// The category's name ("manuscript", "woodwinds", ...); empty outside 0-8.
std::string_view catalogueCategoryName(std::int32_t category);
// The row the assistant selects when a category is shown.
std::int32_t catalogueDefaultRow(std::int32_t category);
// The name of a patch (counted from 1) of sound device 2 or 3; empty for the
// percussion device, any other device and a patch outside the device's list.
std::string_view patchName(std::int32_t device, std::int32_t patch);

// One instrument of a new score's ensemble: its staves, clefs and staff kind, the
// staff labels, its transposition and key, and the patch and device that play it.
// A value: rows, the assistant and the score's quick-score data copy it.
class InstrumentData final : public Archivable {
public:
    InstrumentData() = default;

    // Fills the description from the catalogue. A row outside its category's list
    // sets only the category's common values; a category outside 0-8 gives a flute
    // and leaves the category as it was.
    void getAttributesFrom(std::int32_t category, std::int32_t row);

    // The clef of the first, second and third staff in a score written transposed or
    // at concert pitch (where an octave-transposing instrument shows its octave clef).
    std::int32_t firstClef(bool transposed) const { return clefFor(m_clef1, transposed); }
    std::int32_t secondClef(bool transposed) const { return clefFor(m_clef2, transposed); }
    std::int32_t thirdClef(bool transposed) const { return clefFor(m_clef3, transposed); }

    std::string_view instrumentName() const { return patchName(m_device, m_patch); }

    std::int32_t patch() const { return m_patch; }
    std::int32_t category() const { return m_category; }
    std::int32_t numStaves() const { return m_numStaves; }
    std::int32_t transposition() const { return m_transposition; }
    std::int32_t clef1() const { return m_clef1; }
    std::int32_t clef2() const { return m_clef2; }
    std::int32_t clef3() const { return m_clef3; }
    std::int32_t device() const { return m_device; }
    std::int32_t key() const { return m_key; }
    std::int32_t staffType() const { return m_staffType; }
    const std::string& label() const { return m_label; }
    const std::string& abbreviation() const { return m_abbreviation; }

    void setPatch(std::int32_t value) { m_patch = value; }
    void setCategory(std::int32_t value) { m_category = value; }
    void setNumStaves(std::int32_t value) { m_numStaves = value; }
    void setTransposition(std::int32_t value) { m_transposition = value; }
    void setClef1(std::int32_t value) { m_clef1 = value; }
    void setClef2(std::int32_t value) { m_clef2 = value; }
    void setClef3(std::int32_t value) { m_clef3 = value; }
    void setDevice(std::int32_t value) { m_device = value; }
    void setKey(std::int32_t value) { m_key = value; }
    void setStaffType(std::int32_t value) { m_staffType = value; }
    void setLabel(std::string_view value) { m_label = value; }
    void setAbbrev(std::string_view value) { m_abbreviation = value; }

    std::shared_ptr<InstrumentData> copy() const { return std::make_shared<InstrumentData>(*this); }
    bool operator==(const InstrumentData& other) const;

    std::string_view archiveClassName() const override { return "InstrumentData"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    static const FieldTable<InstrumentData>& archiveFields();
    void applyEntry(const CatalogueEntry& entry);
    std::int32_t clefFor(std::int32_t stored, bool transposed) const;

    std::int32_t m_patch = 0;
    std::int32_t m_category = 0;
    std::int32_t m_numStaves = 1;
    std::int32_t m_transposition = 0;
    std::int32_t m_clef1 = InstrumentCode::TrebleClef;
    std::int32_t m_clef2 = InstrumentCode::BassClef;
    std::int32_t m_clef3 = InstrumentCode::BassClef;
    std::int32_t m_device = 2;
    std::int32_t m_key = 0;
    std::int32_t m_staffType = InstrumentCode::FiveLineStaff;
    std::string m_label;
    std::string m_abbreviation;
};

using InstrumentDataPtr = std::shared_ptr<InstrumentData>;

} // namespace tessarel
