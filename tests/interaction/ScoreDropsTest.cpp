// What a drop takes a file for, and which drags a page offers to take.
#include "interaction/drops/ScoreDrops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "platform/graphics/PictureImage.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {

// Reads "png" files only: "BMP?" and a width and height byte.
class ScoreDropsTestReader : public PictureReader {
public:
    std::optional<Size> bitmapSize(std::span<const std::uint8_t> bytes) const override
    {
        if (bytes.size() < 6 || bytes[0] != 'B' || bytes[4] == 0 || bytes[5] == 0)
            return std::nullopt;
        return Size {static_cast<double>(bytes[4]), static_cast<double>(bytes[5])};
    }
    std::optional<RasterImage> readBitmap(std::span<const std::uint8_t> bytes, std::string*) const override
    {
        const auto size = bitmapSize(bytes);
        if (!size)
            return std::nullopt;
        return RasterImage(static_cast<int>(size->width), static_cast<int>(size->height));
    }
    std::vector<std::uint8_t> pngOf(const RasterImage&, int, int) const override { return {}; }
    std::vector<std::string> bitmapExtensions() const override { return {"png", "tif"}; }
};

struct ScoreDropsFolder {
    test::PrivateFolder own {"tessarel-score-drops"};
    std::filesystem::path path = own.path();
    std::filesystem::path write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(path / name, std::ios::binary);
        out << bytes;
        return path / name;
    }
};

TEST(ScoreDrops, EachFileIsTakenForItsKind)
{
    Controller controller;
    ScoreView score {&controller};
    const ScoreDropsTestReader reader;
    const ScoreDrops drops(score, nullptr, &reader);
    const ScoreDropsFolder folder;
    using Kind = ScoreDrops::FileKind;
    struct Case {
        const char* name;
        std::string bytes;
        Kind kind;
    };
    const Case cases[] = {
        {"logo.png", "whatever", Kind::Picture},
        {"LOGO.PNG", "whatever", Kind::Picture},  // picture extensions in any case
        {"scan.tif", "", Kind::Picture},
        {"page.pdf", "", Kind::Picture},
        {"art.EPS", "", Kind::Picture},
        {"take.wav", "RIFF", Kind::Sound},
        {"take.WAV", "RIFF", Kind::Sound},
        {"take.Wav", "RIFF\x01\x02", Kind::Unknown},  // sound extensions only as listed
        {"line.bpf", "", Kind::BreakPoints},
        {"line.BPF", "\x01\x02\x03", Kind::Unknown},  // only "bpf" itself
        {"line.Bpf", "1 2\n3 4\n", Kind::Text},       // not a function, but it reads as text
        {"notes.txt", "", Kind::Text},
        {"notes.TXT", "", Kind::Text},
        {"styled.rtf", "{\\rtf1 x}", Kind::Text},
        {"README", "Andante con moto\n", Kind::Text},  // no extension: told by its content
        {"caf\xc3\xa9", "caf\xc3\xa9 cr\xc3\xa8me\n", Kind::Text},
        {"blob", std::string("\x00\x01\x02", 3), Kind::Unknown},
        {"latin1", "caf\xe9\n", Kind::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drops.fileKind(folder.write(c.name, c.bytes)), c.kind);
    }
}

TEST(ScoreDrops, ADragShowsCopyForWhatAPageTakes)
{
    Controller controller;
    ScoreView score {&controller};
    const ScoreDropsTestReader reader;
    const ScoreDrops drops(score, nullptr, &reader);
    using Operation = ScoreDrops::Operation;
    struct Case {
        const char* what;
        DropOffer offer;
        bool selectionEmpty;
        Operation operation;
    };
    DropOffer colour;
    colour.colour = true;
    DropOffer files;
    files.files = {"/nowhere/a.png"};
    DropOffer text;
    text.plainText = std::vector<std::uint8_t> {'h', 'i'};
    DropOffer picture;
    picture.pictures = {{'B', 'M', 'P', '?', 4, 4}};
    DropOffer junk;
    junk.pictures = {{'x', 'y'}};
    const Case cases[] = {
        {"a colour over nothing selected", colour, true, Operation::None},
        {"a colour over a selection", colour, false, Operation::Generic},
        {"files", files, true, Operation::Copy},
        {"text", text, true, Operation::Copy},
        {"picture data the reader knows", picture, true, Operation::Copy},
        {"picture data it does not", junk, true, Operation::None},
        {"nothing", DropOffer {}, true, Operation::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drops.dragOperationForDraggingInfo(c.offer, c.selectionEmpty), c.operation);
    }
}

}  // namespace
}  // namespace tessarel
