// The MusicXML import's notes and what hangs on them: durations, pitches,
// rests, ties, chords, beams, tuplets, grace and cue notes, stems and heads,
// slurs and lyrics, directions; as the printed GMN text of one-part scores.
#include "interchange/musicxml/XMLConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace musicxml_notes_test {

std::string converted(const std::string& measures, const std::string& credits = "")
{
    const std::string xml = "<score-partwise>" + credits +
                            "<part-list><score-part id=\"P1\"><part-name>P</part-name></score-part></part-list>"
                            "<part id=\"P1\">" +
                            measures + "</part></score-partwise>";
    std::string gmn;
    std::string error;
    EXPECT_TRUE(XMLConverter::processXML(
        reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &gmn, &error))
        << error;
    return gmn;
}

// One measure with the given divisions and a 4/4 meter unless the row says none.
std::string inMeasure(int divisions, const std::string& content, bool meter = false)
{
    return "<measure number=\"1\"><attributes><divisions>" + std::to_string(divisions) + "</divisions>" +
           (meter ? "<time><beats>4</beats><beat-type>4</beat-type></time>" : "") + "</attributes>" + content +
           "</measure>";
}

std::string pitched(const std::string& step, int octave, int duration, const std::string& inner = "",
    const std::string& alter = "")
{
    return "<note><pitch><step>" + step + "</step>" + (alter.empty() ? "" : "<alter>" + alter + "</alter>") +
           "<octave>" + std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) +
           "</duration>" + inner + "</note>";
}

std::string direction(const std::string& types, const std::string& extra = "")
{
    return "<direction><direction-type>" + types + "</direction-type>" + extra + "</direction>";
}

struct NoteCase {
    const char* name;
    std::string measures;
    std::vector<std::string> present;
    std::vector<std::string> absent = {};
    std::string credits = "";
};

void checkNoteCases(const std::vector<NoteCase>& cases)
{
    for (const NoteCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string gmn = converted(row.measures, row.credits);
        for (const std::string& text : row.present)
            EXPECT_NE(gmn.find(text), std::string::npos) << "missing " << text << " in\n" << gmn;
        for (const std::string& text : row.absent)
            EXPECT_EQ(gmn.find(text), std::string::npos) << "unexpected " << text << " in\n" << gmn;
    }
}

const std::string triplet = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                            "</time-modification>";

TEST(MusicXMLNotes, DurationsPitchesAndRests)
{
    checkNoteCases({
        {"a dotted quarter in divisions 2 prints *3/8",
            inMeasure(2, pitched("C", 4, 2, "<type>quarter</type>") + pitched("D", 4, 3, "<type>quarter</type><dot/>")),
            {"c/4 d*3/8 "}},
        {"a dotted triplet eighth keeps its dot", inMeasure(6, pitched("E", 4, 3, "<type>eighth</type><dot/>" + triplet)),
            {"e/12."}},
        {"a quintuplet sixteenth",
            inMeasure(20, pitched("E", 4, 4,
                              "<type>16th</type><time-modification><actual-notes>5</actual-notes>"
                              "<normal-notes>4</normal-notes></time-modification>")),
            {"e/20"}},
        {"an actual-notes count of 0 is no ratio",
            inMeasure(1, pitched("E", 4, 1,
                             "<type>quarter</type><time-modification><actual-notes>0</actual-notes>"
                             "<normal-notes>0</normal-notes></time-modification>")),
            {"e/4"}},
        {"octaves and accidentals",
            inMeasure(1, pitched("F", 5, 1, "", "1") + pitched("B", 3, 1, "", "-1") + pitched("C", 6, 1, "", "2")),
            {"f#2/4 b&0/4 c##3/4"}},
        {"an alteration of 1.5 is a sharp and a microtone",
            inMeasure(1, pitched("E", 4, 1, "", "1.5")), {"\\alterBegin<\"0.5\"> e#/4 \\alterEnd"}},
        {"an alteration of -1.5", inMeasure(1, pitched("E", 4, 1, "", "-1.5")),
            {"\\alterBegin<\"-0.5\"> e&/4 \\alterEnd"}},
        {"a visible rest, and one at display D5 under the treble clef",
            inMeasure(1, "<attributes><clef><sign>G</sign><line>2</line></clef></attributes>"
                         "<note><rest/><duration>1</duration></note>"
                         "<note><rest><display-step>D</display-step><display-octave>5</display-octave></rest>"
                         "<duration>1</duration></note>"),
            {"_/4 \\restPos<2> _/4"}},
        {"a hidden rest is a rest not printed",
            inMeasure(1, "<note print-object=\"no\"><rest/><duration>2</duration></note>"),
            {"\\restPos<0, print=\"no\"> _/2"}, {"empty"}},
        {"an unpitched note uses its display pitch",
            inMeasure(1, "<note><unpitched><display-step>E</display-step><display-octave>4</display-octave>"
                         "</unpitched><duration>1</duration></note>"),
            {"e/4"}},
    });
}

