// Flags and accidentals where an engraver puts them, in the program's own font
// and in Bravura, judged by the ink a note lays down rather than by a picture:
// the flags of eighths to 128ths hang from their stem's end, on the stem's
// side away from the head, stacking away from the end one below the other; an
// accidental beside a note with ledger lines stays clear of their ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/notes/LMNote.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/SmuflFlags.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel {
namespace {

constexpr Rect kAnywhere {-10000, -10000, 20000, 20000};
// The fixture's staff: 24 points, a space of 6, its bottom line at y 100 (y runs upward).
constexpr double kSpace = 6.0;

// What one note drew: its glyphs in drawing order and its painted paths, each
// as the box of its ink (a stroked path widened by half its line width).
struct NoteInk {
    std::vector<Rect> glyphs;
    std::vector<Point> origins;
    std::vector<Rect> paths;
};

// The boxes of a path's subpaths (several ledger lines may be one path).
std::vector<Rect> subpathBoxes(const Path& path)
{
    std::vector<Rect> boxes;
    std::vector<Point> points;
    const auto close = [&] {
        if (points.empty())
            return;
        Rect box {points[0].x, points[0].y, 0, 0};
        for (const Point& point : points) {
            const double right = std::max(box.maxX(), point.x), top = std::max(box.maxY(), point.y);
            box.x = std::min(box.x, point.x);
            box.y = std::min(box.y, point.y);
            box.width = right - box.x;
            box.height = top - box.y;
        }
        boxes.push_back(box);
        points.clear();
    };
    for (const PathElement& element : path.elements()) {
        if (element.kind == PathElement::Kind::Move)
            close();
        for (int index = 0; index < element.pointCount(); ++index)
            points.push_back(element.points[index]);
    }
    close();
    return boxes;
}

NoteInk inkOfNote(const RecordingCanvas& canvas)
{
    struct Pen {
        double width = 1.0;
        bool buttCaps = true;
    };
    NoteInk ink;
    Pen pen;
    std::vector<Pen> saved;
    for (const CanvasCall& call : canvas.calls()) {
        switch (call.kind) {
        case CanvasCall::Kind::SaveState:
            saved.push_back(pen);
            break;
        case CanvasCall::Kind::RestoreState:
            if (!saved.empty()) {
                pen = saved.back();
                saved.pop_back();
            }
            break;
        case CanvasCall::Kind::SetLineWidth:
            pen.width = call.numbers.empty() ? 1.0 : call.numbers[0];
            break;
        case CanvasCall::Kind::SetLineCap:
            pen.buttCaps = !call.numbers.empty() && call.numbers[0] == static_cast<double>(LineCap::Butt);
            break;
        case CanvasCall::Kind::FillPath:
            for (const Rect& box : subpathBoxes(call.path))
                ink.paths.push_back(box);
            break;
        case CanvasCall::Kind::StrokePath:
            for (const Rect& box : subpathBoxes(call.path)) {
                // Butt caps end a line where its path ends; a horizontal line's
                // ink widens up and down only.
                const double across = pen.width / 2;
                const double along = pen.buttCaps && box.height == 0 ? 0.0 : across;
                ink.paths.push_back({box.x - along, box.y - across, box.width + 2 * along, box.height + 2 * across});
            }
            break;
        case CanvasCall::Kind::DrawGlyphs:
            for (std::size_t i = 0; call.font && i < call.glyphs.size() && i < call.positions.size(); ++i) {
                const Rect box = call.font->glyphPath(call.glyphs[i], call.positions[i]).boundingBox();
                if (!box.isEmpty()) {
                    ink.glyphs.push_back(box);
                    ink.origins.push_back(call.positions[i]);
                }
            }
            break;
        default:
            break;
        }
    }
    return ink;
}

// Whether two inks touch or come closer side by side than `air`.
bool inksTouch(const Rect& a, const Rect& b, double air)
{
    return a.minX() < b.maxX() + air && b.minX() < a.maxX() + air && a.minY() < b.maxY() && b.minY() < a.maxY();
}

struct EngravedFont {
    int index;
    const char* name;
};

class FlagAndLedgerPlacement : public ::testing::TestWithParam<EngravedFont>, public test::NoteOnStaff {
protected:
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, preferences()};

