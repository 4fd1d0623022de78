// The text library ("ql") and percussion map ("qpm") files beside the score.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/files/PercussionMapFile.h"
#include "document/files/TextLibrary.h"
#include "platform/text/RichText.h"
#include "platform/text/RtfCodec.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {
namespace library_and_percussion_file_test {

namespace fs = std::filesystem;

// Checks that text libraries and percussion maps keep their content through their files, and that
// input which cannot be read is refused with a message. The helpers build a library whose entries
// differ by index, so a lost or swapped entry shows when whole libraries are compared. The tests
// then save and read files, or decode streams put together by hand with HandStream to fix the
// layout independently of the writers. Files go to one folder under TESSAREL_TEST_OUTPUT_DIR, made
// on demand and not emptied here.
fs::path scratch(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "beside-the-score";
    fs::create_directories(folder);
    return folder / name;
}

// The text depends only on the index, so a test can rebuild what it expects instead of keeping it.
// Index 4 gives upright Helvetica at 14 points with a picture; index 49 gives upright Times at 10
// points (49 % 7 is 0) without one.
RichText entryText(int index)
{
    RichText text;
    TextStyle style;
    style.family = index % 2 ? "Times" : "Helvetica";
    style.size = 10.0f + static_cast<float>(index % 7);
    style.italic = index % 3 == 0;
    text.append("entry " + std::to_string(index + 1) + " dolce", style);
    // Indexes 4, 14, 24 and so on carry a picture. Its last byte is the index, so a picture that
    // lands in another entry does not match.
    if (index % 10 == 4)
        text.appendImage(TextImage {"sign.png", {0x89, 'P', 'N', 'G', static_cast<uint8_t>(index)}, 20.0f, 10.0f}, style);
    return text;
}

// Entries hold encoded RTFD bytes, not RichText, so a test has to run readRtfd before comparing
// one with entryText.
TextLibrary fullLibrary()
{
    TextLibrary library;
    for (size_t index = 0; index < TextLibrary::entryCount; ++index) {
        if (index != 7) // entry 8 stays empty
            library.entries[index] = RtfCodec::writeRtfd(entryText(static_cast<int>(index)));
        // Placements are below at 1, 5, 9 and so on, a pattern that no longer matches if
        // placements and entries get out of step by one.
        library.placements[index] = index % 4 == 1 ? TextLibrary::below : TextLibrary::above;
    }
    return library;
}

TEST(TextLibraryFile, EveryEntryKeepsItsRichTextPicturesAndPlacement)
{
    const TextLibrary library = fullLibrary();
    const fs::path path = scratch("library.ql");
    std::string error;
    ASSERT_TRUE(library.save(path, &error)) << error;
    TextLibrary read;
    ASSERT_TRUE(read.read(path, &error)) << error;
    EXPECT_EQ(read, library);
    // Equal bytes do not show that the bytes can be read as text, so three samples are decoded: 0
    // is italic, 4 carries a picture and 49 uses the other typeface.
    for (size_t index : {0u, 4u, 49u}) {
        const auto text = RtfCodec::readRtfd(read.entries[index]);
        ASSERT_TRUE(text) << index;
        EXPECT_EQ(*text, entryText(static_cast<int>(index))) << index;
    }
    // An empty entry must come back as no bytes at all, not as an RTFD document without text.
    EXPECT_TRUE(read.entries[7].empty());
}

TEST(TextLibraryFile, AnOldLibraryChangesOnlyItsTwentyEntries)
{
    // 'LIB2', twenty entries, twenty placements, written by hand.
    test::HandStream old;
    old.group("i");
    old.integer(TextLibrary::oldMagic);
    const std::string rtf = "{\\rtf1\\ansi old}";
    for (int index = 0; index < 20; ++index) {
        old.group("i");
        // The length stands in the stream twice, as an integer and inside the type string of the
        // bytes that follow: 16 and [16c] for this text.
        old.integer(static_cast<int64_t>(rtf.size()));
        old.group("[" + std::to_string(rtf.size()) + "c]");
        for (char ch : rtf)
            old.append({static_cast<uint8_t>(ch)});
    }
    // The placements come as a block after the last entry, not one beside each entry.
    for (int index = 0; index < 20; ++index) {
        old.group("i");
        old.integer(1);
    }
    // The target is full beforehand so that the entries from 20 on have something to lose; with an
    // empty target, clearing them would go unnoticed.
    TextLibrary library = fullLibrary();
    const TextLibrary before = library;
    std::string error;
    ASSERT_TRUE(library.decode(old.bytes(), &error)) << error;
    for (size_t index = 0; index < TextLibrary::entryCount; ++index) {
        // Index 7 was empty before and must now hold the old text like its neighbours.
        if (index < 20) {
            EXPECT_EQ(std::string(library.entries[index].begin(), library.entries[index].end()), rtf);
            EXPECT_EQ(library.placements[index], 1);
        } else {
            EXPECT_EQ(library.entries[index], before.entries[index]) << index;
            EXPECT_EQ(library.placements[index], before.placements[index]) << index;
        }
    }
}

TEST(TextLibraryFile, AnythingElseIsRefusedAndChangesNothing)
{
    const TextLibrary library = fullLibrary();
    const std::vector<uint8_t> good = library.encode();
    test::HandStream otherMagic;
    otherMagic.group("i");
    otherMagic.integer(0x4C494234);
    test::HandStream hugeLength; // an entry claiming more bytes than the file holds
    hugeLength.group("i");
    hugeLength.integer(TextLibrary::magic);
    hugeLength.group("i");
    hugeLength.integer(2000000000);
    hugeLength.group("[2000000000c]");
    // The cut files matter most for the rule that nothing changes: with only the last byte gone,
    // nearly everything has been read before the end is missed, so decode must not fill its target
    // along the way.
    const std::vector<std::vector<uint8_t>> bad {
        {},
        otherMagic.bytes(),
        hugeLength.bytes(),
        std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
        std::vector<uint8_t>(good.begin(), good.end() - 1),
    };
    for (size_t c = 0; c < bad.size(); ++c) {
        TextLibrary read;
        // The marker makes a target that was reset before the failure differ from its copy.
        read.entries[3] = {'k', 'e', 'p', 't'};
        const TextLibrary before = read;
        std::string error;
        EXPECT_FALSE(read.decode(bad[c], &error)) << c;
        EXPECT_FALSE(error.empty()) << c;
        EXPECT_EQ(read, before) << c;
    }
    TextLibrary missing;
    std::string error;
    // A missing file is reported by the return value and the message, not by an exception. This
    // name must stay unused in the scratch folder.
    EXPECT_FALSE(missing.read(scratch("no-such-library.ql"), &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(PercussionMapFile, ThePanelsRowsAreSavedLowestKeyFirstAndAlwaysActive)
{
    PercussionPanelValues panel;
    panel.channel = 10;
    panel.bank = 1;
    panel.device = 2;
    // Panel rows run from the highest key down and map.data from the lowest up, so row 0 (81) ends
    // in data[12] and row 12 (60) in data[0].
    panel.rows = {81, 79, 77, 76, 74, 72, 71, 69, 67, 65, 64, 62, 60};
    const PercussionMap map = panel.map();
    EXPECT_EQ(map.data, (std::array<int32_t, 13> {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81}));
    EXPECT_EQ(map.active, 1);

    // The file as its layout gives it: the magic, then one record group.
    test::HandStream hand;
    hand.group("i");
    hand.integer(0x51504D31);
    hand.group("{iiiii[13i]}");
    for (int32_t value : {10, 1, 2, 0, 1})
        hand.integer(value);
    for (int32_t key : map.data)
        hand.integer(key);
    // Comparing with bytes written by hand catches a layout mistake shared by encode and decode,
    // which the round trip below would let through.
    EXPECT_EQ(PercussionMapFile::encode(map), hand.bytes());

    const fs::path path = scratch("drums.qpm");
    std::string error;
    ASSERT_TRUE(PercussionMapFile::save(map, path, &error)) << error;
    const auto loaded = PercussionMapFile::load(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(*loaded, map);
    EXPECT_EQ(PercussionPanelValues::from(*loaded), panel);

    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>(), TextLibrary().encode(),
             std::vector<uint8_t>(hand.bytes().begin(), hand.bytes().end() - 3)})
        EXPECT_FALSE(PercussionMapFile::decode(bad, &error));
    // scratch creates only its own folder, so the path below no-folder does not exist and save has
    // to fail instead of creating it.
    EXPECT_FALSE(PercussionMapFile::save(map, scratch("no-folder") / "x" / "drums.qpm", &error));
    EXPECT_NE(error.find("could not be saved"), std::string::npos);
}


// A map whose channel or pitches the player could not send is refused with a
// message that names the value; the edges of the ranges read.
TEST(PercussionMapFile, ChannelsAndPitchesOutsideTheirRangesAreRefused)
{
    struct RangeCase {
        int32_t channel;
        int32_t pitch;  // the pitch for key 67
        const char* refusal;  // nullptr: reads
    };
    // Each refused row has just one value out of range, one step past an edge, so the message
    // shows which check stopped it.
    const std::vector<RangeCase> cases {
        {1, 0, nullptr}, {16, 127, nullptr}, {0, 60, "channel 0"}, {17, 60, "channel 17"},
        {10, -1, "pitch -1 for key 67"}, {10, 128, "pitch 128 for key 67"},
    };
    for (const RangeCase& row : cases) {
        PercussionMap map;
        map.channel = row.channel;
        // data[4] belongs to key 67 because only white keys have a place: 60, 62, 64, 65, 67.
        map.data[4] = row.pitch;
        std::string error;
        // The ranges are checked when reading: encode writes channel 17 as it stands, and decode
        // turns it down.
        const auto decoded = PercussionMapFile::decode(PercussionMapFile::encode(map), &error);
        if (row.refusal == nullptr) {
            ASSERT_TRUE(decoded) << error;
            EXPECT_EQ(*decoded, map);
        } else {
            EXPECT_FALSE(decoded) << row.refusal;
            EXPECT_NE(error.find(row.refusal), std::string::npos) << error;
        }
    }
    std::string error;
    EXPECT_FALSE(PercussionMapFile::decode(TextLibrary().encode(), &error));
    EXPECT_NE(error.find("not a percussion map"), std::string::npos) << error;
}

} // namespace library_and_percussion_file_test
} // namespace
} // namespace tessarel
