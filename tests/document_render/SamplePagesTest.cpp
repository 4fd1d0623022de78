// The sample scores' pages as a musician reads them. Over every formatted
// system of the sample score and of a large score: the heads of one onset stand
// in one column on every staff; nothing drawn for one onset (heads,
// accidentals, dots, flags, rests) runs into what the next onset draws or
// across a barline; the first onset after a clef and signatures keeps an
// engraver's distance from them; a tie continued from the system before
// starts after the signatures. The sample's pages are kept as golden images in
// Veyrand and in Bravura (UPDATE_GOLDENS=1 rewrites them).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

// The Qt environment is registered once for the folder (FirstPictureTest.cpp).

// Heads of one onset count as one column within this distance (points).
constexpr double columnTolerance = 0.5;
// Symbols of neighbouring onsets keep at least this much air (points).
constexpr double leastAir = 0.5;

DrawingPreferences preferencesFor(int font)
{
    DrawingPreferences preferences;
    preferences.defaultFont = font;
    return preferences;
}

// The glyphs a drawing inked, as boxes in page points. Stems, ties, beams and
// ledger lines are paths and are left out: they join onsets by design.
std::vector<Rect> glyphInk(const RecordingCanvas& canvas)
{
    std::vector<Rect> boxes;
    struct State {
        Point offset;
        bool transformed = false;
    };
    State state;
    std::vector<State> saved;
    for (const CanvasCall& call : canvas.calls()) {
        switch (call.kind) {
        case CanvasCall::Kind::SaveState:
            saved.push_back(state);
            break;
        case CanvasCall::Kind::RestoreState:
            if (!saved.empty()) {
                state = saved.back();
                saved.pop_back();
            }
            break;
        case CanvasCall::Kind::Translate:
            state.offset.x += call.numbers[0];
            state.offset.y += call.numbers[1];
            break;
        case CanvasCall::Kind::Scale:
        case CanvasCall::Kind::Rotate:
        case CanvasCall::Kind::Concatenate:
            state.transformed = true;
            break;
        case CanvasCall::Kind::DrawGlyphs:
            if (state.transformed || !call.font)
                break;
            for (std::size_t i = 0; i < call.glyphs.size() && i < call.positions.size(); ++i) {
                const Rect box = call.font->glyphPath(call.glyphs[i], call.positions[i]).boundingBox();
                if (!box.isEmpty())
                    boxes.push_back(box.offsetBy(state.offset.x, state.offset.y));
            }
            break;
        default:
            break;
        }
    }
    return boxes;
}

bool overlap(const Rect& a, const Rect& b, double air)
{
    return a.x < b.maxX() + air && b.x < a.maxX() + air && a.y < b.maxY() && b.y < a.maxY();
}

double rightOf(const std::vector<Rect>& boxes)
{
    double right = -1e9;
    for (const Rect& box : boxes)
        right = std::max(right, box.maxX());
    return right;
}

double leftOf(const std::vector<Rect>& boxes)
{
    double left = 1e9;
    for (const Rect& box : boxes)
        left = std::min(left, box.x);
    return left;
}

// One onset of one staff: its place in the system and what it drew.
struct Onset {
    int32_t measure = 0;
    float beat = 0.0f;
    std::vector<Rect> ink;
    // The x of the heads on the stem's own side (a second's other head is
    // beside them); none for a rest.
    std::vector<float> columns;
};

std::string where(int32_t measure, float beat)
{
    std::ostringstream text;
    text << "measure " << measure + 1 << " beat " << beat + 1.0f;
    return text.str();
}

float columnOf(const LMNote& note) { return note.x1(); }

float columnOf(const LMChord& chord)
{
    // Stem up, the heads of a second stand right of the column; stem down, left.
    const bool up = chord.mainNote() && chord.mainNote()->direction() == 1;
    float column = up ? 1e9f : -1e9f;
    for (const auto& member : chord.noteList())
        column = up ? std::min(column, member->x1()) : std::max(column, member->x1());
    return column;
}

