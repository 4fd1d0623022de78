/*
 * Checks the XML text writer: escaping, indentation that follows the number of open elements, and
 * reserving room ahead of a large document. Opening an element indents what follows by one more
 * tab, and closing it takes that tab away.
 */
#include "interchange/XmlWriter.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

TEST(XmlWriter, EscapesMarkupCharactersAndDropsControlCharacters)
{
    EXPECT_EQ(XmlWriter::escape("a<b>&\"c\"'d'"), "a&lt;b&gt;&amp;&quot;c&quot;&apos;d&apos;");
    // The explicit length covers all six characters; only the 0x01 is dropped, while tab and line
    // feed stay.
    EXPECT_EQ(XmlWriter::escape(std::string_view("x\x01y\tz\n", 6)), "xy\tz\n");
    EXPECT_EQ(XmlWriter::escape("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(XmlWriter, NestsLinesWithOneTabPerLevel)
{
    XmlWriter xml;
    xml.openElement("note", {{"default-x", "12"}});
    xml.openElement("pitch");
    xml.textElement("step", "C");
    xml.closeElement("pitch");
    xml.emptyElement("tied", {{"type", "a\"b"}});
    xml.closeElement("note");
    EXPECT_EQ(xml.text(),
        "<note default-x=\"12\">\n"
        "\t<pitch>\n"
        "\t\t<step>C</step>\n"
        "\t</pitch>\n"
        "\t<tied type=\"a&quot;b\"/>\n"
        "</note>\n");
    EXPECT_EQ(xml.depth(), 0);
}

TEST(XmlWriter, ClosingMoreThanOpenedStaysAtTheLeftMargin)
{
    XmlWriter xml;
    xml.closeElement("x");
    // With the depth held at 0 after the surplus close, this line gets no tab.
    xml.line("y");
    EXPECT_EQ(xml.depth(), 0);
    EXPECT_EQ(xml.text(), "</x>\ny\n");
}

TEST(XmlWriter, RoomForALargeDocumentKeepsWhatIsWrittenAndNeverShrinks)
{
    XmlWriter xml;
    xml.openElement("score-partwise");
    xml.reserve(std::size_t {16} << 20);
    const std::size_t room = xml.text().capacity();
    EXPECT_GE(room, std::size_t {16} << 20);
    // A plain string reserve may shrink the capacity before C++20, so the smaller request is
    // tested too.
    xml.reserve(1024);
    EXPECT_EQ(xml.text().capacity(), room);
    xml.closeElement("score-partwise");
    EXPECT_EQ(xml.text(), "<score-partwise>\n</score-partwise>\n");
}

}  // namespace
}  // namespace tessarel
