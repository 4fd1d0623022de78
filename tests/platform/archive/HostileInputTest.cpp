#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "tests/fuzz/HostileShapes.h"
#include "tests/support/ResourceProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

namespace tessarel {
namespace {

using testing::ResourceProbe;

constexpr std::uint64_t memoryLimit = std::uint64_t{256} << 20;
constexpr double timeLimitSeconds = 5;

bool isOnePrintableLine(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Every crafted file, at the sizes that once took gigabytes, minutes or a crash, is
// read or refused with its reason on one printable line, within the memory and
// time the tests allow.
TEST(HostileInput, CraftedFilesAreReadOrRefusedWithinBounds)
{
    struct Row {
        std::string reader;
        std::size_t size;
        hostile::Shape shape;
    };
    std::vector<Row> rows;
    for (std::size_t size : {std::size_t{64} << 10, std::size_t{1} << 20})
        for (hostile::Shape& shape : hostile::typedStreamShapes(size))
            rows.push_back({"typed stream", size, std::move(shape)});
    for (std::size_t size : {std::size_t{64} << 10, std::size_t{2} << 20})
        for (hostile::Shape& shape : hostile::keyedArchiveShapes(size))
            rows.push_back({"keyed archive", size, std::move(shape)});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.reader + " " + row.shape.name + " of " + std::to_string(row.shape.bytes.size()) + " bytes");
        const std::vector<std::uint8_t>& bytes = row.shape.bytes;
        const ResourceProbe::Result result = ResourceProbe::run([&] {
            if (row.reader == "typed stream")
                TypedStreamReader::unarchiveObjectWithData(bytes);
            else
                KeyedUnarchiver::unarchiveObjectWithData(bytes);
        });
        EXPECT_EQ(result.crash, "");
        if (row.shape.refusal.empty())
            EXPECT_EQ(result.error, "");
        else
            EXPECT_NE(result.error.find(row.shape.refusal), std::string::npos) << result.error;
        EXPECT_TRUE(isOnePrintableLine(result.error)) << result.error;
        EXPECT_LT(result.peakGrowthBytes, memoryLimit);
        EXPECT_LT(result.seconds, timeLimitSeconds);
    }
}

// Real archives use a fraction of the budget, so the limit refuses only crafted ones:
// the documents of other programs read generically, and a keyed array naming one
// object a hundred thousand times, whose every one-byte reference becomes a node
// of the parsed tree and a value.
TEST(HostileInput, RealArchivesStayWithinTheirBudget)
{
    for (const char* name : {"colorlist.clr", "grapher-10.14.gcx", "grapher-13.gcx"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(TESSAREL_SHARED_DIR) + "/fixtures/typedstream/" + name, std::ios::binary);
        const std::vector<std::uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty());
        TypedStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.decodeGroup();
        EXPECT_LT(reader.decodeBudget().spent(), reader.decodeBudget().limit() / 4);
        reader.releaseDecodedObjects();
    }

    auto shared = std::make_shared<ArchivedString>("staff");
    auto list = std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>(100000, shared), "NSArray");
    const std::vector<std::uint8_t> bytes = KeyedArchiver::archivedDataWithRootObject(list);
    const auto read = std::dynamic_pointer_cast<ArchivedArray>(KeyedUnarchiver::unarchiveObjectWithData(bytes));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->objects().size(), 100000u);
}

}  // namespace
}  // namespace tessarel
