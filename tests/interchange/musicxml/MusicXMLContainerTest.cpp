// The compressed MusicXML form: a container is budgeted by what its score
// inflates to, under the container's own bounds, so real compressed scores of
// any size open while bombs, entries leading out, missing scores and damaged
// XML are refused with one line; scores with more measures than an import
// holds are refused before their tree is built.
#include "interchange/musicxml/XMLConverter.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/gmn/GmnParser.h"
#include "interchange/musicxml/MxmlDocument.h"
#include "interchange/musicxml/MxmlNode.h"
#include "interchange/musicxml/TRational.h"
#include "layout/ScoreBuilder.h"
#include "platform/DecodeBudget.h"
#include "platform/archive/ZipContainer.h"
#include "tests/interchange/musicxml/ZipBytes.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {
namespace musicxml_container_test {

using zip_bytes::containerOf;
using zip_bytes::entryOf;

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The score with every part's measures given `times` times over, as a long
// piece repeating its music is written: each repeat lies further back than
// deflate looks, so the whole compresses as the file itself does.
std::string repeated(const std::string& score, int times)
{
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t part = score.find("<part ", at);
        if (part == std::string::npos)
            break;
        const std::size_t first = score.find("<measure", part);
        const std::size_t end = score.find("</part>", part);
        const std::size_t last = score.rfind("</measure>", end) + std::string("</measure>").size();
        const std::string measures = score.substr(first, last - first);
        out += score.substr(at, last - at);
        for (int time = 1; time < times; ++time)
            out += measures;
        at = last;
    }
    return out + score.substr(at);
}

std::vector<std::uint8_t> mxlOf(const std::string& score)
{
    const std::string manifest = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles>"
                                 "<rootfile full-path=\"score.xml\"/></rootfiles></container>";
    // Level 6, as notation programs write their containers.
    return containerOf({entryOf("META-INF/container.xml", manifest, true), entryOf("score.xml", score, true, 6)});
}

std::string gmnOf(const std::vector<std::uint8_t>& bytes, std::string* error)
{
    std::string gmn;
    XMLConverter::processXML(bytes.data(), bytes.size(), &gmn, error);
    return gmn;
}

TEST(MusicXMLContainer, RealScoresAtRealSizesOpenAsTheirPlainFilesDo)
{
    const std::filesystem::path real = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml-real";
    const std::filesystem::path suite = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml";
    if (!std::filesystem::is_directory(real) || !std::filesystem::is_directory(suite))
        GTEST_SKIP() << "no MusicXML corpora at " << real.parent_path();
    struct Row {
        std::filesystem::path file;
        int times;
    };
    // Scores of 1.4 to 3 MB, compressed as real ones are (20 to 40 to 1): a
    // budget made from the container's size refused them all.
    const std::vector<Row> rows = {
        {real / "ScottJoplin_The_Entertainer.xml", 3},
        {real / "Schubert_An_die_Musik.xml", 12},
        {real / "Dichterliebe01.xml", 7},
        {suite / "22a-Noteheads.xml", 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file.filename().string());
        const std::string score = repeated(fileText(row.file), row.times);
        ASSERT_GT(score.size(), 1400000U);
        ASSERT_LT(score.size(), 3200000U);
        const std::vector<std::uint8_t> mxl = mxlOf(score);
        EXPECT_GT(score.size(), 15 * mxl.size());
        EXPECT_GT(score.size(), 2 * DecodeBudget::forDocument(mxl.size()).limit() / 256);
        std::string plainError;
        const std::string plain = gmnOf({score.begin(), score.end()}, &plainError);
        ASSERT_FALSE(plain.empty()) << plainError;
        std::string error;
        EXPECT_EQ(gmnOf(mxl, &error), plain) << error;
    }
    // The largest imports the whole way into a score.
    const std::vector<std::uint8_t> mxl = mxlOf(repeated(fileText(rows[0].file), 3));
    std::string error;
    const std::unique_ptr<ScoreView> score = XMLConverter::importBytes(mxl.data(), mxl.size(), &error);
    ASSERT_NE(score, nullptr) << error;
    EXPECT_FALSE(score->pageList().empty());
    // And so does every compressed score of the real ones.
    int compressed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(real)) {
        if (entry.path().extension() != ".mxl")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++compressed;
        const std::string bytes = fileText(entry.path());
        std::string failure;
        EXPECT_NE(XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                      &failure),
            nullptr)
            << failure;
    }
    EXPECT_GT(compressed, 0);
}

