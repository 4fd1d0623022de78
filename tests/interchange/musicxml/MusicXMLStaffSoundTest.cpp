// What a part says of its sound reaches the staves: the transposition of a
// transposing instrument and the MIDI channel and program of its instrument,
// kept by the MusicXML export and played by the saved MIDI file.
#include "interchange/musicxml/MusicXMLStaffSound.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "document/playback/ScoreMidiFile.h"
#include "document/playback/StaffRouting.h"
#include "interchange/ScoreExport.h"
#include "interchange/musicxml/XMLConverter.h"

namespace tessarel {
namespace {
namespace musicxml_staff_sound_test {

std::string partOf(const std::string& id, const std::string& attributes, int staves = 1)
{
    std::string text = "<part id=\"" + id + "\"><measure number=\"1\"><attributes><divisions>1</divisions>"
        + (staves > 1 ? "<staves>" + std::to_string(staves) + "</staves>" : std::string())
        + "<time><beats>4</beats><beat-type>4</beat-type></time>" + attributes + "</attributes>";
    for (int staff = 1; staff <= staves; ++staff) {
        if (staff > 1)
            text += "<backup><duration>4</duration></backup>";
        text += "<note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration><type>whole</type>"
            + (staves > 1 ? "<staff>" + std::to_string(staff) + "</staff>" : std::string()) + "</note>";
    }
    return text + "</measure></part>";
}

std::string scorePart(const std::string& id, const std::string& name, const std::string& midi)
{
    return "<score-part id=\"" + id + "\"><part-name>" + name + "</part-name><score-instrument id=\"" + id
        + "-I1\"><instrument-name>" + name + "</instrument-name></score-instrument>" + midi + "</score-part>";
}

std::string midiOf(int channel, int program)
{
    return "<midi-instrument id=\"X\"><midi-channel>" + std::to_string(channel) + "</midi-channel><midi-program>"
        + std::to_string(program) + "</midi-program></midi-instrument>";
}

// A B-flat clarinet (sounding a tone lower), a piano of two staves, a part
// listed but never written, a double bass (an octave lower) and a part naming
// no sound.
const std::string ensemble = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
    + scorePart("P1", "Clarinet in B-flat", midiOf(3, 72)) + scorePart("P2", "Piano", midiOf(2, 1))
    + scorePart("P9", "Tacet", midiOf(9, 20)) + scorePart("P3", "Contrabass", midiOf(6, 44))
    + scorePart("P4", "Voice", "") + "</part-list>"
    + partOf("P1", "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>")
    + partOf("P2", "", 2)
    + partOf("P3", "<transpose><diatonic>0</diatonic><chromatic>0</chromatic><octave-change>-1</octave-change>"
                   "</transpose>")
    + partOf("P4", "") + "</score-partwise>";

std::unique_ptr<ScoreView> imported(std::string* error)
{
    const std::vector<std::uint8_t> bytes(ensemble.begin(), ensemble.end());
    return XMLConverter::importBytes(bytes.data(), bytes.size(), error);
}

TEST(MusicXMLStaffSound, EachStaffTakesItsPartsChannelProgramAndTransposition)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = imported(&error);
    ASSERT_TRUE(score) << error;
    ASSERT_EQ(score->totalNumberOfStaves(), 5);
    const int defaultChannel = StaffRouting::channelOnStaff(*score, 4);
    const struct {
        int channel;
        int patch;
        int transpose;
    } expected[] = {{3, 72, -2}, {2, 1, 0}, {2, 1, 0}, {6, 44, -12}};
    for (int staff = 0; staff < 4; ++staff) {
        SCOPED_TRACE("staff " + std::to_string(staff + 1));
        EXPECT_EQ(StaffRouting::channelOnStaff(*score, staff), expected[staff].channel);
        EXPECT_EQ(StaffRouting::patchAt(*score, staff), expected[staff].patch);
        EXPECT_EQ(StaffRouting::playbackTransAt(*score, staff), expected[staff].transpose);
    }
    // A part naming no sound keeps the score's own.
    EXPECT_EQ(StaffRouting::playbackTransAt(*score, 4), 0);
    EXPECT_EQ(StaffRouting::channelOnStaff(*score, 4), defaultChannel);
}

TEST(MusicXMLStaffSound, TheExportWritesBackWhatTheFileSaid)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = imported(&error);
    ASSERT_TRUE(score) << error;
    const std::string text = ScoreExport::musicXmlText(*score);
    for (const char* expected :
        {"<midi-channel>3</midi-channel>", "<midi-program>72</midi-program>", "<midi-program>44</midi-program>",
            "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>", "<octave-change>-1</octave-change>"}) {
        std::string compact;
        for (char c : text)
            if (c != '\n' && c != ' ' && c != '\t')
                compact += c;
        std::string wanted;
        for (const char* c = expected; *c != '\0'; ++c)
            if (*c != ' ')
                wanted += *c;
        EXPECT_NE(compact.find(wanted), std::string::npos) << expected;
    }
    // Read again, it sounds as the file did.
    std::string again;
    const std::unique_ptr<ScoreView> reread =
        XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &again);
    ASSERT_TRUE(reread) << again;
    EXPECT_EQ(StaffRouting::playbackTransAt(*reread, 0), -2);
    EXPECT_EQ(StaffRouting::patchAt(*reread, 0), 72);
    EXPECT_EQ(StaffRouting::playbackTransAt(*reread, 3), -12);
}

