// The signs at a system's start, at a clef change, at a key change inside a
// system and the cautionaries at a system's end stand apart as an engraver sets
// them, measured on what is drawn, in staff spaces: the clef a third of a space
// in from the staff's start (MuseScore 3 leaves three quarters), about a space
// between it and the key signature or, with no key, the time signature, about
// a space between key and time signature, the begin-repeat sign clear of both;
// a clef change clear of the note before it and of the accidental after it,
// drawn at three quarters of its size; a key change clear of the barline before
// it and of the note after it; a cautionary after the final barline and inside
// the staff. The same holds in a score made from scratch, in an imported
// MusicXML file, in the real scores of the corpus and in any of them saved and
// opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/entry/EntryContext.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "editing/structure/ClefCommands.h"
#include "editing/structure/KeyCommands.h"
#include "editing/structure/LayoutToggles.h"
#include "editing/structure/MeterCommands.h"
#include "interchange/musicxml/XMLConverter.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMMoveableClef.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/SetupController.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/SignInk.h"

namespace tessarel {
namespace {
namespace header_spacing_test {

// What stands at a system's start on one staff, left to right.
enum class Sign { StaffStart, Clef, Key, Time, Repeat, Music };

const char* nameOf(Sign sign)
{
    switch (sign) {
    case Sign::StaffStart: return "staff start";
    case Sign::Clef: return "clef";
    case Sign::Key: return "key signature";
    case Sign::Time: return "time signature";
    case Sign::Repeat: return "begin repeat";
    case Sign::Music: return "first note";
    }
    return "?";
}

// The white between two neighbours, in staff spaces, and how far either way
// it may go. MuseScore 3 leaves about a space after the clef and after the key,
// half a space to a space before a repeat sign.
struct Bound {
    Sign from;
    Sign to;
    double least;
    double most;
};

constexpr Bound bounds[] = {
    {Sign::StaffStart, Sign::Clef, 0.25, 0.45},
    {Sign::Clef, Sign::Key, 0.8, 1.3},
    {Sign::Clef, Sign::Time, 0.8, 1.3},
    {Sign::Key, Sign::Time, 0.8, 1.3},
    {Sign::Clef, Sign::Repeat, 0.5, 1.1},
    {Sign::Key, Sign::Repeat, 0.5, 1.1},
    {Sign::Time, Sign::Repeat, 0.5, 1.1},
    {Sign::Clef, Sign::Music, 0.75, 4.0},
    {Sign::Key, Sign::Music, 0.75, 4.0},
    {Sign::Time, Sign::Music, 0.75, 4.0},
    {Sign::Repeat, Sign::Music, 0.75, 4.0},
};

const Bound* boundOf(Sign from, Sign to)
{
    for (const Bound& bound : bounds)
        if (bound.from == from && bound.to == to)
            return &bound;
    return nullptr;
}

std::optional<Rect> unite(std::optional<Rect> a, const std::optional<Rect>& b)
{
    if (!b)
        return a;
    return a ? a->united(*b) : *b;
}

// The music at a beat of a measure on a staff: its notes, chords and rests
// (a whole-measure rest stands in the middle and counts for nothing), without
// the ties and slurs they draw.
std::optional<Rect> musicAt(ScoreView& score, int32_t measure, float beat, const LMStaff& staff, test::InkDrawer& ink)
{
    std::optional<Rect> found;
    for (int32_t v = 0; v < ScoreView::voicesPerStaff; ++v) {
        const Measure* held = score.measureMaster().measureAt(staff.gStaffNum() * ScoreView::voicesPerStaff + v, measure);
        if (held == nullptr || held->hidden())
            continue;
        for (const auto& image : held->noteList())
            if (image->beatPos() == beat && isAnyNoteOrRestNotWhole(image->routineCode()))
                found = unite(found, test::inkOf(*image, ink, false));
    }
    return found;
}

// The begin-repeat sign of a measure, as its spans draw it.
std::optional<Rect> repeatOf(ScoreView& score, int32_t measure, test::InkDrawer& ink)
{
    MSpine* spine = score.spineFromMeasure(measure);
    if (spine == nullptr || !spine->barline() || !spine->barline()->hasBeginRepeat())
        return std::nullopt;
    std::optional<Rect> found;
    for (const auto& span : spine->barline()->barlineList()) {
        RecordingCanvas canvas;
        span->drawBeginRepeat(DrawContext {canvas, ink.drawer(), {-1e6, -1e6, 2e6, 2e6}, 0});
        found = unite(found, test::inkOfCalls(canvas.calls()));
    }
    return found;
}

// What one page's layout gives, distance by distance, for the report and for
// comparing two layouts of one score.
struct Measured {
    std::vector<std::string> faults;
    std::vector<std::pair<std::string, double>> distances;