// Containers of 1.4 to 3 MB, as programs that store their score uncompressed
// write them, and their deflated forms, packed into files of a folder of the
// test's own and opened as a user opens them: each gives the score its plain
// text gives.
TEST(MusicXMLContainer, ContainerFilesOfMegabytesOpenFromTheirFolder)
{
    const std::filesystem::path real = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml-real";
    if (!std::filesystem::is_directory(real))
        GTEST_SKIP() << "no real MusicXML scores at " << real;
    const test::PrivateFolder folder("musicxml-megabytes");
    const std::string manifest = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles>"
                                 "<rootfile full-path=\"score.xml\"/></rootfiles></container>";
    const struct {
        const char* file;
        int times;
    } rows[] = {{"ScottJoplin_The_Entertainer.xml", 3}, {"Schubert_An_die_Musik.xml", 12}};
    for (const auto& row : rows) {
        const std::string score = repeated(fileText(real / row.file), row.times);
        std::string plainError;
        const std::string plain = gmnOf({score.begin(), score.end()}, &plainError);
        ASSERT_FALSE(plain.empty()) << row.file << ": " << plainError;
        for (const bool packed : {false, true}) {
            const std::string name = std::string(row.file) + (packed ? ", deflated" : ", stored");
            SCOPED_TRACE(name);
            const std::vector<std::uint8_t> bytes =
                containerOf({entryOf("META-INF/container.xml", manifest, packed), entryOf("score.xml", score, packed, 6)});
            if (!packed) {
                EXPECT_GT(bytes.size(), 1000000U);
                EXPECT_LT(bytes.size(), 3200000U);
            }
            const std::filesystem::path path = folder.path() / (std::string(packed ? "deflated-" : "stored-") + row.file + ".mxl");
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            std::string error;
            EXPECT_EQ(gmnOf(bytes, &error), plain) << error;
            const std::unique_ptr<ScoreView> opened = XMLConverter::readXMLFile(path, &error);
            ASSERT_NE(opened, nullptr) << error;
            EXPECT_FALSE(opened->pageList().empty());
        }
    }
}

const char* const smallScore =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<score-partwise><part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
    "<part id=\"P1\"><measure number=\"1\"><note><pitch><step>A</step><octave>4</octave></pitch>"
    "<duration>1</duration><type>quarter</type></note></measure></part></score-partwise>\n";

const std::string manifestNaming = "<container><rootfiles><rootfile full-path=\"s.xml\"/></rootfiles></container>";

