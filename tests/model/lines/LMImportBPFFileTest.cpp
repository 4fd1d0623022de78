// Reading "bpf" text files: titles, layer headers, rows, markers, and the
// texts that make no function.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {

// Keeps what one parse reports beside the function itself: the reason for a refusal and the number
// of ids asked for. A fresh instance serves each text, so neither carries over.
struct BPFFileRead {
    LMImportBPF function;
    std::string why;
    int32_t idsTaken = 0;
    bool read(std::string_view text)
    {
        // The id source is a callback, so a test can see whether the parser asked for an id at
        // all. The postfix increment makes the first answer 41 and the next 42.
        return function.parseText(text, [this] { return 41 + idsTaken++; }, &why);
    }
};

std::vector<BreakPoint> points(std::initializer_list<std::pair<float, float>> list)
{
    std::vector<BreakPoint> result;
    for (const auto& [x, y] : list)
        result.emplace_back(x, y);
    return result;
}

TEST(LMImportBPFFile, ATitledFileGivesTitlePointsAndMarkers)
{
    BPFFileRead r;
    // The text after the marker word is read in threes: the position 100, a word, and the name,
    // which loses its quotes.
    ASSERT_TRUE(r.read("cc11\n0 0\n200 0.5\n400 1\nmarkers\n100 x \"A\"\n")) << r.why;
    EXPECT_EQ(r.function.title(), "cc11");
    EXPECT_EQ(r.function.bpfArray(), points({{0, 0}, {200, 0.5f}, {400, 1}}));
    EXPECT_EQ(r.function.numLayers(), 1);
    EXPECT_FLOAT_EQ(r.function.domain(), 400.0f);
    EXPECT_FLOAT_EQ(r.function.range(), 1.0f);
    EXPECT_FLOAT_EQ(r.function.rangeOffset(), 0.0f);
    ASSERT_EQ(r.function.markerArray().size(), 1u);
    EXPECT_FLOAT_EQ(r.function.markerArray()[0]->startPos(), 100.0f);
    EXPECT_EQ(r.function.markerArray()[0]->markerName(), "A");
    EXPECT_EQ(r.idsTaken, 0) << "a titled file takes no id";
}

TEST(LMImportBPFFile, AFileOpeningWithANumberIsAMessageNamedByTheNextID)
{
    BPFFileRead r;
    // Pairs form by counting numbers, not by line: the first line holds two points and the second
    // holds one. Leading blanks do not stop the text from opening with a number.
    ASSERT_TRUE(r.read("  0 0.25 50 0.75\n100 1")) << r.why;
    EXPECT_EQ(r.function.title(), "message_41");
    EXPECT_EQ(r.function.bpfArray(), points({{0, 0.25f}, {50, 0.75f}, {100, 1}}));
    BPFFileRead dot;
    // A leading decimal point opens a number just as a digit does, so .5 becomes the first x and
    // not a title.
    ASSERT_TRUE(dot.read(".5 1 10 2")) << dot.why;
    EXPECT_EQ(dot.function.title(), "message_41");
    EXPECT_EQ(dot.function.bpfArray().front(), BreakPoint(0.5f, 1.0f));
}

