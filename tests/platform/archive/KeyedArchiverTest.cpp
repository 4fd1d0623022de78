// What a keyed archiver holds while it encodes is let go by the time its bytes
// are answered, whole or in pieces, however large the archive.
#include "platform/archive/KeyedArchiver.h"

#include "platform/archive/ClassRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace tessarel {
namespace {

// An object made only to be written, which counts the living ones.
class KeyedArchiverTestMade : public Archivable {
public:
    static inline std::atomic<int> living {0};
    KeyedArchiverTestMade() { ++living; }
    explicit KeyedArchiverTestMade(int value) : m_value(value) { ++living; }
    ~KeyedArchiverTestMade() override { --living; }
    std::string_view archiveClassName() const override { return "KeyedArchiverTestMade"; }
    void encodeWithCoder(Coder& coder) override { coder.encodeIntForKey(m_value, "value"); }
    void initWithCoder(Coder& coder) override { m_value = coder.decodeIntForKey("value"); }

private:
    int m_value = 0;
};

// Writes as many objects, each made as it is written and held by the archiver alone.
class KeyedArchiverTestMaker : public Archivable {
public:
    KeyedArchiverTestMaker() = default;
    explicit KeyedArchiverTestMaker(int count) : m_count(count) {}
    std::string_view archiveClassName() const override { return "KeyedArchiverTestMaker"; }
    void encodeWithCoder(Coder& coder) override
    {
        for (int k = 0; k < m_count; ++k)
            coder.encodeObjectForKey(std::make_shared<KeyedArchiverTestMade>(k), "m" + std::to_string(k));
    }
    void initWithCoder(Coder&) override {}

private:
    int m_count = 0;
};

const ClassRegistry& keyedArchiverTestRegistry()
{
    static const ClassRegistry made = [] {
        ClassRegistry registry;
        registry.registerClass<KeyedArchiverTestMade>("KeyedArchiverTestMade", 0, "NSObject");
        registry.registerClass<KeyedArchiverTestMaker>("KeyedArchiverTestMaker", 0, "NSObject");
        return registry;
    }();
    return made;
}

TEST(KeyedArchiver, WhatTheEncodingHeldIsLetGoBeforeTheBytesAreAnswered)
{
    // A few objects, and more than a large archive's, which are let go beside the writing.
    for (const int count : {10, 70000}) {
        std::vector<std::uint8_t> whole;
        std::vector<std::uint8_t> joined;
        for (const bool inPieces : {false, true}) {
            SCOPED_TRACE(std::to_string(count) + (inPieces ? " objects, in pieces" : " objects, whole"));
            KeyedArchiver archiver(keyedArchiverTestRegistry());
            archiver.encodeRootObject(std::make_shared<KeyedArchiverTestMaker>(count));
            EXPECT_EQ(KeyedArchiverTestMade::living.load(), count);
            if (inPieces) {
                std::mutex lock;
                const std::uint64_t size = archiver.finishEncoding(
                    [&](std::uint64_t at, std::span<const std::uint8_t> piece) {
                        const std::lock_guard held(lock);
                        if (joined.size() < at + piece.size())
                            joined.resize(at + piece.size());
                        std::copy(piece.begin(), piece.end(), joined.begin() + static_cast<std::ptrdiff_t>(at));
                    },
                    std::size_t {1} << 16);
                EXPECT_EQ(size, joined.size());
            } else {
                whole = archiver.finishEncoding();
            }
            EXPECT_EQ(KeyedArchiverTestMade::living.load(), 0);
        }
        EXPECT_EQ(joined, whole);
        EXPECT_GT(whole.size(), static_cast<std::size_t>(count) * 4);
    }
}

}  // namespace
}  // namespace tessarel