    void add(const std::string& where, double value, double least, double most)
    {
        distances.emplace_back(where, value);
        if (value < least || value > most) {
            std::ostringstream line;
            line << where << ": " << value << " spaces, not within " << least << ".." << most;
            faults.push_back(line.str());
        }
    }
    std::string report() const
    {
        std::string text;
        for (const auto& fault : faults)
            text += fault + "\n";
        return text;
    }
    std::size_t count(const std::string& what) const
    {
        return static_cast<std::size_t>(std::count_if(distances.begin(), distances.end(),
            [&](const auto& entry) { return entry.first.find(what) != std::string::npos; }));
    }
};

// Every system start of the page, staff by staff: each sign against the one
// before it.
void measureStarts(ScoreView& score, const Page& page, test::InkDrawer& ink, Measured& out)
{
    for (const auto& system : page.systemList()) {
        const int32_t measure = system->firstMeasure();
        MeasureInfo* info = score.measureInfo(measure);
        const auto repeat = repeatOf(score, measure, ink);
        for (std::size_t i = 0; i < system->staffList().size() && i < system->clefList().size(); ++i) {
            const LMStaff& staff = *system->staffList()[i];
            const float space = staff.pointSize() / 4.0f;
            std::vector<std::pair<Sign, Rect>> signs {{Sign::StaffStart, {staff.x1(), staff.y1(), 0.0, 0.0}}};
            const auto add = [&signs](Sign sign, const std::optional<Rect>& box) {
                if (box)
                    signs.emplace_back(sign, *box);
            };
            add(Sign::Clef, test::inkOf(*system->clefList()[i], ink));
            if (info != nullptr && info->displayKeySig() && info->keySigObj())
                for (const auto& key : info->keySigObj()->keySigList())
                    if (key->staffAssoc() == &staff)
                        add(Sign::Key, test::inkOf(*key, ink));
            if (info != nullptr && info->displayTimeSig() && info->timeSigObject())
                for (const auto& time : info->timeSigObject()->timeSigList())
                    if (time->staffAssoc() == &staff)
                        add(Sign::Time, test::inkOf(*time, ink));
            add(Sign::Repeat, repeat);
            add(Sign::Music, musicAt(score, measure, 0.0f, staff, ink));
            for (std::size_t k = 1; k < signs.size(); ++k) {
                const Sign from = signs[k - 1].first;
                const Sign to = signs[k].first;
                const Bound* bound = boundOf(from, to);
                if (bound == nullptr)
                    continue;
                const double left = from == Sign::StaffStart ? signs[k - 1].second.minX() : signs[k - 1].second.maxX();
                std::ostringstream where;
                where << "measure " << measure + 1 << ", staff " << i + 1 << ": " << nameOf(from) << " to " << nameOf(to);
                out.add(where.str(), (signs[k].second.minX() - left) / space, bound->least, bound->most);
            }
        }
    }
}

// Every clef change of the page's measures: clear of the note before it in
// its voice and of the music at its beat, drawn at three quarters of its size.
void measureClefChanges(ScoreView& score, const Page& page, test::InkDrawer& ink, Measured& out)
{
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t measure = page.firstMeasure(); measure <= page.lastMeasure(); ++measure) {
            const Measure* held = store.measureAt(voice, measure);
            if (held == nullptr || held->hidden())
                continue;
            const auto& list = held->noteList();
            for (std::size_t i = 0; i < list.size(); ++i) {
                auto* clef = dynamic_cast<LMMoveableClef*>(list[i].get());
                if (clef == nullptr || clef->staffAssoc() == nullptr)
                    continue;
                const LMStaff& staff = *clef->staffAssoc();
                const float space = staff.pointSize() / 4.0f;
                const auto drawn = test::inkOf(*clef, ink);
                if (!drawn)
                    continue;
                std::ostringstream where;
                where << "clef change in measure " << measure + 1 << " at beat " << clef->beatPos() + 1;
                std::optional<Rect> before;
                for (std::size_t k = 0; k < i; ++k)
                    if (list[k]->beatPos() < clef->beatPos() && isAnyNoteOrRestNotWhole(list[k]->routineCode()))
                        before = test::inkOf(*list[k], ink, false);
                if (before)
                    out.add(where.str() + ", after the note before", (drawn->minX() - before->maxX()) / space, 0.5, 30.0);
                if (const auto after = musicAt(score, measure, clef->beatPos(), staff, ink))
                    out.add(where.str() + ", before its beat's music", (after->minX() - drawn->maxX()) / space, 0.5, 1.3);
                else if (const MSpine* spine = score.spineFromMeasure(measure);
                         spine != nullptr && spine->barline() && clef->beatPos() >= static_cast<float>(spine->numBeats()))
                    out.add(where.str() + ", before the barline", (spine->barline()->x1() - drawn->maxX()) / space, 0.4,
                        1.5);
                for (const double size : test::glyphSizesOf(*clef, ink))
                    out.add(where.str() + ", its size in staff sizes", size / clef->pointSize(), 0.749, 0.751);
                // The page redraws it by its area: its ink stays inside.
                const Rect area = clef->getEraseRect();
                out.add(where.str() + ", its ink left of its area's left", (area.minX() - drawn->minX()) / space, -100.0, 0.0);
            }
        }
    }
}

// Every key change inside a system of the page: after the barline before it,
// before its measure's first note.
void measureKeyChanges(ScoreView& score, const Page& page, test::InkDrawer& ink, Measured& out)
{
    for (const auto& system : page.systemList()) {
        for (int32_t measure = system->firstMeasure() + 1; measure <= system->lastMeasure(); ++measure) {
            MeasureInfo* info = score.measureInfo(measure);
            const MSpine* before = score.spineFromMeasure(measure - 1);
            if (info == nullptr || !info->displayKeySig() || !info->keySigObj() || before == nullptr || !before->barline())
                continue;
            std::optional<Rect> barline;
            for (const auto& span : before->barline()->barlineList())
                barline = unite(barline, test::inkOf(*span, ink));
            for (const auto& key : info->keySigObj()->keySigList()) {
                const LMStaff* staff = key->staffAssoc();
                const auto drawn = test::inkOf(*key, ink);
                if (staff == nullptr || !drawn || !barline)
                    continue;
                const float space = staff->pointSize() / 4.0f;
                std::ostringstream where;
                where << "key change in measure " << measure + 1 << ", staff " << staff->gStaffNum() + 1;
                out.add(where.str() + ", after the barline", (drawn->minX() - barline->maxX()) / space, 0.5, 1.3);
                if (const auto music = musicAt(score, measure, 0.0f, *staff, ink))
                    out.add(where.str() + ", before the first note", (music->minX() - drawn->maxX()) / space, 0.75, 4.0);
            }
        }
    }
}

// The cautionaries of the page's systems: after the final barline, inside the
// staff, the figures of a time signature too.
void measureCautionaries(const Page& page, test::InkDrawer& ink, Measured& out)
{
    for (const auto& system : page.systemList()) {
        if (!system->displayCautionaryKeySig() && !system->displayCautionaryTimeSig())
            continue;
        RecordingCanvas canvas;
        system->drawCautionaries(ink.drawer(), canvas);
        const auto drawn = test::inkOfCalls(canvas.calls());
        const MSpine* last = system->systemSpine().empty() ? nullptr : system->systemSpine().back().get();
        if (!drawn || last == nullptr || !last->barline())
            continue;
        std::optional<Rect> barline;
        for (const auto& span : last->barline()->barlineList())
            barline = unite(barline, test::inkOf(*span, ink));
        const LMStaff& top = *system->topStaff();
        const float space = top.pointSize() / 4.0f;
        std::ostringstream where;
        where << "cautionary after measure " << system->lastMeasure() + 1;
        // A key stands after the barline as after any; a time signature a
        // little closer, its figures centred in its room.
        const bool key = system->displayCautionaryKeySig();
        if (barline)
            out.add(where.str() + ", after the final barline", (drawn->minX() - barline->maxX()) / space,
                key ? 0.75 : 0.4, 1.3);
        out.add(where.str() + ", inside the staff", (top.x2() - drawn->maxX()) / space, 0.0, 1.5);
    }
}

Measured measurePage(ScoreView& score, std::size_t pageIndex = 0)
{
    test::InkDrawer ink;
    Measured out;
    const Page& page = *score.pageList().at(pageIndex);
    measureStarts(score, page, ink, out);
    measureClefChanges(score, page, ink, out);
    measureKeyChanges(score, page, ink, out);
    measureCautionaries(page, ink, out);
    return out;
}

// ---- Three ways to the same music --------------------------------------------------------------

// A piano score of three systems made in the set-up dialog: treble and bass
// staves, the key and 3/4, a note at each beat. The second system begins a
// repeat, the lower staff changes to the treble clef in measure 2 before a
// sharpened note and back at its end.
struct MadeScore {
    Controller controller;
    ScoreView score {&controller};

