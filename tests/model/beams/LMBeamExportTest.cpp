// Beam groups in the exchange formats: the Lumora records of groups and runs, and
// a MusicXML document of beamed notes checked against the schema.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "interchange/XmlWriter.h"
#include "model/beams/LMSubBeam.h"
#include "tests/model/beams/BeamTestSupport.h"
#include "tests/support/MusicXmlSchema.h"

namespace tessarel {

// Found by argument lookup, so failures print the records.
static std::ostream& operator<<(std::ostream& out, const LumoraBeamRecord& record)
{
    return out << "{" << record.type << " (" << record.x1 << "," << record.y1 << ")-(" << record.x2 << ","
               << record.y2 << ") n" << record.count << " w" << record.directionWord << "}";
}

namespace {

using namespace tessarel::test;

constexpr int32_t eighth = 68;
constexpr int32_t sixteenth = 69;

// Records in the order written; the page is 792 points high.
class BeamRecorder : public LumoraRecordWriter {
public:
    void writeNote(const LumoraNoteRecord&) override { order.emplace_back("note"); }
    void writeTie(const LumoraTieRecord&) override { order.emplace_back("tie"); }
    void writeVertical(const LumoraVerticalRecord&) override {}
    void writeBeam(const LumoraBeamRecord& record) override
    {
        order.push_back("beam " + std::to_string(record.type));
        beams.push_back(record);
    }
    int32_t xCoord(int32_t x) const override { return lMXCoord(x); }
    int32_t yCoord(int32_t y) const override { return lMYCoord(y, 792); }
    int32_t staffNumberOf(const LMImage&) const override { return 1; }
    bool firstInSystem(int32_t) const override { return false; }
    bool sameSystem(int32_t, int32_t) const override { return true; }
    float measureStartX(int32_t) const override { return 0.0f; }
    float measureBarlineX(int32_t) const override { return 0.0f; }

    std::vector<std::string> order;
    std::vector<LumoraBeamRecord> beams;
};


// Members placed at chosen x and stem ends, every run stacking the same way.
void place(const std::vector<std::shared_ptr<LMNote>>& notes, const std::vector<std::pair<float, float>>& xAndStem,
    LMBeam& beam, int32_t direction)
{
    for (std::size_t i = 0; i < notes.size(); ++i) {
        notes[i]->LMImage::setx1(xAndStem[i].first);
        notes[i]->LMImage::sety2(xAndStem[i].second);
    }
    for (const auto& run : beam.subBeams())
        run->setBeamDirection(direction);
}

// x 100 / 130 / 160 points are Lumora 133 / 173 / 213, on the grid 132 / 172 / 212;
// stem ends 150 / 145 / 140 points are Lumora 856 / 862 / 869.
TEST(LMBeamLumora, GroupsWriteSingleOrMasterAndRunRecords)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> values;
        std::vector<std::pair<float, float>> places;
        int32_t direction;
        std::vector<LumoraBeamRecord> records;
    };
    const std::vector<Case> cases {
        // One run: a single-beam record with the run's count; beams stacking upwards
        // move the ends half a grid step left.
        {"two eighths, stems down", {{eighth, 0}, {eighth, 0}}, {{100.0f, 150.0f}, {160.0f, 140.0f}}, 1,
            {{lumoraSingleBeamType, 128, 856, 208, 869, 1, lumoraBeamsUpWord}}},
        // Runs: a one-beam master over the group, then each run; stacking downwards
        // moves the ends half a grid step right.
        {"sixteenth sixteenth eighth, stems up", {{sixteenth, 0}, {sixteenth, 0}, {eighth, 0}},
            {{100.0f, 150.0f}, {130.0f, 145.0f}, {160.0f, 140.0f}}, -1,
            {{lumoraMasterBeamType, 136, 856, 216, 869, 1, lumoraBeamsDownWord},
                {lumoraSubBeamType, 136, 856, 176, 862, 2, lumoraBeamsDownWord},
                {lumoraSubBeamType, 176, 862, 216, 869, 1, lumoraBeamsDownWord}}},
        // The end member left of the start: the left end is written first.
        {"end member on the left", {{eighth, 0}, {eighth, 0}}, {{160.0f, 140.0f}, {100.0f, 150.0f}}, -1,
            {{lumoraSingleBeamType, 136, 856, 216, 869, 1, lumoraBeamsDownWord}}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        BeamedStaff on;
        const auto notes = on.run(entry.values);
        const auto beam = BeamedStaff::beam(BeamedStaff::images(notes));
        place(notes, entry.places, *beam, entry.direction);
        BeamRecorder out;
        beam->writeLMImage(out);
        EXPECT_EQ(out.beams, entry.records);
    }
}

TEST(LMBeamLumora, APartialRunEndsAtItsDrawnEndAGridStepToItsSide)
{
    BeamedStaff on;
    const auto notes = on.run({{eighth, 1}, {sixteenth, 0}});
    const auto beam = BeamedStaff::beam(BeamedStaff::images(notes));
    place(notes, {{100.0f, 150.0f}, {160.0f, 140.0f}}, *beam, -1);
    ASSERT_EQ(beam->subBeams().size(), 2u);
    LMSubBeam& partial = *beam->subBeams()[1];
    ASSERT_TRUE(partial.isShortBeam());
    ASSERT_EQ(partial.shortBeamDirection(), 0) << "the last member's partial beam points left";
    partial.setSBCoords(160.0f, 140.0f, 154.0f, 147.0f);  // y2 147 is Lumora 860

    BeamRecorder out;
    beam->writeLMImage(out);
    const std::vector<LumoraBeamRecord> expected {
        {lumoraMasterBeamType, 136, 856, 216, 869, 1, lumoraBeamsDownWord},
        {lumoraSubBeamType, 136, 856, 216, 869, 1, lumoraBeamsDownWord},
        // From x 212 + 4 at the member's stem end to 8 units left at the drawn end.
        {lumoraSubBeamType, 208, 860, 216, 869, 2, lumoraBeamsDownWord},
    };
    EXPECT_EQ(out.beams, expected);

    partial.setShortBeamDirection(1);
    out.beams.clear();
    beam->writeLMImage(out);
    ASSERT_EQ(out.beams.size(), 3u);
    EXPECT_EQ(out.beams[2], (LumoraBeamRecord {lumoraSubBeamType, 216, 869, 224, 860, 2, lumoraBeamsDownWord}));
}

TEST(LMBeamLumora, GraceGroupsWriteGraceBeamRecords)
{
    BeamedStaff on;
    const auto pair = on.run({{eighth, 0}, {eighth, 0}});
    const auto single = BeamedStaff::beam(BeamedStaff::images(pair));
    place(pair, {{100.0f, 150.0f}, {160.0f, 140.0f}}, *single, 1);
    BeamRecorder out;
    single->writeLMGBeam(out);
    EXPECT_EQ(out.beams,
        (std::vector<LumoraBeamRecord> {{lumoraGraceBeamType, 128, 856, 208, 869, 1, lumoraBeamsUpWord}}));

    // Several runs: one grace record per run and no master; a partial run keeps
    // its member's own end.
    BeamedStaff other;
    const auto dotted = other.run({{eighth, 1}, {sixteenth, 0}});
    const auto runs = BeamedStaff::beam(BeamedStaff::images(dotted));
    place(dotted, {{100.0f, 150.0f}, {160.0f, 140.0f}}, *runs, -1);
    runs->subBeams()[1]->setSBCoords(160.0f, 140.0f, 154.0f, 147.0f);
    out.beams.clear();
    runs->writeLMGBeam(out);
    const std::vector<LumoraBeamRecord> expected {
        {lumoraGraceBeamType, 136, 856, 216, 869, 1, lumoraBeamsDownWord},
        {lumoraGraceBeamType, 216, 869, 216, 869, 2, lumoraBeamsDownWord},
    };
    EXPECT_EQ(out.beams, expected);
}

TEST(LMBeamLumora, TheFirstMemberWritesTheGroupRightAfterItself)
{
    BeamedStaff on;
    const auto notes = on.run({{sixteenth, 0}, {sixteenth, 0}, {eighth, 0}});
    const auto beam = BeamedStaff::beam(BeamedStaff::images(notes));
    BeamRecorder out;
    for (const auto& note : notes)
        note->writeLMImage(out);
    const std::vector<std::string> order {"note", "beam 132", "beam 133", "beam 133", "note", "note"};
    EXPECT_EQ(out.order, order);

    // A group without runs (between decoding and relinking) writes nothing.
    auto bare = std::make_shared<LMBeam>();
    out.order.clear();
    bare->writeLMImage(out);
    bare->writeLMGBeam(out);
    EXPECT_TRUE(out.order.empty());
}

// ---- MusicXML -----------------------------------------------------------------------------------------

// The beams of each member, in document order.
std::vector<std::string> beamLinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = text.find("<beam "); at != std::string::npos; at = text.find("<beam ", at + 1))
        lines.push_back(text.substr(at, text.find("</beam>", at) + 7 - at));
    return lines;
}

TEST(LMBeamMusicXML, BeamedNotesValidateAgainstTheSchema)
{

    MusicXMLWriterState state;
    state.reset();
    XmlWriter& xml = state.xml();
    xml.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    xml.openElement("score-partwise", {{"version", "2.0"}});
    xml.openElement("part-list");
    xml.openElement("score-part", {{"id", "P1"}});
    xml.textElement("part-name", "Flute");
    xml.closeElement("score-part");
    xml.closeElement("part-list");
    xml.openElement("part", {{"id", "P1"}});

    // Sixteenth, sixteenth, eighth first; then the groups with hooks.
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> groups {
        {{sixteenth, 0}, {sixteenth, 0}, {eighth, 0}},
        {{eighth, 1}, {sixteenth, 0}},
        {{eighth, 0}, {sixteenth, 0}, {eighth, 0}},
    };
    std::vector<BeamedStaff> staves(groups.size());
    std::vector<std::shared_ptr<LMBeam>> beams;
    std::size_t firstGroupEnd = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        xml.openElement("measure", {{"number", std::to_string(g + 1)}});
        if (g == 0) {
            xml.openElement("attributes");
            xml.textElement("divisions", "36960");
            xml.closeElement("attributes");
        }
        const auto notes = staves[g].run(groups[g]);
        beams.push_back(BeamedStaff::beam(BeamedStaff::images(notes)));
        for (const auto& note : notes)
            note->buildXMLNote(0.0f, 1, 0, false, state);
        xml.closeElement("measure");
        if (g == 0)
            firstGroupEnd = xml.text().size();
    }
    xml.closeElement("part");
    xml.closeElement("score-partwise");
    ASSERT_EQ(xml.depth(), 0);

    const std::vector<std::string> firstGroup {
        "<beam number=\"1\">begin</beam>", "<beam number=\"2\">begin</beam>",
        "<beam number=\"1\">continue</beam>", "<beam number=\"2\">end</beam>",
        "<beam number=\"1\">end</beam>",
    };
    EXPECT_EQ(beamLinesOf(xml.text().substr(0, firstGroupEnd)), firstGroup);

    test::expectValidMusicXml(xml.text(), "LMBeamMusicXML.musicxml");
}

}  // namespace
}  // namespace tessarel