struct PageChecker {
    ScoreView& score;
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, preferencesFor(MusicFontIndex::Bravura)};

    explicit PageChecker(ScoreView& checked) : score(checked) { drawer.newLoadFontGlyphs(MusicFontIndex::Bravura); }

    std::vector<Rect> inkOf(LMImage& image)
    {
        RecordingCanvas canvas;
        const Rect everywhere {-1e5, -1e5, 2e5, 2e5};
        image.drawImage({canvas, drawer, everywhere, score.pageIndexOfMeasure(image.measureNum())});
        return glyphInk(canvas);
    }

    // Every counted onset of one staff of a system, in time order.
    std::vector<Onset> onsetsOf(const System& system, const LMStaff& staff)
    {
        std::vector<Onset> onsets;
        const MeasureMaster& store = score.measureMaster();
        for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
            std::map<float, Onset> byBeat;
            for (int32_t k = 0; k < ScoreView::voicesPerStaff; ++k) {
                const Measure* measure = store.measureAt(staff.gStaffNum() * ScoreView::voicesPerStaff + k, m);
                if (measure == nullptr)
                    continue;
                for (const auto& image : measure->noteList()) {
                    auto* note = dynamic_cast<LMNote*>(image.get());
                    auto* chord = dynamic_cast<LMChord*>(image.get());
                    const bool rest = dynamic_cast<LMRest*>(image.get()) != nullptr;
                    if (note == nullptr && chord == nullptr && !(rest && isAnyNoteOrRestNotWhole(image->routineCode())))
                        continue;
                    Onset& onset = byBeat[image->beatPos()];
                    onset.measure = m;
                    onset.beat = image->beatPos();
                    const std::vector<Rect> ink = inkOf(*image);
                    onset.ink.insert(onset.ink.end(), ink.begin(), ink.end());
                    if (note != nullptr)
                        onset.columns.push_back(columnOf(*note));
                    if (chord != nullptr)
                        onset.columns.push_back(columnOf(*chord));
                }
            }
            for (auto& [beat, onset] : byBeat)
                onsets.push_back(std::move(onset));
        }
        return onsets;
    }

    // What the clef (at the system's start) and the key and time signatures
    // shown at a measure draw on a staff.
    std::vector<Rect> signatureInk(const System& system, const LMStaff& staff, int32_t measure)
    {
        std::vector<Rect> ink;
        const auto add = [&](LMImage& image) {
            const std::vector<Rect> drawn = inkOf(image);
            ink.insert(ink.end(), drawn.begin(), drawn.end());
        };
        if (measure == system.firstMeasure()) {
            for (const auto& clef : system.clefList()) {
                if (clef->staffAssoc() == &staff)
                    add(*clef);
            }
        }
        const MeasureInfo* info = score.measureInfo(measure);
        if (info != nullptr && info->displayKeySig() && info->keySigObj()) {
            for (const auto& signature : info->keySigObj()->keySigList()) {
                if (signature->staffAssoc() == &staff)
                    add(*signature);
            }
        }
        if (info != nullptr && info->displayTimeSig() && info->timeSigObject()) {
            for (const auto& signature : info->timeSigObject()->timeSigList()) {
                if (signature->staffAssoc() == &staff)
                    add(*signature);
            }
        }
        return ink;
    }

    // The column rule: one x for the heads of an onset on every staff.
    void expectColumnsAlign(const System& system, const std::vector<std::vector<Onset>>& staves)
    {
        std::map<std::pair<int32_t, float>, std::vector<float>> columns;
        for (const auto& onsets : staves) {
            for (const Onset& onset : onsets)
                columns[{onset.measure, onset.beat}].insert(
                    columns[{onset.measure, onset.beat}].end(), onset.columns.begin(), onset.columns.end());
        }
        for (const auto& [at, xs] : columns) {
            if (xs.size() < 2)
                continue;
            const auto [low, high] = std::minmax_element(xs.begin(), xs.end());
            EXPECT_LE(*high - *low, columnTolerance)
                << "heads of " << where(at.first, at.second) << " stand apart (system from measure "
                << system.firstMeasure() + 1 << ")";
        }
    }

    // Nothing of one onset runs into the next, across barlines too, and no
    // onset's symbols cross its measure's barline.
    void expectOnsetsClear(const System& system, const LMStaff& staff, const std::vector<Onset>& onsets)
    {
        for (std::size_t i = 0; i + 1 < onsets.size(); ++i) {
            const Onset& a = onsets[i];
            const Onset& b = onsets[i + 1];
            for (const Rect& left : a.ink) {
                for (const Rect& right : b.ink) {
                    if (overlap(left, right, leastAir)) {
                        ADD_FAILURE() << where(a.measure, a.beat) << " runs into " << where(b.measure, b.beat)
                                      << " on staff " << staff.gStaffNum() + 1 << " (" << left.maxX() << " against "
                                      << right.x << ")";
                        goto next;
                    }
                }
            }
        next:;
        }
        for (const Onset& onset : onsets) {
            const MSpine* spine = score.spineFromMeasure(onset.measure);
            ASSERT_NE(spine, nullptr);
            EXPECT_LT(rightOf(onset.ink), spine->endMeasure() - leastAir)
                << where(onset.measure, onset.beat) << " crosses its barline on staff " << staff.gStaffNum() + 1;
            const float barlineBefore = system.startOfMeasure(onset.measure);
            EXPECT_GT(leftOf(onset.ink), barlineBefore + leastAir)
                << where(onset.measure, onset.beat) << " crosses the barline before it on staff "
                << staff.gStaffNum() + 1;
        }
    }

    // The first onset after a clef or signatures: at least a staff space of
    // air on every staff, and at most three on the staff that sets the column
    // (another staff's accidental may push a head further from its signatures).
    void expectFirstOnsetsSpaced(const System& system, const std::vector<std::vector<Onset>>& staves)
    {
        for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
            double tightest = 1e9;
            double space = 0.0;
            for (std::size_t i = 0; i < staves.size(); ++i) {
                const LMStaff& staff = *system.staffList()[i];
                // staffSpace() is a step (a line to the next space): a staff space is two.
                space = 2.0 * staff.staffSpace();
                const std::vector<Rect> signatures = signatureInk(system, staff, m);
                const auto& onsets = staves[i];
                const auto first =
                    std::find_if(onsets.begin(), onsets.end(), [m](const Onset& o) { return o.measure == m; });
                if (signatures.empty() || first == onsets.end() || first->ink.empty())
                    continue;
                const double air = leftOf(first->ink) - rightOf(signatures);
                tightest = std::min(tightest, air);
                EXPECT_GE(air, 1.0 * space) << where(m, first->beat)
                                            << " stands too close to the signatures on staff " << staff.gStaffNum() + 1;
            }
            // A tie arriving from the system before asks for the room to be read.
            const double most = m == system.firstMeasure() && opensWithContinuedTie(system) ? 4.0 : 3.0;
            if (tightest < 1e9) {
                EXPECT_LE(tightest, most * space) << "measure " << m + 1 << " starts too far from its signatures";
            }
        }
    }

    bool opensWithContinuedTie(const System& system)
    {
        const MeasureMaster& store = score.measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            const Measure* measure = store.measureAt(voice, system.firstMeasure());
            for (const auto& image : measure != nullptr ? measure->noteList() : decltype(measure->noteList()) {}) {
                const auto* note = dynamic_cast<const LMNote*>(image.get());
                if (note != nullptr && note->endsTie() && note->tiedFrom() != nullptr &&
                    score.findSystemFromMeasure(note->tiedFrom()->measureNum()) != &system)
                    return true;
            }
        }
        return false;
    }

    // A tie arriving from the system before starts after the clef and
    // signatures of its system and before its note.
    int32_t expectContinuedTiesClear(const System& system, const LMStaff& staff)
    {
        int32_t checked = 0;
        const std::vector<Rect> signatures = signatureInk(system, staff, system.firstMeasure());
        const MeasureMaster& store = score.measureMaster();
        for (int32_t k = 0; k < ScoreView::voicesPerStaff; ++k) {
            const Measure* measure =
                store.measureAt(staff.gStaffNum() * ScoreView::voicesPerStaff + k, system.firstMeasure());
            for (const auto& image : measure != nullptr ? measure->noteList() : decltype(measure->noteList()) {}) {
                const auto* note = dynamic_cast<const LMNote*>(image.get());
                if (note == nullptr || !note->endsTie() || note->tiedFrom() == nullptr ||
                    score.findSystemFromMeasure(note->tiedFrom()->measureNum()) == &system)
                    continue;
                ++checked;
                const float start = note->arrivingTieStartX();
                EXPECT_GE(start, rightOf(signatures) + 0.5 * staff.staffSpace())
                    << "the tie into " << where(note->measureNum(), note->beatPos()) << " starts inside the signatures";
                // Long enough to read as a tie: past the head's left half, three spaces.
                EXPECT_LT(start, note->x1() - 6.0 * staff.staffSpace()) << "the tie into "
                                                                  << where(note->measureNum(), note->beatPos())
                                                                  << " has no length";
            }
        }
        return checked;
    }

    // Every rule over every system; answers the continued ties checked.
    int32_t checkEverySystem()
    {
        int32_t ties = 0;
        for (const auto& page : score.pageList()) {
            for (const auto& system : page->systemList()) {
                std::vector<std::vector<Onset>> staves;
                for (const auto& staff : system->staffList()) {
                    staves.push_back(onsetsOf(*system, *staff));
                    expectOnsetsClear(*system, *staff, staves.back());
                    ties += expectContinuedTiesClear(*system, *staff);
                }
                expectColumnsAlign(*system, staves);
                expectFirstOnsetsSpaced(*system, staves);
            }
        }
        return ties;
    }
};