    explicit MadeScore(int32_t key)
    {
        SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(3);
        dialog.setStavesPerSystem(2);
        dialog.setMeasuresPerSystem(3);
        dialog.setMeter(3, 4);
        dialog.setKeySignature(key);
        dialog.stuffClefIn(10, 0);
        dialog.stuffClefIn(11, 1);
        dialog.setBraceType(0);
        score.initVars();
        score.createAllPages(dialog);
        score.setShouldDrawButtons(false);
        for (int32_t m = 0; m < 9; ++m)
            for (int32_t beat = 0; beat < 3; ++beat) {
                note(m, static_cast<float>(beat), 0, 2 + beat);
                note(m, static_cast<float>(beat), ScoreView::voicesPerStaff, 4 - beat, m == 1 && beat == 1);
            }
        format();
        EXPECT_TRUE(LayoutToggles(score).switchBeginRepeat(3));
        clefChange(1, 1.0f, 0);
        clefChange(2, 0.0f, 3);
        format();
    }

    void note(int32_t measure, float beat, int32_t voice, int32_t steps, bool sharp = false)
    {
        auto made = LMNote::create(LMNote::quarterCode);
        made->setQVScore(&score);
        made->setImageID(score.nextID());
        System* holder = score.findSystemFromMeasure(measure);
        LMStaff* staff = holder->findStaffObjWithGNum(voice / ScoreView::voicesPerStaff);
        made->setStaffAssoc(staff);
        made->setPointSize(staff->pointSize());
        made->setClef(voice == 0 ? 10 : 11);
        made->setSteps(steps);
        made->setY1FromSteps(steps);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setVoiceNum(voice);
        if (sharp) {
            made->setAccidental(1);
            made->setAccOn(true);
            made->setAccPos(2);
        }
        made->chooseStemDirection();
        made->setDefaultStem();
        score.measureMaster().measureAt(voice, measure)->addImage(made);
        made->adjustToSpine();
    }

