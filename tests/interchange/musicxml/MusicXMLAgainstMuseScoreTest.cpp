// The notes of imported MusicXML files against what another reader makes of
// the same files: the lists MuseScore 3 gave for the shared corpus (kept in
// tests/fixtures/musescore-notes, made by scripts/musescore-note-lists). Each
// staff's notes (measure, onset, duration, written key, tie) are compared;
// the files of pitches, rhythm, chords, tuplets and grace notes must agree
// wholly, the mismatches of the others are listed.
#include "interchange/musicxml/XMLConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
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
#include "tests/support/NoteListDifferences.h"

namespace tessarel {
namespace {
namespace musicxml_against_musescore_test {

// Times to a thousandth of a quarter: the lists write six digits, the
// score keeps single-precision values.
std::string listedNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value + 0.0);
    return std::string(text) == "-0.000" ? "0.000" : text;
}

// A list's line with its times written as listedNumber writes them.
std::string normalisedLine(const std::string& line)
{
    std::istringstream fields(line);
    std::string staff, measure, onset, duration, key, tie;
    fields >> staff >> measure >> onset >> duration >> key >> tie;
    return staff + "\t" + measure + "\t" + listedNumber(std::stod(onset)) + "\t" + listedNumber(std::stod(duration)) +
           "\t" + key + "\t" + tie;
}

// One note as the lists give it, before grace notes take their main note's onset.
struct ListedNote {
    int32_t staff;
    int32_t measure;
    float onset;
    float duration;
    int32_t key;
    const char* tie;
    bool grace;
};

ListedNote listedNote(const LMNote& note, int32_t voice, int32_t measure, const MeasureInfo* info)
{
    const float onset = info != nullptr ? info->realBeat(note.beatPos()) : note.beatPos();
    const bool starts = note.tiedTo() != nullptr;
    const bool stops = note.tiedFrom() != nullptr;
    const char* tie = starts && stops ? "both" : starts ? "start" : stops ? "stop" : "-";
    const bool grace = isAGraceNote(note.routineCode());
    return {voice / 3 + 1, measure + 1, onset, grace ? 0.0f : note.noteDuration(), note.keyNote(), tie, grace};
}

// A grace note takes no time of its own: the score draws it just before the
// note it ornaments, at a beat a little earlier, while MuseScore lists it at
// that note's onset (an after-grace at the end of a measure, with no note
// after it, at the onset of the note before). Both are given that onset.
void listMeasure(std::vector<ListedNote> notes, std::vector<std::string>& lines)
{
    for (std::size_t k = 0; k < notes.size(); ++k) {
        if (!notes[k].grace)
            continue;
        const auto main = std::find_if(notes.begin() + static_cast<std::ptrdiff_t>(k), notes.end(),
            [](const ListedNote& other) { return !other.grace; });
        if (main != notes.end()) {
            notes[k].onset = main->onset;
            continue;
        }
        const auto before = std::find_if(notes.rbegin() + static_cast<std::ptrdiff_t>(notes.size() - k), notes.rend(),
            [](const ListedNote& other) { return !other.grace; });
        if (before != notes.rend())
            notes[k].onset = before->onset;
    }
    for (const ListedNote& note : notes)
        lines.push_back(std::to_string(note.staff) + "\t" + std::to_string(note.measure) + "\t" +
                        listedNumber(note.onset) + "\t" + listedNumber(note.duration) + "\t" +
                        std::to_string(note.key) + "\t" + note.tie);
}

std::vector<std::string> importedNotes(const ScoreView& score)
{
    std::vector<std::string> lines;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t measure = 0; measure < store.measureCount(); ++measure) {
            const Measure* held = store.measureAt(voice, measure);
            if (held == nullptr)
                continue;
            const MeasureInfo* info = score.measureInfo(measure);
            std::vector<ListedNote> notes;
            for (const auto& image : held->noteList()) {
                if (!image)
                    continue;
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get())) {
                    for (const auto& member : chord->noteList()) {
                        if (const auto* note = dynamic_cast<const LMNote*>(member.get()))
                            notes.push_back(listedNote(*note, voice, measure, info));
                    }
                } else if (const auto* note = dynamic_cast<const LMNote*>(image.get())) {
                    notes.push_back(listedNote(*note, voice, measure, info));
                }
            }
            listMeasure(std::move(notes), lines);
        }
    }
    return lines;
}

// The notes of one list missing from the other, both ways, as text.
std::string differences(std::vector<std::string> ours, std::vector<std::string> theirs)
{
    return test::noteListDifferences(std::move(ours), std::move(theirs), "import only:    ", "MuseScore only: ");
}