TEST(MusicXMLContainer, HostileContainersAreRefusedWithOneLineAndNothingWritten)
{
    constexpr std::uint32_t mebibyte = 1u << 20;
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    const std::vector<Row> rows = {
        // About a megabyte inflating to a gigabyte: refused by what it declares...
        {"a bomb declaring its size", containerOf({zip_bytes::bombEntry("s.xml", 1000, 1000 * mebibyte)}),
            "declares 1048576000 bytes, which would take the container past 268435456 inflated bytes"},
        {"a bomb just past the bound for all entries", containerOf({zip_bytes::bombEntry("s.xml", 257, 257 * mebibyte)}),
            "which would take the container past 268435456 inflated bytes"},
        {"a bomb under the bound for all entries",
            containerOf({zip_bytes::bombEntry("s.xml", 100, 100 * mebibyte)}),
            "would inflate its 10"},
        // ...and by what it inflates to when it lies.
        {"a bomb declaring a small size", containerOf({zip_bytes::bombEntry("s.xml", 1000, 2 * mebibyte)}),
            "inflates past the 2097152 bytes its directory declares"},
        {"an entry declaring more than it holds",
            [] {
                zip_bytes::StoredEntry entry = entryOf("s.xml", smallScore, true);
                entry.declaredSize += 10;
                return containerOf({entry});
            }(),
            "not the"},
        {"an entry named ../x", zip_bytes::zipOf({{"s.xml", smallScore}, {"../x", "x"}}, true),
            "the zip entry \"../x\" names a place outside the container"},
        {"an entry leading out through a folder", zip_bytes::zipOf({{"music/../../x.xml", smallScore}}, true),
            "names a place outside"},
        {"an absolute entry", zip_bytes::zipOf({{"/etc/x.xml", smallScore}}, false), "names a place outside"},
        {"an entry leading out the other way", zip_bytes::zipOf({{"..\\x.xml", smallScore}}, false),
            "names a place outside"},
        {"an entry given twice", zip_bytes::zipOf({{"s.xml", smallScore}, {"s.xml", "<x/>"}}, false), "twice"},
        {"a rootfile the container lacks",
            zip_bytes::zipOf({{"META-INF/container.xml", manifestNaming}, {"other.xml", smallScore}}, true),
            "container.xml names the score \"s.xml\", which the file does not hold"},
        {"a score that is not well-formed",
            zip_bytes::zipOf({{"META-INF/container.xml", manifestNaming},
                                 {"s.xml", "<?xml version=\"1.0\"?>\n<score-partwise>\n<part></measure>"}},
                true),
            "line 3, column"},
        {"a container.xml that is not well-formed",
            zip_bytes::zipOf({{"META-INF/container.xml", "<container><rootfiles>"}, {"s.xml", smallScore}}, true),
            "container.xml: line 1"},
    };
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "musicxml-container";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string gmn = "untouched";
        std::string error;
        EXPECT_FALSE(XMLConverter::processXML(row.bytes.data(), row.bytes.size(), &gmn, &error));
        EXPECT_EQ(gmn, "untouched");
        EXPECT_NE(error.find(row.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Opened as a file, the import writes nothing beside it.
        const std::filesystem::path path = folder / "hostile.mxl";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(row.bytes.data()), static_cast<std::streamsize>(row.bytes.size()));
        std::string openError;
        EXPECT_EQ(XMLConverter::readXMLFile(path, &openError), nullptr);
        EXPECT_EQ(openError, error);
        std::filesystem::remove(path);
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    // The same score, packed, opens: the refusals above are the containers'.
    std::string error;
    const std::vector<std::uint8_t> good =
        zip_bytes::zipOf({{"META-INF/container.xml", manifestNaming}, {"s.xml", smallScore}}, true);
    EXPECT_FALSE(gmnOf(good, &error).empty()) << error;
}

// The bound on what a container inflates to holds for its entries together:
// a manifest and a score each well under it are refused when their sum passes
// it, and the same manifest beside a small score opens. Stored, not deflated,
// so that no entry meets the bound on its ratio first.
TEST(MusicXMLContainer, EntriesTogetherInflateNoFurtherThanOneMay)
{
    const std::size_t manifestBytes = 60u << 20;
    std::string manifest = manifestNaming;
    manifest.resize(manifestBytes, ' ');
    std::string largeScore = smallScore;
    largeScore.resize(static_cast<std::size_t>(ZipContainer::maximumInflatedBytes) - manifestBytes + 1, ' ');
    std::string error;
    EXPECT_TRUE(gmnOf(zip_bytes::zipOf({{"META-INF/container.xml", manifest}, {"s.xml", smallScore}}, false), &error)
                    .size() > 0)
        << error;
    const std::vector<std::uint8_t> together =
        zip_bytes::zipOf({{"META-INF/container.xml", manifest}, {"s.xml", largeScore}}, false);
    std::string gmn;
    EXPECT_FALSE(XMLConverter::processXML(together.data(), together.size(), &gmn, &error));
    EXPECT_NE(error.find("would take the container past 268435456 inflated bytes"), std::string::npos) << error;
}

// A compressed score is budgeted as the plain file it inflates to, not by its
// compressed bytes: a score packed about twenty times over, whose elements
// take a fifth of its plain file's budget, opens, though the budget of its
// compressed size would refuse it.
TEST(MusicXMLContainer, ACompressedScoreIsBudgetedByWhatItInflatesTo)
{
    std::string crowded = smallScore;
    std::string fields = "<defaults>";
    std::uint32_t noise = 12345;
    for (int i = 0; fields.size() < (4u << 20); ++i) {
        fields += "<x/>";
        if (i % 16 == 0) {
            noise = noise * 1103515245u + 12345u;
            fields += "<y" + std::to_string(noise >> 18) + "/>";
        }
    }
    crowded.insert(crowded.find("<part-list>"), fields + "</defaults>");
    const std::vector<std::uint8_t> packed = containerOf({entryOf("s.xml", crowded, true, 6)});
    const std::size_t ratio = crowded.size() / packed.size();
    ASSERT_GT(ratio, 12u);
    ASSERT_LT(ratio, ZipContainer::maximumRatio);
    DecodeBudget packedBudget = DecodeBudget::forDocument(packed.size());
    EXPECT_THROW(MxmlDocument::read(reinterpret_cast<const std::uint8_t*>(crowded.data()), crowded.size(), packedBudget),
        MusicXMLError);
    std::string error;
    EXPECT_FALSE(gmnOf(packed, &error).empty()) << error;
}

// A part of the given measures, each a whole rest, opening with its meter.
std::string scoreOfMeasures(std::size_t measures)
{
    std::string score = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise><part-list>"
                        "<score-part id=\"P1\"><part-name>A</part-name></score-part></part-list><part id=\"P1\">";
    for (std::size_t measure = 1; measure <= measures; ++measure)
        score += "<measure number=\"" + std::to_string(measure) + "\"><note><rest/><duration>4</duration></note></measure>\n";
    return score + "</part></score-partwise>\n";
}

TEST(MusicXMLContainer, MeasuresAreCountedBeforeAnyTreeIsBuilt)
{
    const auto within = [](const std::string& text, std::size_t limit) {
        return MxmlDocument::measuresWithin(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), limit);
    };
    const std::string three = scoreOfMeasures(3);
    EXPECT_TRUE(within(three, 3));
    EXPECT_FALSE(within(three, 2));
    // Each part counts on its own; other names starting alike are no measures.
    EXPECT_TRUE(within("<part id=\"1\"><measure/><measure-style/><measure></measure></part><part-list/>"
                       "<part id=\"2\"><measure number=\"1\"/><measure\n/></part>",
        2));
    // Markup that is not elements counts no measures.
    EXPECT_TRUE(within("<!DOCTYPE score-partwise><part><!-- <measure> --><![CDATA[a > <measure>]]><?pi <measure>?>"
                       "<!ELEMENT measure><measure/></part>",
        1));
    // UTF-16, either byte order, counts as UTF-8 does.
    for (const bool little : {true, false}) {
        std::string utf16 = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char c : three) {
            utf16 += little ? std::string {c, '\0'} : std::string {'\0', c};
        }
        EXPECT_TRUE(within(utf16, 3));
        EXPECT_FALSE(within(utf16, 2));
    }

    // A million measures, compressed, are refused with the reason; a score at
    // the most an import holds is read.
    const std::string million = scoreOfMeasures(1000000);
    std::string error;
    const std::vector<std::uint8_t> mxl = containerOf({entryOf("s.xml", million, true, 1)});
    EXPECT_TRUE(gmnOf(mxl, &error).empty());
    EXPECT_EQ(error, "a part holds more than " + std::to_string(ScoreBuilder::maxMeasures) +
                         " measures, the most an imported score holds");
    // The container stops inflating once its beginning holds too many: shown
    // each time what it inflated doubles, it goes no further than twice the
    // bytes of the measures an import holds.
    const std::size_t tooMany = million.find("<measure number=\"" + std::to_string(ScoreBuilder::maxMeasures + 1) + "\"");
    std::size_t inflated = 0;
    EXPECT_THROW(MxmlDocument::expandContainer(mxl.data(), mxl.size(),
                     [&](std::span<const std::uint8_t> soFar) {
                         inflated = soFar.size();
                         if (!MxmlDocument::measuresWithin(soFar.data(), soFar.size(), ScoreBuilder::maxMeasures))
                             throw MusicXMLError("too many");
                     }),
        MusicXMLError);
    EXPECT_GT(inflated, tooMany);
    EXPECT_LT(inflated, 2 * tooMany + (std::size_t {64} << 10));
    EXPECT_TRUE(within(scoreOfMeasures(ScoreBuilder::maxMeasures), ScoreBuilder::maxMeasures));
    EXPECT_FALSE(within(scoreOfMeasures(ScoreBuilder::maxMeasures + 1), ScoreBuilder::maxMeasures));
}