    void cursorAt(int32_t measure, float beat, int32_t gStaff)
    {
        score.setCursor(score.pageIndexOfMeasure(measure), measure);
        score.setGStaffNumber(gStaff);
        score.entryContext().setCursor(measure, beat);
    }

    // A clef change on the lower staff by its place in the clef menu, the notes after it keeping their steps.
    void clefChange(int32_t measure, float beat, int32_t clefIndex)
    {
        cursorAt(measure, beat, 1);
        EXPECT_TRUE(ClefCommands(score).insertClef(clefIndex, 0, [] { return true; }));
    }

    void format() { controller.formatter().formatAllPages(LayoutContext::of(score)); }
};

// The same music as MusicXML: the second system begins a repeat, measure 5
// changes the key to one flat (naturals first), and the lower staff takes the
// treble clef in measure 2 before a sharpened note and the bass clef at its end;
// in measure 8 it runs in sixteenths up to a treble clef at the measure's end.
std::string pianoXml(int32_t fifths)
{
    std::ostringstream xml;
    xml << R"(<?xml version="1.0" encoding="UTF-8"?>
<score-partwise version="3.1"><part-list><score-part id="P1"><part-name>Piano</part-name></score-part></part-list>
<part id="P1">)";
    const auto note = [&xml](const char* step, int octave, int staff, int alter = 0, bool sixteenth = false) {
        xml << "<note><pitch><step>" << step << "</step>";
        if (alter != 0)
            xml << "<alter>" << alter << "</alter>";
        xml << "<octave>" << octave << "</octave></pitch><duration>" << (sixteenth ? 1 : 4) << "</duration><voice>"
            << staff << "</voice><type>" << (sixteenth ? "16th" : "quarter") << "</type>";
        if (alter != 0)
            xml << "<accidental>" << (alter > 0 ? "sharp" : "flat") << "</accidental>";
        xml << "<staff>" << staff << "</staff></note>";
    };
    for (int m = 1; m <= 9; ++m) {
        xml << "<measure number=\"" << m << "\">";
        if (m == 4 || m == 7)
            xml << R"(<print new-system="yes"/>)";
        if (m == 4)
            xml << R"(<barline location="left"><bar-style>heavy-light</bar-style><repeat direction="forward"/></barline>)";
        if (m == 1)
            xml << "<attributes><divisions>4</divisions><key><fifths>" << fifths
                << "</fifths></key><time><beats>3</beats><beat-type>4</beat-type></time><staves>2</staves>"
                   "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                   "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
        if (m == 5)
            xml << "<attributes><key><fifths>-1</fifths></key></attributes>";
        note("E", 5, 1);
        note("F", 5, 1);
        note("G", 5, 1);
        xml << "<backup><duration>12</duration></backup>";
        if (m == 8) {
            // Sixteenths up to a clef change at the measure's end, and back in the next.
            for (int octave = 2; octave <= 3; ++octave)
                for (const char* step : {"C", "D", "E", "F", "G", "A"})
                    note(step, octave, 2, 0, true);
            xml << R"(<attributes><clef number="2"><sign>G</sign><line>2</line></clef></attributes>)";
            xml << "</measure>";
            continue;
        }
        if (m == 9) {
            note("C", 4, 2);
            xml << R"(<attributes><clef number="2"><sign>F</sign><line>4</line></clef></attributes>)";
            note("D", 3, 2);
            note("E", 3, 2);
            xml << "</measure>";
            continue;
        }
        note("C", 3, 2);
        if (m == 2) {
            xml << R"(<attributes><clef number="2"><sign>G</sign><line>2</line></clef></attributes>)";
            note("F", 4, 2, fifths >= 1 ? 0 : 1);
            note("G", 4, 2);
            xml << R"(<attributes><clef number="2"><sign>F</sign><line>4</line></clef></attributes>)";
        } else {
            note("D", 3, 2);
            note("E", 3, 2);
        }
        xml << "</measure>";
    }
    xml << "</part></score-partwise>";
    return xml.str();
}

