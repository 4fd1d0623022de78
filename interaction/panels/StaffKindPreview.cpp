/*
 * Turns a menu index into a set of staff line positions and draws them in a framed field. Built-in
 * kinds come from a constant table, while the custom range is read from the score at each call, so
 * its picture follows the score's present state. Drawing resolves the index to a shape, lays a
 * coloured band first where the kind has one, then strokes the horizontal lines and the joining
 * line as one path, and puts a label on last. Nothing is kept between calls.
 */
#include "interaction/panels/StaffKindPreview.h"

#include <cmath>

#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "model/staves/CustomStaff.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

// One built-in kind. Only the first `count` entries of `lines` are valid, the rest being zero
// filler. The joining line has its own ends because it may reach past the lines: "Three lines" has
// 8 to 12 but joins 6 to 14.
struct StaffKindRow {
    std::array<int32_t, 6> lines;
    int32_t count;
    int32_t joinFrom;
    int32_t joinTo;
    std::string_view name;
};

// By menu index; the custom staves (19-22) are read from the score.
constexpr std::array<StaffKindRow, StaffKindPreview::kindCount> staffKindRows {{
    {{6, 8, 10, 12, 14, 16}, 6, 6, 16, "Six lines"},
    {{6, 8, 10, 12, 14}, 5, 6, 14, "Five lines"},
    {{6, 8, 10, 12}, 4, 6, 12, "Four lines"},
    {{8, 10, 12}, 3, 6, 14, "Three lines"},
    {{8, 10}, 2, 6, 12, "Two lines"},
    {{10}, 1, 8, 12, "One line"},
    {{}, 0, 0, 0, "No lines"},
    {{6, 16}, 2, 6, 16, "Outer lines of six"},
    {{6, 14}, 2, 6, 14, "Outer lines of five"},
    {{6, 12}, 2, 6, 12, "Outer lines of four"},
    {{8, 12}, 2, 6, 14, "Second and fourth lines"},
    {{6, 10, 14}, 3, 6, 14, "First, middle and fifth lines"},
    {{6, 8, 14}, 3, 6, 14, "Lines 1, 2 and 5"},
    {{6, 12, 14}, 3, 6, 14, "Lines 1, 4 and 5"},
    {{6, 8, 10, 14}, 4, 6, 14, "Lines 1, 2, 3 and 5"},
    {{6, 8, 12, 14}, 4, 6, 14, "Lines 1, 2, 4 and 5"},
    {{6, 10, 12, 14}, 4, 6, 14, "Lines 1, 3, 4 and 5"},
    {{6, 10, 14, 18}, 4, 6, 18, "Four wide lines"},
    {{6, 18}, 2, 6, 18, "Sound staff"},
    {{}, 0, 0, 0, "Custom staff 1"},
    {{}, 0, 0, 0, "Custom staff 2"},
    {{}, 0, 0, 0, "Custom staff 3"},
    {{}, 0, 0, 0, "Custom staff 4"},
    {{}, 0, 6, 14, "Numbered notation (jianpu)"},
    {{}, 0, 0, 0, "Script"},
}};

// Gives null for an index outside the custom range or without a score. The pointer is not owned,
// so it must not be kept beyond the score's own hold on the staff.
const CustomStaff* staffKindCustom(int32_t index, const ScoreView* score)
{
    if (score == nullptr || index < StaffKindPreview::firstCustomStaff || index > StaffKindPreview::lastCustomStaff)
        return nullptr;
    // The score numbers its custom staves from 1, so menu index 19 asks for staff 1 and 22 for
    // staff 4.
    return score->customStaff(index - StaffKindPreview::firstCustomStaff + 1).get();
}

Color staffKindColour(const Colour& colour)
{
    return {colour.red(), colour.green(), colour.blue(), colour.alpha()};
}

}  // namespace

StaffKindPreview::Shape StaffKindPreview::shapeOf(int32_t index, const ScoreView* score)
{
    if (index >= firstCustomStaff && index <= lastCustomStaff) {
        Shape shape;
        if (const CustomStaff* custom = staffKindCustom(index, score)) {
            const auto& flags = custom->getLineArray();
            // Flag 0 stands for position 1, so flags 5, 7 and 9 give the positions 6, 8 and 10.
            // Counting from 1 keeps 0 free to mean "no joining line".
            for (std::size_t flag = 0; flag < flags.size(); ++flag)
                if (flags[flag])
                    shape.lines.push_back(static_cast<int32_t>(flag) + 1);
            // front() and back() need at least one line; a custom staff with no flags set keeps
            // both ends at 0 and gets no joining line.
            if (!shape.lines.empty()) {
                shape.joinFrom = shape.lines.front();
                shape.joinTo = shape.lines.back();
            }
        }
        return shape;
    }
    // The index is checked before the lookup, so a negative or too large one lands on the
    // five-line row instead of reading outside the table.
    const StaffKindRow& row = staffKindRows[static_cast<std::size_t>(index < 0 || index >= kindCount ? fiveLines : index)];
    Shape shape;
    // Copies just the valid entries; taking the whole array would add false lines at position 0.
    shape.lines.assign(row.lines.begin(), row.lines.begin() + row.count);
    shape.joinFrom = row.joinFrom;
    shape.joinTo = row.joinTo;
    return shape;
}

