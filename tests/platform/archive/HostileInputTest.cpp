#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/GenericObject.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "tests/fuzz/HostileShapes.h"
#include "tests/support/ResourceProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

namespace tessarel {
namespace {

using testing::ResourceProbe;

// Twice the most any file may decode to: room for the allocator and the
// sanitizers' own bookkeeping, far below what the shapes once took.
constexpr std::uint64_t memoryLimit = 2 * DecodeBudget::ceilingBytes;

bool isOnePrintableLine(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// What a reader did with one file, counted in the child that read it: none of it
// depends on the machine or its load.
struct Reading {
    // Whether the reader got past its header and structure checks.
    bool built = false;
    std::uint64_t spent = 0;
    std::uint64_t limit = 0;
    // Where the reader stopped: the error's byte offset, or its position when it
    // read the whole file (noOffset for errors that name an object instead).
    std::uint64_t stoppedAt = ArchiveError::noOffset;
    // The objects it decoded, and the keyed values of the root when the root is
    // of an unknown class.
    std::uint64_t objects = 0;
    std::uint64_t rootValues = 0;
    // Keyed archives: the keys looked at to find values by key.
    std::uint64_t keysCompared = 0;

    std::string text() const
    {
        std::ostringstream out;
        out << built << ' ' << spent << ' ' << limit << ' ' << stoppedAt << ' ' << objects << ' ' << rootValues << ' '
            << keysCompared;
        return out.str();
    }
    static Reading parse(const std::string& text)
    {
        Reading reading;
        std::istringstream in(text);
        in >> reading.built >> reading.spent >> reading.limit >> reading.stoppedAt >> reading.objects >>
            reading.rootValues >> reading.keysCompared;
        return reading;
    }
};

std::uint64_t rootValuesOf(const ArchivablePtr& root)
{
    const auto generic = std::dynamic_pointer_cast<GenericObject>(root);
    return generic ? generic->keyedValues().size() : 0;
}

// Reads the root object as TypedStreamReader::unarchiveObjectWithData does,
// keeping the reader to count what it did; an ArchiveError's message is put in
// error, beside the counts.
std::string readTypedStream(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    Reading reading;
    TypedStreamReader reader(bytes);
    reading.built = true;
    try {
        reader.decodeObject();
        reading.stoppedAt = reader.position();
    } catch (const ArchiveError& thrown) {
        error = thrown.what();
        reading.stoppedAt = thrown.offset();
    }
    reading.spent = reader.decodeBudget().spent();
    reading.limit = reader.decodeBudget().limit();
    reading.objects = reader.decodedObjects().size();
    reader.releaseDecodedObjects();
    return reading.text();
}

std::string readKeyedArchive(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    Reading reading;
    std::unique_ptr<KeyedUnarchiver> unarchiver;
    try {
        unarchiver = std::make_unique<KeyedUnarchiver>(bytes);
        reading.built = true;
        const ArchivablePtr root = unarchiver->decodeRootObject();
        reading.rootValues = rootValuesOf(root);
    } catch (const ArchiveError& thrown) {
        error = thrown.what();
        reading.stoppedAt = thrown.offset();
    }
    if (unarchiver) {
        reading.spent = unarchiver->decodeBudget().spent();
        reading.limit = unarchiver->decodeBudget().limit();
        reading.objects = unarchiver->decodedObjects().size();
        reading.keysCompared = unarchiver->keysCompared();
        unarchiver->releaseDecodedObjects();
    }
    return reading.text();
}

// Every crafted file, at the sizes that once took gigabytes, minutes or a crash, is
// read or refused with its reason on one printable line. What bounds the work is
// counted, not timed: the memory charged to the file's budget stays within its
// limit, the peak memory within twice the largest budget, a refused file is
// refused where its fault lies, before its end, and a file that is read is read
// with the work its size asks for. How fast they are read or refused is measured
// in bench/HostileInputBench.cpp.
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
        // The counts on the report's first line, the reader's error after them.
        const ResourceProbe::Result result = ResourceProbe::runReporting([&] {
            std::string error;
            const std::string counts =
                row.reader == "typed stream" ? readTypedStream(bytes, error) : readKeyedArchive(bytes, error);
            return counts + "\n" + error;
        });
        ASSERT_EQ(result.crash, "");
        ASSERT_EQ(result.error, "");
        const std::size_t split = result.report.find('\n');
        ASSERT_NE(split, std::string::npos) << result.report;
        const Reading reading = Reading::parse(result.report.substr(0, split));
        const std::string message = result.report.substr(split + 1);

        if (row.shape.refusal.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(row.shape.refusal), std::string::npos) << message;
        EXPECT_TRUE(isOnePrintableLine(message)) << message;
        if (!ResourceProbe::peakHoldsShadowMemory) {
            EXPECT_LT(result.peakGrowthBytes, memoryLimit);
        }
        if (reading.built) {
            EXPECT_LE(reading.spent, reading.limit);
            EXPECT_EQ(reading.limit, DecodeBudget(bytes.size()).limit());
        }
        // Refused where the fault lies, not once the whole file was read or built.
        if (!message.empty() && reading.stoppedAt != ArchiveError::noOffset) {
            EXPECT_LT(reading.stoppedAt, bytes.size());
        }
        if (row.shape.name == "many-keys") {
            // One object of the unknown class, every key of it read, each found
            // after a few comparisons, not after searching the others.
            const std::uint64_t keys = row.size / 24;
            EXPECT_EQ(reading.objects, 1u);
            EXPECT_EQ(reading.rootValues, keys);
            EXPECT_LE(reading.keysCompared, 4 * keys);
        }
    }
}

// Real archives use a fraction of the budget, so the limit refuses only crafted
// ones: the documents of other programs read generically (written by other
// software, they sit beside the clone, not in it)...
TEST(HostileInput, RealArchivesStayWithinTheirBudget)
{
    const std::filesystem::path fixtures = std::filesystem::path(TESSAREL_SHARED_DIR) / "fixtures" / "typedstream";
    if (!std::filesystem::is_directory(fixtures))
        GTEST_SKIP() << "no typed-stream fixtures at " << fixtures.string() << " (the shared folder is not beside this clone)";
    for (const char* name : {"colorlist.clr", "grapher-10.14.gcx", "grapher-13.gcx"}) {
        SCOPED_TRACE(name);
        std::ifstream in(fixtures / name, std::ios::binary);
        const std::vector<std::uint8_t> bytes {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty());
        TypedStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.decodeGroup();
        EXPECT_LT(reader.decodeBudget().spent(), reader.decodeBudget().limit() / 4);
        reader.releaseDecodedObjects();
    }
}

// ...and a keyed array naming one object a hundred thousand times, whose every
// one-byte reference becomes a node of the parsed tree and a value.
TEST(HostileInput, AKeyedArrayOfOneSharedObjectIsRead)
{
    auto shared = std::make_shared<ArchivedString>("staff");
    auto list = std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>(100000, shared), "NSArray");
    const std::vector<std::uint8_t> bytes = KeyedArchiver::archivedDataWithRootObject(list);
    KeyedUnarchiver unarchiver(bytes);
    const auto read = std::dynamic_pointer_cast<ArchivedArray>(unarchiver.decodeRootObject());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->objects().size(), 100000u);
    EXPECT_LT(unarchiver.decodeBudget().spent(), unarchiver.decodeBudget().limit());
    unarchiver.releaseDecodedObjects();
}

}  // namespace
}  // namespace tessarel