std::unique_ptr<ScoreView> importedText(const std::string& xml)
{
    std::string error;
    auto score = XMLConverter::importBytes(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size(), &error);
    EXPECT_TRUE(score) << error;
    if (score)
        score->setShouldDrawButtons(false);
    return score;
}

// A score saved as a score file and opened again, with the program it opens in.
struct Reopened {
    Controller controller;
    std::unique_ptr<ScoreView> score;

    Reopened(ScoreView& saved, const test::PrivateFolder& folder, const std::string& name)
    {
        const std::filesystem::path path = folder.path() / (name + ".qv");
        std::string error;
        EXPECT_TRUE(ScoreFile::save(saved, path, &error)) << error;
        score = ScoreFile::open(path, &error, &controller);
        EXPECT_TRUE(score) << error;
        if (score)
            score->setShouldDrawButtons(false);
    }

    void format() { controller.formatter().formatAllPages(LayoutContext::of(*score)); }
};

// The distances the page is expected to give: every sign at a system's start
// against the one before it on each of both staves, the clef changes and the
// key change.
void expectTheDistancesOf(ScoreView& score, int32_t key, bool keyChange)
{
    const Measured measured = measurePage(score);
    EXPECT_EQ(measured.report(), "");
    const std::size_t starts = 3 * 2;
    EXPECT_EQ(measured.count(": staff start to clef"), starts);
    // The key change in measure 5 shows at the third system's start.
    EXPECT_EQ(measured.count(": clef to key signature"), key != 0 ? starts : keyChange ? 2u : 0u);
    EXPECT_EQ(measured.count(": key signature to time signature"), key != 0 ? 2u : 0u);
    EXPECT_EQ(measured.count(": clef to time signature"), key != 0 ? 0u : 2u);
    EXPECT_EQ(measured.count(key != 0 ? ": key signature to begin repeat" : ": clef to begin repeat"), 2u);
    EXPECT_EQ(measured.count("begin repeat to first note"), 2u);
    EXPECT_EQ(measured.count("clef change in measure 2 at beat 2, after the note before"), 1u);
    EXPECT_EQ(measured.count("clef change in measure 2 at beat 2, before its beat's music"), 1u);
    EXPECT_EQ(measured.count("clef change in measure 2 at beat 4, before the barline"), 1u);
    EXPECT_EQ(measured.count("clef change in measure 2 at beat 2, its size in staff sizes"), 1u);
    EXPECT_EQ(measured.count("clef change in measure 2 at beat 4, its size in staff sizes"), 1u);
    EXPECT_EQ(measured.count("key change in measure 5"), keyChange ? 4u : 0u);
}