std::string_view StaffKindPreview::nameOf(int32_t index)
{
    return staffKindRows[static_cast<std::size_t>(index < 0 || index >= kindCount ? fiveLines : index)].name;
}

// With bounds from y 0 and height 100, the middle is 50 and the base 20, so position 6 lies at 37
// and position 14 at 61. Rounding down puts the lines on whole coordinates for any bounds.
double StaffKindPreview::lineY(const Rect& bounds, int32_t position)
{
    const double middle = std::floor(bounds.y + 0.5 * bounds.height);
    const double base = std::floor(middle - 30.0);
    return 3.0 * position - 1.0 + base;
}

void StaffKindPreview::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds, int32_t index, const ScoreView* score)
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    const double middle = std::floor(bounds.y + 0.5 * bounds.height);
    const double centre = bounds.x + 0.5 * bounds.width;
    const double x1 = bounds.x + 10.0;
    const double x2 = bounds.maxX() - 10.0;
    // The same base as in lineY(); the sound band below is placed from it and would part from its
    // lines if only one of the two changed.
    const double base = std::floor(middle - 30.0);
    const CustomStaff* custom = staffKindCustom(index, score);
    const bool customKind = index >= firstCustomStaff && index <= lastCustomStaff;
    // A custom kind that has no staff to show leaves just the empty framed field.
    if (customKind && custom == nullptr)
        return;
    const Shape shape = shapeOf(index, score);

    // The bands go under the lines.
    if (index == soundStaff) {
        canvas.setFillColor(drawer.soundColor());
        // The lines at positions 6 and 18 lie at base + 17 and base + 53, so a band 36 high spans
        // the distance between them, starting half a point lower.
        canvas.fillRect({x1, base + 16.5, x2 - x1, 36.0});
    } else if (index == 23 || index == 24) {
        canvas.setFillColor(index == 23 ? Color {0.9f, 0.9f, 1.0f, 1.0f} : Color {1.0f, 0.9f, 0.9f, 1.0f});
        canvas.fillRect({x1, middle - 12.0, x2 - x1, 24.0});
    } else if (custom != nullptr && shape.lines.size() >= 2) {
        canvas.setFillColor(staffKindColour(custom->backgroundColor()));
        canvas.fillRect({x1, lineY(bounds, shape.lines.front()), x2 - x1,
            3.0 * (shape.lines.back() - shape.lines.front())});
    }
    Path path;
    for (const int32_t position : shape.lines) {
        const double y = lineY(bounds, position);
        path.moveTo({x1, y});
        path.lineTo({x2, y});
    }
    // Tested apart from the lines, since the numbered kind (23) has no lines yet still joins 6 to
    // 14, while the script kind (24) has neither.
    if (shape.joinFrom > 0 && shape.joinTo > 0) {
        path.moveTo({centre, lineY(bounds, shape.joinFrom)});
        path.lineTo({centre, lineY(bounds, shape.joinTo)});
    }
    canvas.setStrokeColor(custom != nullptr ? staffKindColour(custom->lineColor()) : Color::black());
    // Hairlines: the preview shows which lines, not how thick.
    canvas.setLineWidth(0.1);
    // Switched off for this one stroke and on again right after, because no saved canvas state
    // would bring it back.
    canvas.setAntialiasing(false);
    canvas.strokePath(path);
    canvas.setAntialiasing(true);
    if (index == 23 || index == 24) {
        drawer.placeColouredCharAt(canvas, index == 23 ? "JIANPU" : "SCRIPT", static_cast<float>(x1),
            static_cast<float>(middle - 4.5), drawer.makeFont("Helvetica", 10.0f), {0.5f, 0.5f, 0.5f, 1.0f});
    }
    // The band, line and label colours are replaced by black so that they do not carry over into
    // later drawing on the same canvas.
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
}

}  // namespace tessarel
