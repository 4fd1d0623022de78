#include "platform/archive/GenericObject.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tessarel {
namespace {

std::vector<std::uint8_t> readFixture(const std::string& name)
{
    std::ifstream in(std::string(TESSAREL_SHARED_DIR) + "/fixtures/typedstream/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TypedStreamFixtures, RoundTripByteForByte)
{
    for (const char* name : {"colorlist.clr", "grapher-10.14.gcx", "grapher-13.gcx"}) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes = readFixture(name);
        ASSERT_FALSE(bytes.empty());
        TypedStreamReader reader(bytes);
        std::vector<ValueGroup> groups;
        while (!reader.atEnd())
            groups.push_back(reader.decodeGroup());
        TypedStreamWriter writer;
        for (const ValueGroup& group : groups)
            writer.encodeGroup(group);
        EXPECT_EQ(writer.data(), bytes);
        reader.releaseDecodedObjects();
    }
}

} // namespace
} // namespace tessarel
