// The MusicXML import's conversion to GMN text: the voice and measure frame,
// attributes, barlines, backup and forward, the score header and braces, the
// layout tags, and the notes; each as the printed text of small scores.
#include "interchange/musicxml/XMLConverter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "interchange/musicxml/TXML2GuidoVisitor.h"

namespace tessarel {
namespace {
namespace musicxml_converter_test {

// Feeds the score to XMLConverter::processXML and hands back the GMN text. Without an error
// pointer a failed conversion fails the running test and prints the reason; with one, the reason
// goes to the caller and the test goes on, so the caller must check it. A failed conversion gives
// an empty string either way.
std::string convert(const std::string& xml, std::string* error = nullptr)
{
    std::string gmn;
    std::string failure;
    // The converter takes raw bytes and a length, so the string's characters are viewed as
    // std::uint8_t in place. The string has to outlive the call, which the const reference ensures
    // here.
    const bool converted = XMLConverter::processXML(
        reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &gmn, &failure);
    // EXPECT_TRUE rather than ASSERT_TRUE, because googletest's fatal assertions return from the
    // function without a value and so do not compile in one that returns a string.
    if (error != nullptr)
        *error = failure;
    else
        EXPECT_TRUE(converted) << failure;
    // Text written before a failure is dropped, so a test cannot match against half a score.
    return converted ? gmn : std::string();
}

// A score of parts given as (score-part extras, measures); part-list extras
// (groups) may stand before each score part.
struct PartSpec {
    // Explicit, so a bare measures string does not turn into a part unnoticed: callers write
    // PartSpec {text}, or build it in place with emplace_back. Declaring a constructor also means
    // the other members are set by name afterwards.
    explicit PartSpec(std::string content) : measures(std::move(content)) {}
    std::string measures;
    // The content of the part's score-part element. The default name P shows up in the output as
    // an \instr tag, which the hidden-staff row of the print test relies on.
    std::string scorePart = "<part-name>P</part-name>";
    // Raw part-list text put just before this part's score-part element, where a group that begins
    // with this part needs its start.
    std::string before;
    // The same for text just after the score-part element, where a group that ends with this part
    // has its stop.
    std::string after;
};

// Builds a whole score-partwise document. The header text goes between the root's start tag and
// the part-list, the place for a defaults element; the parts follow in the order of the vector,
// first their part-list entries and then their measures.
std::string score(const std::vector<PartSpec>& parts, const std::string& header = "")
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">" + header +
                      "<part-list>";
    // Ids are made from the index, P1 for the first part. The loop over the part bodies below
    // makes them in the same way, and the two must agree, since an id is what ties a part's
    // measures to its part-list entry.
    for (std::size_t index = 0; index < parts.size(); ++index)
        xml += parts[index].before + "<score-part id=\"P" + std::to_string(index + 1) + "\">" +
               parts[index].scorePart + "</score-part>" + parts[index].after;
    xml += "</part-list>";
    for (std::size_t index = 0; index < parts.size(); ++index)
        xml += "<part id=\"P" + std::to_string(index + 1) + "\">" + parts[index].measures + "</part>";
    return xml + "</score-partwise>";
}

// Shorthand for a score with one part under the default name; the measures must already be wrapped
// by measure().
std::string onePart(const std::string& measures, const std::string& header = "")
{
    return score({PartSpec {measures}}, header);
}

// A note without voice or staff elements. The afterPitch text lands between step and octave, where
// an alter belongs: note("F", 4, 4, "whole", "", "<alter>1</alter>") is an F sharp. The extra text
// lands between duration and type and carries the notations in the tie rows. The duration counts
// in the divisions in force, so it has to fit the attributes used with it.
std::string note(const std::string& step, int octave, int duration, const std::string& type,
    const std::string& extra = "", const std::string& afterPitch = "")
{
    return "<note><pitch><step>" + step + "</step>" + afterPitch + "<octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + extra + "<type>" + type +
           "</type></note>";
}

// A note in a given voice, in octave 4 and without a type element, so its printed length has to
// come from the duration and the divisions: 5 with two divisions to the quarter is five eighths,
// printed as c*5/8. Staff 0, the default, leaves the staff element out.
std::string voiced(const std::string& step, int duration, int voice, int staff = 0)
{
    return "<note><pitch><step>" + step + "</step><octave>4</octave></pitch><duration>" + std::to_string(duration) +
           "</duration><voice>" + std::to_string(voice) + "</voice>" +
           (staff > 0 ? "<staff>" + std::to_string(staff) + "</staff>" : std::string()) + "</note>";
}

// With one division to the quarter, durations read as quarters: 1 is a quarter note, 4 a whole
// note that fills the 4/4 measure. The key and time stand before the clef here, while the output
// is expected to have the clef first.
const std::string fourFour =
    "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type>"
    "</time><clef><sign>G</sign><line>2</line></clef></attributes>";

// Wraps content in a measure element. The number is a plain label: scores of several measures pass
// 2 and up by hand, or from a loop.
std::string measure(const std::string& content, int number = 1)
{
    return "<measure number=\"" + std::to_string(number) + "\">" + content + "</measure>";
}

// Collects the numbers of the \staff tags in the order of the text. As a sequence opens with its
// \staff tag, the result reads as one number per voice sequence, repeats included.
std::vector<std::string> staffTags(const std::string& gmn)
{
    std::vector<std::string> found;
    // The angle bracket must follow the word directly, so \staffFormat, \staffLayout and
    // \staffOn<1> are not counted.
    const std::regex staff(R"(\\staff<(-?\d+)>)");
    // A default-built sregex_iterator is the end marker. Group 1 holds the digits, with a minus
    // sign if there is one.
    for (auto it = std::sregex_iterator(gmn.begin(), gmn.end(), staff); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// One row of a table test: a score, the pieces of text its conversion must contain and those it
// must not. A row may leave out absent, which then is empty.
struct Case {
    const char* name;
    std::string xml;
    // Each string is matched as one unbroken run, so a long one also fixes the order and spacing
    // of neighbouring tags. Separate strings may be found in any order, anywhere in the text.
    std::vector<std::string> present;
    std::vector<std::string> absent = {};
};

// Converts each row's score once and looks for its texts by plain substring search. The checks are
// non-fatal, so one run reports the mismatches of all rows, with the full GMN text beside each.
void checkCases(const std::vector<Case>& cases)
{
    for (const Case& row : cases) {
        // Adds the row's name to any failure inside this pass of the loop, including one raised in
        // convert().
        SCOPED_TRACE(row.name);
        // An empty result would satisfy the absent list by itself, but convert() is called without
        // an error pointer and has by then failed the test.
        const std::string gmn = convert(row.xml);
        for (const std::string& text : row.present)
            EXPECT_NE(gmn.find(text), std::string::npos) << "missing " << text << " in\n" << gmn;
        for (const std::string& text : row.absent)
            EXPECT_EQ(gmn.find(text), std::string::npos) << "unexpected " << text << " in\n" << gmn;
    }
}

TEST(MusicXMLFrame, OnePartOneVoiceIsOneSequenceInTheScoreChord)
{
    const std::string gmn = convert(onePart(measure(fourFour + note("C", 4, 4, "whole"))));
    // Searching backwards from position 0 can match at the very start alone, so this is a
    // starts-with test: nothing may stand before the brace that opens the score chord.
    EXPECT_EQ(gmn.rfind("{ [ \\staff<1>", 0), 0U) << gmn;
    // The last six characters are the blank and bracket that close the sequence, a line end, the
    // blank and brace that close the chord, and a final line end.
    EXPECT_EQ(gmn.substr(gmn.size() - 6), " ]\n }\n") << gmn;
    EXPECT_NE(gmn.find("\n   (* meas. 1 *) "), std::string::npos);
}

// Compares the complete list of \staff numbers, so a missing, extra or misplaced voice sequence
// fails as well as a wrong staff.
TEST(MusicXMLFrame, VoicesGoToTheirStavesAndPartsContinueTheNumbering)
{
    struct Row {
        const char* name;
        std::string xml;
        std::vector<std::string> staves;
    };
    // After each voice a backup of 4 takes the time cursor back to the start of the measure, so
    // the four voices sound together. Without the backups they would follow one another and
    // overfill the 4/4 measure.
    const std::string piano = measure(fourFour + voiced("C", 4, 1, 1) + "<backup><duration>4</duration></backup>" +
                                      voiced("E", 4, 2, 1) + "<backup><duration>4</duration></backup>" +
                                      voiced("C", 4, 5, 2) + "<backup><duration>4</duration></backup>" +
                                      voiced("E", 4, 6, 2));
    // Voice 3 returns to staff 1 after voice 2 went to staff 2. The expected 1, 2, 1 shows that
    // sequences keep the order of the voices and are not grouped by staff.
    const std::string threeVoices = measure(fourFour + voiced("C", 4, 1, 1) +
                                            "<backup><duration>4</duration></backup>" + voiced("C", 4, 2, 2) +
                                            "<backup><duration>4</duration></backup>" + voiced("E", 4, 3, 1));
    // In the second row the piano takes staves 1 and 2, so the next part's single staff becomes 3.
    // The last row has attributes but no notes: it still gives one sequence, numbered 0.
    const std::vector<Row> rows = {
        {"piano voices 1, 2 on staff 1 and 5, 6 on staff 2", onePart(piano), {"1", "1", "2", "2"}},
        {"a second part's staves continue the numbering",
            score({PartSpec {piano}, PartSpec {measure(fourFour + note("G", 4, 4, "whole"))}}), {"1", "1", "2", "2", "3"}},
        {"voices 1 (staff 1), 2 (staff 2), 3 (staff 1)", onePart(threeVoices), {"1", "2", "1"}},
        {"a part without normal notes is converted once on staff 0", onePart(measure(fourFour)), {"0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(staffTags(convert(row.xml)), row.staves);
    }
}

// Three voices on two staves: 1 and 2 on the first, 5 on the second. The name belongs once to each
// staff, so voice 2 must not repeat it.
TEST(MusicXMLFrame, PartNamesGoToTheFirstVoiceOfEachStaffGroup)
{
    const std::string piano = measure(fourFour + voiced("C", 4, 1, 1) + "<backup><duration>4</duration></backup>" +
                                      voiced("E", 4, 2, 1) + "<backup><duration>4</duration></backup>" +
                                      voiced("C", 4, 5, 2));
    PartSpec part {piano};
    part.scorePart = "<part-name>Piano</part-name><part-abbreviation>Pno.</part-abbreviation>";
    const std::string gmn = convert(score({part}));
    // The name and its abbreviation must stand side by side with a single blank between them, so a
    // name written without its abbreviation is not counted.
    const std::regex instr(R"(\\instr<"Piano", dx=-10hs, dy=-5hs> \\abbrev<"Pno.">)");
    // The distance between the first match and the end iterator is the number of matches: one from
    // voice 1 and one from voice 5.
    const auto count = std::distance(std::sregex_iterator(gmn.begin(), gmn.end(), instr), std::sregex_iterator());
    EXPECT_EQ(count, 2) << gmn;
}

// Voices have to stay aligned at the bars. The rows cover music that is shorter than the meter,
// music that is longer, and voices silent for a whole measure; bar positions count quarters from
// the start of the score.
TEST(MusicXMLFrame, FillersMakeEachVoiceFillItsMeasure)
{
    // Neither a key nor a clef, so the expected texts can run straight from the bar or the meter
    // to the notes.
    const std::string threeFour = "<attributes><divisions>1</divisions><time><beats>3</beats><beat-type>4</beat-type>"
                                  "</time></attributes>";
    const std::string fourQuarters = "<attributes><divisions>1</divisions><time><beats>4</beats>"
                                     "<beat-type>4</beat-type></time></attributes>";
    // Three quarters alone in 4/4 put the bar at 3, and the whole note after them puts the next at
    // 3 + 4 = 7. Five quarters become a 5/4 measure, with the next bar at 5 + 4 = 9. With three
    // divisions to the quarter, 12 + 2 is 14 thirds: the excess of two thirds of a quarter is a
    // sixth of a whole note, taken back as negempty0/6. Nine durations of an eighth of a quarter
    // in 1/4 run over by exactly 1/32, which is still tolerated.
    std::vector<Case> cases = {
        {"three quarters in 4/4 beside a whole note get an empty quarter before the bar",
            onePart(measure(fourQuarters + voiced("C", 1, 1) + voiced("D", 1, 1) + voiced("E", 1, 1) +
                            "<backup><duration>3</duration></backup>" + voiced("G", 4, 2))),
            {"e/4 empty/4 \\bar<beatPos=\"4\">"}},
        // An upbeat, or a measure the file leaves short: its bar ends it, and
        // the bars after it count from there.
        {"a measure whose every voice ends early is as long as its music",
            onePart(measure(fourQuarters + voiced("C", 1, 1) + voiced("D", 1, 1) + voiced("E", 1, 1)) +
                    measure(voiced("F", 4, 1), 2)),
            {"e/4 \\bar<beatPos=\"3\">", "f/1 \\bar<beatPos=\"7\">"}, {"empty"}},
        {"a later voice and a later part fill to the short measure's end",
            score({PartSpec {measure(fourQuarters + voiced("C", 1, 1) + "<backup><duration>1</duration></backup>" +
                                     voiced("E", 1, 2))},
                PartSpec {measure(fourQuarters + "<forward><duration>1</duration><voice>1</voice></forward>")}}),
            {"c/4 \\bar<beatPos=\"1\">", "e/4 \\bar<beatPos=\"1\">", "empty/4 \\bar<beatPos=\"1\">"},
            {"empty*3/4", "empty/2"}},
        {"a length that is no whole number of 32nds fills its measure",
            onePart(measure("<attributes><divisions>3</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                            "</time></attributes>" + voiced("C", 1, 1))),
            {"\\bar<beatPos=\"4\">"}},
        {"five quarters in 4/4 make a measure of 5/4, and 4/4 comes back after it",
            onePart(measure(fourQuarters + voiced("C", 1, 1) + voiced("D", 1, 1) + voiced("E", 1, 1) +
                            voiced("F", 1, 1) + voiced("G", 1, 1)) +
                    measure(voiced("A", 4, 1), 2)),
            {"\\meter<\"5/4\"> c/4 d/4 e/4 f/4 g/4 \\bar<beatPos=\"5\"> \\meter<\"4/4\">",
                "a/1 \\bar<beatPos=\"9\">"},
            {"negempty"}},
        {"an overfull measure before a time of its own leaves that time alone",
            onePart(measure(fourQuarters + voiced("C", 1, 1) + voiced("D", 1, 1) + voiced("E", 1, 1) +
                            voiced("F", 1, 1) + voiced("G", 1, 1)) +
                    measure(threeFour + voiced("A", 3, 1), 2)),
            {"g/4 \\bar<beatPos=\"5\"> \n   (* meas. 2 *)  \\meter<\"3/4\">"}, {"\\meter<\"4/4\">"}},
        {"an overfull measure with its own time takes its length in that time's place",
            onePart(measure(fourQuarters + voiced("C", 2, 1) + voiced("D", 2, 1) + voiced("E", 1, 1))),
            {"\\meter<\"5/4\"> c/2 d/2 e/4"}, {"\\meter<\"4/4\">", "negempty"}},
        {"an overfull measure no meter counts (a third over) takes the excess back",
            onePart(measure("<attributes><divisions>3</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                            "</time></attributes>" +
                            voiced("C", 12, 1) + voiced("D", 2, 1))),
            {"negempty0/6 \\bar"}, {"\\meter<\"5/4\">"}},
        {"too long by a 32nd or less: no correction",
            onePart(measure("<attributes><divisions>8</divisions><time><beats>1</beats><beat-type>4</beat-type>"
                            "</time></attributes>" +
                            voiced("C", 9, 1))),
            {"c*9/32 \\bar"}, {"negempty"}},
        {"a later voice's shortfall is the first voice's meter less its time, not reduced",
            onePart(measure(threeFour + voiced("C", 3, 1) + "<backup><duration>3</duration></backup>" +
                            voiced("E", 2, 2))),
            {"e/2 empty*2/8 \\bar"}},
        {"a voice without notes in a measure gets a whole-measure filler",
            onePart(measure(fourQuarters + voiced("C", 4, 1) + "<backup><duration>4</duration></backup>" +
                                voiced("E", 4, 2),
                        1) +
                    measure(voiced("D", 4, 1), 2)),
            {"empty/1 \\bar<beatPos=\"8\">"}},
        // The meter's default, as MuseScore reads such a file too.
        {"without a time signature: bars and fillers of 4/4",
            onePart(measure("<attributes><divisions>1</divisions></attributes>" + voiced("C", 1, 1) +
                            "<backup><duration>1</duration></backup>" + voiced("G", 4, 2))),
            {"c/4 empty*3/4 \\bar<beatPos=\"4\">"}, {"\\meter"}},
        {"a forward of the voice is an empty",
            onePart(measure(fourQuarters + voiced("C", 2, 1) + "<forward><duration>2</duration><voice>1</voice></forward>")),
            {"c/2 empty/2 \\bar"}},
        {"a voice's first note after other voices moved the cursor gets a leading empty",
            onePart(measure(fourQuarters + voiced("C", 2, 1) + voiced("D", 2, 1) +
                            "<backup><duration>2</duration></backup>" + voiced("E", 2, 2))),
            {"\\meter<\"4/4\"> empty/2 \\stemsDown e/2"}},
    };
    checkCases(cases);
}

// Covers what the attributes and barline elements turn into. Many rows expect the tag together
// with its neighbouring notes, because the place of a clef, volta or repeat in the sequence
// matters as much as its text.
TEST(MusicXMLAttributes, ClefsKeysMetersBarlinesAndEndings)
{
    // Sets the length unit alone, for clef rows that need no key or time of their own.
    const std::string divisions = "<attributes><divisions>1</divisions></attributes>";
    // Takes the inner elements as text so that a time without beats can be built too. The symbol
    // attribute is written just when one is given, since common and cut change the printed meter
    // from a fraction to C or C/.
    auto time = [](const std::string& inner, const std::string& symbol = "") {
        return "<attributes><divisions>1</divisions><time" + (symbol.empty() ? "" : " symbol=\"" + symbol + "\"") +
               ">" + inner + "</time></attributes>";
    };
    // Line and octave change are left out when empty, as for the percussion and TAB signs. The
    // element sets no divisions, so the rows put it after an attributes element that does.
    auto clef = [](const std::string& sign, const std::string& line, const std::string& change = "") {
        return "<attributes><clef><sign>" + sign + "</sign>" + (line.empty() ? "" : "<line>" + line + "</line>") +
               (change.empty() ? "" : "<clef-octave-change>" + change + "</clef-octave-change>") +
               "</clef></attributes>";
    };
    // Four quarters fill a measure of 4/4 and of 2/2 alike when a quarter is one division, so the
    // same notes serve both.
    const std::string fourQ = voiced("C", 1, 1) + voiced("D", 1, 1) + voiced("E", 1, 1) + voiced("F", 1, 1);
    // Bar positions stay in quarters for any beat type: five eighths end at 2.5, and 3+2 over 8
    // with 3 over 4 is eleven eighths, ending at 5.5. In the row with the late clef, voice 1 has
    // written one quarter when the clef comes at two quarters. An empty of 2/8 moves it forward to
    // the clef, a negempty of 2/8 moves it back, and the D then starts at the second quarter,
    // where the backup had set the cursor.
    std::vector<Case> cases = {
        {"leading key, meter, clef come out clef, key, meter", onePart(measure(fourFour + fourQ)),
            {"\\clef<\"g2\"> \\key<0> \\meter<\"4/4\">"}},
        {"common time", onePart(measure(time("<beats>4</beats><beat-type>4</beat-type>", "common") + fourQ)),
            {"\\meter<\"C\">"}},
        {"cut time", onePart(measure(time("<beats>2</beats><beat-type>2</beat-type>", "cut") + fourQ)),
            {"\\meter<\"C/\">"}},
        {"compound meter", onePart(measure("<attributes><divisions>2</divisions><time><beats>3</beats>"
                                           "<beat-type>8</beat-type><beats>2</beats><beat-type>8</beat-type></time>"
                                           "</attributes>" +
                                           voiced("C", 5, 1))),
            {"\\meter<\"3/8+2/8\">", "c*5/8 \\bar<beatPos=\"2.5\">"}},
        // A numerator that adds up keeps its terms, each over the beat type:
        // the signature shows 3/8+2/8 with its plus sign, not a bare 5/8.
        {"a numerator of 3+2 over 8", onePart(measure("<attributes><divisions>2</divisions><time><beats>3+2</beats>"
                                                      "<beat-type>8</beat-type></time></attributes>" +
                                                      voiced("C", 5, 1))),
            {"\\meter<\"3/8+2/8\">", "c*5/8 \\bar<beatPos=\"2.5\">"}},
        {"3+2 over 8 and 3 over 4", onePart(measure("<attributes><divisions>2</divisions><time><beats>3+2</beats>"
                                                    "<beat-type>8</beat-type><beats>3</beats><beat-type>4</beat-type>"
                                                    "</time></attributes>" +
                                                    voiced("C", 11, 1))),
            {"\\meter<\"3/8+2/8+3/4\">", "\\bar<beatPos=\"5.5\">"}},
        {"a beats without its beat type counts in the next", onePart(measure("<attributes><divisions>2</divisions>"
                                                    "<time><beats>3</beats><beats>2</beats><beat-type>8</beat-type>"
                                                    "</time></attributes>" +
                                                    voiced("C", 5, 1))),
            {"\\meter<\"3/8+2/8\">", "\\bar<beatPos=\"2.5\">"}},
        // Terms past what a meter's code holds keep the sum.
        {"seven terms add up", onePart(measure("<attributes><divisions>2</divisions><time><beats>1+1+1+1+1+1+1</beats>"
                                               "<beat-type>8</beat-type></time></attributes>" +
                                               voiced("C", 7, 1))),
            {"\\meter<\"7/8\">", "\\bar<beatPos=\"3.5\">"}},
        {"a time without beats", onePart(measure(time("<senza-misura/>") + voiced("C", 1, 1))), {"\\meter<\"\">"},
            {"\\bar"}},
        {"F clef on line 4", onePart(measure(divisions + clef("F", "4") + voiced("C", 1, 1))), {"\\clef<\"f4\">"}},
        {"G clef an octave down", onePart(measure(divisions + clef("G", "2", "-1") + voiced("C", 1, 1))),
            {"\\clef<\"g2-1\">"}},
        {"G clef an octave up", onePart(measure(divisions + clef("G", "2", "1") + voiced("C", 1, 1))),
            {"\\clef<\"g2+1\">"}},
        {"percussion clef", onePart(measure(divisions + clef("percussion", "") + voiced("C", 1, 1))),
            {"\\clef<\"perc\">"}},
        {"TAB clef has an empty text", onePart(measure(divisions + clef("TAB", "") + voiced("C", 1, 1))),
            {"\\clef<\"\">"}},
        {"a clef met at 1/2 after the voice wrote 1/4 stands in its place",
            onePart(measure(fourFour + voiced("C", 1, 1) + "<backup><duration>1</duration></backup>" +
                            voiced("E", 2, 2) + clef("F", "4") + "<backup><duration>1</duration></backup>" +
                            voiced("D", 3, 1))),
            {"c/4 empty*2/8 \\clef<\"f4\"> negempty0*2/8 d1*3/4"}},
        {"ending 2 opens a volta around what follows",
            onePart(measure(fourFour + "<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>" +
                            fourQ + "<barline location=\"right\"><ending number=\"2\" type=\"stop\"/></barline>")),
            {"\\volta<\"2\", \"2.\">( c/4 d/4 e/4 f/4)"}},
        {"an ending begun while another is open follows it, not inside it",
            onePart(measure(fourFour + "<barline><ending number=\"1\" type=\"start\"/></barline>" + voiced("C", 2, 1) +
                            "<barline><ending number=\"2\" type=\"start\"/></barline>" + voiced("D", 2, 1) +
                            "<barline><ending number=\"2\" type=\"stop\"/></barline>")),
            {"\\volta<\"1\", \"1.\">( c/2) \\volta<\"2\", \"2.\">( d/2)"}},
        {"a discontinued ending gets the open format",
            onePart(measure(fourFour + "<barline location=\"left\"><ending number=\"3\" type=\"start\"/></barline>" +
                            fourQ + "<barline><ending number=\"3\" type=\"discontinue\"/></barline>")),
            {"\\volta<\"3\", \"3.\", format=\"|-\">("}},
        {"light-heavy with a backward repeat",
            onePart(measure(fourFour + fourQ + "<barline location=\"right\"><bar-style>light-heavy</bar-style>"
                                               "<repeat direction=\"backward\"/></barline>")),
            {"f/4 \\repeatEndBar<beatPos=\"4\">"}},
        // A backward repeat is a repeat's end whatever its barline's style,
        // and says how many times its section plays.
        {"a backward repeat without a bar style",
            onePart(measure(fourFour + fourQ + "<barline location=\"right\"><repeat direction=\"backward\" times=\"3\"/></barline>")),
            {"f/4 \\repeatEndBar<times=3, beatPos=\"4\">"}},
        {"an ending for several passes keeps them all",
            onePart(measure(fourFour + "<barline location=\"left\"><ending number=\"1,2\" type=\"start\"/></barline>" +
                            fourQ + "<barline location=\"right\"><ending number=\"1,2\" type=\"stop\"/></barline>")),
            {"\\volta<\"1, 2\", \"1, 2.\">( c/4"}},
        {"light-heavy without a repeat",
            onePart(measure(fourFour + fourQ + "<barline><bar-style>light-heavy</bar-style></barline>")),
            {"\\doubleBar<"}, {"repeatEndBar"}},
        {"a forward repeat writes its sign where it stands and leaves the bar alone",
            onePart(measure(fourFour + "<barline location=\"left\"><bar-style>heavy-light</bar-style>"
                                       "<repeat direction=\"forward\"/></barline>" +
                            fourQ)),
            {"\\graphicRepeatBegin c/4", "f/4 \\bar<"}},
        {"a barline fermata", onePart(measure(fourFour + fourQ + "<barline><fermata/></barline>")),
            {"f/4 \\fermata \\bar"}},
        {"dotted and none barlines", onePart(measure(fourFour + fourQ + "<barline><bar-style>dashed</bar-style></barline>", 1) +
                                            measure(fourQ + "<barline><bar-style>none</bar-style></barline>", 2)),
            {"\\dottedBar<beatPos=\"4\">", "\\noBarline<beatPos=\"8\">"}},
    };
    checkCases(cases);
}

// The first voice on a staff speaks for the staff's clef and key, and a second voice there must
// not repeat them. The meter is different: it is expected in each of the three sequences.
TEST(MusicXMLAttributes, SecondVoiceOfAStaffWritesNeitherClefNorKeyButItsMeter)
{
    // The clefs carry staff numbers while the key has none, so the two sharps are expected on both
    // staves but each clef on its own staff alone.
    const std::string xml = onePart(measure(
        "<attributes><divisions>1</divisions><key><fifths>2</fifths></key><time><beats>4</beats>"
        "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
        "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
        voiced("C", 4, 1, 1) + "<backup><duration>4</duration></backup>" + voiced("E", 4, 2, 1) +
        "<backup><duration>4</duration></backup>" + voiced("C", 4, 5, 2)));
    const std::string gmn = convert(xml);
    // The sequences are cut apart because a search over the whole text could not tell which voice
    // wrote a tag.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // One sequence per voice, each starting with "[".
    for (std::size_t at = gmn.find('['); at != std::string::npos; at = gmn.find('[', start)) {
        // A sequence ends at the blank and closing bracket. The next search starts from there, so
        // the opening bracket just handled is not found again.
        const std::size_t end = gmn.find(" ]", at);
        lines.push_back(gmn.substr(at, end - at));
        start = end;
    }
    // Fatal, since the checks below index three entries and would read past the end of a shorter
    // vector.
    ASSERT_EQ(lines.size(), 3U) << gmn;
    EXPECT_NE(lines[0].find("\\clef<\"g2\"> \\key<2> \\meter<\"4/4\">"), std::string::npos) << lines[0];
    // The second staff's clef must not leak into the first staff's voice.
    EXPECT_EQ(lines[0].find("f4"), std::string::npos) << lines[0];
    // Looks for the bare tag name, so a clef of any kind in the second voice fails the test.
    EXPECT_EQ(lines[1].find("\\clef"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("\\key"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\\meter<\"4/4\">"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\\clef<\"f4\"> \\key<2> \\meter<\"4/4\">"), std::string::npos) << lines[2];
}

// The ending starts after voice 1 has filled the measure and has no stop. Its volta must still be
// closed before voice 1's bracket, or the second voice's sequence would lie inside an open
// parenthesis.
TEST(MusicXMLAttributes, AnEndingLeftOpenClosesWithItsVoice)
{
    const std::string xml = onePart(measure(fourFour + voiced("C", 4, 1) +
                                            "<barline><ending number=\"1\" type=\"start\"/></barline>" +
                                            "<backup><duration>4</duration></backup>" + voiced("E", 4, 2)));
    const std::string gmn = convert(xml);
    // Both voices are members of the score chord, the first volta closed in its own voice.
    EXPECT_NE(gmn.find("c/1 \\volta<\"1\", \"1.\">( \\bar<beatPos=\"4\">) ]\n, [ \\staff<1>"), std::string::npos) << gmn;
}

// Covers lengths given in tenths and the scale that turns them into points. The staff size printed
// is an eighth of the staff's height of 40 tenths.
TEST(MusicXMLHeader, ScaleLayoutAndBreaks)
{
    const std::string notes = measure(fourFour + note("C", 4, 4, "whole"));
    // The result is passed as the header argument, which puts it before the part-list.
    auto defaults = [](const std::string& inner) { return "<defaults>" + inner + "</defaults>"; };
    // Millimeters times 72 / 25.4 are points: 7.05556 mm is 20 points for 40 tenths, and 20 / 8 is
    // the 2.5pt expected. With no usable scaling a tenth is 0.6 points, so the staff is 24 points
    // high and the size 3pt. The same factor applies to the page: 4080 tenths at 0.15 points are
    // 612pt, while a width of 1190 without scaling is 714pt. Results are rounded to whole points,
    // so heights of 2 and widths of 1 both come out as 1pt.
    std::vector<Case> cases = {
        {"7.05556 mm for 40 tenths (A4 at 20-point staves) give 2.5-point eighths",
            onePart(notes, defaults("<scaling><millimeters>7.05556</millimeters><tenths>40</tenths></scaling>")),
            {"\\staffFormat<style=\"standard\", size=\"2.5pt\">"}},
        {"2.1167 mm for 40 tenths: a 6-point staff",
            onePart(notes, defaults("<scaling><millimeters>2.11667</millimeters><tenths>40</tenths></scaling>")),
            {"size=\"0.75pt\">"}},
        {"a scale of 0 mm takes the default",
            onePart(notes, defaults("<scaling><millimeters>0</millimeters><tenths>40</tenths></scaling>")),
            {"size=\"3pt\">"}},
        {"a scale of 0 tenths takes the default",
            onePart(notes, defaults("<scaling><millimeters>7</millimeters><tenths>0</tenths></scaling>")),
            {"size=\"3pt\">"}},
        {"no scaling: the program's staff", onePart(notes), {"\\staffFormat<style=\"standard\", size=\"3pt\">"}},
        {"the scaling reads the page in the file's points",
            onePart(notes, defaults("<scaling><millimeters>2.11667</millimeters><tenths>40</tenths></scaling>"
                                    "<page-layout><page-height>5280</page-height><page-width>4080</page-width>"
                                    "<page-margins><left-margin>480</left-margin><right-margin>480</right-margin>"
                                    "<top-margin>480</top-margin><bottom-margin>480</bottom-margin></page-margins>"
                                    "</page-layout><system-layout><system-distance>400</system-distance>"
                                    "</system-layout><staff-layout><staff-distance>300</staff-distance></staff-layout>")),
            {"\\pageFormat<w=\"612pt\", h=\"792pt\", lm=\"72pt\", tm=\"72pt\", rm=\"72pt\", bm=\"72pt\">",
                "\\defaultSystemMargins<sysDist=\"60pt\">", "\\defaultStaffLayout<staffDist=\"45pt\">"}},
        {"page layout in points",
            onePart(notes, defaults("<page-layout><page-height>1683</page-height><page-width>1190</page-width>"
                                    "<page-margins><left-margin>70</left-margin><right-margin>70</right-margin>"
                                    "<top-margin>70</top-margin><bottom-margin>70</bottom-margin></page-margins>"
                                    "</page-layout>")),
            {"\\pageFormat<w=\"714pt\", h=\"1010pt\", lm=\"42pt\", tm=\"42pt\", rm=\"42pt\", bm=\"42pt\">"}},
        {"a page layout without margins",
            onePart(notes, defaults("<page-layout><page-height>2</page-height><page-width>1</page-width></page-layout>")),
            {"\\pageFormat<w=\"1pt\", h=\"1pt\">"}},
        {"the default top system distance",
            onePart(notes, defaults("<system-layout><top-system-distance>100</top-system-distance></system-layout>")),
            {"\\defaultSystemMargins<topSysDist=\"60pt\">"}},
        {"a staff layout with number",
            onePart(notes, defaults("<staff-layout number=\"2\"><staff-distance>65</staff-distance></staff-layout>")),
            {"\\defaultStaffLayout<number=\"2\", staffDist=\"39pt\">"}},
    };
    checkCases(cases);
}

// Covers what a measure can change after the score has begun: page and system breaks, distances,
// and which staves are shown.
TEST(MusicXMLHeader, PrintBreaksAndStaffVisibility)
{
    // Puts the given text at the head of the second measure, before its D, so a tag that belongs
    // to the break is expected directly ahead of d/1. The text may be any measure content; the
    // staff-details rows pass attributes.
    auto printed = [](const std::string& print) {
        return onePart(measure(fourFour + note("C", 4, 4, "whole"), 1) + measure(print + note("D", 4, 4, "whole"), 2));
    };
    // A staff number picks the sequence that gets the tag and is not printed, hence the absent
    // "number=". In the piano row 65 tenths give 39pt in the first staff's sequence and 45 give
    // 27pt in the second's. In the last row the first part takes staff 1, so the second part's
    // hidden staff 2 is staff 3 of the score. Its sequence has no notes but still fills the
    // measure with empty/1, and it names itself as 1, not 2.
    std::vector<Case> cases = {
        {"new page", printed("<print new-page=\"yes\"/>"), {"\\newPage \\newSystem d/1"}},
        {"both new page and new system", printed("<print new-page=\"yes\" new-system=\"yes\"/>"),
            {"\\newPage \\newSystem \\newSystem d/1"}},
        {"new-system no writes nothing", printed("<print new-system=\"no\" new-page=\"no\"/>"), {}, {"\\new"}},
        {"a print's top system distance takes the system distance's name",
            printed("<print><system-layout><top-system-distance>100</top-system-distance></system-layout></print>"),
            {"\\systemMargins<sysDist=\"60pt\">"}},
        // A print's staff layout names a staff of its part, the first when it
        // names none: the sequence of that staff takes it as its own.
        {"a print's staff layout",
            printed("<print><staff-layout><staff-distance>65</staff-distance></staff-layout></print>"),
            {"\\staffLayout<staffDist=\"39pt\">"}, {"number="}},
        {"a print's staff layout of a staff the part does not have writes nothing",
            printed("<print><staff-layout number=\"2\"><staff-distance>65</staff-distance></staff-layout></print>"),
            {}, {"\\staffLayout"}},
        {"each staff of a piano's print goes to that staff's sequence",
            onePart(measure(fourFour + voiced("C", 4, 1, 1) + "<backup><duration>4</duration></backup>" +
                            voiced("C", 4, 2, 2)) +
                    measure("<print new-system=\"yes\"><staff-layout number=\"1\"><staff-distance>65</staff-distance>"
                            "</staff-layout><staff-layout number=\"2\"><staff-distance>45</staff-distance>"
                            "</staff-layout></print>" +
                                voiced("D", 4, 1, 1) + "<backup><duration>4</duration></backup>" + voiced("D", 4, 2, 2),
                        2)),
            {"\\staffLayout<staffDist=\"39pt\"> d/1 \\bar<beatPos=\"8\"> ]\n, [ \\staff<2>",
                "\\staffLayout<staffDist=\"27pt\"> d/1"},
            {"\\staffLayout<staffDist=\"27pt\"> d/1 \\bar<beatPos=\"8\"> ]\n, [ \\staff<2>", "number="}},
        {"staff details without number", printed("<attributes><staff-details/></attributes>"), {"\\staffOn<1>"}},
        {"staff details of a staff the part does not have write nothing",
            printed("<attributes><staff-details number=\"2\" print-object=\"no\"/></attributes>"), {},
            {"\\staffOff"}},
        // Each staff says it of itself: the tag counts from its sequence's staff.
        {"a hidden second staff of the second part, without notes, has its own sequence hidden",
            score({PartSpec {measure(fourFour + note("C", 4, 4, "whole"))},
                PartSpec {measure("<attributes><divisions>1</divisions><staves>2</staves>"
                                  "<staff-details number=\"2\" print-object=\"no\"/></attributes>" +
                                  voiced("E", 4, 1, 1))}}),
            {"[ \\staff<3> \\instr<\"P\"", "\\staffOff<1> empty/1"}, {"\\staffOff<2>"}},
    };
    checkCases(cases);
}

// Checks which staves a brace spans. The start and end values are staff indexes counted from 0
// across the whole score, so a piano covers 0 to 1 and the violin after it is 2.
TEST(MusicXMLHeader, BracesFromThePartList)
{
    const std::string piano = measure(fourFour + voiced("C", 4, 1, 1) + "<backup><duration>4</duration></backup>" +
                                      voiced("C", 4, 2, 2));
    const std::string single = measure(fourFour + note("C", 4, 4, "whole"));
    // Builds a group's start or stop. An empty symbol is left out, as the stops do; the
    // group-barline is written unless the caller passes false.
    auto group = [](const std::string& type, int number, const std::string& symbol, bool barline = true) {
        return "<part-group type=\"" + type + "\" number=\"" + std::to_string(number) + "\">" +
               (symbol.empty() ? "" : "<group-symbol>" + symbol + "</group-symbol>") +
               (barline ? "<group-barline>yes</group-barline>" : "") + "</part-group>";
    };
    // The start hangs before the first member and the stop after the last, so parts listed between
    // the two belong to the group without any mark of their own.
    PartSpec firstInGroup {single};
    firstInGroup.before = group("start", 1, "bracket");
    PartSpec lastInGroup {single};
    lastInGroup.after = group("stop", 1, "");
    PartSpec firstInLevel2 {single};
    // Made without a group-barline, which is why the expected thinBrace entry has no barline
    // value.
    firstInLevel2.before = group("start", 2, "line", false);
    PartSpec lastInLevel2 {single};
    lastInLevel2.after = group("stop", 2, "");
    // A level-1 bracket takes the place of its members' own entries: three parts give a single
    // straightBrace from 0 to 2 and no style "none". A level-2 group comes after its members'
    // entries and leaves them in place. The \instr at the end of the bracket row's text shows that
    // no further brace entry follows.
    std::vector<Case> cases = {
        {"a single one-staff part", score({PartSpec {single}}),
            {"\\braceFormat<style=\"none\", start=0, end=0, barline=\"yes\">"}},
        {"a piano then a violin",
            score({PartSpec {piano}, PartSpec {single}}),
            {"\\braceFormat<style=\"pianoBrace\", start=0, end=1, barline=\"yes\"> "
             "\\braceFormat<style=\"none\", start=2, end=2, barline=\"yes\">"}},
        {"a bracket around three parts is one entry",
            score({firstInGroup, PartSpec {single}, lastInGroup}),
            {"\\braceFormat<style=\"straightBrace\", start=0, end=2, barline=\"yes\"> \\instr"},
            {"style=\"none\""}},
        {"a level-2 group around parts that keep their own entries",
            score({firstInLevel2, lastInLevel2}),
            {"\\braceFormat<style=\"none\", start=0, end=0, barline=\"yes\"> "
             "\\braceFormat<style=\"none\", start=1, end=1, barline=\"yes\"> "
             "\\braceFormat<style=\"thinBrace\", start=0, end=1>"}},
    };
    checkCases(cases);
}

// Runs two conversions in one process. The first leaves a group open on purpose, so any group
// state kept between calls would show up in the second.
TEST(MusicXMLHeader, AGroupNeverStoppedDoesNotReachTheNextConversion)
{
    const std::string single = measure(fourFour + note("C", 4, 4, "whole"));
    PartSpec unstopped {single};
    // Written out by hand without a group-barline, so the tag expected below has no barline value
    // either.
    unstopped.before = "<part-group type=\"start\" number=\"1\"><group-symbol>bracket</group-symbol></part-group>";
    const std::string first = convert(score({unstopped}));
    // A group without its stop is still written, with -1 standing where the index of its last
    // staff would be.
    EXPECT_NE(first.find("\\braceFormat<style=\"straightBrace\", start=0, end=-1>"), std::string::npos) << first;
    const std::string second = convert(score({PartSpec {single}}));
    // The same music without a group must get its own plain entry. A bracket takes the place of
    // such entries, so one left over from the first score could hide it.
    EXPECT_NE(second.find("\\braceFormat<style=\"none\", start=0, end=0, barline=\"yes\">"), std::string::npos)
        << second;
}

// The print-object attribute is on the name alone. The abbreviation has none and must still be
// written, so the two are decided separately.
TEST(MusicXMLHeader, NamesHiddenByPrintObjectAreNotWritten)
{
    const std::string single = measure(fourFour + note("C", 4, 4, "whole"));
    PartSpec hidden {single};
    hidden.scorePart = "<part-name print-object=\"no\">Violin</part-name><part-abbreviation>Vln.</part-abbreviation>";
    checkCases({{"hidden name, shown abbreviation", score({hidden}), {"\\abbrev<\"Vln.\">"}, {"\\instr"}}});
}

// Measures and part-list entries are sized by the score: no fixed count of
// measures per voice or of brace entries per level.
TEST(MusicXMLHeader, LargeScoresKeepTheirLastMeasuresAndParts)
{
    // The first measure stands outside the loop because it alone carries the attributes; the
    // others take over its divisions and meter.
    std::string measures = measure(fourFour + note("C", 4, 4, "whole"), 1);
    for (int number = 2; number <= 4100; ++number)
        measures += measure(note("D", 4, 4, "whole"), number);
    std::vector<PartSpec> parts;
    for (int part = 0; part < 45; ++part)
        parts.emplace_back(measure(fourFour + note("E", 4, 4, "whole")));
    // 4100 measures of four quarters end at 4 * 4100 = 16400, and the closing bracket in the
    // expected text shows that this bar is the last thing in the sequence. The 45 parts have one
    // staff each and are counted from 0, so the last entry is 44 to 44.
    checkCases({
        {"4100 measures", onePart(measures), {"d/1 \\bar<beatPos=\"16400\"> ]"}},
        {"45 one-staff parts", score(parts), {"\\braceFormat<style=\"none\", start=44, end=44, barline=\"yes\">"}},
    });
}

// Calls the visitor's static helpers directly, which reaches inputs that would be awkward to bring
// about through a whole score, such as an unknown bar style or a negative length.
TEST(MusicXMLTextRules, TenthsMetersAndBarStyles)
{
    // Without a scale argument a tenth is 0.6 points, and the result goes to the nearest whole
    // point: 1683 gives 1009.8 and so 1010, 1 gives 0.6 and so 1, 2 gives 1.2 and also 1. Negative
    // lengths keep their sign.
    const struct {
        double tenths;
        long points;
    } tenths[] = {{1190, 714}, {1, 1}, {2, 1}, {1683, 1010}, {-5, -3}};
    for (const auto& row : tenths)
        EXPECT_EQ(TXML2GuidoVisitor::convertTenthsToPT(row.tenths), row.points) << row.tenths;
    // A meter is a list of beats and beat type pairs, and pairs with a type of their own are
    // joined with a plus sign.
    EXPECT_EQ(TXML2GuidoVisitor::guidotime({{3, 4}}), "3/4");
    EXPECT_EQ(TXML2GuidoVisitor::guidotime({{3, 8}, {2, 8}}), "3/8+2/8");
    // A type of -1 marks beats that have none of their own, so the first term is printed as a bare
    // number.
    EXPECT_EQ(TXML2GuidoVisitor::guidotime({{3, -1}, {2, 8}}), "3+2/8");
    // The repeat flag wins over the style: the rows that set it with styles 1, 2, 6 and 11 all
    // give repeatEndBar. A style outside the known numbers, such as 99, falls back to the plain
    // bar.
    const struct {
        int style;
        bool repeat;
        const char* tag;
    } bars[] = {{1, false, "noBarline"}, {2, true, "repeatEndBar"}, {2, false, "bar"}, {1, true, "repeatEndBar"}, {3, false, "dottedBar"}, {4, false, "bar"},
        {5, false, "thinDoubleBar"}, {6, false, "doubleBar"}, {6, true, "repeatEndBar"}, {7, false, "repeatBeginBar"},
        {8, false, "tickBarline"}, {9, false, "shortBarline"}, {10, false, "dottedBar"}, {11, true, "repeatEndBar"},
        {99, false, "bar"}};
    for (const auto& row : bars)
        EXPECT_EQ(TXML2GuidoVisitor::guidobarstyle(row.style, row.repeat), row.tag) << row.style;
    // Passes may be parted by commas, blanks or both and come out joined by a comma and a blank; a
    // trailing dot is dropped. Text without a usable number, a zero, or a number too big for a
    // 32-bit int gives pass 1, so a volta has a pass to show.
    const struct {
        const char* number;
        const char* passes;
    } endings[] = {{"1", "1"}, {"1, 2", "1, 2"}, {"1,2", "1, 2"}, {"1 2 3", "1, 2, 3"}, {"2.", "2"}, {"", "1"},
        {"none", "1"}, {"0", "1"}, {"99999999999", "1"}};
    for (const auto& row : endings)
        EXPECT_EQ(TXML2GuidoVisitor::endingPasses(row.number), row.passes) << row.number;
    // The factor is millimeters * 72 / 25.4 / tenths: 7.05556 mm over 40 tenths is 20 / 40 = 0.5,
    // and over 20 tenths it is 1.0. Zero or negative input falls back to 0.6, and so do scales too
    // small or too large to be plausible: 0.1 mm for 40 tenths would be about 0.007, 100 mm about
    // 7.1.
    const struct {
        double millimeters;
        double tenths;
        double points;
    } scales[] = {{8.4667, 40, 0.6}, {7.05556, 40, 0.5}, {2.11667, 40, 0.15}, {7.05556, 20, 1.0}, {0, 40, 0.6},
        {-3, 40, 0.6}, {7, 0, 0.6}, {0.1, 40, 0.6}, {100, 40, 0.6}};
    // Compared with a tolerance, because the millimeters are themselves rounded and do not give
    // exact factors.
    for (const auto& row : scales)
        EXPECT_NEAR(TXML2GuidoVisitor::pointsPerTenth(row.millimeters, row.tenths), row.points, 1e-4) << row.millimeters;
    // With an explicit factor the rounding is the same: 4080 * 0.15 is 612, and 1190.88 * 0.5 is
    // 595.44, which goes down to 595.
    EXPECT_EQ(TXML2GuidoVisitor::convertTenthsToPT(4080, 0.15), 612);
    EXPECT_EQ(TXML2GuidoVisitor::convertTenthsToPT(1190.88, 0.5), 595);
}

// The converter reads the parsed text in place: numbers with blanks and
// decimals around them, comments and instructions between a measure's
// elements, ties written only among the notations, and the beat positions of
// bars that fall between quarters.
TEST(MusicXMLTextRules, NumbersCommentsTiesAndBeatPositionsReadInPlace)
{
    // Two divisions to the quarter make an eighth one unit, so a duration of 3 fills the measure.
    const std::string threeEight =
        "<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>8</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef></attributes>";
    // These notes have no tie element beside the duration, so the tied mark among the notations
    // has to be enough to make the tie.
    const std::string tiedStart = "<notations><tied type=\"start\"/></notations>";
    const std::string tiedStop = "<notations><tied type=\"stop\"/></notations>";
    // The duration " 2.0 " must read as 2, so C, D and E fill four quarters. In 3/8 a measure
    // lasts 1.5 quarters, which puts the bars at 1.5, 3 and 4.5, and the whole one prints without
    // decimals. The tied F sharps share the tie number 1 at begin and end. When the second pitch
    // is G instead, neither tag may appear, so the start must not be written before its partner is
    // known to match.
    checkCases({
        {"a duration in blanks and as a decimal, comments between the notes",
            onePart(measure(fourFour + "<note><pitch><step>C</step><octave>4</octave></pitch><duration> 2.0 "
                                       "</duration><type>half</type></note><!-- a comment -->"
                                       "<?an instruction?>" +
                            note("D", 4, 1, "quarter") + note("E", 4, 1, "quarter"))),
            {"c/2 d/4 e/4 \\bar<beatPos=\"4\">"}},
        {"bars of 3/8 stand between quarters",
            onePart(measure(threeEight + note("C", 4, 3, "quarter"), 1) +
                    measure(note("D", 4, 3, "quarter"), 2) + measure(note("E", 4, 3, "quarter"), 3)),
            {"\\bar<beatPos=\"1.5\">", "\\bar<beatPos=\"3\">", "\\bar<beatPos=\"4.5\">"}},
        {"a tie written only among the notations, over an altered pitch",
            onePart(measure(fourFour + note("F", 4, 4, "whole", tiedStart, "<alter>1</alter>"), 1) +
                    measure(note("F", 4, 4, "whole", tiedStop, "<alter>1</alter>"), 2)),
            {"\\tieBegin:1 f#/1", "\\tieEnd:1 f#/1"}},
        {"no tie between notes of other pitches",
            onePart(measure(fourFour + note("F", 4, 4, "whole", tiedStart), 1) +
                    measure(note("G", 4, 4, "whole", tiedStop), 2)),
            {"f/1", "g/1"}, {"\\tieBegin", "\\tieEnd"}},
    });
}

} // namespace musicxml_converter_test
} // namespace
} // namespace tessarel