TEST(SamplePages, SampleScoreReadsAsAMusicianExpects)
{
    const std::unique_ptr<ScoreView> score = SampleScore::build();
    ASSERT_EQ(score->pageList().size(), 4u);
    PageChecker checker(*score);
    // The tie over the system break is among the checked.
    EXPECT_EQ(checker.checkEverySystem(), 1);
}

// Measure 7 of the sample: a whole rest fills the upper staff's measure and
// stands in its middle, as a measure rest is engraved, while the lower
// staff's half rest stands in the first beat's column with the measure's
// other onsets; the column rule above leaves whole rests out for this.
TEST(SamplePages, AMeasureRestStandsMidMeasureAndTheOtherStaffOnTheBeat)
{
    const std::unique_ptr<ScoreView> score = SampleScore::build();
    const int32_t measure = 6;
    const MSpine* spine = score->spineFromMeasure(measure);
    ASSERT_NE(spine, nullptr);
    const MeasureMaster& store = score->measureMaster();
    const auto firstOf = [&](int32_t staff) -> const LMImage* {
        const Measure* m = store.measureAt(staff * ScoreView::voicesPerStaff, measure);
        if (m == nullptr)
            return nullptr;
        for (const auto& image : m->noteList())
            if (isAnyNoteOrRest(image->routineCode()) && image->beatPos() == 0.0f)
                return image.get();
        return nullptr;
    };
    const LMImage* whole = firstOf(0);
    const LMImage* half = firstOf(1);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(whole->routineCode(), LMRest::wholeCode);
    EXPECT_FLOAT_EQ(whole->x1(), spine->midMeasure());
    EXPECT_NE(half->routineCode(), LMRest::wholeCode);
    EXPECT_LT(half->x1(), spine->midMeasure() - 20.0f) << "the half rest keeps the first beat's column";
    EXPECT_GT(half->x1(), spine->startMeasure());
}

