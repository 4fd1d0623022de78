/*
 * Checks how a set-up is saved to and loaded from a template stream, and how template folders
 * become a menu. SetupTemplate::write lays out a SetupController value by value; read accepts the
 * layouts of versions 1 to 8, and a refused stream must leave the target as it was. The tests that
 * alter bytes rely on a small integer taking two bytes, a type reference and the value.
 * OldTemplate writes the earlier layouts by hand. Tests that need files work under
 * TESSAREL_TEST_OUTPUT_DIR and remove their folders at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/TypedStreamWriter.h"
#include "settings/MeasurementUnits.h"
#include "settings/SetupController.h"
#include "settings/SetupTemplate.h"
#include "settings/SetupTemplateMenu.h"

namespace tessarel {
namespace {
namespace setup_template_test {

using Bytes = std::vector<std::uint8_t>;

// Gives the built-in values on paper row 0, the state whose offsets and byte patterns the tests
// below count on.
SetupController builtIn()
{
    SetupController setup;
    setup.revert(0);
    return setup;
}

TEST(SetupTemplateFile, VersionEightBeginsAsThePlatformWritesIt)
{
    const Bytes bytes = SetupTemplate::write(builtIn());
    // The stream header, then one group per value: a new type string (0x84, its
    // length, "i" or "f") the first time, a reference (0x92 "i", 0x93 "f") after.
    // Integral floats go out as integers; others as 0x83 and four bytes.
    const Bytes expected {
        0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd', 0x81, 0xe8, 0x03, //
        0x84, 0x01, 'i', 0x82, 0x38, 0x50, 0x4d, 0x54, // TMP8
        0x92, 0x00, // Letter
        0x92, 0x56, // 86 %
        0x92, 0x00, // portrait
        0x92, 0x01, // one page
        0x84, 0x01, 'f', 0x83, 0x00, 0x00, 0x1c, 0x41, // 9.75
        0x93, 0x83, 0x00, 0x00, 0x4c, 0x41, // 12.75
        0x93, 0x01, // top 1
        0x93, 0x01, // bottom 1
        0x93, 0x83, 0x00, 0x00, 0x40, 0x3f, // left 0.75
        0x93, 0x83, 0x00, 0x00, 0x00, 0x3f, // right 0.5
        0x92, 0x18, // point size 24
    };
    // Guards the next line, whose iterator would run past the end of a shorter stream.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

TEST(SetupTemplateFile, RoundTripKeepsEveryValue)
{
    SetupController setup = builtIn();
    setup.setPaperSelection(9);
    setup.setPaperOrientation(1);
    setup.setPrintReduction(70.0f);
    setup.setPages(3);
    setup.setMeter(6, 8);
    setup.setKeySignature(-3);
    setup.setBarlineType(5);
    setup.setBraceType(5);
    setup.setClefChoice(79, 2);
    // Group 29 fills brace entries 58 and 59 with 3 and 4, and barline group 70 fills entries 140
    // and 141 with 5 and 9; the checks below read the second of each pair.
    setup.setBraceGroup(29, 2, 3, 4);
    setup.setBarlineGroup(70, 1, 5, 9);
    setup.setExtraClef(12);
    setup.setLabels(0, "Violin I", "Piano", "Vl. I", "Pno.");
    setup.setLabels(79, "Tuba");
    setup.setStaffSpacingLinesBelow(78, 9.5f);
    setup.setIndentFirstSystem(true);
    setup.setHasSystemDividers(true);
    setup.setEachStaff(true);
    const Bytes bytes = SetupTemplate::write(setup);

    SetupController read;
    read.revert(0);
    std::string error;
    ASSERT_TRUE(SetupTemplate::read(bytes, read, &error)) << error;
    EXPECT_EQ(read.paperSelection(), 9);
    EXPECT_EQ(read.paperOrientation(), 1);
    EXPECT_EQ(read.printReduction(), 70);
    EXPECT_FLOAT_EQ(read.pageWidth(), setup.pageWidth());
    EXPECT_FLOAT_EQ(read.pageHeight(), setup.pageHeight());
    EXPECT_EQ(read.pages(), 3);
    EXPECT_EQ(read.beatType(), 8);
    EXPECT_EQ(read.keySignature(), -3);
    EXPECT_EQ(read.clefChoice(79), 2);
    EXPECT_EQ(read.getClef(79), 13);
    EXPECT_EQ(read.getBraceTypeAt(29), 2);
    EXPECT_EQ(read.getBraceDataAt(59), 4);
    EXPECT_EQ(read.getBarlineDataAt(141), 9);
    EXPECT_EQ(read.extraClef(), 12);
    EXPECT_EQ(read.getSecondStringAt(0), "Piano");
    EXPECT_EQ(read.getAbbreviatedMainStringAt(0), "Vl. I");
    EXPECT_EQ(read.getMainStringAt(79), "Tuba");
    EXPECT_FLOAT_EQ(read.customStaffDistance(78), 9.5f);
    EXPECT_TRUE(read.shouldIndentFirstSystem());
    EXPECT_TRUE(read.hasSystemDividers());
    EXPECT_TRUE(read.eachStaff());
    // Writing the result again also covers values without a check of their own, such as the
    // barline scheme.
    EXPECT_EQ(SetupTemplate::write(read), bytes);
}

// Older templates, written value by value as their versions laid them out.
class OldTemplate {
public:
    // The version, 1 to 7, picks the layout. The writer is a member that bytes() fills and hands
    // off, so use one object for one stream.
    explicit OldTemplate(int32_t version) : m_version(version) {}

    Bytes bytes(int32_t pages, float staffDistance)
    {
        // Version 1 has no tag, paper, reduction or orientation. Its first integer is the page
        // count, so a reader can know it only by the lack of a tag.
        if (m_version == 1) {
            integer(pages);
        } else {
            integer(SetupTemplate::tagBase + m_version);
            integer(0);   // Letter
            integer(100); // reduction
            integer(0);   // portrait
            integer(pages);
        }
        // Page width and height, then four margins, in inches.
        for (float length : {8.5f, 11.0f, 1.0f, 1.0f, 1.0f, 1.0f})
            real(length);
        // The meter is stored as 3 and the index 2, which stands for beat type 4.
        for (int32_t value : {24, 2, 3, 4, 3, 2, 1, 0, 0})
            integer(value); // point size, counts, 3/4, one sharp, schemes
        // Forty clef choices, 0 and 3 in turn, so staff 1 reads back as code 11.
        for (int32_t i = 0; i < 40; ++i)
            integer(i % 2 == 0 ? 0 : 3);
        // The types of 28 brace groups, then those of 28 barline groups. Groups from 28 on have no
        // place in these layouts.
        for (int32_t i = 0; i < 56; ++i)
            integer(i < 28 ? 2 : 1);
        integer(0);
        integer(1);
        for (int32_t value : {4, 3, 2})
            integer(value);
        real(10.0f);
        real(staffDistance);
        slots("Old main", 40, 39);
        // Brace and barline entries alternate. Reading them as two blocks of 80 would give barline
        // entry 1 the value 0 instead of 2.
        for (int32_t k = 0; k < 80; ++k) {
            integer(k < 2 ? 1 + k : 0); // brace entry k
            integer(k < 2 ? 1 + k : 0); // barline entry k
        }
        integer(0); // no dividers
        // From here on, later versions add fields at the end: 3 the extra clef, 4 abbreviated
        // labels and two flags, 5 one more integer, 6 the labels as lists.
        if (m_version >= 3)
            integer(9);
        if (m_version >= 4) {
            slots("Old abbr", 40, 39);
            integer(1);
            integer(1);
        }
        if (m_version >= 5)
            integer(0);
        // The lists carry main, second and abbreviated labels once more, and the reader lets them
        // win over the fixed slots: the test expects "List", not "Old main".
        if (m_version >= 6)
            for (int32_t rows : {40, 39, 40, 39})
                list(rows);
        // Only version 7 has distances for single staves, 38 of them. For the earlier versions the
        // test expects the overall distance at staff 10.
        if (m_version == 7) {
            std::array<float, 38> distances {};
            distances.fill(6.5f);
            m_writer.encodeArrayOfObjCType<float>("f", std::span<const float>(distances));
        }
        return m_writer.takeData();
    }

private:
    void integer(int32_t value) { m_writer.encodeValueOfObjCType("i", value); }
    void real(float value) { m_writer.encodeValueOfObjCType("f", value); }
    void slots(const std::string& text, int32_t first, int32_t second)
    {
        for (int32_t slot = 0; slot < first + second; ++slot) {
            // A slot is 20 bytes, padded with zeros. std::copy checks no bound, so the text must
            // be shorter than 20 characters to fit and keep a closing zero.
            std::array<char, 20> bytes {};
            std::copy(text.begin(), text.end(), bytes.begin());
            m_writer.encodeArrayOfObjCType<char>("c", std::span<const char>(bytes));
        }
    }
    void list(int32_t rows)
    {
        std::vector<ArchivablePtr> strings;
        for (int32_t row = 0; row < rows; ++row)
            strings.push_back(std::make_shared<ArchivedString>("List"));
        m_writer.encodeObject(std::make_shared<ArchivedArray>(std::move(strings), "NSMutableArray"));
    }

    int32_t m_version;
    TypedStreamWriter m_writer;
};

TEST(SetupTemplateFile, EveryOlderVersionReadsAndWritesBackAsVersionEight)
{
    for (int32_t version = 1; version <= 7; ++version) {
        SCOPED_TRACE(version);
        SetupController setup = builtIn();
        // These values lie beyond the old limits: group 50 of 28, label 50 of 40, staff 60 of 38.
        // The read has to leave them alone.
        setup.setBraceGroup(50, 2, 7, 8);
        setup.setLabels(50, "Kept", "Kept too");
        setup.setStaffSpacingLinesBelow(60, 11.0f);
        setup.setExtraClef(15);
        std::string error;
        ASSERT_TRUE(SetupTemplate::read(OldTemplate(version).bytes(3, 7.0f), setup, &error)) << error;
        EXPECT_EQ(setup.pages(), 3);
        // Letter at 100 %, whatever the stored page said.
        EXPECT_EQ(setup.printReduction(), 100);
        EXPECT_FLOAT_EQ(setup.pageWidth() / 72.0f, 8.5f);
        EXPECT_FLOAT_EQ(setup.pageHeight() / 72.0f, 11.0f);
        EXPECT_EQ(setup.numBeats(), 3);
        EXPECT_EQ(setup.beatType(), 4);
        EXPECT_EQ(setup.getClef(1), 11);
        EXPECT_EQ(setup.getBraceTypeAt(27), 2);
        EXPECT_EQ(setup.getBraceDataAt(0), 1);
        EXPECT_EQ(setup.getBarlineDataAt(1), 2);
        // What the older layouts lack keeps its value.
        EXPECT_EQ(setup.getBraceTypeAt(50), 2);
        // Group 50 owns entries 100 and 101, past the 80 that the old layouts store.
        EXPECT_EQ(setup.getBraceDataAt(100), 7);
        EXPECT_EQ(setup.getMainStringAt(50), "Kept");
        EXPECT_EQ(setup.getSecondStringAt(50), "Kept too");
        EXPECT_FLOAT_EQ(setup.customStaffDistance(60), 11.0f);
        EXPECT_FLOAT_EQ(setup.customStaffDistance(10), version == 7 ? 6.5f : 7.0f);
        // Versions 1 and 2 have no extra clef, so the 15 set above remains.
        EXPECT_EQ(setup.extraClef(), version >= 3 ? 9 : 15);
        EXPECT_EQ(setup.getMainStringAt(0), version >= 6 ? "List" : "Old main");
        EXPECT_EQ(setup.getAbbreviatedMainStringAt(0), version >= 6 ? "List" : version >= 4 ? "Old abbr" : "");
        EXPECT_EQ(setup.shouldIndentFirstSystem(), version >= 4);
        const Bytes again = SetupTemplate::write(setup);
        // The tag's five bytes follow the 16-byte header and the 3-byte type string, so they start
        // at 19. They must now name version 8.
        EXPECT_EQ(std::vector<std::uint8_t>(again.begin() + 19, again.begin() + 24),
            (std::vector<std::uint8_t> {0x82, 0x38, 0x50, 0x4d, 0x54}));
    }
}

TEST(SetupTemplateFile, DamagedTemplatesChangeNothing)
{
    const Bytes good = SetupTemplate::write(builtIn());
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
        // Length to cut the stream to. 0 means that the byte at the offset is replaced instead.
        std::size_t keep;
    };
    // Offsets into the stream of the built-in set-up (see the first test).
    const Case cases[] = {
        {"ends early", 0, 0, good.size() / 2},
        {"only a header", 0, 0, 16},
        {"separator paper", 25, 4, 0},
        {"paper past the table", 25, 25, 0},
        {"landscape 2", 29, 2, 0},
        {"not a stream", 0, 'x', 0},
    };
    // The header takes 16 bytes and the tag group 8, then each integer takes two, so offset 25 is
    // the paper row and 29 the orientation.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        if (c.keep != 0)
            bytes.resize(c.keep);
        else
            bytes[c.at] = c.value;
        SetupController setup = builtIn();
        // Pages and a label differ from the template's, so a read that stored some values before
        // failing would show.
        setup.setPages(7);
        setup.setLabels(3, "Mine");
        std::string error;
        EXPECT_FALSE(SetupTemplate::read(bytes, setup, &error));
        // Searching backwards from position 0 can match only there, so this tests for a prefix and
        // leaves the rest of the message free.
        EXPECT_EQ(error.rfind("Could not open file.", 0), 0u) << error;
        EXPECT_EQ(setup.pages(), 7);
        EXPECT_EQ(setup.getMainStringAt(3), "Mine");
        EXPECT_EQ(setup.paperSelection(), 0);
    }
}

TEST(SetupTemplateFile, ValuesOutOfRangeAreRefused)
{
    const Bytes good = SetupTemplate::write(builtIn());
    // The clef choices of the built-in set-up: treble, bass, then the extra clef.
    const Bytes clefs {0x92, 0x00, 0x92, 0x03, 0x92, 0x08, 0x92, 0x08};
    // The clefs are found by pattern because the floats before them vary in length: an integral
    // one takes two bytes with its reference, others six.
    const auto found = std::search(good.begin(), good.end(), clefs.begin(), clefs.end());
    ASSERT_NE(found, good.end());
    // The added 1 steps over the reference byte, so this is the offset of the first choice itself.
    const auto firstClef = static_cast<std::size_t>(found - good.begin()) + 1;
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    // Neighbouring integers are two bytes apart: 2 back is the brace scheme, 4 the barline scheme,
    // 8 the beat unit index. The byte 0xff reads as -1.
    const Case cases[] = {
        {"clef choice 9", firstClef, 9},
        {"negative clef choice", firstClef + 2, 0xff},
        {"beat unit index 6", firstClef - 8, 6},
        {"barline scheme 6", firstClef - 4, 6},
        {"brace scheme 7", firstClef - 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = good;
        // Stops the test if an offset has slipped: the byte before a value must be the integer
        // reference.
        ASSERT_EQ(bytes[c.at - 1], 0x92);
        bytes[c.at] = c.value;
        SetupController setup = builtIn();
        std::string error;
        EXPECT_FALSE(SetupTemplate::read(bytes, setup, &error));
        EXPECT_NE(error.find("out of range"), std::string::npos) << error;
        EXPECT_EQ(setup.clefChoice(0), 0);
        EXPECT_EQ(setup.braceType(), 0);
    }
    // The extra clef stands right after the 320 group entries and the dividers.
    SetupController marked = builtIn();
    // Tag 21 differs from the built-in 8, so the divider flag 0 followed by 21 makes a pattern to
    // search for. Its last byte then becomes 23, a tag that setExtraClef also refuses.
    marked.setExtraClef(21);
    Bytes bytes = SetupTemplate::write(marked);
    const Bytes extra {0x92, 0x00, 0x92, 21};
    const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(firstClef), bytes.end(), extra.begin(), extra.end());
    ASSERT_NE(at, bytes.end());
    *(at + 3) = 23;
    SetupController setup = builtIn();
    EXPECT_FALSE(SetupTemplate::read(bytes, setup));
    EXPECT_EQ(setup.extraClef(), 8);
}

TEST(SetupTemplateMenu, FoldersFollowXdgWithTheUsersFirst)
{
    // Empty arguments take the XDG defaults: .local/share under the home folder, then
    // /usr/local/share and /usr/share.
    const auto folders = SetupTemplateMenu::templateFolders("", "", "/home/ann");
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], "/home/ann/.local/share/TessarelPro/templates");
    EXPECT_EQ(folders[1], "/usr/local/share/TessarelPro/templates");
    EXPECT_EQ(folders[2], "/usr/share/TessarelPro/templates");
    // XDG paths must be absolute, so the relative entry is dropped, and the repeated /opt/share
    // counts once.
    const auto custom = SetupTemplateMenu::templateFolders("/data", "relative:/opt/share:/opt/share", "/home/ann");
    ASSERT_EQ(custom.size(), 2u);
    EXPECT_EQ(custom[0], "/data/TessarelPro/templates");
    EXPECT_EQ(custom[1], "/opt/share/TessarelPro/templates");
}

TEST(SetupTemplateMenu, SubfoldersBecomeSubmenus)
{
    const std::filesystem::path root = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "setup-template-menu";
    // Clears what a stopped run may have left, since stray files would add menu entries.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "user/Orchestra/Small");
    std::filesystem::create_directories(root / "system/Orchestra");
    for (const char* file : {"user/Orchestra/Strings.qt", "user/Piano.qt", "user/notes.txt",
             "user/Orchestra/Small/Trio.qt", "system/Orchestra/Winds.qt"})
        std::ofstream(root / file) << "x";
    // The missing folder is skipped without an error, and folders of the same name merge:
    // Orchestra gets Strings from the first root and Winds from the last. The files hold just "x",
    // so the menu is built from names, not contents.
    const auto menu = SetupTemplateMenu::build({root / "user", root / "missing", root / "system"});
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].title, "Orchestra");
    EXPECT_TRUE(menu[0].isSubmenu());
    EXPECT_EQ(menu[1].title, "Piano");
    EXPECT_EQ(menu[1].path, root / "user/Piano.qt");
    const auto& orchestra = menu[0].submenu;
    ASSERT_EQ(orchestra.size(), 3u);
    // Submenus stand before files, so Small comes ahead of Strings.
    EXPECT_EQ(orchestra[0].title, "Small");
    ASSERT_EQ(orchestra[0].submenu.size(), 1u);
    EXPECT_EQ(orchestra[0].submenu[0].title, "Trio");
    EXPECT_EQ(orchestra[1].title, "Strings");
    EXPECT_EQ(orchestra[1].path, root / "user/Orchestra/Strings.qt");
    EXPECT_EQ(orchestra[2].title, "Winds");
    std::filesystem::remove_all(root);
}

}  // namespace setup_template_test
}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {
namespace setup_template_file_test {

TEST(SetupTemplateFiles, SavedTemplateOpensAndAMissingOneChangesNothing)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "setup-template-files";
    std::filesystem::create_directories(folder);
    SetupController saved;
    saved.revert(0);
    // Four staves and two systems differ from the built-in two and five, so the checks prove that
    // the values came from the file.
    saved.createSetupWith(4);
    std::string error;
    ASSERT_TRUE(SetupTemplate::writeFile(folder / "Quartet.qt", saved, &error)) << error;
    SetupController opened;
    opened.revert(0);
    ASSERT_TRUE(SetupTemplate::readFile(folder / "Quartet.qt", opened, &error)) << error;
    EXPECT_EQ(opened.stavesPerSystem(), 4);
    EXPECT_EQ(opened.systemsPerPage(), 2);
    // Uses the controller that was just loaded, which has to keep its four staves when the read
    // fails.
    EXPECT_FALSE(SetupTemplate::readFile(folder / "Missing.qt", opened, &error));
    EXPECT_EQ(error.rfind("Could not open file.", 0), 0u);
    EXPECT_EQ(opened.stavesPerSystem(), 4);
    std::filesystem::remove_all(folder);
}

}  // namespace setup_template_file_test
}  // namespace
}  // namespace tessarel