TEST(LMImportBPFFile, TheLayerHeader)
{
    struct Case {
        const char* text;
        int32_t layers;
        std::size_t rows;
    };
    // A row takes one x and then one y per layer. With six layers the fourteen numbers make two
    // rows of seven; with two layers the eight numbers make two rows of three, and 20 and 6 are
    // too few for a third.
    const Case cases[] {
        {"pitch numLayers 3\n0 1 2 3\n10 4 5 6\n", 3, 2},
        {"pitch numLayers 9\n0 1\n10 4\n", 1, 2},     // out of range: one layer
        {"pitch numLayers 0\n0 1\n10 4\n", 1, 2},
        {"pitch numLayers 6 0 1 2 3 4 5 6 7 1 1 1 1 1 1", 6, 2},
        {"pitch layers 0 1 10 4\n", 1, 2},            // another word is read and let go
        {"pitch numLayers 2 0 1 2 10 4 5 20 6", 2, 2}, // a short last row is dropped
    };
    for (const Case& c : cases) {
        BPFFileRead r;
        ASSERT_TRUE(r.read(c.text)) << c.text << ": " << r.why;
        EXPECT_EQ(r.function.numLayers(), c.layers) << c.text;
        for (int32_t k = 1; k <= c.layers; ++k) {
            EXPECT_EQ(r.function.layer(k).size(), c.rows) << c.text << " layer " << k;
            // Every layer shares the x of its row.
            for (std::size_t i = 0; i < r.function.layer(k).size(); ++i)
                EXPECT_EQ(r.function.layer(k)[i].getX(), r.function.bpfArray()[i].getX());
        }
    }
    BPFFileRead three;
    ASSERT_TRUE(three.read("p numLayers 3\n0 1 2 3\n10 4 5 6\n"));
    // Layer 3 draws its y from the fourth number of a row: 3 from the first row, 6 from the
    // second.
    EXPECT_EQ(three.function.layer(3), points({{0, 3}, {10, 6}}));
}

TEST(LMImportBPFFile, NumbersReadAsTheCLibraryReadsThem)
{
    BPFFileRead r;
    // A number ends where its digits end, so 1.5abc gives 1.5, and a word without digits gives 0,
    // so x becomes the y at 100. Neither stops the pairing of what follows.
    ASSERT_TRUE(r.read("t 0 +2 1.5abc -3 1e2 x 200 .25")) << r.why;
    EXPECT_EQ(r.function.bpfArray(), points({{0, 2}, {1.5f, -3}, {100, 0}, {200, 0.25f}}));
}

TEST(LMImportBPFFile, TheWordMarkersCutsTheTextWhereverItStands)
{
    BPFFileRead r;
    // The eleven words after the cut make three full triples; 50 and w lack a name.
    ASSERT_TRUE(r.read("0 0 100 1\nmarkers 20 x first 30 y \"second\" 40 z \" 50 w")) << r.why;
    const auto& markers = r.function.markerArray();
    ASSERT_EQ(markers.size(), 3u) << "an unfinished triple is left out";
    EXPECT_EQ(markers[0]->markerName(), "first");
    EXPECT_EQ(markers[1]->markerName(), "second");
    EXPECT_EQ(markers[2]->markerName(), "") << "a lone quote names nothing";
    EXPECT_FLOAT_EQ(markers[1]->startPos(), 30.0f);

    // A title ending in the word: what follows is read as markers.
    BPFFileRead title;
    // The cut leaves "tempo" as the title, and the four numbers fall on the marker side.
    EXPECT_FALSE(title.read("tempomarkers 0 0 100 1")) << "no points are left before the cut";
    BPFFileRead second;
    // Between the two cuts stands one triple, 10 a b, which is the one marker counted.
    ASSERT_TRUE(second.read("t 0 0 100 1 markers 10 a b markers 20 c d")) << second.why;
    EXPECT_EQ(second.function.markerArray().size(), 1u) << "pieces after the second cut are ignored";
}

TEST(LMImportBPFFile, TextsThatMakeNoFunctionAreRefusedAndChangeNothing)
{
    // The reason is matched as a part of the message. The last text is blank as well as one byte
    // too long, and the size is the reason it must report. 1e40 fits a double but not a float, and
    // marker positions are held to the same finite range as points. A single point at 0 is refused
    // because the last x must lie beyond 0.
    const std::pair<std::string, const char*> cases[] {
        {"", "no visible character"},
        {" \t\n\r\x01", "no visible character"},
        {"caf\xc3\xa9 0 0 100 1", "not ASCII"},
        {"title only", "no points"},
        {"t 0 1", "does not lie after 0"},
        {"t 0 1 -5 2", "does not lie after 0"},
        {"t 0 1 nan 2", "not a finite number"},
        {"t 0 1 10 inf", "not a finite number"},
        {"t 0 1 1e40 2", "not a finite number"},
        {"t 0 1 10 2 markers 1e99 a b", "not a finite number"},
        {std::string(LMImportBPF::maxFileBytes + 1, ' '), "16 MiB"},
    };
    for (const auto& [text, reason] : cases) {
        BPFFileRead r;
        // A title set beforehand shows whether a refused text has overwritten anything.
        r.function.setBPFTitle("kept");
        EXPECT_FALSE(r.read(text)) << text.substr(0, 40);
        EXPECT_NE(r.why.find(reason), std::string::npos) << text.substr(0, 40) << ": " << r.why;
        EXPECT_EQ(r.function.title(), "kept");
        EXPECT_TRUE(r.function.bpfArray().empty());
        EXPECT_EQ(r.idsTaken, 0);
    }
}