// The channel messages of a Standard MIDI file: programs and the keys struck, by channel.
struct MidiChannels {
    std::map<int, std::set<int>> programs;
    std::map<int, std::set<int>> keys;
};

MidiChannels channelsOf(const std::vector<std::uint8_t>& file)
{
    MidiChannels found;
    std::size_t at = 14;
    while (at + 8 <= file.size()) {
        const std::size_t length = (std::size_t {file[at + 4]} << 24) | (std::size_t {file[at + 5]} << 16)
            | (std::size_t {file[at + 6]} << 8) | file[at + 7];
        std::size_t i = at + 8;
        const std::size_t end = std::min(file.size(), i + length);
        std::uint8_t status = 0;
        const auto number = [&] {
            std::size_t value = 0;
            while (i < end) {
                const std::uint8_t byte = file[i++];
                value = (value << 7) | (byte & 0x7F);
                if ((byte & 0x80) == 0)
                    break;
            }
            return value;
        };
        while (i < end) {
            number();
            if (i >= end)
                break;
            if (file[i] & 0x80)
                status = file[i++];
            if (status == 0xFF) {
                ++i;
                i += number();
            } else if (status == 0xF0 || status == 0xF7) {
                i += number();
            } else {
                const int channel = (status & 0x0F) + 1;
                const int kind = status & 0xF0;
                const int data = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
                if (i + static_cast<std::size_t>(data) > end)
                    break;
                if (kind == 0xC0)
                    found.programs[channel].insert(file[i]);
                if (kind == 0x90 && file[i + 1] > 0)
                    found.keys[channel].insert(file[i]);
                i += static_cast<std::size_t>(data);
            }
        }
        at = at + 8 + length;
    }
    return found;
}

TEST(MusicXMLStaffSound, TheMidiFilePlaysTheSoundingPitchOnEachPartsProgram)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = imported(&error);
    ASSERT_TRUE(score) << error;
    const MidiChannels midi = channelsOf(ScoreMidiFile::encode(*score));
    // Programs count from 0 in the file.
    EXPECT_EQ(midi.programs.at(3), (std::set<int> {71}));
    EXPECT_EQ(midi.programs.at(6), (std::set<int> {43}));
    // Written D5 (74): the clarinet sounds C5, the double bass D4.
    EXPECT_EQ(midi.keys.at(3), (std::set<int> {72}));
    EXPECT_EQ(midi.keys.at(6), (std::set<int> {62}));
}

}  // namespace musicxml_staff_sound_test
}  // namespace
}  // namespace tessarel
