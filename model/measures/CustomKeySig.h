#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// A user-defined key signature of up to seven accidentals at chosen positions,
// with the accidental each note letter (0 = C ... 6 = B) receives from it.
// Entry types are the key-signature panel's accidental types 0-11 and entry
// pitches the panel's positions 0-12; both are turned into program codes by
// fixed tables.
class CustomKeySig : public Archivable {
public:
    static constexpr int32_t emptyType = -1000;
    static constexpr int entryCount = 7;

    struct Entry {
        int32_t accType = emptyType;
        int32_t accPitch = -1;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    using AccArray = std::array<Entry, entryCount>;
    using AccTable = std::array<int32_t, entryCount>;

    // The program's accidental code of a panel type and the letter of a panel
    // position; 0 outside their tables.
    static bool isKnownType(int32_t type) { return type >= 0 && type <= 11; }
    static bool isKnownPitch(int32_t pitch) { return pitch >= 0 && pitch <= 12; }
    static int32_t accidentalCodeOfType(int32_t type);
    static int32_t letterOfPitch(int32_t pitch);

    // Ignored outside entries 0-6. A non-empty entry also gives its letter the
    // accidental of its type; types and positions outside their tables are
    // stored but give no letter an accidental.
    void setAccArrayAt(int32_t index, int32_t type, int32_t pitch);
    const AccArray& getAccArray() const { return m_accArray; }
    const AccTable& accTable() const { return m_accTable; }
    // The accidental of a letter; letters outside 0-6 answer letter 0's.
    int32_t getAccidentalType(int32_t letter) const;
    // The number of entries before the first empty one.
    int32_t keySigWidth() const;
    void clearAccArray();

    std::shared_ptr<CustomKeySig> copyWithZone() const;

    std::string_view archiveClassName() const override { return "CustomKeySig"; }
    void encodeWithCoder(Coder& coder) override;
    // Rebuilds the letter table from the entries read. An entry whose type or
    // position lies outside its table is a damaged record: it is reported on the
    // error stream and read as empty.
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<CustomKeySig>& archiveFields();

private:
    void rebuildFromEntries(const AccArray& entries);

    AccArray m_accArray {};
    AccTable m_accTable {};
};

}  // namespace tessarel
