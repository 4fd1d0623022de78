// The notes of imported MusicXML files against the files' own text: a small
// reader written here, over pugixml and sharing nothing with the import,
// walks each part's measures with the file's own cursor (durations, chords,
// backup, forward, divisions) and lists every note as (staff over the
// score, measure, onset in the measure, duration, pitch) in quarters and
// semitones. The imported score must hold the same notes, file by file,
// except the few listed with their reason.
#include "interchange/musicxml/XMLConverter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ZipContainer.h"
#include "tests/support/NoteListDifferences.h"

namespace tessarel {
namespace {
namespace musicxml_against_its_text_test {

// One note of either side. A grace note lasts nothing; its onset is that of
// the note it ornaments (the next one of its voice in the measure, or for a
// grace after the last, the note before it), which the file gives by its
// place and the score by its order.
struct NoteLine {
    // Staff and measure count from 1, the staff over all parts. Onset and duration are in
    // quarters, the onset from the start of the measure; pitch is in semitones with C4 at 60. The
    // order of the fields matters, since line() fills the first six by position.
    int staff = 0;
    int measure = 0;
    double onset = 0;
    double duration = 0;
    double pitch = 0;
    bool grace = false;
    // A grace note held in one chord with notes that take time: drawn as
    // their chord member instead of before them.
    bool inMainChord = false;
};

std::string number(double value, int digits)
{
    // A value that rounds to zero must not keep a minus sign, or equal notes would give different
    // lines. With three digits -0.0001 is printed as "-0.000", which holds nothing but signs,
    // zeros and points, so the sign is cut off; "-0.500" keeps it because of the 5.
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", digits, value + 0.0);
    const std::string written = text;
    return written.find_first_not_of("-0.") == std::string::npos ? std::string(text + (text[0] == '-' ? 1 : 0))
                                                                : written;
}

std::string lineOf(const NoteLine& note)
{
    // This text is what the two sides are compared by, so its rounding is the tolerance: a third
    // of a quarter reached by different sums is "0.333" on both. One decimal is enough for the
    // pitch, as quarter tones are halves of a semitone. The chord suffix is never set on the
    // file's side, so a grace that carries it shows as a difference.
    return "staff " + std::to_string(note.staff) + " measure " + std::to_string(note.measure) + " onset " +
           number(note.onset, 3) + " duration " + number(note.duration, 3) + " pitch " + number(note.pitch, 1) +
           (note.inMainChord ? " in a chord with its note" : "");
}

// The notes of one voice in one measure, in order: graces take their main
// note's onset. A grace whose voice has no note after it in the measure (a
// grace drawn on another staff than its note) takes the first of the
// measure's onsets at or after its own, when there is one.
void listVoice(std::vector<NoteLine> notes, std::vector<std::string>& lines, const std::vector<double>& onsets = {})
{
    // Onsets are changed in the first loop and the lines written in the second. Rewriting a
    // grace's onset cannot disturb the later steps, because both searches in the voice stop at
    // notes that are not graces.
    for (std::size_t k = 0; k < notes.size(); ++k) {
        if (!notes[k].grace)
            continue;
        auto main = std::find_if(notes.begin() + static_cast<std::ptrdiff_t>(k), notes.end(),
            [](const NoteLine& other) { return !other.grace; });
        // onsets has to be sorted for this search. With the default empty list it finds nothing,
        // and a grace after the last note goes straight on to the note before it.
        const auto later = std::lower_bound(onsets.begin(), onsets.end(), notes[k].onset);
        if (main == notes.end() && later != onsets.end()) {
            notes[k].onset = *later;
            continue;
        }
        // The reverse search must begin at the note just before k. With 5 notes and k = 3 it skips
        // 5 - 3 = 2 entries, indices 4 and 3, and starts at index 2; for k = 0 it starts at the
        // end and finds nothing.
        if (main == notes.end()) {
            const auto before = std::find_if(notes.rbegin() + static_cast<std::ptrdiff_t>(notes.size() - k),
                notes.rend(), [](const NoteLine& other) { return !other.grace; });
            // A voice made of graces alone has no note to lean on, so the grace keeps the onset it
            // came with.
            if (before != notes.rend())
                notes[k].onset = before->onset;
            continue;
        }
        notes[k].onset = main->onset;
    }
    for (const NoteLine& note : notes)
        lines.push_back(lineOf(note));
}

// ---- The file's side ---------------------------------------------------------------------------

double stepSemitone(const std::string& step)
{
    // Semitones above C for the natural steps. An unknown or missing step counts as 0, the same as
    // C.
    static const std::map<std::string, int> steps = {
        {"C", 0}, {"D", 2}, {"E", 4}, {"F", 5}, {"G", 7}, {"A", 9}, {"B", 11}};
    const auto found = steps.find(step);
    return found == steps.end() ? 0 : found->second;
}

double keyOf(const pugi::xml_node& note)
{
    // The octave is raised by one so that C4 comes to 12 * 5 = 60. An absent alter reads as 0, and
    // a fraction is kept: C4 with 0.5 gives 60.5.
    if (const pugi::xml_node pitch = note.child("pitch"))
        return 12.0 * (pitch.child("octave").text().as_int() + 1) + stepSemitone(pitch.child_value("step")) +
               pitch.child("alter").text().as_double();
    // An unpitched note has no sounding key, so the place where it is displayed stands in for it:
    // B in octave 4 gives 60 + 11 = 71.
    const pugi::xml_node unpitched = note.child("unpitched");
    return 12.0 * (unpitched.child("display-octave").text().as_int() + 1) +
           stepSemitone(unpitched.child_value("display-step"));
}

std::vector<std::string> notesOfText(const pugi::xml_document& document)
{
    // Walks part by part and measure by measure with a cursor in quarters. Elements are taken
    // strictly in document order, because attributes, octave lines, backups and forwards change
    // how the notes after them are read.
    std::vector<std::string> lines;
    // The number of staves in the parts already read. It turns a part's own staff number into one
    // over the score: after a part of two staves, staff 1 of the next part is staff 3.
    int staffBase = 0;
    for (const pugi::xml_node part : document.child("score-partwise").children("part")) {
        // A part that declares no staves has one. The largest number declared anywhere in the part
        // counts, and it is added to staffBase when the part is finished.
        int staves = 1;
        // Notes before the part's first divisions count in them.
        double divisions = 0;
        // Looks ahead for the first divisions of the part; the test for 0 keeps later ones from
        // replacing it. In the case where 480 is declared after the first note, that note of
        // duration 480 thus already lasts 1 quarter.
        for (const pugi::xml_node measure : part.children("measure"))
            for (const pugi::xml_node attributes : measure.children("attributes"))
                if (const pugi::xml_node given = attributes.child("divisions"); given && divisions == 0)
                    divisions = std::max(1.0, given.text().as_double());
        // A part without divisions is read with 1. The lower bound of 1, here and below, also
        // keeps the divisions by this value away from zero.
        divisions = std::max(1.0, divisions);
        // Kept outside the measure loop, since an octave line goes on over the bar until another
        // octave-shift on the same staff changes it. The key is the staff over the score.
        std::map<int, double> shifts;
        // Measures are counted by their place in the part and not by their number attribute, to
        // match the index the score's side uses.
        int measureNumber = 0;
        for (const pugi::xml_node measure : part.children("measure")) {
            ++measureNumber;
            // Both restart at 0 in each measure, so an overfull measure does not push the notes of
            // the next one. lastOnset is where the latest note outside a chord began.
            double position = 0;
            double lastOnset = 0;
            // Grouped by the text of the voice element, with an empty key for notes that give
            // none. The map is new for each measure, so a grace looks for its note within its own
            // measure.
            std::map<std::string, std::vector<NoteLine>> voices;
            for (const pugi::xml_node element : measure.children()) {
                const std::string name = element.name();
                if (name == "attributes") {
                    // Applies from this place on. The position is already in quarters, so a change
                    // in the middle of a measure needs no conversion of what was read before.
                    if (const pugi::xml_node given = element.child("divisions"))
                        divisions = std::max(1.0, given.text().as_double());
                    if (const pugi::xml_node given = element.child("staves"))
                        staves = std::max(staves, given.text().as_int());
                } else if (name == "direction") {
                    // Under an octave line the written key is the pitch
                    // moved by the line: "down" (8va) is drawn an octave lower.
                    const int staff = staffBase + std::max(1, element.child("staff").text().as_int(1));
                    for (const pugi::xml_node type : element.children("direction-type")) {
                        const pugi::xml_node shift = type.child("octave-shift");
                        // Other directions, such as words or dynamics, must leave the running
                        // shift as it is.
                        if (!shift)
                            continue;
                        // Sizes 8, 15 and 22 are one, two and three octaves, and a missing size is
                        // taken as 8. With any other size the line shifts nothing.
                        const int size = shift.attribute("size").as_int(8);
                        const double octaves = size == 8 ? 1 : size == 15 ? 2 : size == 22 ? 3 : 0;
                        const std::string kind = shift.attribute("type").value();
                        // Any type but down and up, such as "stop", sets the shift back to 0.
                        shifts[staff] = kind == "down" ? -12 * octaves : kind == "up" ? 12 * octaves : 0;
                    }
                } else if (name == "backup") {
                    // A backup goes no further than the measure's start.
                    position = std::max(0.0, position - element.child("duration").text().as_double() / divisions);
                } else if (name == "forward") {
                    // Moves the cursor alone. lastOnset stays, as a forward is not a note that a
                    // chord member could join.
                    position += element.child("duration").text().as_double() / divisions;
                } else if (name == "note") {
                    // A grace note has length 0, so the cursor does not move and the graces and
                    // the note after them stand at one position.
                    const bool grace = element.child("grace");
                    const double length = grace ? 0 : element.child("duration").text().as_double() / divisions;
                    // By the time a chord member is read, the cursor has passed the chord's first
                    // note, so the member needs the remembered onset. With C at 0 lasting 1
                    // quarter the cursor is at 1, and the E marked as chord still begins at 0.
                    const double onset = element.child("chord") ? lastOnset : position;
                    if (!element.child("chord")) {
                        lastOnset = position;
                        position += length;
                    }
                    // Rests are left out here and not earlier, because they must have moved the
                    // cursor first.
                    if (element.child("rest"))
                        continue;
                    NoteLine note;
                    // A note without a staff element stands on the part's first staff, and so does
                    // one that gives a number below 1.
                    note.staff = staffBase + std::max(1, element.child("staff").text().as_int(1));
                    note.measure = measureNumber;
                    note.onset = onset;
                    note.duration = length;
                    // For a staff that never had an octave line the lookup creates an entry of 0,
                    // so the pitch is left as written.
                    note.pitch = keyOf(element) + shifts[note.staff];
                    note.grace = grace;
                    voices[element.child_value("voice")].push_back(note);
                }
            }
            // No list of onsets is passed, so a grace with no note after it in its voice takes the
            // note before it, or keeps its place in the file when there is none. Voices come out
            // in the order of their text, not of their first note.
            for (auto& voice : voices)
                listVoice(std::move(voice.second), lines);
        }
        // Added after all measures are read, since a later attributes element may still raise the
        // number of staves.
        staffBase += staves;
    }
    return lines;
}

// ---- The score's side --------------------------------------------------------------------------

NoteLine scoreNote(const LMNote& note, int32_t voice, int32_t measure, const MeasureInfo* info)
{
    // The score counts staves and measures from 0 and the lines from 1, hence the added ones. A
    // note with no staff of its own takes the staff of its voice, three voices to a staff: voices
    // 0 to 2 give staff 1, voices 3 to 5 give staff 2.
    NoteLine line;
    // The staff it stands on: a note of a voice that crosses to the other
    // staff of its part (under a beam joining both) stands on that staff.
    line.staff = note.staffAssoc() != nullptr ? note.staffAssoc()->gStaffNum() + 1 : voice / 3 + 1;
    line.measure = measure + 1;
    // Where the measure has its info, the beat is put through realBeat before it is compared with
    // the file's quarters; without it the stored beat is used as it is.
    line.onset = info != nullptr ? info->realBeat(note.beatPos()) : note.beatPos();
    line.grace = isAGraceNote(note.routineCode());
    // Set to 0 whatever length the grace note itself holds, so that it matches the file's side,
    // where a grace has no duration.
    line.duration = line.grace ? 0 : note.noteDuration();
    // The key holds the semitone of the note's accidental; a quarter-tone
    // accidental adds what is left.
    line.pitch = note.keyNote() - pitchFromAccidental(note.accidental()) + accidentalAlteration(note.accidental());
    return line;
}

std::vector<std::string> notesOfScore(const ScoreView& score)
{
    // Goes by measure on the outside and by voice inside, because a grace may need an onset from
    // another voice. The lines of a measure are written after all its voices have been collected.
    std::vector<std::string> lines;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t measure = 0; measure < store.measureCount(); ++measure) {
        const MeasureInfo* info = score.measureInfo(measure);
        std::vector<std::vector<NoteLine>> voices;
        std::vector<double> onsets;
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            // A voice may hold nothing in this measure; it then adds no list and no onsets.
            const Measure* held = store.measureAt(voice, measure);
            if (held == nullptr)
                continue;
            // The reference is into a vector that grows with each voice, so it must not be used
            // past this turn of the loop.
            std::vector<NoteLine>& notes = voices.emplace_back();
            for (const auto& image : held->noteList()) {
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get())) {
                    // Remembers where this chord's notes begin in the list. Whether a grace shares
                    // the chord with a timed note is known once all members are seen, so the marks
                    // are set in a second loop over the same stretch. A chord made of graces alone
                    // gets no mark.
                    const std::size_t first = notes.size();
                    bool timed = false;
                    for (const auto& member : chord->noteList())
                        if (const auto* note = dynamic_cast<const LMNote*>(member.get())) {
                            notes.push_back(scoreNote(*note, voice, measure, info));
                            timed = timed || !notes.back().grace;
                        }
                    for (std::size_t k = first; k < notes.size(); ++k)
                        notes[k].inMainChord = timed && notes[k].grace;
                } else if (const auto* note = dynamic_cast<const LMNote*>(image.get())) {
                    // Images that are neither a chord nor a note, such as rests, match neither
                    // cast and leave no line.
                    notes.push_back(scoreNote(*note, voice, measure, info));
                }
            }
            // Graces are left out, as their onsets are still to be settled and must not serve as a
            // place for other graces.
            for (const NoteLine& note : notes)
                if (!note.grace)
                    onsets.push_back(note.onset);
        }
        // listVoice searches this list by halving, which needs it in order. Onsets that occur in
        // several voices may stay in it more than once.
        std::sort(onsets.begin(), onsets.end());
        for (std::vector<NoteLine>& notes : voices)
            listVoice(std::move(notes), lines, onsets);
    }
    return lines;
}