TEST(MusicXMLNotes, TiesChordsBeamsTupletsGraceAndCue)
{
    const std::string tiedStart = "<tie type=\"start\"/><type>eighth</type><notations><tied type=\"start\"/></notations>";
    const std::string tiedStop = "<tie type=\"stop\"/><type>quarter</type><notations><tied type=\"stop\"/></notations>";
    // Eleven notes of one chord, each tied to the next chord.
    std::string elevenTied;
    std::string elevenStops;
    const char* steps = "CDEFGAB";
    for (int index = 0; index < 11; ++index) {
        const std::string step(1, steps[index % 7]);
        const int octave = 3 + index / 7;
        elevenTied += pitched(step, octave, 1, std::string(index > 0 ? "<chord/>" : "") + "<tie type=\"start\"/>");
        elevenStops += pitched(step, octave, 1, std::string(index > 0 ? "<chord/>" : "") + "<tie type=\"stop\"/>");
    }
    checkNoteCases({
        {"three eighths tied over a barline",
            inMeasure(2, pitched("C", 4, 7, "<type>whole</type>") + pitched("G", 4, 1, tiedStart), true) +
                "<measure number=\"2\">" + pitched("G", 4, 2, tiedStop) + "</measure>",
            {"\\tieBegin:1 g/8", "\\tieEnd:1 g/4"}},
        {"eleven ties open at once keep distinct numbers", inMeasure(1, elevenTied + elevenStops),
            {"\\tieBegin:10", "\\tieBegin:11", "\\tieEnd:11"}},
        {"a chord with stem up under a beam",
            inMeasure(2, pitched("C", 4, 1, "<type>eighth</type><stem>up</stem><beam number=\"1\">begin</beam>") +
                             pitched("E", 4, 1, "<chord/><type>eighth</type><stem>down</stem>") +
                             pitched("G", 4, 1, "<chord/><type>eighth</type>") +
                             pitched("D", 4, 1, "<type>eighth</type><stem>up</stem><beam number=\"1\">end</beam>")),
            {"\\stemsUp \\beamBegin { c/8, e/8, g/8 } d/8 \\beamEnd"}, {"stemsDown"}},
        {"a second-level beam end does not close the beam",
            inMeasure(4, pitched("C", 4, 1, "<beam number=\"1\">begin</beam><beam number=\"2\">begin</beam>") +
                             pitched("D", 4, 1, "<beam number=\"1\">continue</beam><beam number=\"2\">end</beam>") +
                             pitched("E", 4, 1, "<beam number=\"1\">end</beam>")),
            {"\\beamBegin c/16 d/16 e/16 \\beamEnd"}},
        {"a triplet",
            inMeasure(6, pitched("C", 4, 2, "<type>eighth</type>" + triplet + "<notations><tuplet type=\"start\"/></notations>") +
                             pitched("D", 4, 2, "<type>eighth</type>" + triplet) +
                             pitched("E", 4, 2, "<type>eighth</type>" + triplet + "<notations><tuplet type=\"stop\"/></notations>")),
            {"\\tupletBegin:1<2, 3, ratio=\"off\"> c/12 d/12 e/12 \\tupletEnd:1"}},
        {"a triplet the file leaves unfinished ends with its measure",
            inMeasure(6, pitched("C", 4, 2, "<type>eighth</type>" + triplet + "<notations><tuplet type=\"start\"/></notations>") +
                             pitched("D", 4, 2, "<type>eighth</type>" + triplet), true),
            {"c/12 d/12 \\tupletEnd:1 empty"}},
        {"a tuplet with bracket, number and placement",
            inMeasure(6, pitched("C", 4, 2,
                             "<type>eighth</type>" + triplet +
                                 "<notations><tuplet type=\"start\" bracket=\"yes\" show-number=\"both\" "
                                 "placement=\"above\"/></notations>")),
            {"\\tupletBegin:1<2, 3, position=\"above\", bracket=\"on\", ratio=\"on\">"}},
        {"a tuplet the file draws without a bracket",
            inMeasure(6, pitched("C", 4, 2,
                             "<type>eighth</type>" + triplet + "<notations><tuplet type=\"start\" bracket=\"no\"/></notations>")),
            {"\\tupletBegin:1<2, 3, bracket=\"off\", ratio=\"off\">"}},
        {"a bracket showing 7:5 over triplets times its notes as triplets",
            inMeasure(6, pitched("C", 4, 2,
                             "<type>eighth</type>" + triplet +
                                 "<notations><tuplet type=\"start\" show-number=\"both\"><tuplet-actual><tuplet-number>7"
                                 "</tuplet-number></tuplet-actual><tuplet-normal><tuplet-number>5</tuplet-number>"
                                 "</tuplet-normal></tuplet></notations>") +
                             pitched("D", 4, 2, "<type>eighth</type>" + triplet) +
                             pitched("E", 4, 2, "<type>eighth</type>" + triplet + "<notations><tuplet type=\"stop\"/></notations>")),
            {"\\tupletBegin:1<2, 3, ratio=\"on\"> c/12 d/12 e/12 \\tupletEnd:1"}, {"<5, 7"}},
        {"a bracket showing 6:4 over triplets keeps its numbers",
            inMeasure(6, pitched("C", 4, 2,
                             "<type>eighth</type>" + triplet +
                                 "<notations><tuplet type=\"start\"><tuplet-actual><tuplet-number>6</tuplet-number>"
                                 "</tuplet-actual><tuplet-normal><tuplet-number>4</tuplet-number></tuplet-normal>"
                                 "</tuplet></notations>") +
                             pitched("D", 4, 2, "<type>eighth</type>" + triplet + "<notations><tuplet type=\"stop\"/></notations>")),
            {"\\tupletBegin:1<4, 6, ratio=\"off\"> c/12 d/12 \\tupletEnd:1"}},
        {"grace notes before a quarter",
            inMeasure(1, "<note><grace slash=\"yes\"/><pitch><step>D</step><octave>5</octave></pitch><type>eighth</type></note>"
                         "<note><grace slash=\"yes\"/><pitch><step>E</step><octave>5</octave></pitch><type>eighth</type></note>" +
                             pitched("F", 5, 1, "<type>quarter</type>")),
            {"\\graceBegin<slash=\"yes\"> d2/8 e/8 \\graceEnd f/4"}},
        {"a grace note the file does not slash is written unslashed",
            inMeasure(1, "<note><grace/><pitch><step>D</step><octave>5</octave></pitch><type>eighth</type></note>" +
                             pitched("F", 5, 1, "<type>quarter</type>")),
            {"\\graceBegin<slash=\"no\"> d2/8 \\graceEnd f/4"}},
        {"cue-sized notes between cue tags",
            inMeasure(2, pitched("C", 4, 1, "<type size=\"cue\">eighth</type>") +
                             pitched("D", 4, 1, "<type size=\"cue\">eighth</type>") + pitched("E", 4, 2, "<type>quarter</type>")),
            {"\\cueBegin c/8 d/8 \\cueEnd e/4"}},
        {"a cue note is written small in its time",
            inMeasure(1, pitched("C", 4, 1, "<cue/>") + pitched("D", 4, 1) + pitched("E", 4, 2), true),
            {"\\cueBegin c/4 \\cueEnd d/4 e/2 \\bar"}, {"empty", "negempty"}},
        {"stems, their position and heads",
            inMeasure(1, pitched("C", 4, 1, "<stem default-y=\"17\">up</stem><notehead>cross</notehead>") +
                             pitched("D", 4, 1, "<stem default-y=\"-35\">down</stem>") + pitched("E", 4, 1) +
                             pitched("F", 4, 1, "<notehead parentheses=\"yes\" filled=\"yes\">diamond</notehead>")),
            {"\\stemsUp \\stemPos<11> \\crossHead c/4 \\stemsDown \\stemPos<1> \\normalHead d/4 \\stemsAuto e/4 "
             "\\bracketBegin \\filledDiaHead f/4 \\bracketEnd"}},
    });
}