    void SetUp() override
    {
        drawer.newLoadFontGlyphs(GetParam().index);
        staff.setx2(500.0f);
    }

    static DrawingPreferences preferences()
    {
        DrawingPreferences chosen;
        chosen.defaultFont = GetParam().index;
        return chosen;
    }

    NoteInk draw(LMNote& note)
    {
        RecordingCanvas canvas;
        note.getExtendedEraseRect();
        note.drawImage({canvas, drawer, kAnywhere, 0});
        return inkOfNote(canvas);
    }
};

// Eighth to 128th, each stem up (a note low on the staff) and down (high on it).
// Both fonts draw Bravura's flags: from the thirty-second on, the flag cut whole
// for the value, its stroke nearest the head as far from it as a sixteenth's.
TEST_P(FlagAndLedgerPlacement, FlagsHangFromTheirStemsEnd)
{
    struct Value {
        int32_t code;
        int flags;
    };
    const Value values[] = {{LMNote::eighthCode, 1}, {RoutineCode::SixteenthNote, 2}, {LMNote::thirtySecondCode, 3},
        {LMNote::sixtyFourthCode, 4}, {LMNote::hundredTwentyEighthCode, 5}};
    for (const int32_t steps : {2, 6}) {
        double previousReach = 0.0;
        double sixteenthClearance = 0.0;
        for (const Value& value : values) {
            SCOPED_TRACE("code " + std::to_string(value.code) + " at step " + std::to_string(steps));
            auto note = this->note(steps, value.code);
            const bool up = note->y2() > note->y1();
            ASSERT_EQ(up, steps == 2);
            note->setx1(100.0f);
            const NoteInk ink = draw(*note);
            ASSERT_GE(ink.glyphs.size(), 2u);
            ASSERT_FALSE(ink.paths.empty());
            // The stem is the tallest painted path; the head the first glyph.
            const Rect stem = *std::max_element(ink.paths.begin(), ink.paths.end(),
                [](const Rect& a, const Rect& b) { return a.height < b.height; });
            const std::vector<Rect> flags(ink.glyphs.begin() + 1, ink.glyphs.end());
            const double end = up ? stem.maxY() : stem.minY();
            // Bravura cuts its whole flags with the stem's rounded tip, which stands
            // past the point the stem reaches (a fifth of a space and a little more).
            const double tip = value.flags > 2 ? 0.25 * kSpace : 0.0;
            double nearest = up ? -1e9 : 1e9;
            double reach = 0.0;
            for (const Rect& flag : flags) {
                // Every flag starts on the stem, none left of it, and reaches right.
                EXPECT_LE(flag.minX(), stem.maxX() + 0.25) << "a flag stands off its stem";
                EXPECT_GE(flag.minX(), stem.minX() - 0.25) << "a flag stands left of its stem";
                EXPECT_GT(flag.maxX(), stem.maxX() + 0.5 * kSpace);
                // Nothing of a flag passes the stem's end but a tip, and flags stay
                // off the head.
                if (up) {
                    EXPECT_LE(flag.maxY(), end + tip + 0.25) << "a flag rises past its stem";
                    nearest = std::max(nearest, flag.maxY());
                    reach = std::max(reach, end - flag.minY());
                } else {
                    EXPECT_GE(flag.minY(), end - tip - 0.25) << "a flag drops past its stem";
                    nearest = std::min(nearest, flag.minY());
                    reach = std::max(reach, flag.maxY() - end);
                }
            }
            // The outermost flag meets the stem's end (its tip standing past it).
            const double past = up ? nearest - end : end - nearest;
            EXPECT_GE(past, -0.1 * kSpace);
            EXPECT_LE(past, tip + 0.1 * kSpace);
            // A flag hangs toward the head, by at least a space and a half.
            EXPECT_GT(reach, 1.5 * kSpace);
            // Between the head's centre and the flags' stroke nearest to it.
            const double clearance = std::abs(end - note->y1()) - reach;
            if (value.flags == 2)
                sixteenthClearance = clearance;
            // SMuFL sets a flag's left edge on the stem's (its stem anchors' x is 0),
            // up or down: a flag drawn from the stem's right edge stands off it.
            const Point origin = ink.origins[1];
            EXPECT_NEAR(origin.x, stem.minX(), 0.02 * kSpace);
            if (value.flags > 2) {
                // The flag cut for the value, hung by its stem anchor at the stem's end.
                const SmuflFlags::LongFlag* cut = SmuflFlags::longFlag(value.flags);
                ASSERT_NE(cut, nullptr);
                ASSERT_EQ(flags.size(), 1u) << "the flag is stacked, not cut whole";
                const double stemEnd = note->y2();
                EXPECT_NEAR(
                    origin.y, up ? stemEnd - cut->upReach * kSpace : stemEnd + cut->downReach * kSpace, 0.02 * kSpace);
                // Each further flag lengthens the stack, and none comes nearer the
                // head than a sixteenth's.
                EXPECT_GT(reach, previousReach + 0.3 * kSpace) << "flags pile on each other";
                EXPECT_GT(clearance, sixteenthClearance - 0.05 * kSpace) << "the flags run into the head";
            }
            previousReach = reach;
        }
    }
}