// ---- Comparison ----------------------------------------------------------------------------------

std::vector<std::uint8_t> bytesOfFile(const std::filesystem::path& path)
{
    // Opened as binary so that the bytes of a compressed file arrive unchanged. A file that cannot
    // be opened gives an empty list.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The score inside a compressed file, as its container names it.
std::vector<std::uint8_t> scoreBytes(const std::vector<std::uint8_t>& bytes)
{
    // Plain XML is handed back as it is, so the caller need not know which kind of file it read.
    if (!ZipContainer::looksLikeZip(bytes.data(), bytes.size()))
        return bytes;
    ZipContainer zip(bytes.data(), bytes.size());
    const std::vector<std::uint8_t> manifest = zip.read("META-INF/container.xml");
    pugi::xml_document container;
    container.load_buffer(manifest.data(), manifest.size());
    // The first rootfile in document order gives the name of the score's entry; any further ones
    // are ignored.
    const std::string root =
        container.select_node("//rootfile").node().attribute("full-path").value();
    return zip.read(root);
}

// An empty result means that both sides hold the same notes; the corpus test counts a file as
// agreeing by that alone. The two labels tell which side a listed note was found on.
std::string differences(std::vector<std::string> ours, std::vector<std::string> theirs)
{
    return test::noteListDifferences(std::move(ours), std::move(theirs), "import only: ", "file only:   ", 12);
}

// Files whose imported notes differ from their text, each with the reason.
struct KnownException {
    const char* file;
    const char* reason;
};
const KnownException knownExceptions[] = {
    // Measure 5 holds one C5 of <type>long</type> with two dots, <duration>
    // 1792 at 64 divisions: 28 quarters.
    {"03ab-Rhythm-Durations.xml",
        "a long with two dots (28 quarters) is longer than the longest note a score holds, a breve with two dots "
        "(14 quarters)"},
};

const char* exceptionReason(const std::string& name)
{
    // Compared with the whole file name without its folder, so an entry holds for a file of that
    // name in either corpus folder. A null result means that no difference is allowed.
    for (const KnownException& known : knownExceptions)
        if (name == known.file)
            return known.reason;
    return nullptr;
}

// A small scores' notes on both sides: what the reader here lists is what the
// file says, so the comparison stands on ground of its own.
TEST(MusicXMLAgainstItsText, ReaderListsWhatTheTextSays)
{
    // Packs the reader's rules into one small file: a quarter-tone alter, a chord member on
    // another staff, a backup followed by a forward, a grace before its note, a second part behind
    // one of two staves, a rest that moves the cursor and an unpitched note.
    const char* const text =
        "<score-partwise><part-list><score-part id=\"P1\"/><score-part id=\"P2\"/></part-list>"
        "<part id=\"P1\"><measure><attributes><divisions>2</divisions><staves>2</staves></attributes>"
        "<note><pitch><step>C</step><alter>0.5</alter><octave>4</octave></pitch><duration>2</duration>"
        "<voice>1</voice><staff>1</staff></note>"
        "<note><chord/><pitch><step>E</step><octave>4</octave></pitch><duration>2</duration>"
        "<voice>1</voice><staff>2</staff></note>"
        "<backup><duration>2</duration></backup><forward><duration>1</duration></forward>"
        "<note><grace/><pitch><step>D</step><octave>3</octave></pitch><voice>2</voice><staff>2</staff></note>"
        "<note><pitch><step>G</step><octave>2</octave></pitch><duration>1</duration><voice>2</voice>"
        "<staff>2</staff></note></measure></part>"
        "<part id=\"P2\"><measure><note><rest/><duration>1</duration></note>"
        "<note><unpitched><display-step>B</display-step><display-octave>4</display-octave></unpitched>"
        "<duration>3</duration></note></measure></part></score-partwise>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text));
    std::vector<std::string> lines = notesOfText(document);
    // The reader lists by part, measure and voice. Sorting both sides as text frees the expected
    // list from that order.
    std::sort(lines.begin(), lines.end());
    // At 2 divisions the backup of 2 returns to 0 and the forward of 1 goes to 0.5, where the
    // grace D3 (50) and the G2 (43) stand. The second part declares no divisions, so its rest of 1
    // is a whole quarter and the B4 begins at 1. Its staff is 3, after the two of the first part.
    EXPECT_EQ(lines, (std::vector<std::string> {
                         "staff 1 measure 1 onset 0.000 duration 1.000 pitch 60.5",
                         "staff 2 measure 1 onset 0.000 duration 1.000 pitch 64.0",
                         "staff 2 measure 1 onset 0.500 duration 0.000 pitch 50.0",
                         "staff 2 measure 1 onset 0.500 duration 0.500 pitch 43.0",
                         "staff 3 measure 1 onset 1.000 duration 3.000 pitch 71.0",
                     }));
    // Under an 8va line the written key is an octave below the pitch; a
    // backup past the measure's start stops at it.
    const char* const shifted =
        "<score-partwise><part id=\"P1\"><measure><attributes><divisions>1</divisions></attributes>"
        "<direction><direction-type><octave-shift type=\"down\" size=\"8\"/></direction-type></direction>"
        "<note><pitch><step>A</step><octave>6</octave></pitch><duration>1</duration></note>"
        "<direction><direction-type><octave-shift type=\"stop\" size=\"8\"/></direction-type></direction>"
        "<backup><duration>9</duration></backup>"
        "<note><pitch><step>A</step><octave>3</octave></pitch><duration>1</duration></note>"
        "</measure></part></score-partwise>";
    // Loading replaces what the document held, so nothing of the first score is left in it.
    ASSERT_TRUE(document.load_string(shifted));
    lines = notesOfText(document);
    std::sort(lines.begin(), lines.end());
    // A6 is 12 * 7 + 9 = 93, and the line of size 8 takes it down to 81. After the stop A3 is read
    // unshifted as 57. The backup of 9 from position 1 ends at 0, so both notes have the same
    // onset.
    EXPECT_EQ(lines, (std::vector<std::string> {
                         "staff 1 measure 1 onset 0.000 duration 1.000 pitch 57.0",
                         "staff 1 measure 1 onset 0.000 duration 1.000 pitch 81.0",
                     }));
}

// ---- Small scores of the placements real files make ------------------------------------------

std::string part(const std::string& id, const std::string& measures)
{
    // The builders from here on put text together without escaping it, so their arguments must
    // already be valid inside XML.
    return "<part id=\"" + id + "\">" + measures + "</part>";
}

// The ids are given in score order and have to be those used in the part elements that the caller
// passes in.
std::string scoreOf(const std::vector<std::string>& ids, const std::string& parts)
{
    std::string list;
    for (const std::string& id : ids)
        list += "<score-part id=\"" + id + "\"><part-name>" + id + "</part-name></score-part>";
    return "<score-partwise><part-list>" + list + "</part-list>" + parts + "</score-partwise>";
}

std::string onePart(const std::string& measures)
{
    return scoreOf({"P1"}, part("P1", measures));
}

// Here more follows the time, which is where the format expects staves, clefs and staff-details.
std::string attributes(int divisions, const std::string& time, const std::string& more = "")
{
    return "<attributes><divisions>" + std::to_string(divisions) + "</divisions>" + time + more + "</attributes>";
}

// An empty symbol leaves the attribute out altogether, so a plain meter and one with a symbol such
// as "cut" come from the same function.
std::string meter(int beats, int beatType, const std::string& symbol = "")
{
    return "<time" + (symbol.empty() ? std::string() : " symbol=\"" + symbol + "\"") + "><beats>" +
           std::to_string(beats) + "</beats><beat-type>" + std::to_string(beatType) + "</beat-type></time>";
}

// A note of the given step and octave; inner holds what follows the pitch.
std::string note(const std::string& step, int octave, const std::string& inner, const std::string& before = "")
{
    // before goes ahead of the pitch, the place of the grace, cue and chord elements. inner takes
    // what follows, mostly the text made by timed().
    return "<note>" + before + "<pitch><step>" + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch>" + inner + "</note>";
}

// duration, voice, type and staff (0: none given).
std::string timed(int duration, int voice, const std::string& type, int staff = 0, const std::string& more = "")
{
    // The duration is in divisions, not quarters, and the type does not affect it: a caller must
    // give a pair that fits the divisions declared. more stands between type and staff and holds
    // dots, the time modification or notations.
    return "<duration>" + std::to_string(duration) + "</duration><voice>" + std::to_string(voice) + "</voice>" +
           (type.empty() ? std::string() : "<type>" + type + "</type>") + more +
           (staff > 0 ? "<staff>" + std::to_string(staff) + "</staff>" : std::string());
}

std::string measure(int number, const std::string& content)
{
    return "<measure number=\"" + std::to_string(number) + "\">" + content + "</measure>";
}

std::string backup(int duration)
{
    // Also counted in divisions, so a full 4/4 measure at 1 division is backup(4).
    return "<backup><duration>" + std::to_string(duration) + "</duration></backup>";
}

// Notes of one length, one per step, on the staff given (0: none given).
std::string run(const std::string& steps, int octave, int duration, const std::string& type, int voice = 1,
    int staff = 0)
{
    // The octave is the same for all letters and does not rise after B: run("ABCD", 4, ...) gives
    // 69, 71, 60, 62.
    std::string text;
    for (char step : steps)
        text += note(std::string(1, step), octave, timed(duration, voice, type, staff));
    return text;
}

// States the ratio alone; the duration given with it must already be the shortened one. At 6
// divisions an eighth of a triplet has duration 2, a third of a quarter.
const std::string triplet =
    "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";

// Expected notes go through lineOf as well, so they are rounded like the found ones. A grace is
// written with duration 0; the grace flag can stay false because it is not part of the text.
std::string line(int staff, int measureNumber, double onset, double duration, double pitch)
{
    return lineOf({staff, measureNumber, onset, duration, pitch, false});
}

// Seven 256ths in the time of four, a measure of 1/64.
std::string septuplets()
{
    // At 112 divisions a 256th is 112 / 64 = 1.75 divisions, and 4/7 of that is 1, the duration
    // each note gets. The seven notes fill the measure exactly, since a 64th is 112 / 16 = 7
    // divisions.
    const std::string ratio =
        "<time-modification><actual-notes>7</actual-notes><normal-notes>4</normal-notes></time-modification>";
    std::string notes;
    const std::string steps = "CDEFGAB";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The bracket opens on the first note and closes on the last. The notes between carry the
        // ratio without a tuplet mark.
        const char* bracket = i == 0 ? "<notations><tuplet type=\"start\"/></notations>"
            : i + 1 == steps.size()  ? "<notations><tuplet type=\"stop\"/></notations>"
                                     : "";
        notes += note(std::string(1, steps[i]), 5, timed(1, 1, "256th", 0, ratio + bracket));
    }
    return onePart(measure(1, attributes(112, meter(1, 64)) + notes));
}

struct PlacementCase {
    const char* name;
    std::string xml;
    // Holds for the reader and the import alike. The order is free, as the test sorts it.
    std::vector<std::string> notes;
};

std::vector<PlacementCase> placementCases()
{
    // A treble staff above a bass staff, to be passed as the extra attributes of a part. It makes
    // the following part begin at staff 3.
    const std::string twoStaves = "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                  "<clef number=\"2\"><sign>F</sign><line>4</line></clef>";
    const std::string grace = "<grace/>";
    // Each expected list is worked out by hand from the XML beside it. In the first case the C
    // takes the cursor to 1, the backup returns it to 0, the E leaves it at 2 and the forward
    // takes it to 3, where the D is expected. Staff numbers in the lists count over all parts,
    // hidden staves included, so the second part in the hidden staff cases is staff 3.
    return {
        {"a forward after a backup into another voice moves on from where the backup left",
            onePart(measure(1, attributes(1, meter(4, 4)) + note("C", 4, timed(1, 1, "quarter")) + backup(1) +
                                   note("E", 4, timed(2, 2, "half")) +
                                   "<forward><duration>1</duration><voice>1</voice></forward>" +
                                   note("D", 4, timed(1, 1, "quarter")))),
            {line(1, 1, 0, 1, 60), line(1, 1, 0, 2, 64), line(1, 1, 3, 1, 62)}},
        {"a voice's note after a gap its own notes leave stands at its place",
            onePart(measure(1, attributes(1, meter(4, 4)) + note("C", 4, timed(1, 1, "quarter")) + backup(1) +
                                   note("E", 4, timed(3, 2, "half", 0, "<dot/>")) + backup(1) +
                                   note("D", 4, timed(1, 1, "quarter")))),
            {line(1, 1, 0, 1, 60), line(1, 1, 0, 3, 64), line(1, 1, 2, 1, 62)}},
        {"a triplet left unfinished at the bar does not scale the next measure",
            onePart(measure(1, attributes(6, meter(2, 4)) + note("C", 4, timed(6, 1, "quarter")) +
                                   note("D", 4, timed(2, 1, "eighth", 0, triplet +
                                                    "<notations><tuplet type=\"start\"/></notations>")) +
                                   note("E", 4, timed(2, 1, "eighth", 0, triplet))) +
                    measure(2, run("FG", 4, 6, "quarter"))),
            {line(1, 1, 0, 1, 60), line(1, 1, 1, 1.0 / 3, 62), line(1, 1, 4.0 / 3, 1.0 / 3, 64),
                line(1, 2, 0, 1, 65), line(1, 2, 1, 1, 67)}},
        {"grace notes with and without a type, before their note",
            onePart(measure(1, attributes(1, meter(2, 4)) + note("D", 5, "<voice>1</voice>", grace) +
                                   note("C", 5, timed(1, 1, "quarter")) +
                                   note("E", 5, "<voice>1</voice><type>16th</type>", grace) +
                                   note("F", 5, "<voice>1</voice><type>16th</type>", grace) +
                                   note("G", 5, timed(1, 1, "quarter")))),
            {line(1, 1, 0, 0, 74), line(1, 1, 0, 1, 72), line(1, 1, 1, 0, 76), line(1, 1, 1, 0, 77),
                line(1, 1, 1, 1, 79)}},
        {"an overfull measure keeps its notes, and the next measure its own",
            onePart(measure(1, attributes(1, meter(4, 4)) + run("CDEFG", 4, 1, "quarter")) +
                    measure(2, run("ABCD", 4, 1, "quarter"))),
            {line(1, 1, 0, 1, 60), line(1, 1, 1, 1, 62), line(1, 1, 2, 1, 64), line(1, 1, 3, 1, 65),
                line(1, 1, 4, 1, 67), line(1, 2, 0, 1, 69), line(1, 2, 1, 1, 71), line(1, 2, 2, 1, 60),
                line(1, 2, 3, 1, 62)}},
        {"an accidental mark of an ornament leaves the note's pitch",
            onePart(measure(1, attributes(1, meter(2, 4)) +
                                   note("C", 5, timed(1, 1, "quarter", 0,
                                                    "<notations><ornaments><turn/><accidental-mark>sharp"
                                                    "</accidental-mark><accidental-mark>quarter-flat"
                                                    "</accidental-mark></ornaments></notations>")) +
                                   note("D", 5, timed(1, 1, "quarter")))),
            {line(1, 1, 0, 1, 72), line(1, 1, 1, 1, 74)}},
        {"quarter-tone alterations keep their quarter tones",
            onePart(measure(1, attributes(1, meter(3, 4)) +
                                   "<note><pitch><step>E</step><alter>0.5</alter><octave>4</octave></pitch>" +
                                   timed(1, 1, "quarter") + "</note>" +
                                   "<note><pitch><step>C</step><alter>-1.5</alter><octave>4</octave></pitch>" +
                                   timed(1, 1, "quarter") + "</note>" +
                                   "<note><pitch><step>F</step><alter>1.5</alter><octave>4</octave></pitch>" +
                                   timed(1, 1, "quarter") + "</note>")),
            {line(1, 1, 0, 1, 64.5), line(1, 1, 1, 1, 58.5), line(1, 1, 2, 1, 66.5)}},
        {"a voice that crossed staves leaves the next voice of its staff on that staff",
            onePart(measure(1, attributes(1, meter(4, 4), twoStaves) + run("CDE", 5, 1, "quarter", 1, 1) +
                                   run("C", 3, 1, "quarter", 1, 2) + backup(4) + run("GA", 4, 2, "half", 2, 1) +
                                   backup(4) + run("C", 3, 4, "whole", 3, 2)) +
                    measure(2, run("FG", 5, 2, "half", 1, 1) + backup(4) + run("BC", 4, 2, "half", 2, 1) +
                                   backup(4) + run("D", 3, 4, "whole", 3, 2))),
            {line(1, 1, 0, 1, 72), line(1, 1, 1, 1, 74), line(1, 1, 2, 1, 76), line(2, 1, 3, 1, 48),
                line(1, 1, 0, 2, 67), line(1, 1, 2, 2, 69), line(2, 1, 0, 4, 48), line(1, 2, 0, 2, 77),
                line(1, 2, 2, 2, 79), line(1, 2, 0, 2, 71), line(1, 2, 2, 2, 60), line(2, 2, 0, 4, 50)}},
        {"a cue note is kept where it stands",
            onePart(measure(1, attributes(1, meter(4, 4)) + run("C", 5, 1, "quarter") +
                                   note("D", 5, timed(1, 1, "quarter"), "<cue/>") + run("E", 5, 2, "half"))),
            {line(1, 1, 0, 1, 72), line(1, 1, 1, 1, 74), line(1, 1, 2, 2, 76)}},
        {"a hidden staff of one part leaves the next part's staff in its place",
            scoreOf({"P1", "P2"},
                part("P1", measure(1, attributes(1, meter(2, 4),
                                          twoStaves + "<staff-details number=\"2\" print-object=\"no\"/>") +
                                          run("CD", 5, 1, "quarter", 1, 1) + backup(2) +
                                          "<note><rest/>" + timed(2, 2, "half", 2) + "</note>")) +
                    part("P2", measure(1, attributes(1, meter(2, 4)) + run("EF", 4, 1, "quarter")))),
            {line(1, 1, 0, 1, 72), line(1, 1, 1, 1, 74), line(3, 1, 0, 1, 64), line(3, 1, 1, 1, 65)}},
        {"hidden staves without a note, in the first part and the last",
            scoreOf({"P1", "P2"},
                part("P1", measure(1, attributes(1, meter(2, 4),
                                          twoStaves + "<staff-details number=\"2\" print-object=\"no\"/>") +
                                          run("CD", 5, 1, "quarter", 1, 1))) +
                    part("P2", measure(1, attributes(1, meter(2, 4),
                                              twoStaves + "<staff-details number=\"2\" print-object=\"no\"/>") +
                                              run("EF", 4, 1, "quarter", 1, 1)))),
            {line(1, 1, 0, 1, 72), line(1, 1, 1, 1, 74), line(3, 1, 0, 1, 64), line(3, 1, 1, 1, 65)}},
        {"a cut symbol over 3/8 keeps measures of three eighths",
            onePart(measure(1, attributes(2, meter(3, 8, "cut")) + run("CDE", 5, 1, "eighth")) +
                    measure(2, run("FGA", 5, 1, "eighth"))),
            {line(1, 1, 0, 0.5, 72), line(1, 1, 0.5, 0.5, 74), line(1, 1, 1, 0.5, 76), line(1, 2, 0, 0.5, 77),
                line(1, 2, 0.5, 0.5, 79), line(1, 2, 1, 0.5, 81)}},
        {"a measure of 2/64 holds two 64ths",
            onePart(measure(1, attributes(16, meter(2, 64)) + run("CD", 5, 1, "64th")) +
                    measure(2, attributes(16, meter(2, 4)) + run("EF", 5, 16, "quarter"))),
            {line(1, 1, 0, 0.0625, 72), line(1, 1, 0.0625, 0.0625, 74), line(1, 2, 0, 1, 76),
                line(1, 2, 1, 1, 77)}},
        {"a voice going to and fro between staves, its chords split over both",
            onePart(measure(1, attributes(1, meter(4, 4), twoStaves) + run("C", 5, 4, "whole", 1, 1) + backup(4) +
                                   run("C", 3, 1, "quarter", 2, 2) + run("E", 4, 1, "quarter", 2, 1) +
                                   run("D", 3, 1, "quarter", 2, 2) + run("G", 4, 1, "quarter", 2, 1)) +
                    measure(2, run("D", 5, 4, "whole", 1, 1) + backup(4) + run("E", 3, 2, "half", 2, 2) +
                                   note("C", 4, timed(2, 2, "half", 1), "<chord/>") + run("A", 4, 2, "half", 2, 1) +
                                   note("F", 3, timed(2, 2, "half", 2), "<chord/>"))),
            {line(1, 1, 0, 4, 72), line(2, 1, 0, 1, 48), line(1, 1, 1, 1, 64), line(2, 1, 2, 1, 50),
                line(1, 1, 3, 1, 67), line(1, 2, 0, 4, 74), line(2, 2, 0, 2, 52), line(1, 2, 0, 2, 60),
                line(1, 2, 2, 2, 69), line(2, 2, 2, 2, 53)}},
        {"chords standing on the staff below their voice's, whole and after a note",
            onePart(measure(1, attributes(1, meter(3, 4), twoStaves) + run("C", 5, 1, "quarter", 1, 1) +
                                   note("C", 3, timed(1, 1, "quarter", 2)) +
                                   note("E", 3, timed(1, 1, "quarter", 2), "<chord/>") +
                                   run("D", 5, 1, "quarter", 1, 1) + backup(3) +
                                   note("C", 2, timed(3, 2, "half", 2, "<dot/>")))),
            {line(1, 1, 0, 1, 72), line(2, 1, 1, 1, 48), line(2, 1, 1, 1, 52), line(1, 1, 2, 1, 74),
                line(2, 1, 0, 3, 36)}},
        {"divisions declared after the first note count it too, and from there on",
            onePart(measure(1, "<attributes>" + meter(4, 4) + "</attributes>" + note("C", 4, timed(480, 1, "quarter")) +
                                   "<attributes><divisions>480</divisions></attributes>" +
                                   note("D", 4, timed(480, 1, "quarter")) + note("E", 4, timed(960, 1, "half"))) +
                    measure(2, run("F", 4, 1920, "whole"))),
            {line(1, 1, 0, 1, 60), line(1, 1, 1, 1, 62), line(1, 1, 2, 2, 64), line(1, 2, 0, 4, 65)}},
        {"256th septuplets, shorter than any value a note shows, keep their notes", septuplets(),
            {line(1, 1, 0, 1.0 / 112, 72), line(1, 1, 1.0 / 112, 1.0 / 112, 74), line(1, 1, 2.0 / 112, 1.0 / 112, 76),
                line(1, 1, 3.0 / 112, 1.0 / 112, 77), line(1, 1, 4.0 / 112, 1.0 / 112, 79),
                line(1, 1, 5.0 / 112, 1.0 / 112, 81), line(1, 1, 6.0 / 112, 1.0 / 112, 83)}},
    };
}