// A document's elements are counted and its depth held to the most a document
// may nest, at the edge: the document's element is at depth 1; text, an element
// without children and the document's element alone count as elements do.
TEST(MusicXMLContainer, ElementsAreCountedAndNestedToTheMostAtTheEdge)
{
    const auto nested = [](int depth, const std::string& inner) {
        std::string xml;
        for (int level = 1; level <= depth; ++level)
            xml += "<e" + std::to_string(level) + ">";
        xml += inner;
        for (int level = depth; level >= 1; --level)
            xml += "</e" + std::to_string(level) + ">";
        return xml;
    };
    struct Case {
        std::string xml;
        std::size_t elements;  // 0: refused as nested too deep
    };
    const Case cases[] = {
        {"<score-partwise/>", 1},
        {"<score-partwise>text</score-partwise>", 1},
        {"<a><b>x</b>y<c/><d><e/><e/></d></a>", 6},
        {nested(MxmlDocument::maximumDepth, ""), static_cast<std::size_t>(MxmlDocument::maximumDepth)},
        {nested(MxmlDocument::maximumDepth, "text"), static_cast<std::size_t>(MxmlDocument::maximumDepth)},
        {nested(MxmlDocument::maximumDepth - 1, "<x/><y>t</y>"), static_cast<std::size_t>(MxmlDocument::maximumDepth + 1)},
        {nested(MxmlDocument::maximumDepth, "<x/>"), 0},
        {nested(MxmlDocument::maximumDepth + 1, ""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.substr(0, 60));
        DecodeBudget budget = DecodeBudget::forDocument(c.xml.size());
        const auto read = [&] {
            return MxmlDocument::read(reinterpret_cast<const std::uint8_t*>(c.xml.data()), c.xml.size(), budget);
        };
        if (c.elements == 0) {
            EXPECT_THROW(read(), MusicXMLError);
        } else {
            EXPECT_EQ(read()->elementCount(), c.elements);
        }
    }
}

// The elements are checked side by side, the document element's children
// shared among the threads: on any threads the count is the whole document's
// and the fault reported is the first in the document, wherever the others stand.
TEST(MusicXMLContainer, TheFirstFaultInTheDocumentIsReportedOnAnyThreads)
{
    const auto nested = [](int depth) {
        std::string xml;
        for (int level = 0; level < depth; ++level)
            xml += "<n>";
        for (int level = 0; level < depth; ++level)
            xml += "</n>";
        return xml;
    };
    const std::string longText(GmnParser::maxTextBytes + 1, 'x');
    // Under the document element, a level deeper than a document may nest.
    const std::string deep = nested(MxmlDocument::maximumDepth);
    const std::string longName = "<part-name>" + longText + "</part-name>";
    const std::string longAttribute = "<part id=\"" + longText + "\"/>";
    const std::string plain = "<part><measure><note/></measure></part>";
    struct Row {
        const char* name;
        std::vector<std::string> children;
        std::string expected;  // the error's start, or the count of elements
    };
    const Row rows[] = {
        {"no fault", {plain, "text", plain, "<!-- c -->", plain}, "10"},
        {"as deep as allowed in the last child", {plain, plain, plain, nested(MxmlDocument::maximumDepth - 1)}, "73"},
        {"too deep in the last child", {plain, plain, plain, deep}, "elements are nested"},
        {"a long text before a deep child", {plain, longName, deep, plain}, "<part-name> holds a text"},
        {"a deep child before a long text", {plain, deep, longName, longAttribute}, "elements are nested"},
        {"a long attribute before a long text", {plain, plain, longAttribute, longName}, "<part> holds a text"},
        {"a long text right under the document element", {plain, longText, deep}, "<score-partwise> holds a text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string xml = "<score-partwise>";
        for (const std::string& child : row.children)
            xml += child;
        xml += "</score-partwise>";
        for (const std::size_t threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(threads);
            DecodeBudget budget = DecodeBudget::forDocument(xml.size());
            std::string outcome;
            try {
                outcome = std::to_string(
                    MxmlDocument::read(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), budget, threads)
                        ->elementCount());
            } catch (const MusicXMLError& error) {
                outcome = error.what();
            }
            EXPECT_EQ(outcome.substr(0, row.expected.size()), row.expected) << outcome.substr(0, 80);
        }
    }
}

// The one-walk look-up a note's reads use finds what a look-up by each name
// finds: the first child of the name, none where it is missing, text and
// comments passed over, a repeated name taken at its first.
TEST(MusicXMLContainer, ChildrenFoundInOneWalkAreThoseFoundOneByOne)
{
    const std::string xml = "<note>text<!-- voice --><grace/><voice> 2 </voice><duration>3.0</duration>"
                            "<voice>5</voice><staff>x</staff></note>";
    DecodeBudget budget = DecodeBudget::forDocument(xml.size());
    const std::unique_ptr<MxmlDocument> document =
        MxmlDocument::read(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), budget);
    const MxmlNode note = document->root();
    const std::array<const char*, 6> names {"voice", "duration", "chord", "grace", "staff", "voice"};
    const auto found = note.children<6>(names);
    for (std::size_t k = 0; k < names.size(); ++k) {
        EXPECT_TRUE(found[k] == note.child(names[k])) << names[k];
        EXPECT_EQ(found[k].intValue(-7), note.childInt(names[k], -7)) << names[k];
    }
    // The same name asked twice is found at its first place both times.
    EXPECT_EQ(found[5].intValue(), 2);
    EXPECT_EQ(found[0].intValue(), 2);
    EXPECT_EQ(found[1].intValue(), 3);
    EXPECT_FALSE(found[2]);
    EXPECT_EQ(found[4].intValue(-1), -1);
}

TEST(MusicXMLContainer, WholeNumbersReadAsTheDecimalReaderReadsThem)
{
    // Plain digits are read without the decimal reader; every text reads as
    // that reader (then rounded and bounded) makes of it.
    const std::vector<std::pair<std::string, long>> cases = {
        {"6", 6}, {" \t\n12 \r", 12}, {"+3", 3}, {"-4", -4}, {"-0", 0}, {"007", 7}, {"2.0", 2}, {"2.5", 3},
        {"-2.5", -3}, {"1e2", 100}, {"0x10", 16}, {"12abc", 12}, {"1 2", 1}, {"", -7}, {"  ", -7}, {"-", -7},
        {"+", -7}, {"x1", -7}, {"--1", -7}, {"999999999", 999999999}, {"1000000001", 1000000000},
        {"-1000000001", -1000000000}, {"999999999999999", 1000000000}, {"9999999999999999", 1000000000},
        {"-99999999999999999999", -1000000000}, {"inf", -7}, {"nan", -7}, {"\v5\f", 5}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(MxmlNode::toInt(text, -7), expected) << "\"" << text << "\"";
        const std::string xml = "<a><b>" + text + "</b></a>";
        DecodeBudget budget = DecodeBudget::forDocument(xml.size());
        const std::unique_ptr<MxmlDocument> document =
            MxmlDocument::read(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), budget);
        EXPECT_EQ(document->root().childInt("b", -7), expected) << "\"" << text << "\"";
    }
}

} // namespace musicxml_container_test
} // namespace
} // namespace tessarel