TEST(HeaderSpacing, AScoreMadeFromScratch)
{
    for (const int32_t key : {2, -3, 0}) {
        SCOPED_TRACE(key);
        MadeScore made(key);
        expectTheDistancesOf(made.score, key, false);
    }
}

TEST(HeaderSpacing, AnImportedFile)
{
    for (const int32_t key : {2, -3, 0}) {
        SCOPED_TRACE(key);
        auto score = importedText(pianoXml(key));
        ASSERT_TRUE(score);
        expectTheDistancesOf(*score, key, true);
        // A clef change at the end of a measure of sixteenths takes its room from the spacing.
        const Measured measured = measurePage(*score);
        EXPECT_EQ(measured.count("clef change in measure 8 at beat 4, after the note before"), 1u);
        EXPECT_EQ(measured.count("clef change in measure 8 at beat 4, before the barline"), 1u);

    }
}

// A saved score carries its positions: opened again it draws what it drew,
// distance for distance, and formatting it again keeps them.
TEST(HeaderSpacing, ASavedScoreOpenedAgain)
{
    const test::PrivateFolder folder("header-spacing");
    for (const int32_t key : {2, -3, 0}) {
        SCOPED_TRACE(key);
        MadeScore made(key);
        auto xml = importedText(pianoXml(key));
        ASSERT_TRUE(xml);
        struct Source {
            const char* name;
            ScoreView& score;
            bool keyChange;
        };
        for (const Source& source : {Source {"made", made.score, false}, Source {"imported", *xml, true}}) {
            SCOPED_TRACE(source.name);
            const Measured before = measurePage(source.score);
            Reopened opened(source.score, folder, source.name + std::to_string(key));
            ASSERT_TRUE(opened.score);
            const Measured after = measurePage(*opened.score);
            ASSERT_EQ(after.distances.size(), before.distances.size());
            for (std::size_t i = 0; i < before.distances.size(); ++i) {
                EXPECT_EQ(after.distances[i].first, before.distances[i].first);
                EXPECT_NEAR(after.distances[i].second, before.distances[i].second, 1e-3) << before.distances[i].first;
            }
            opened.format();
            expectTheDistancesOf(*opened.score, key, source.keyChange);
        }
    }
}

// A key signature at a system's start laid out before the white after the
// clef was counted (a score saved before it was) stands where it was saved until
// its system is formatted, and then takes that white and moves what follows it.
TEST(HeaderSpacing, AKeyLaidOutWithoutTheWhiteAfterTheClefTakesItWhenFormatted)
{
    MadeScore made(-3);
    const float lead = 0.1875f * made.score.systemAt(0)->topStaff()->pointSize();
    for (int32_t s = 0; s < 3; ++s) {
        MeasureInfo& info = *made.score.measureInfo(made.score.systemAt(s)->firstMeasure());
        for (const auto& key : info.keySigObj()->keySigList()) {
            key->setWidth(key->width() - lead);
            key->setCoords(key->x1() - lead, key->y1(), key->x1() - lead, key->y1());
        }
    }
    const test::PrivateFolder folder("header-spacing-old");
    Reopened opened(made.score, folder, "old");
    ASSERT_TRUE(opened.score);
    const Measured saved = measurePage(*opened.score);
    EXPECT_NE(saved.report().find("clef to key signature"), std::string::npos) << saved.report();
    opened.format();
    expectTheDistancesOf(*opened.score, -3, false);
}