TEST(MusicXMLAgainstItsText, NotesStandWhereTheTextPutsThem)
{
    // Both the reader and the import are held against the hand-written list, not just against each
    // other, so an error they had in common would still show.
    for (const PlacementCase& row : placementCases()) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> expected = row.notes;
        std::sort(expected.begin(), expected.end());
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(row.xml.c_str()));
        std::vector<std::string> read = notesOfText(document);
        std::sort(read.begin(), read.end());
        // A mismatch here does not stop the row, so one run tells whether the reader, the import
        // or both differ from the list.
        EXPECT_EQ(read, expected) << "the reader here";
        std::string error;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(row.xml.data());
        const std::unique_ptr<ScoreView> score = XMLConverter::importBytes(bytes, row.xml.size(), &error);
        // Without a score there is nothing to list, so this ends the whole test and the rows after
        // it are not run.
        ASSERT_NE(score, nullptr) << error;
        std::vector<std::string> imported = notesOfScore(*score);
        std::sort(imported.begin(), imported.end());
        EXPECT_EQ(imported, expected) << "the import";
    }
}

TEST(MusicXMLAgainstItsText, EveryCorpusFileImportsTheNotesItsTextHolds)
{
    // The test is skipped when neither corpus folder is there. If one is missing, the files of the
    // other are still checked.
    const std::filesystem::path corpora = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora";
    if (!std::filesystem::is_directory(corpora / "musicxml") && !std::filesystem::is_directory(corpora / "musicxml-real"))
        GTEST_SKIP() << "no MusicXML corpora at " << corpora;
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"musicxml", "musicxml-real"}) {
        if (!std::filesystem::is_directory(corpora / folder))
            continue;
        // Looks at the folder's own entries and does not go into subfolders.
        for (const auto& entry : std::filesystem::directory_iterator(corpora / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".xml" || extension == ".musicxml" || extension == ".mxl")
                files.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting keeps the printed report the same from run
    // to run.
    std::sort(files.begin(), files.end());
    int agreeing = 0;
    std::string report;
    for (const std::filesystem::path& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        // The import gets the file's bytes as they are, still compressed if it is an .mxl, while
        // the reader gets the XML taken out of it. Unpacking inside the import is therefore tested
        // too.
        const std::vector<std::uint8_t> bytes = bytesOfFile(path);
        const std::vector<std::uint8_t> xml = scoreBytes(bytes);
        pugi::xml_document document;
        const bool wellFormed = document.load_buffer(xml.data(), xml.size());
        std::string error;
        const std::unique_ptr<ScoreView> score = XMLConverter::importBytes(bytes.data(), bytes.size(), &error);
        // A file that is not well-formed holds no notes: it is refused.
        if (!wellFormed) {
            // Such a file is not counted as agreeing, though it remains in the total printed at
            // the end.
            EXPECT_EQ(score, nullptr) << name << " is not well-formed, yet imported";
            continue;
        }
        // A failed import yields a text that is not empty, so it is handled below like any other
        // difference.
        const std::string differing =
            score ? differences(notesOfScore(*score), notesOfText(document)) : "    not imported: " + error + "\n";
        // A reason excuses whatever difference the file shows, a refused import included, and not
        // just the note it describes.
        const char* reason = exceptionReason(name);
        if (differing.empty()) {
            ++agreeing;
            // Printed as a reminder and not as a failure, so a listed file that comes to agree
            // does not break the test.
            if (reason != nullptr)
                std::cout << name << " now agrees with its text: take it off the known exceptions\n";
            continue;
        }
        // Known differences are put in the report as well, so they stay visible although they do
        // not fail.
        report += name + (reason != nullptr ? std::string(" (known: ") + reason + ")" : std::string()) + "\n" +
                  differing;
        // Fails for files that have no listed reason. The loop goes on, so one run shows all files
        // that differ.
        EXPECT_NE(reason, nullptr) << name << " differs from its text:\n" << differing;
    }
    // Printed on success too; files that are known exceptions or not well-formed account for the
    // gap between the two numbers.
    std::cout << agreeing << " of " << files.size() << " files import the notes of their text\n" << report;
}

} // namespace musicxml_against_its_text_test
} // namespace
} // namespace tessarel
