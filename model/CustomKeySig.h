#pragma once

#include <array>
#include <cstdint>

namespace tessarel {

// A user-defined key signature of up to seven accidentals at chosen positions; the
// score holds two of them, used by the key types 8 and 9. Alongside its entries it
// keeps the accidental code each note letter (0 = C ... 6 = B) receives.
class CustomKeySig {
public:
    static constexpr int32_t entryCount = 7;
    // accType of an empty entry.
    static constexpr int32_t emptyType = -1000;

    struct Entry {
        int32_t accType = emptyType;  // the panel's accidental index
        int32_t accPitch = -1;        // the panel's position index
    };

    // Stores entry index (ignored above 6) and, when it is not empty, gives the
    // letter of its position the accidental code of its type.
    void setAccArrayAt(int32_t index, int32_t accType, int32_t accPitch);
    const std::array<Entry, entryCount>& getAccArray() const { return m_accArray; }
    // The accidental code of a letter; letter 0 for an index of 7 or more.
    int32_t getAccidentalType(int32_t letter) const;

private:
    std::array<Entry, entryCount> m_accArray {};
    std::array<int32_t, entryCount> m_accTable {};
};

}  // namespace tessarel