TEST(SamplePages, LargeScoreReadsAsAMusicianExpects)
{
    const std::unique_ptr<ScoreView> score = SampleScore::buildLarge(4, 8);
    PageChecker checker(*score);
    checker.checkEverySystem();
}

// Every note of both sample scores holds the duration its value, dots and
// tuplet give: playback, MIDI files and note lists read that, not the value.
TEST(SamplePages, EveryNoteHoldsTheDurationOfItsValue)
{
    for (const auto& score : {SampleScore::build(), SampleScore::buildLarge(4, 8)}) {
        int32_t notes = 0;
        const MeasureMaster& store = score->measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            for (int32_t m = 0; m < store.measureCount(); ++m)
                if (const Measure* measure = store.measureAt(voice, m))
                    for (const auto& image : measure->noteList()) {
                        const auto* note = dynamic_cast<const LMNote*>(image.get());
                        if (note == nullptr || dynamic_cast<const LMChord*>(image.get()) != nullptr)
                            continue;
                        const std::shared_ptr<LMImage> copied = note->copyWithZone();
                        auto* copy = dynamic_cast<LMNote*>(copied.get());
                        ASSERT_NE(copy, nullptr);
                        copy->recalcDuration();
                        EXPECT_GT(note->noteDuration(), 0.0f) << "measure " << m << " beat " << note->beatPos();
                        EXPECT_EQ(note->noteDuration(), copy->noteDuration()) << "measure " << m;
                        ++notes;
                    }
        EXPECT_GT(notes, 20);
    }
}

// The four sample pages in the program's own font and in Bravura.
TEST(SamplePages, PagesMatchTheirGoldens)
{
    const std::unique_ptr<ScoreView> score = SampleScore::build();
    const std::filesystem::path outputDir = TESSAREL_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(outputDir);
    for (const auto& [font, name] : {std::pair {MusicFontIndex::Veyrand, "veyrand"},
             std::pair {MusicFontIndex::Bravura, "bravura"}}) {
        FontFinder fonts {FontManager::shared()};
        Drawer drawer {fonts, preferencesFor(font)};
        drawer.newLoadFontGlyphs(font);
        for (std::size_t p = 0; p < score->pageList().size(); ++p) {
            const Page& page = *score->pageList()[p];
            SCOPED_TRACE(std::string(name) + " page " + std::to_string(p + 1));
            const Size size {page.pageWidth(), page.pageHeight()};
            QtImageCanvas canvas(size, 1.5);
            ASSERT_TRUE(canvas.isValid());
            page.drawPage({canvas, drawer, {0, 0, size.width, size.height}, static_cast<int32_t>(p)});
            const std::filesystem::path png =
                outputDir / ("sample-" + std::string(name) + "-page" + std::to_string(p + 1) + ".png");
            std::string error;
            ASSERT_TRUE(canvas.save(png, &error)) << error;
            test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", 0.01);
        }
    }
}

}  // namespace
}  // namespace tessarel