// The cautionaries of a key change and a meter change at system starts stand
// after the final barline, inside the staff, in a made score and opened again.
TEST(HeaderSpacing, CautionariesAtTheEndsOfSystems)
{
    MadeScore made(2);
    made.score.setAutoCautionaryKeySig(true);
    made.score.setAutoCautionaryTimeSig(true);
    made.cursorAt(3, 0.0f, 0);
    KeyCommands(made.controller.formatter(), made.score).newKeySig(1, 2, -2);
    made.cursorAt(6, 0.0f, 0);
    MeterCommands(made.controller.formatter(), made.score).changeTimeSignature(1, 2, 4, 2, 4, 0, 1, false);
    made.format();
    ASSERT_TRUE(made.score.systemAt(0)->displayCautionaryKeySig());
    ASSERT_TRUE(made.score.systemAt(1)->displayCautionaryTimeSig());
    const Measured measured = measurePage(made.score);
    EXPECT_EQ(measured.report(), "");
    EXPECT_EQ(measured.count("cautionary after measure 3, after the final barline"), 1u);
    EXPECT_EQ(measured.count("cautionary after measure 6, inside the staff"), 1u);
    // The new key at the next system's start, naturals and all, before the repeat sign.
    EXPECT_EQ(measured.count("measure 4, staff 1: key signature to begin repeat"), 1u);

    const test::PrivateFolder folder("header-spacing-cautionary");
    Reopened opened(made.score, folder, "cautionary");
    ASSERT_TRUE(opened.score);
    EXPECT_EQ(measurePage(*opened.score).report(), "");
}

// A file whose systems start in new meters, 4/4 and then 12/8, shown with
// their cautionaries: each stands after its system's final barline and its
// figures, the widest ones too, end inside the staff.
TEST(HeaderSpacing, CautionaryMetersOfAFileEndInsideTheStaff)
{
    std::ifstream in(std::filesystem::path(TESSAREL_TEST_FIXTURES_DIR) / "page-signs" / "cautionary-meters.musicxml",
        std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto score = importedText(bytes);
    ASSERT_TRUE(score);
    Controller controller;
    score->setAutoCautionaryTimeSig(true);
    score->checkCautionaryTimeSigs();
    controller.formatter().formatAllPages(LayoutContext::of(*score));
    ASSERT_TRUE(score->systemAt(0)->displayCautionaryTimeSig());
    ASSERT_TRUE(score->systemAt(1)->displayCautionaryTimeSig());
    const Measured measured = measurePage(*score);
    EXPECT_EQ(measured.report(), "");
    EXPECT_EQ(measured.count("cautionary after measure 2, inside the staff"), 1u);
    EXPECT_EQ(measured.count("cautionary after measure 4, inside the staff"), 1u);
}

// The real scores of the corpus: every system start, clef change and key
// change of their first page.
TEST(HeaderSpacing, RealScoresOfTheCorpus)
{
    const std::filesystem::path corpus = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora";
    const char* const files[] = {
        "musicxml-real/Mozart_String_Quartet_in_G_K._387_1st_Mvmnt_excerpt.musicxml",
        "musicxml-real/Beethoven_AnDieFerneGeliebte.xml",
        "musicxml-real/ScottJoplin_The_Entertainer.xml",
        "musicxml/13a-KeySignatures.xml",
        "musicxml/12aa-Clefs_Pitch_Traditional.xml",
    };
    if (!std::filesystem::exists(corpus / files[0]))
        GTEST_SKIP() << "the MusicXML corpus is not at " << corpus;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::ifstream in(corpus / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto score = importedText(bytes);
        ASSERT_TRUE(score);
        const Measured measured = measurePage(*score);
        EXPECT_EQ(measured.report(), "");
        EXPECT_GT(measured.count(": staff start to clef"), 0u);
    }
}

}  // namespace header_spacing_test
}  // namespace
}  // namespace tessarel
