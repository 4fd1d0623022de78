#pragma once

// Typed streams assembled byte by byte from record layouts, so reading tests do
// not lean on the project's own writer.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tessarel::test {

// A little-endian typedstream (streamer 4, system 1000) written value by value:
// shared strings and objects are numbered as they first appear and referred to
// by number afterwards.
class HandStream {
public:
    HandStream() { append({0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd', 0x81, 0xe8, 0x03}); }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

    void append(std::initializer_list<uint8_t> values) { m_bytes.insert(m_bytes.end(), values); }

    // Integers: one byte from -110 to 127, else 81 + int16 down to -32767, else 82 + int32.
    void integer(int64_t value)
    {
        if (value >= -110 && value <= 127) {
            m_bytes.push_back(static_cast<uint8_t>(value));
        } else if (value >= -32767 && value <= 32767) {
            m_bytes.push_back(0x81);
            littleEndian(static_cast<uint32_t>(value), 2);
        } else {
            m_bytes.push_back(0x82);
            littleEndian(static_cast<uint32_t>(static_cast<int32_t>(value)), 4);
        }
    }

    // A float whose value is an integer goes as that integer, any other as 83 + binary32.
    void real(float value)
    {
        const auto truncated = static_cast<int32_t>(value);
        if (static_cast<float>(truncated) == value) {
            integer(truncated);
            return;
        }
        m_bytes.push_back(0x83);
        littleEndian(std::bit_cast<uint32_t>(value), 4);
    }

    void sharedString(const std::string& text)
    {
        if (const auto found = m_strings.find(text); found != m_strings.end()) {
            integer(found->second - 110);
            return;
        }
        m_strings.emplace(text, static_cast<int32_t>(m_strings.size()));
        m_bytes.push_back(0x84);
        integer(static_cast<int64_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }

    void group(const std::string& types) { sharedString(types); }

    // A new object and its class chain, most derived class first; the chain stops
    // at the first class already written.
    void beginObject(const std::vector<std::pair<std::string, int32_t>>& chain)
    {
        m_bytes.push_back(0x84);
        ++m_objects;
        for (const auto& [name, version] : chain) {
            if (const auto found = m_classes.find(name); found != m_classes.end()) {
                integer(found->second - 110);
                return;
            }
            m_bytes.push_back(0x84);
            sharedString(name);
            integer(version);
            m_classes.emplace(name, m_objects++);
        }
        m_bytes.push_back(0x85);
    }

    void endObject() { m_bytes.push_back(0x86); }

    // A C string: a new object-table entry whose text is a shared string.
    void cString(const std::string& text)
    {
        m_bytes.push_back(0x84);
        ++m_objects;
        sharedString(text);
    }

private:
    void littleEndian(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    std::vector<uint8_t> m_bytes;
    std::map<std::string, int32_t> m_strings;
    std::map<std::string, int32_t> m_classes;
    int32_t m_objects = 0;
};

// The base part of every score object: eight ints, eight floats, the black flag
// (the platform's black, so no colour object) from version 125 and the bounds
// from version 180.
struct HandImagePart {
    int32_t routineCode, measureNum, voiceNum, steps, saveStaffNum, numCP, imageID;
    float x1, x2, y1, y2, pointSize, beatPos, xOffset, pasteOffset;
    float bounds[4];
};

inline void writeHandImage(HandStream& out, const HandImagePart& image, int32_t version = 353)
{
    out.group("iiiiiiii");
    for (int32_t value : {image.routineCode, image.measureNum, image.voiceNum, image.steps, image.saveStaffNum,
             image.numCP, image.imageID, 0})
        out.integer(value);
    out.group("ffffffff");
    for (float value : {image.x1, image.x2, image.y1, image.y2, image.pointSize, image.beatPos, image.xOffset,
             image.pasteOffset})
        out.real(value);
    if (version >= 125) {
        out.group("c");
        out.append({1});
    }
    if (version < 180)
        return;
    out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    for (float value : image.bounds)
        out.real(value);
}

}  // namespace tessarel::test