// Files of the groups that must agree whose differences lie outside the
// conversion, each with who reads the file right and why; a file that
// disagrees and is not here fails, and one here that comes to agree is
// reported, so the list shrinks.
enum class RightReading { import, museScore };
struct KnownDifference {
    const char* file;
    RightReading right;
    const char* reason;
};
const KnownDifference knownDifferences[] = {
    // "The alter element represents chromatic alteration in number of
    // semitones ... Decimal values like 0.5 (quarter tone sharp) are used for
    // microtones": C4 altered by -1.5 sounds 1.5 semitones below 60, F4 by
    // 1.5 above 65. The import keeps each quarter tone in the note's
    // accidental (codes 4 to 7, three-quarter flat to three-quarter sharp;
    // MicrotonesKeepTheirAlterationInSemitones checks every note) and keys
    // the note by the semitone its accidental holds: C three-quarter flat is
    // 59, D quarter flat 61, E quarter sharp 65, F three-quarter sharp 66.
    // MuseScore's list keys each by its natural (60, 62, 64, 65): it drops
    // every alteration of 1.5 and lists those of 0.5 unaltered.
    {"01d-Pitches-Microtones.xml", RightReading::import,
        "quarter tones kept: MuseScore keys every microtone by its natural and drops alterations of 1.5"},
    {"01f-Pitches-ParenthesizedMicrotoneAccidentals.xml", RightReading::import,
        "quarter tones kept, as in 01d"},
    // Its grace notes say <staff>2</staff> in a part that gives no <staves>:
    // the import draws them on the second staff the file names, MuseScore
    // keeps them on the first.
    {"24e-GraceNote-StaffChange.xml", RightReading::import,
        "the grace notes stand on staff 2 as the file says; MuseScore keeps them on the part's one declared staff"},
    // Measure 2 holds four quarters under <time-modification> 4:2, each of
    // <duration> 42 at 84 divisions: "the duration in divisions" makes each
    // half a quarter, as the notes' onsets 2, 2.5, 3 and 3.5 in MuseScore's
    // own list say, while that list gives each the written quarter's length 1.
    {"23a-Tuplets.xml", RightReading::import,
        "MuseScore lists the 4:2 quarters of measure 2 a quarter long, overlapping in one voice"},
};

bool knownToDiffer(const std::string& name)
{
    return std::any_of(std::begin(knownDifferences), std::end(knownDifferences),
        [&](const KnownDifference& known) { return name == known.file; });
}

std::string verdictOf(const std::string& name)
{
    for (const KnownDifference& known : knownDifferences)
        if (name == known.file)
            return std::string(known.right == RightReading::import ? " (the import reads it right: "
                                                                   : " (MuseScore reads it right: ") +
                   known.reason + ")";
    return {};
}

TEST(MusicXMLAgainstMuseScore, NotesOfEachStaffAgree)
{
    const std::filesystem::path corpus = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml";
    const std::filesystem::path lists = std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "musescore-notes";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no MusicXML corpus at " << corpus;
    int compared = 0;
    int agreeing = 0;
    std::string report;
    for (const auto& entry : std::filesystem::directory_iterator(lists)) {
        const std::string listName = entry.path().filename().string();
        if (entry.path().extension() != ".txt")
            continue;
        const std::filesystem::path source = corpus / listName.substr(0, listName.size() - 4);
        if (!std::filesystem::exists(source))
            continue;
        SCOPED_TRACE(source.filename().string());
        std::vector<std::string> theirs;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] != '#')
                theirs.push_back(normalisedLine(line));
        }
        std::ifstream file(source, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        const std::unique_ptr<ScoreView> score = XMLConverter::importBytes(bytes.data(), bytes.size(), &error);
        ++compared;
        const std::string differing = score ? differences(importedNotes(*score), theirs) : "    not imported: " + error + "\n";
        if (differing.empty()) {
            ++agreeing;
            if (knownToDiffer(source.filename().string()))
                std::cout << source.filename().string() << " now agrees: take it off the known differences\n";
            continue;
        }
        report += source.filename().string() + verdictOf(source.filename().string()) + "\n" + differing;
        // Pitches, rhythm, chords, tuplets and grace notes must agree wholly.
        const std::string name = source.filename().string();
        const bool mustAgree = name.rfind("01", 0) == 0 || name.rfind("03", 0) == 0 || name.rfind("21", 0) == 0 ||
                               name.rfind("23", 0) == 0 || name.rfind("24", 0) == 0;
        EXPECT_FALSE(mustAgree && !knownToDiffer(name)) << differing;
    }
    if (compared == 0)
        GTEST_SKIP() << "no MuseScore note list names a corpus file";
    std::cout << "Against MuseScore 3: " << agreeing << " of " << compared << " files agree\n" << report;
}

// Each note of the microtone files sounds its written step, octave and alter
// (in semitones, quarter tones included), whatever another reader keys it as.
TEST(MusicXMLAgainstMuseScore, MicrotonesKeepTheirAlterationInSemitones)
{
    const std::filesystem::path corpus = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no MusicXML corpus at " << corpus;
    struct Row {
        const char* file;
        std::vector<float> pitches;
    };
    const Row rows[] = {
        // C4 -1.5, D4 -0.5, E4 +0.5, F4 +1.5, and an octave higher.
        {"01d-Pitches-Microtones.xml", {58.5f, 61.5f, 64.5f, 66.5f, 70.5f, 73.5f, 76.5f, 78.5f}},
        // Four times each, plain, editorial, cautionary and both: D4 -0.5,
        // C4 +1, D4 -1.5, C4 +1.5.
        {"01f-Pitches-ParenthesizedMicrotoneAccidentals.xml",
            {61.5f, 61.5f, 61.5f, 61.5f, 61.0f, 61.0f, 61.0f, 61.0f, 60.5f, 60.5f, 60.5f, 60.5f, 61.5f, 61.5f,
                61.5f, 61.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::filesystem::path source = corpus / row.file;
        if (!std::filesystem::exists(source))
            continue;
        std::ifstream file(source, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        const std::unique_ptr<ScoreView> score = XMLConverter::importBytes(bytes.data(), bytes.size(), &error);
        ASSERT_NE(score, nullptr) << error;
        std::vector<float> sounding;
        const MeasureMaster& store = score->measureMaster();
        for (int32_t measure = 0; measure < store.measureCount(); ++measure)
            if (const Measure* held = store.measureAt(0, measure))
                for (const auto& image : held->noteList())
                    if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                        sounding.push_back(static_cast<float>(note->keyNote() - pitchFromAccidental(note->accidental())) +
                                           accidentalAlteration(note->accidental()));
        EXPECT_EQ(sounding, row.pitches);
    }
}

} // namespace musicxml_against_musescore_test
} // namespace
} // namespace tessarel
