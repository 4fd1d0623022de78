/*
 * Checks that a list of bank titles survives the trip through an orchestra file, in memory and on
 * disk, and that bytes which are not such a file are refused with a message. Damaged input is made
 * by altering or cutting encoded bytes, or by writing a stream by hand with the same writer calls
 * for each field.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "devices/OrchestraFile.h"

namespace tessarel {
namespace {

TEST(OrchestraFile, RoundTripsSixTitles)
{
    const std::vector<std::string> titles {"TimGM6mb", "Quicktime Music Synthesizer", "Strings", "a", "", "é"};
    std::string error;
    const auto read = OrchestraFile::decode(OrchestraFile::encode(titles), &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, titles);
}

TEST(OrchestraFile, RefusesDamagedFiles)
{
    std::vector<std::uint8_t> wrongMagic = OrchestraFile::encode({"a"});
    // The magic is the first integer after the stream's header and the type "i".
    const std::vector<std::uint8_t> good = OrchestraFile::encode({"a"});
    // Searching for the magic's bytes avoids a fixed offset, and the break leaves later matches
    // alone. Adding 4 to the index, rather than subtracting it from the unsigned size, cannot wrap
    // round on a short vector.
    for (std::size_t index = 0; index + 4 <= wrongMagic.size(); ++index)
        if (wrongMagic[index] == 0x31 && wrongMagic[index + 1] == 0x43 && wrongMagic[index + 2] == 0x52) {
            wrongMagic[index] = 0x32;
            break;
        }
    std::vector<std::uint8_t> truncated = good;
    truncated.resize(good.size() / 2);
    // The seven titles are encoded without complaint, so it is decode that must enforce the limit
    // of six.
    const std::vector<std::vector<std::uint8_t>> damaged {
        {}, wrongMagic, truncated, OrchestraFile::encode({"1", "2", "3", "4", "5", "6", "7"}), {0x04, 0x0B, 's'}};
    for (const auto& bytes : damaged) {
        // A fresh string for each case keeps an earlier message from satisfying the check below.
        std::string error;
        EXPECT_FALSE(OrchestraFile::decode(bytes, &error).has_value()) << bytes.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

TEST(OrchestraFile, SavesAndLoadsThroughTheDisk)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "orchestra";
    std::filesystem::create_directories(folder);
    // The repeated titles must come back as separate entries in their places, since the list is
    // ordered and not a set.
    const std::vector<std::string> titles {"QVProGM", "Quicktime Music Synthesizer", "DAVivuzuzavi", "QVProGM",
        "Quicktime Music Synthesizer", "DAVivuzuzavi"};
    std::string error;
    ASSERT_TRUE(OrchestraFile::save(titles, folder / "six.qorc", &error)) << error;
    const auto read = OrchestraFile::load(folder / "six.qorc", &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(*read, titles);
    EXPECT_FALSE(OrchestraFile::load(folder / "missing.qorc", &error).has_value());
    EXPECT_NE(error.find("Could not open file"), std::string::npos);
}

}  // namespace
}  // namespace tessarel

#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/TypedStreamWriter.h"

namespace tessarel {
namespace {

// An orchestra file whose list of banks holds itself (a stream may name an
// object already read): refused, and under the leak check the objects read
// from it are all let go, cycle and all.
TEST(OrchestraFile, AListOfBanksHoldingItselfIsRefusedAndLetGo)
{
    auto banks = std::make_shared<ArchivedArray>();
    // The array now holds a shared pointer to itself, so its reference count cannot reach zero
    // until that entry is removed.
    banks->objects() = {std::make_shared<ArchivedString>("Strings"), banks};
    TypedStreamWriter writer;
    writer.encodeValueOfObjCType("i", OrchestraFile::magic);
    const int32_t count = 2;
    writer.encodeValueOfObjCType("i", count);
    writer.encodeObject(banks);
    const std::vector<uint8_t> bytes = writer.takeData();
    // The bytes are already taken, so emptying the array here breaks the test's own cycle;
    // otherwise the array would leak whatever decode does.
    banks->objects().clear();
    for (int read = 0; read < 3; ++read) {
        std::string error;
        EXPECT_FALSE(OrchestraFile::decode(bytes, &error).has_value());
        // The message shows that the refusal came from the entry that is an array instead of a
        // string, not from the magic or the count.
        EXPECT_NE(error.find("not text"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tessarel
