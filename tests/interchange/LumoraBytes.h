#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tessarel::test {

// A Lumora file written byte by byte: big-endian words, blocks of fixed size.
struct LumoraBytes {
    std::vector<uint8_t> bytes;

    void word(int32_t value)
    {
        const auto bits = static_cast<uint16_t>(static_cast<int16_t>(value));
        bytes.push_back(static_cast<uint8_t>(bits >> 8));
        bytes.push_back(static_cast<uint8_t>(bits & 0xff));
    }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
    // A block of `count` words, the given ones set, the rest 0.
    void block(std::size_t count, std::initializer_list<std::pair<std::size_t, int32_t>> set)
    {
        std::vector<int32_t> words(count, 0);
        for (const auto& [index, value] : set)
            words[index] = value;
        for (const int32_t value : words)
            word(value);
    }
    void record(int32_t type, int32_t special = 0, int32_t v1 = 0, int32_t h1 = 0, int32_t v2 = 0, int32_t h2 = 0,
        int32_t v3 = 0, int32_t h3 = 0)
    {
        for (const int32_t value : {type, special, v1, h1, v2, h2, v3, h3})
            word(value);
    }
    // A note record: accidental and dot bytes in place of the special word.
    void note(int32_t type, uint8_t accidental, uint8_t dot, int32_t v1, int32_t h1, int32_t staff = 1)
    {
        word(type);
        bytes.push_back(accidental);
        bytes.push_back(dot);
        for (const int32_t value : {v1, h1, v1 - 30, h1, 0, staff})
            word(value);
    }
    void currentHeader(int32_t pages)
    {
        block(183, {{85, 816}, {86, 1056}, {95, 1}, {96, 2}, {182, pages}});
        zeros(120);
        zeros(4);
    }
    void pageBlock(int32_t records, int32_t width = 816, int32_t height = 1056, int32_t staff = 0, int32_t staff2 = 0)
    {
        block(178, {{0, staff}, {1, staff2}, {85, width}, {86, height}, {177, records}});
    }
    void text(const std::string& characters, int32_t length)
    {
        record(3, 0, 100, 60, 80, 200);
        block(8, {{2, 1}, {3, length}, {4, 21}, {5, 256}, {7, 32}});
        bytes.insert(bytes.end(), characters.begin(), characters.end());
    }
    void picture(int32_t size)
    {
        record(143);
        word(size);
        zeros(8 + static_cast<std::size_t>(size) + static_cast<std::size_t>(size % 2));
    }
};

// One page's records and their count, as a page's header announces it.
struct PageRecords {
    LumoraBytes body;
    int32_t count = 0;

    void record(int32_t type, int32_t special, int32_t v1, int32_t h1, int32_t v2 = 0, int32_t h2 = 0, int32_t v3 = 0,
        int32_t h3 = 0)
    {
        body.record(type, special, v1, h1, v2, h2, v3, h3);
        ++count;
    }
    // A note whose stem ends at stemV, on the staff of the given index.
    void note(int32_t type, uint8_t accidental, uint8_t dot, int32_t v, int32_t h, int32_t stemV, int32_t staff)
    {
        body.word(type);
        body.bytes.push_back(accidental);
        body.bytes.push_back(dot);
        for (const int32_t value : {v, h, stemV, h, 0, staff})
            body.word(value);
        ++count;
    }
    // A text counts once, its style record and characters included.
    void text(const std::string& characters)
    {
        body.text(characters, static_cast<int32_t>(characters.size()));
        ++count;
    }
};

}  // namespace tessarel::test