// Every member of a chord stands on the staff the file gives it: a member on
// another staff than the one before it changes staff inside the chord, and
// the next note after the chord changes back when the chord ended elsewhere.
TEST(MusicXMLNotes, AChordMemberOnAnotherStaffChangesStaffInsideTheChord)
{
    const auto on = [](const std::string& step, int octave, int staff, bool member) {
        return pitched(step, octave, 1,
            std::string(member ? "<chord/>" : "") + "<voice>1</voice><staff>" + std::to_string(staff) + "</staff>");
    };
    const auto twoStaves = [](const std::string& content) {
        return "<measure number=\"1\"><attributes><divisions>1</divisions><staves>2</staves></attributes>" + content +
               "</measure>";
    };
    const struct {
        const char* name;
        std::string notes;
        std::string expected;
    } rows[] = {
        {"a later member on the other staff", on("C", 4, 1, false) + on("E", 4, 1, false) + on("C", 3, 2, true) +
                on("G", 4, 1, false),
            "c/4 { e/4,  \\crossStaff<2> c0/4 } \\crossStaff<1> g1/4"},
        {"a first member on the other staff, the next member back on the voice's",
            on("C", 4, 1, false) + on("C", 3, 2, false) + on("E", 4, 1, true) + on("G", 4, 1, false),
            "c/4 { \\crossStaff<2> c0/4,  \\crossStaff<1> e1/4 } g/4"},
        {"a chord wholly on the other staff changes once", on("C", 4, 1, false) + on("C", 3, 2, false) +
                on("E", 3, 2, true) + on("G", 4, 1, false),
            "c/4 { \\crossStaff<2> c0/4, e/4 } \\crossStaff<1> g1/4"},
        {"a chord on the voice's staff changes nothing", on("C", 4, 1, false) + on("E", 4, 1, false) +
                on("G", 4, 1, true) + on("A", 4, 1, false),
            "c/4 { e/4, g/4 } a/4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string gmn = converted(twoStaves(row.notes));
        EXPECT_NE(gmn.find(row.expected), std::string::npos) << gmn;
        EXPECT_EQ(gmn.find("crossStaff<1> c"), std::string::npos) << "the first note stays where the voice is";
    }
}

// Two voices on one staff whose file gives no stems point them apart, the
// lower-numbered voice up, in the measures where both have music; a voice
// alone on its staff, or given its stems, is left as it is.
TEST(MusicXMLNotes, TwoVoicesOnAStaffPointTheirStemsApart)
{
    const auto note = [](const std::string& step, int octave, long voice, long staff, const std::string& more = "") {
        return pitched(step, octave, 2,
            "<voice>" + std::to_string(voice) + "</voice>" + more + "<staff>" + std::to_string(staff) + "</staff>");
    };
    const std::string back = "<backup><duration>2</duration></backup>";
    const std::string hiddenRest = "<note print-object=\"no\"><rest/><duration>2</duration><voice>2</voice>"
                                   "<staff>1</staff></note>";
    const auto twoStaves = [](const std::string& content) {
        return "<measure number=\"1\"><attributes><divisions>1</divisions><staves>2</staves></attributes>" + content +
               "</measure>";
    };
    // The text of each voice's sequence, in the order the file's voices come.
    const auto sequences = [](const std::string& gmn) {
        std::vector<std::string> found;
        for (std::size_t at = gmn.find('['); at != std::string::npos; at = gmn.find('[', at + 1))
            found.push_back(gmn.substr(at, gmn.find(']', at) - at));
        return found;
    };
    const struct {
        const char* name;
        std::string notes;
        std::vector<std::string> first;
        std::vector<std::string> second;
        std::vector<std::string> third = {};
    } rows[] = {
        {"two voices without stems", note("E", 5, 1, 1) + back + note("C", 4, 2, 1),
            {"\\stemsUp e2/2"}, {"\\stemsDown c/2"}},
        {"the lower number goes up whichever voice the file writes first", note("C", 4, 2, 1) + back + note("E", 5, 1, 1),
            {"\\stemsUp e2/2"}, {"\\stemsDown c/2"}},
        {"three voices go up, down and up", note("E", 5, 1, 1) + back + note("C", 4, 2, 1) + back + note("G", 4, 3, 1),
            {"\\stemsUp e2/2"}, {"\\stemsDown c/2"}, {"\\stemsUp g/2"}},
        {"a voice whose other voice only holds hidden rests", note("E", 5, 1, 1) + back + hiddenRest,
            {"e2/2"}, {}},
        {"voices on two staves", note("E", 5, 1, 1) + back + note("C", 3, 2, 2), {"e2/2"}, {"c0/2"}},
        {"stems the file gives", note("E", 5, 1, 1, "<stem>down</stem>") + back + note("C", 4, 2, 1, "<stem>up</stem>"),
            {"\\stemsDown e2/2"}, {"\\stemsUp c/2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> voices = sequences(converted(twoStaves(row.notes)));
        ASSERT_GE(voices.size(), 2u);
        const bool apart = !row.second.empty() && row.second.front().find("stems") != std::string::npos;
        for (const std::string& text : row.first)
            EXPECT_NE(voices[0].find(text), std::string::npos) << voices[0];
        for (const std::string& text : row.second)
            EXPECT_NE(voices[1].find(text), std::string::npos) << voices[1];
        for (const std::string& text : row.third)
            EXPECT_NE(voices[2].find(text), std::string::npos) << voices[2];
        if (!apart) {
            EXPECT_EQ(voices[0].find("stemsUp"), std::string::npos) << voices[0];
            EXPECT_EQ(voices[1].find("stemsDown"), std::string::npos) << voices[1];
        }
    }
}

TEST(MusicXMLNotes, SlursLyricsAndDirections)
{
    // A note low enough that no mark over it is raised.
    const std::string low = pitched("C", 4, 1);
    const std::string credit = "<credit page=\"2\"><credit-words default-x=\"600\" default-y=\"1500\">Title</credit-words>"
                               "<credit-words justify=\"right\">Sub</credit-words><credit-words>Third</credit-words></credit>"
                               "<credit><credit-words>Again</credit-words></credit>";
    checkNoteCases({
        {"a slur above at default-y 20",
            inMeasure(1, pitched("C", 4, 1, "<notations><slur type=\"start\" placement=\"above\" default-y=\"20\"/></notations>") +
                             pitched("D", 4, 1, "<notations><slur type=\"stop\"/></notations>")),
            {"\\slurBegin<curve=\"up\", dy=\"12hs\"> c/4 d/4 \\slurEnd"}},
        {"a numbered slur below",
            inMeasure(1, pitched("C", 4, 1, "<notations><slur type=\"start\" number=\"1\" placement=\"below\"/></notations>") +
                             pitched("D", 4, 1, "<notations><slur type=\"stop\" number=\"1\"/></notations>")),
            {"\\slurBegin:1<curve=\"down\"> c/4 d/4 \\slurEnd:1"}},
        {"lyric syllables keep their words and hyphen",
            inMeasure(1, pitched("C", 4, 1, "<lyric><syllabic>begin</syllabic><text>Hal \"le</text></lyric>") +
                             pitched("D", 4, 1, "<lyric><syllabic>end</syllabic><text>lu</text><extend/></lyric>")),
            {"\\lyric<\"Hal \\\"le-\"> c/4 \\lyric<\"lu_\"> d/4"}},
        {"verses past the first keep their numbers, also when written as part1verse2",
            inMeasure(1, pitched("C", 4, 1, "<lyric number=\"1\"><text>one</text></lyric>"
                                            "<lyric number=\"2\"><text>two</text></lyric>") +
                             pitched("D", 4, 1, "<lyric number=\"part1verse3\"><text>three</text></lyric>"
                                                "<lyric number=\"40\"><text>far</text></lyric>")),
            {"\\lyric<\"one\"> \\lyric<\"two\", verse=2> c/4 \\lyric<\"three\", verse=3> \\lyric<\"far\", verse=10> d/4"}},
        {"ff with position and offset: a height on the staff's lines goes below the staff",
            inMeasure(24, direction("<dynamics default-x=\"10\" default-y=\"-30\"><ff/></dynamics>", "<offset>12</offset>") +
                              pitched("C", 4, 24)),
            {"\\intens<\"ff\", dx=\"2hs\", beatOffset=\"0.5\"> c/4"}},
        {"a dynamic's height is its default moved by its relative height",
            inMeasure(1, direction("<dynamics default-y=\"-80\"><p/></dynamics>") +
                             direction("<dynamics default-y=\"-80\" relative-y=\"96\"><f/></dynamics>") +
                             direction("<dynamics default-y=\"-80\" relative-y=\"60\"><mf/></dynamics>") +
                             pitched("C", 4, 1)),
            {"\\intens<\"p\", dy=\"-8hs\"> \\intens<\"f\", dy=\"11hs\"> \\intens<\"mf\"> c/4"}},
        {"two marks of one dynamics element",
            inMeasure(1, direction("<dynamics relative-x=\"5\"><sf/><p/></dynamics>") + pitched("C", 4, 1)),
            {"\\intens<\"sf\", dx=\"1hs\"> \\intens<\"p\", dx=\"6hs\">"}},
        {"crescendo and its stop with spread",
            inMeasure(1, direction("<wedge type=\"crescendo\"/>") + pitched("C", 4, 1) +
                             direction("<wedge type=\"stop\" spread=\"15\"/>") + pitched("D", 4, 1)),
            {"\\crescBegin c/4 \\crescEnd<height=\"3hs\"> d/4"}},
        {"diminuendo with spread, its stop without",
            inMeasure(1, direction("<wedge type=\"diminuendo\" spread=\"15\"/>") + pitched("C", 4, 1) +
                             direction("<wedge type=\"stop\" spread=\"15\"/>")),
            {"\\dimBegin<height=\"3hs\"> c/4 \\dimEnd"}},
        {"octave shifts of 8, 15 and 22; another size is refused with its stop",
            inMeasure(1, direction("<octave-shift type=\"down\" size=\"8\"/>") + pitched("C", 4, 1) +
                             direction("<octave-shift type=\"stop\" size=\"8\"/>") +
                             direction("<octave-shift type=\"up\" size=\"15\" number=\"2\"/>") + pitched("D", 4, 1) +
                             direction("<octave-shift type=\"up\" size=\"22\" number=\"3\"/>") + pitched("E", 4, 1) +
                             direction("<octave-shift type=\"down\" size=\"9\" number=\"4\"/>") + pitched("F", 4, 1) +
                             direction("<octave-shift type=\"stop\" size=\"9\" number=\"4\"/>")),
            {"\\octBegin:1<1> c/4 \\octEnd:1 \\octBegin:2<-2> d/4 \\octBegin:3<-3> e/4 f/4"},
            {"octBegin:4", "octEnd:4"}},
        {"lines",
            inMeasure(1, direction("<bracket type=\"start\" number=\"0\" line-type=\"dashed\" line-end=\"down\"/>") +
                             pitched("C", 4, 1) + direction("<bracket type=\"stop\" number=\"1\" line-end=\"up\"/>") +
                             direction("<bracket type=\"start\" number=\"5\" line-end=\"up\"/>")),
            {"\\hLineBegin:1<style=\"dashed\", start=\"down\"> c/4 \\hLineEnd:1<end=\"up\">"}, {"hLineBegin:5"}},
        {"tempo of an eighth with two dots",
            inMeasure(1, direction("<metronome><beat-unit>eighth</beat-unit><beat-unit-dot/><beat-unit-dot/>"
                                   "<per-minute>40</per-minute></metronome>") +
                             direction("<metronome><beat-unit>half</beat-unit><beat-unit>quarter</beat-unit></metronome>") +
                             pitched("C", 4, 1)),
            {"\\tempo<tempo=\"[7/32] = 40\"> c/4"}, {"[1/2]"}},
        {"words beside a metronome mark make one tempo mark; words beside none stay words",
            inMeasure(1, "<direction><direction-type><words>Moderato</words></direction-type><direction-type>"
                         "<metronome><beat-unit>quarter</beat-unit><per-minute>85</per-minute></metronome>"
                         "</direction-type></direction>" +
                             direction("<words>dolce</words><metronome><beat-unit>half</beat-unit>"
                                       "<beat-unit>quarter</beat-unit></metronome>") + pitched("C", 4, 1)),
            {"\\tempo<tempo=\"Moderato [1/4] = 85\"> \\text<\"dolce\", dy=\"27hs\"> c/4"}, {"\\text<\"Moderato"}},
        {"words with justification, position and font, and the tremolo mark",
            inMeasure(1, direction("<words justify=\"center\" default-y=\"20\" font-weight=\"bold\">cresc. &lt;poco&gt;</words>") +
                             direction("<words>=</words>") + direction("<words>=</words>") + pitched("C", 4, 1) +
                             pitched("D", 4, 1)),
            {"\\text<\"cresc.  poco \", justify=\"center\", dy=\"12hs\", weight=\"bold\"> \\tremBegin c/4 \\tremEnd d/4"}},
        // Three spaces over the top line at least (14 half spaces from the bottom line), a space and a half over
        // the notes under them (the first three onsets after them) with their stems; below, a space and a half
        // under the bottom line and the notes at least.
        {"words the file does not place clear the notes under them on their side",
            inMeasure(1, direction("<words>ledger</words>") + pitched("C", 4, 1) + pitched("D", 4, 1) + pitched("C", 4, 1)
                             + pitched("E", 4, 1, "<chord/>") + pitched("C", 6, 1, "<chord/>")
                             + direction("<words>stem up</words>") + pitched("G", 5, 1, "<stem>up</stem>")
                             + direction("<words>placed</words>") + direction("<words relative-y=\"5\">moved</words>")
                             + direction("<words default-y=\"20\" relative-y=\"-10\">given</words>")
                             + pitched("C", 4, 1) + pitched("C", 4, 1) + pitched("C", 4, 1) + pitched("C", 6, 1)
                             + "<direction placement=\"below\"><direction-type><words>stem down</words></direction-type>"
                               "</direction>" + pitched("D", 5, 1) + "<direction placement=\"below\"><direction-type>"
                               "<words>under</words></direction-type></direction>" + pitched("G", 4, 1)
                             + "<backup><duration>1</duration></backup>" + pitched("C", 6, 1)),
            {"\\text<\"ledger\", dy=\"16hs\">", "\\text<\"stem up\", dy=\"19hs\">", "\\text<\"placed\", dy=\"14hs\">",
                "\\text<\"moved\", dy=\"15hs\">", "\\text<\"given\", dy=\"10hs\">", "\\text<\"stem down\", dy=\"-4hs\">", "\\text<\"under\", dy=\"-3hs\">"}},
        // A metronome mark stands four spaces over the top line unless the notes under it, their stems and
        // beams, with a space to spare, reach higher: then it goes up by what they take more (an E5 with its
        // stem up takes just that room, an F5 a half space more), and words over it go up as far.
        {"a metronome mark the file does not place clears the notes under it, and words over it go higher",
            inMeasure(1, direction("<metronome><beat-unit>quarter</beat-unit><per-minute>61</per-minute></metronome>")
                             + direction("<words>over</words><dynamics><p/></dynamics>")
                             + pitched("C", 6, 1, "<stem>up</stem>") + low + low
                             + direction("<metronome><beat-unit>quarter</beat-unit><per-minute>62</per-minute></metronome>")
                             + pitched("E", 5, 1, "<stem>up</stem>") + low + low
                             + direction("<metronome><beat-unit>quarter</beat-unit><per-minute>63</per-minute></metronome>")
                             + pitched("F", 5, 1, "<stem>up</stem>") + low + low
                             + direction("<metronome default-y=\"20\"><beat-unit>quarter</beat-unit>"
                                         "<per-minute>64</per-minute></metronome>")
                             + pitched("C", 6, 1, "<stem>up</stem>")),
            {"\\tempo<tempo=\"[1/4] = 61\", dy=\"24hs\"> \\text<\"over\", dy=\"32hs\">",
                "\\tempo<tempo=\"[1/4] = 62\"> \\stemsUp e2/4",
                "\\tempo<tempo=\"[1/4] = 63\", dy=\"20hs\">", "\\tempo<tempo=\"[1/4] = 64\"> \\stemsUp c3/4"}},
        // The first voice of a staff it shares points its stems up: a high note of it without a stem of its own
        // reaches up by its stem, not by its head alone.
        {"a metronome mark clears a high note of the staff's upper voice",
            inMeasure(1, direction("<metronome><beat-unit>quarter</beat-unit><per-minute>60</per-minute></metronome>")
                             + pitched("D", 6, 4, "<voice>1</voice>") + "<backup><duration>4</duration></backup>"
                             + pitched("C", 4, 4, "<voice>2</voice>")),
            {"\\tempo<tempo=\"[1/4] = 60\", dy=\"25hs\">"}},
        {"words after a note go over no metronome mark before it",
            inMeasure(1, direction("<metronome><beat-unit>quarter</beat-unit><per-minute>60</per-minute></metronome>")
                             + pitched("C", 4, 1) + direction("<words>later</words>") + pitched("C", 4, 1)),
            {"\\text<\"later\", dy=\"14hs\">"}},
        {"a note on the middle line has its stem down",
            inMeasure(1, "<direction placement=\"below\"><direction-type><words>middle</words></direction-type>"
                         "</direction>" + pitched("B", 4, 1)),
            {"\\text<\"middle\", dy=\"-6hs\">"}},
        {"a sound's tempo beside words is played unseen; beside a metronome mark the mark carries it",
            inMeasure(1, direction("<words>Allegro</words>", "<sound tempo=\"132.4\"/>") + pitched("C", 4, 1) +
                             direction("<metronome><beat-unit>quarter</beat-unit><per-minute>60</per-minute></metronome>",
                                 "<sound tempo=\"60\"/>") + pitched("C", 4, 1)),
            {"\\text<\"Allegro\", dy=\"14hs\"> \\tempo<bpm=\"1/4=132\"> c/4 \\tempo<tempo=\"[1/4] = 60\"> c/4"},
            {"1/4=60"}},
        // Side by side on one line, where two marks or words over a mark would print over each other.
        {"words and a metronome mark in directions of their own at one place make one mark; a mark repeated there "
         "is shown once",
            inMeasure(1, direction("<words>Allegro</words>")
                             + direction("<metronome><beat-unit>quarter</beat-unit><per-minute>156</per-minute>"
                                         "</metronome>", "<sound tempo=\"156\"/>")
                             + direction("<metronome><beat-unit>quarter</beat-unit><per-minute>156</per-minute>"
                                         "</metronome>", "<sound tempo=\"156\"/>") + pitched("C", 4, 1)
                             + direction("<metronome><beat-unit>quarter</beat-unit><per-minute>100</per-minute>"
                                         "</metronome>") + direction("<words>etwas gezogen</words>")
                             + pitched("C", 4, 1)),
            {"*)  \\tempo<tempo=\"Allegro [1/4] = 156\"> c/4 \\tempo<tempo=\"etwas gezogen [1/4] = 100\"> c/4"},
            {"\\text<", "bpm="}},
        {"a mark after a note is shown again; words below a mark, or beside a dynamic, stay words",
            inMeasure(1, direction("<metronome><beat-unit>quarter</beat-unit><per-minute>60</per-minute></metronome>")
                             + pitched("C", 4, 1)
                             + direction("<metronome><beat-unit>quarter</beat-unit><per-minute>60</per-minute></metronome>")
                             + "<direction placement=\"below\"><direction-type><words>under</words></direction-type>"
                               "</direction>" + direction("<words>loud</words><dynamics><f/></dynamics>")
                             + pitched("C", 4, 1)),
            {"\\tempo<tempo=\"[1/4] = 60\"> c/4 \\tempo<tempo=\"[1/4] = 60\"> \\text<\"under\"", "\\text<\"loud\""}},
        {"a rehearsal mark and jumps",
            inMeasure(1, direction("<rehearsal>A</rehearsal>", "<sound dalsegno=\"2\" fine=\"1\"/>") + pitched("C", 4, 1)),
            {"\\rehearsal<\"A\"> \\dalSegno<id=2> c/4"}, {"\\fine"}},
        {"page words of credits", inMeasure(1, pitched("C", 4, 1)),
            // Page points of the file's scaling (0.6 without one), in 3-point half spaces.
            {"\\pageText<\"Title\", justify=\"left\", pagenum=2, xpos=\"120hs\", ypos=\"300hs\"> "
             "\\pageText<\"Sub\", justify=\"right\", pagenum=2> \\pageText<\"Third\", justify=\"right\", pagenum=2> "
             "\\pageText<\"Again\", justify=\"left\", pagenum=1>"},
            {}, credit},
        {"a credit hung from its place goes down by its ascent, a centred one by half of it",
            inMeasure(1, pitched("C", 4, 1)),
            {"\\pageText<\"Top\", justify=\"left\", pagenum=1, xpos=\"120hs\", ypos=\"296hs\", size=15>",
                "\\pageText<\"Middle\", justify=\"left\", pagenum=1, ypos=\"298hs\", size=15>"},
            {}, "<credit><credit-words default-x=\"600\" default-y=\"1500\" valign=\"top\" font-size=\"15\">Top"
                "</credit-words></credit><credit><credit-words default-y=\"1500\" valign=\"middle\" font-size=\"15\">"
                "Middle</credit-words></credit>"},
    });
}

std::string manyAccents(int count)
{
    std::string marks;
    for (int mark = 0; mark < count; ++mark)
        marks += "<accent/>";
    return marks;
}

std::string nestedAccents(int count)
{
    std::string text;
    for (int mark = 0; mark < count; ++mark)
        text += "\\accent( ";
    return text;
}

// Words written after a measure's last note are the measure's (MusicXML keeps
// the current position inside it): they stand at its last event, or, placed by
// a default-x, which counts from the measure's start, from its first; at the
// measure's end they would stand at the next measure's start or past the final
// barline. Words inside a measure, or after a note that leaves its voice
// short of a measure another voice fills, stay where they are written; a
// measure whose music all ends early ends there, and words after its last note
// stand at that note as at a full measure's.
TEST(MusicXMLNotes, WordsAfterTheLastNoteStayInTheirMeasure)
{
    const auto words = [](const std::string& text, const std::string& attributes = "") {
        return direction("<words default-y=\"-40\"" + attributes + ">" + text + "</words>");
    };
    const auto tag = [](const std::string& text) { return "\\text<\"" + text + "\""; };
    const std::string four = pitched("C", 4, 1) + pitched("D", 4, 1) + pitched("E", 4, 1) + pitched("F", 4, 1);
    struct Row {
        const char* name;
        std::string measures;
        // Each after the one before it in the text.
        std::vector<std::string> order;
    };
    const Row rows[] = {
        {"at the last note", inMeasure(1, four + words("rit."), true), {"e/4", tag("rit."), "f/4", "\\bar"}},
        {"placed from the measure's start", inMeasure(1, four + words("Fine", " default-x=\"60\""), true),
            {tag("Fine"), "dx=\"12hs\"", "c/4", "f/4"}},
        {"two keep their order", inMeasure(1, four + words("one") + words("two"), true),
            {"e/4", tag("one"), tag("two"), "f/4"}},
        {"placed and unplaced", inMeasure(1, four + words("Fine", " default-x=\"60\"") + words("rit."), true),
            {tag("Fine"), "c/4", "e/4", tag("rit."), "f/4"}},
        {"before a chord", inMeasure(1, pitched("C", 4, 2) + pitched("E", 4, 2, "<chord/>") + pitched("D", 4, 2) +
                                            pitched("F", 4, 2, "<chord/>") + words("dim."), true),
            {"c/2", tag("dim."), "{ d/2"}},
        {"a measure's words go to no later measure",
            inMeasure(1, four + words("end"), true) + "<measure number=\"2\">" + four + "</measure>",
            {tag("end"), "f/4", "\\bar", "c/4", "\\bar"}},
        {"the second measure's own start",
            inMeasure(1, four, true) + "<measure number=\"2\">" + four + words("Fine", " default-x=\"60\"") +
                "</measure>",
            {"f/4", "\\bar", tag("Fine"), "c/4", "f/4", "\\bar"}},
        {"inside the measure", inMeasure(1, pitched("C", 4, 1) + pitched("D", 4, 1) + words("mid") +
                                                pitched("E", 4, 1) + pitched("F", 4, 1), true),
            {"d/4", tag("mid"), "e/4"}},
        {"after the last note of a voice another voice outlasts",
            inMeasure(1, pitched("C", 4, 1, "<voice>1</voice>") + pitched("D", 4, 1, "<voice>1</voice>") +
                             words("short") + "<backup><duration>2</duration></backup>" +
                             pitched("G", 4, 4, "<voice>2</voice>"), true),
            {"d/4", tag("short")}},
        {"after a short measure's last note", inMeasure(1, pitched("C", 4, 1) + pitched("D", 4, 1) + words("short"), true),
            {"c/4", tag("short"), "d/4", "\\bar"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string gmn = converted(row.measures);
        std::size_t at = 0;
        for (const std::string& text : row.order) {
            const std::size_t found = gmn.find(text, at);
            ASSERT_NE(found, std::string::npos) << "no " << text << " after " << at << " in\n" << gmn;
            at = found + text.size();
        }
    }
}

TEST(MusicXMLNotes, ArticulationsFermatasOrnamentsAndTechnicalMarks)
{
    auto marked = [](const std::string& step, const std::string& notations, const std::string& extra = "") {
        return pitched(step, 4, 1, extra + "<notations>" + notations + "</notations>");
    };
    checkNoteCases({
        {"articulations nest in document order",
            inMeasure(1, marked("C", "<articulations><accent/><staccato/></articulations>")),
            {"\\accent( \\stacc( c/4))"}},
        {"marks without a tag write nothing",
            inMeasure(1, marked("C", "<articulations><scoop/><caesura/></articulations>")), {"c/4"},
            {"\\scoop", "\\caesura", "c/4)"}},
        {"a staccato on a chord's first note",
            inMeasure(1, marked("C", "<articulations><staccato/></articulations>") + pitched("E", 4, 1, "<chord/>")),
            {"{ \\articulation<3> c/4, e/4 } \\noArtic"}},
        {"a chord whose second note has down-bow",
            inMeasure(1, pitched("C", 4, 1) + marked("E", "<technical><down-bow/></technical>", "<chord/>")),
            {"{ c/4,  \\symbol<5> e/4 } \\noSymbol"}, {"downBow"}},
        {"up-bow outside a chord encloses its note", inMeasure(1, marked("C", "<technical><up-bow/></technical>")),
            {"\\upBow( c/4)"}},
        {"fermatas by type and shape",
            inMeasure(1, marked("C", "<fermata type=\"upright\"/>") + marked("D", "<fermata type=\"inverted\">square</fermata>") +
                             marked("E", "<fermata>angled</fermata>")),
            {"\\fermata<position=\"above\">( c/4) \\fermataLong<position=\"below\">( d/4) \\fermataAngled( e/4)"}},
        {"an angled fermata on a chord member",
            inMeasure(1, pitched("C", 4, 1) + marked("E", "<fermata type=\"upright\">angled</fermata>", "<chord/>")),
            {"\\symbol<20, position=\"above\"> e/4 } \\noSymbol"}},
        {"a quarter-flat accidental mark",
            inMeasure(1, marked("C", "<accidental-mark>quarter-flat</accidental-mark>")),
            {"\\alterBegin<\"-0.5\"> c/4 \\alterEnd"}},
        {"a single tremolo of three marks, and of six",
            inMeasure(1, marked("C", "<ornaments><tremolo type=\"single\">3</tremolo></ornaments>") +
                             marked("D", "<ornaments><tremolo type=\"single\">6</tremolo></ornaments>") +
                             marked("E", "<ornaments><tremolo type=\"single\">1</tremolo></ornaments>")),
            {"\\tremBegin<32> c/4 \\tremEnd \\tremBegin<32> d/4 \\tremEnd \\tremBegin<8> e/4 \\tremEnd"}},
        {"a note keeps its first sixteen enclosing marks", inMeasure(1, marked("C", "<articulations>" + manyAccents(40) + "</articulations>")),
            {nestedAccents(16) + "c/4" + std::string(16, ')') + " "}, {nestedAccents(17)}},
        {"mordents and turns", inMeasure(1, marked("C", "<ornaments><inverted-mordent/><turn/></ornaments>")),
            {"\\rMordent( \\turn( c/4))"}},
        {"two glissandi between the same notes",
            inMeasure(1, marked("C", "<glissando type=\"start\"/><slide type=\"start\" number=\"2\"/>") +
                             marked("D", "<glissando type=\"stop\"/><slide type=\"stop\" number=\"2\"/>")),
            {"\\glissBegin:1 \\glissBegin:2 c/4 d/4 \\glissEnd:1 \\glissEnd:2"}},
        {"a trill line ends before a rest",
            inMeasure(1, marked("C", "<ornaments><trill-mark/><wavy-line type=\"start\" placement=\"above\"/></ornaments>") +
                             "<note><rest/><duration>1</duration></note>"),
            {"\\trillBegin<position=\"above\"> c/4 \\trillEnd _/4"}},
        {"an arpeggio on a chord",
            inMeasure(1, marked("C", "<arpeggiate/>") + marked("E", "<arpeggiate/>", "<chord/>")),
            {"{ \\arpeggio c/4 \\arpeggio, e/4 }"}},
    });
}

TEST(MusicXMLNotes, AWedgeStopTakesTheKindItsOwnVoiceBegan)
{
    // The first part begins a crescendo it never stops; the second part's
    // stop belongs to its own diminuendo-less voice: a plain end.
    const std::string xml =
        "<score-partwise><part-list><score-part id=\"P1\"/><score-part id=\"P2\"/></part-list>"
        "<part id=\"P1\"><measure number=\"1\">" +
        direction("<wedge type=\"crescendo\"/>") + pitched("C", 4, 1) +
        "</measure></part><part id=\"P2\"><measure number=\"1\">" + direction("<wedge type=\"stop\" spread=\"15\"/>") +
        pitched("D", 4, 1) + "</measure></part></score-partwise>";
    std::string gmn;
    std::string error;
    ASSERT_TRUE(XMLConverter::processXML(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &gmn, &error));
    EXPECT_NE(gmn.find("\\dimEnd d/4"), std::string::npos) << gmn;
    EXPECT_EQ(gmn.find("crescEnd"), std::string::npos) << gmn;
}

} // namespace musicxml_notes_test
} // namespace
} // namespace tessarel
