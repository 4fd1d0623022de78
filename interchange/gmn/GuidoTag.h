#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessarel {

// One GMN tag as the importer meets it: its name and place in the tag
// vocabulary, its running number in the text, the number written after ":",
// its start and end in quarter notes, and up to ten arguments, each with a
// type, an optional name and a unit code. Texts are held whole, however long.
class GuidoTag {
public:
    static constexpr int32_t maxArgs = 10;
    // Unit codes of setUnitType.
    enum Unit : int32_t { Points = 0, Meters = 1, Millimeters = 2, Centimeters = 3, Inches = 4, Picas = 5,
        HalfSpaces = 6, Relative = 7 };

    void setTag(std::string_view name, int32_t tagID, float durPos, int32_t instance);

    int32_t tagType() const { return m_tagType; }
    int32_t tagID() const { return m_tagID; }
    int32_t numArgs() const { return m_numArgs; }
    int32_t instance() const { return m_instance; }
    void setInstance(int32_t instance) { m_instance = instance; }
    const std::string& tagString() const { return m_tagString; }
    float durPos() const { return m_durPos; }
    void setDurPos(float position) { m_durPos = position; }
    float durPos2() const { return m_durPos2; }
    void setDurPos2(float position) { m_durPos2 = position; }
    float getDY() const { return m_dy; }
    void setDY(float dy) { m_dy = dy; }
    float getDX() const { return m_dx; }
    void setDX(float dx) { m_dx = dx; }
    int32_t getID() const { return m_staffID; }
    void setID(int32_t id) { m_staffID = id; }

    // Each fills the slot numArgs names, then counts it; nothing once ten are stored.
    void setIntArg(int32_t value);
    void setFloatArg(float value);
    void setStringArg(std::string_view value);
    // Label the slot the next value will fill, without counting.
    void setTagName(std::string_view name);
    void setUnitType(std::string_view unit);

    // By 0-based position; the wrong type or a position outside the stored ones gives 0 or "".
    int32_t getIntAt(int32_t position) const;
    float getFloatAt(int32_t position) const;
    const std::string& getStringAt(int32_t position) const;
    const std::string& getTagNameAt(int32_t position) const;
    // The slot's type character for 0 to 9 (0 for a slot never filled), 0 elsewhere.
    char getArgTypeAt(int32_t position) const;
    int32_t getUnitAt(int32_t position) const;
    // Whether the slot's value was written with a unit ("pt" included): a
    // number without one reads as points here, and as the tag's own unit in
    // the readers that know it.
    bool hasUnitAt(int32_t position) const;

    // The tag type of a name, -1 when it is not in the vocabulary.
    static int32_t findTag(std::string_view name);
    int32_t findTag() const { return findTag(m_tagString); }
    // The routine code of the dynamic mark the first string slot names, 0 for none.
    int32_t getDynamicType() const;
    static int32_t unitCode(std::string_view unit);
    static float convertToPoints(int32_t unit, float value);

private:
    bool stored(int32_t position) const { return position >= 0 && position < m_numArgs; }

    int32_t m_numArgs = 0;
    int32_t m_tagType = -1;
    int32_t m_tagID = 0;
    std::string m_tagString;
    float m_durPos = 0.0f;
    float m_durPos2 = 0.0f;
    std::array<std::string, maxArgs> m_strArgArray {};
    std::array<int32_t, maxArgs> m_intArgArray {};
    std::array<float, maxArgs> m_floatArgArray {};
    std::array<char, maxArgs> m_argType {};
    std::array<std::string, maxArgs> m_tagNameArray {};
    std::array<int32_t, maxArgs> m_unitArray {6, 6, 6, 6, 6, 6, 6, 6, 6, 6};
    std::array<bool, maxArgs> m_unitWritten {};
    float m_dy = -100000.0f;
    float m_dx = -100000.0f;
    int32_t m_staffID = -1;
    int32_t m_instance = 0;
};

}  // namespace tessarel