// Quarter, half and whole notes on and between ledger lines below and above the
// staff, with each plain accidental.
TEST_P(FlagAndLedgerPlacement, AccidentalsClearLedgerLines)
{
    int checked = 0;
    for (const int32_t code : {LMNote::quarterCode, LMNote::halfCode, LMNote::wholeCode}) {
        for (const int32_t steps : {-2, -3, -4, -5, 10, 11, 12, 13}) {
            for (const int32_t accidental : {-2, -1, 0, 1, 2}) {
                SCOPED_TRACE("code " + std::to_string(code) + " at step " + std::to_string(steps) + " accidental "
                    + std::to_string(accidental));
                test::NoteSetup setup;
                setup.code = code;
                setup.steps = steps;
                setup.accidental = accidental;
                auto note = this->note(setup);
                note->setAccOn(true);
                note->setx1(100.0f);
                const NoteInk ink = draw(*note);
                const auto first = std::find_if(ink.glyphs.begin(), ink.glyphs.end(),
                    [&](const Rect& box) { return box.maxX() < note->x1() - 0.1 * kSpace; });
                ASSERT_NE(first, ink.glyphs.end()) << "no accidental left of the head";
                // Ledger lines are the flat painted lines.
                int ledgers = 0;
                for (const Rect& path : ink.paths) {
                    if (path.height > 0.25 * kSpace)
                        continue;
                    ++ledgers;
                    for (const Rect& glyph : ink.glyphs) {
                        if (glyph.maxX() < note->x1() - 0.1 * kSpace) {
                            // A tenth of a space of paper between them at least.
                            EXPECT_FALSE(inksTouch(glyph, path, 0.1 * kSpace))
                                << "the accidental (right edge " << glyph.maxX() << ") runs into a ledger line from "
                                << path.minX();
                        }
                    }
                }
                EXPECT_GE(ledgers, 1);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 3 * 8 * 5);
}

INSTANTIATE_TEST_SUITE_P(MusicFonts, FlagAndLedgerPlacement,
    ::testing::Values(EngravedFont {MusicFontIndex::Veyrand, "Veyrand"}, EngravedFont {MusicFontIndex::Bravura, "Bravura"}),
    [](const ::testing::TestParamInfo<EngravedFont>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarel
