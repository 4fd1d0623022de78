// The parts of a MusicXML score converted side by side give the text, the
// warnings and the refusals of converting them one after another, whatever the
// threads, however much each part takes over from the parts before it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "interchange/musicxml/GuidoElement.h"
#include "interchange/musicxml/MxmlDocument.h"
#include "interchange/musicxml/TXML2GuidoVisitor.h"
#include "platform/DecodeBudget.h"

namespace tessarel {
namespace {
namespace musicxml_part_threads_test {

struct Conversion {
    std::string text;
    std::vector<std::string> warnings;
    std::string error;

    bool operator==(const Conversion&) const = default;
};

void PrintTo(const Conversion& conversion, std::ostream* out)
{
    *out << (conversion.error.empty() ? conversion.text : "error: " + conversion.error);
    for (const std::string& line : conversion.warnings)
        *out << "\nwarning: " << line;
}

// The conversion with the given threads, the budget left with `room` bytes
// for the element tree (0: the whole budget).
Conversion convert(const std::string& xml, std::size_t threads, std::uint64_t room = 0)
{
    Conversion result;
    try {
        const GuidoElement::Pool pool;
        DecodeBudget budget = DecodeBudget::forDocument(xml.size());
        const std::unique_ptr<MxmlDocument> document =
            MxmlDocument::read(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), budget);
        if (room != 0)
            budget.charge(budget.limit() - budget.spent() - room);
        TXML2GuidoVisitor visitor(budget, true, true, false);
        visitor.setPartThreads(threads);
        const GuidoElementPtr score = visitor.convert(document->root());
        std::ostringstream text;
        text << score;
        result.text = text.str();
        result.warnings = visitor.warnings();
    } catch (const MusicXMLError& failure) {
        result.error = failure.what();
    }
    return result;
}

std::string note(char step, int duration, const std::string& extra = "")
{
    return std::string("<note><pitch><step>") + step + "</step><octave>4</octave></pitch><duration>" +
           std::to_string(duration) + "</duration>" + extra + "</note>";
}

std::string attributes(int divisions, int beats, const char* clef)
{
    return "<attributes><divisions>" + std::to_string(divisions) + "</divisions><time><beats>" +
           std::to_string(beats) + "</beats><beat-type>4</beat-type></time><clef><sign>" + clef +
           "</sign></clef></attributes>";
}

// Measures of quarters (in the divisions given), a rest in the last.
std::string measures(int count, int divisions, int beats, const std::string& first = "")
{
    std::string xml;
    for (int m = 0; m < count; ++m) {
        xml += "<measure number=\"" + std::to_string(m + 1) + "\">" + (m == 0 ? first : "");
        for (int beat = 0; beat < beats; ++beat)
            xml += m + 1 == count && beat == 0
                       ? "<note><rest/><duration>" + std::to_string(divisions) + "</duration></note>"
                       : note("CDEFGAB"[(m + beat) % 7], divisions);
        xml += "</measure>";
    }
    return xml;
}

std::string score(const std::vector<std::string>& parts, const std::vector<std::string>& ids = {})
{
    const auto id = [&](std::size_t k) { return k < ids.size() ? ids[k] : "P" + std::to_string(k + 1); };
    std::string xml = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>";
    for (std::size_t k = 0; k < parts.size(); ++k)
        xml += "<score-part id=\"" + id(k) + "\"><part-name>Part " + std::to_string(k + 1) + "</part-name></score-part>";
    xml += "</part-list>";
    for (std::size_t k = 0; k < parts.size(); ++k)
        xml += "<part id=\"" + id(k) + "\">" + parts[k] + "</part>";
    return xml + "</score-partwise>";
}

// Parts that give their own attributes, parts that take the divisions, meter
// and clef the part before left them (the only way to learn them is to convert
// that part), two voices with a tie, and parts alike.
std::vector<std::string> mixedParts()
{
    const std::string twoVoices = "<measure number=\"1\">" + attributes(2, 4, "G") +
                                  note('C', 4, "<voice>1</voice><tie type=\"start\"/>") +
                                  note('D', 4, "<voice>1</voice>") + "<backup><duration>8</duration></backup>" +
                                  note('E', 8, "<voice>2</voice>") + "</measure><measure number=\"2\">" +
                                  note('C', 8, "<voice>1</voice><tie type=\"stop\"/>") + "</measure>";
    return {
        measures(3, 1, 4, attributes(1, 4, "G")),
        measures(3, 1, 4),                          // as the first part left it
        measures(3, 4, 3, attributes(4, 3, "F")),   // its own divisions, meter and clef
        measures(3, 4, 3),                          // takes them from the part before
        measures(3, 4, 3),                          // and so does the next
        twoVoices,
        measures(3, 2, 4),                          // the two-voice part's divisions
        measures(3, 1, 4, attributes(1, 4, "G")),
        measures(3, 1, 4, attributes(1, 4, "G")),
    };
}

// The first part in 4/4 by quarters in the treble; the second changes one of
// them; the parts after it give no attributes and so go on with the change.
std::string changeTakenOver(const std::string& change, int divisions, int beats)
{
    std::vector<std::string> parts = {measures(3, 1, 4, attributes(1, 4, "G")), measures(3, divisions, beats, change)};
    for (int k = 0; k < 5; ++k)
        parts.push_back(measures(3, divisions, beats));
    return score(parts);
}

TEST(MusicXMLPartThreads, AnyThreadsGiveTheTextOfOnePartAfterAnother)
{
    struct Row {
        const char* name;
        std::string xml;
    };
    std::vector<std::string> alike(12, measures(4, 1, 4, attributes(1, 4, "G")));
    std::vector<std::string> bassEveryThird;
    for (int k = 0; k < 12; ++k)
        bassEveryThird.push_back(measures(4, 2, 4, attributes(2, 4, k % 3 == 2 ? "F" : "G")));
    const std::vector<Row> rows = {
        {"parts that take what the parts before left", score(mixedParts())},
        {"parts alike", score(alike)},
        {"divisions taken over", changeTakenOver("<attributes><divisions>4</divisions></attributes>", 4, 4)},
        {"a meter taken over", changeTakenOver("<attributes><time><beats>3</beats><beat-type>4</beat-type></time>"
                                               "</attributes>", 1, 3)},
        {"a clef taken over", changeTakenOver("<attributes><clef><sign>F</sign></clef></attributes>", 1, 4)},
        {"a bass part every third", score(bassEveryThird)},
        {"two parts of one id", score(mixedParts(), {"A", "B", "C", "D", "C", "F", "G", "H", "I"})},
        // So many that copying the converter for each would cost more than it gains.
        {"four hundred parts", score(std::vector<std::string>(400, measures(1, 1, 4, attributes(1, 4, "G"))))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Conversion alone = convert(row.xml, 1);
        ASSERT_TRUE(alone.error.empty()) << alone.error;
        ASSERT_FALSE(alone.text.empty());
        for (const std::size_t threads : {2, 3, 8})
            EXPECT_EQ(convert(row.xml, threads), alone) << threads << " threads";
    }
}

TEST(MusicXMLPartThreads, ABudgetRunningOutInAnyPartIsRefusedAsOnePartAfterAnother)
{
    const std::string xml = score(mixedParts());
    const Conversion whole = convert(xml, 1);
    ASSERT_TRUE(whole.error.empty()) << whole.error;
    // Rooms from one that the first part's header does not fit to one that
    // just fits the whole tree, so the refusal comes in each part in turn.
    int refusals = 0;
    for (std::uint64_t room = 2000; room < 200000; room = room * 5 / 4) {
        SCOPED_TRACE(room);
        const Conversion alone = convert(xml, 1, room);
        refusals += alone.error.empty() ? 0 : 1;
        EXPECT_EQ(convert(xml, 4, room), alone);
    }
    EXPECT_GT(refusals, 5);
}

} // namespace musicxml_part_threads_test
} // namespace
} // namespace tessarel