TEST(LMImportBPFFile, AFileMakesAFunctionThatWaitsToBePlaced)
{
    const test::PrivateFolder folder("tessarel-bpf-file");
    const std::filesystem::path path = folder.path() / "vol.bpf";
    {
        // The inner block closes the stream, which puts the bytes in the file before it is read.
        std::ofstream out(path, std::ios::binary);
        out << "vol\n0 0\n100 1\n";
    }
    std::string why;
    const auto function = LMImportBPF::initWithContentsOfFile(path, nullptr, &why);
    ASSERT_NE(function, nullptr) << why;
    EXPECT_EQ(function->path(), path.string());
    // Unlike a default-constructed function, one made from a file starts with both play flags off
    // and no height.
    EXPECT_FALSE(function->shouldPlayBPF());
    EXPECT_FALSE(function->shouldPlayMarkers());
    EXPECT_FLOAT_EQ(function->bpfHeight(), 0.0f);
    EXPECT_EQ(function->bpfID(), LMImportBPF::unassignedID);
    EXPECT_EQ(function->numCP(), 2);
    const auto byURL = LMImportBPF::initWithContentsOfURL("file://" + path.string(), nullptr, &why);
    ASSERT_NE(byURL, nullptr) << why;
    EXPECT_EQ(byURL->bpfArray(), function->bpfArray());
    EXPECT_EQ(LMImportBPF::initWithContentsOfURL("http://example.org/a.bpf", nullptr, &why), nullptr);
    // With the file gone, the same path must give null and a reason.
    std::filesystem::remove(path);
    EXPECT_EQ(LMImportBPF::initWithContentsOfFile(path, nullptr, &why), nullptr);
    EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
    EXPECT_FALSE(LMImportBPF::canInitWithPasteboard());
}

// A function's state copied into another gives it the hidden flag as the state
// has it, whatever the function had: an undo puts kept states back into live
// functions.
TEST(LMImportBPFFile, AStateCopiedIntoAFunctionGivesItsHiddenFlagWhateverItHad)
{
    // The pair with both flags set matters most: a copy that toggled the target when the state is
    // hidden would leave it visible.
    for (const bool kept : {false, true})
        for (const bool had : {false, true}) {
            LMImportBPF state;
            if (kept)
                state.toggleIsHidden();
            LMImportBPF live;
            if (had)
                live.toggleIsHidden();
            state.copyDataTo(live);
            EXPECT_EQ(live.isHidden(), kept) << "kept " << kept << ", had " << had;
            EXPECT_EQ(state.copyWithZone()->isHidden(), kept);
        }
}

TEST(LMImportBPFFile, TheSharedFillColours)
{
    EXPECT_FLOAT_EQ(LMImportBPF::lightColor().red(), 0.5f);
    EXPECT_FLOAT_EQ(LMImportBPF::lightColor().alpha(), 0.35f);
    EXPECT_FLOAT_EQ(LMImportBPF::lightGreenColor().green(), 0.75f);
    // Equal addresses mean that both calls return a reference to one lasting object.
    EXPECT_EQ(&LMImportBPF::lightColor(), &LMImportBPF::lightColor());
}

}  // namespace
}  // namespace tessarel
