#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "layout/LayoutContext.h"
#include "model/core/LabelFont.h"

namespace tessarel {

class Formatter;
class LMStaff;
class ScoreView;
class System;

// The staff commands of the formatter: a staff's size, its kind and labels, new
// staves added below or inserted between the others, and staves hidden and
// shown again. Staves are named by their global number; a system that does not
// show the staff is passed over. Scopes: 0 the system of the cursor's measure,
// 1 that system and every later one; other scopes do nothing. The commands
// take no objects out of the score, so they record no undo.
class StaffCommands {
public:
    // The staff kinds of the staff menus, by menu index (routine codes: 264 six
    // lines, 1 five, 263-259 four to none, split staves, 480 the sound staff,
    // the custom staves and the numbered-notation staves).
    static constexpr std::array<int32_t, 25> staffTypes {264, 1, 263, 262, 261, 260, 259, 265, 266, 267, 268, 269,
        271, 272, 273, 274, 275, 276, 480, 277, 278, 279, 280, 283, 284};
    // The code of a menu index; -1 outside the menu.
    static int32_t staffTypeAt(int32_t menuIndex);
    static constexpr int32_t dottedOffset = 1000;

    // The two label rows of the staff panels and the text size they are set in.
    struct Labels {
        std::string main;
        std::string second;
        float textSize = 12.0f;
    };

    StaffCommands(Formatter& formatter, ScoreView& score);

    // A label font of a size: the staff's own face when it has one, else the
    // score's label face.
    static LabelFont labelFont(const std::optional<LabelFont>& own, const std::optional<LabelFont>& score, float size);

    // ---- Size and kind ---------------------------------------------------------------
    void changeStaffSize(int32_t staff, int32_t scope, bool allStaves, float size);
    // The staff at an index (or every staff) of one system takes the size. Each
    // staff's objects scale by its own new size over its own old size; a staff
    // of no size keeps its objects as they are.
    void alterStaffSizeInSystemToSize(int32_t index, System& system, bool allStaves, float size);
    // Kind, size and labels together; size is the staff-size panel's value.
    void changeStaff(int32_t kind, int32_t scope, int32_t staff, const Labels& labels, int32_t dotted, float size);
    void alterStaffInSystemToSize(
        int32_t index, int32_t kind, System& system, const Labels& labels, float size, int32_t dotted);
    // Every object on the staff in the system's measures grows by the ratio.
    void changeImagesOnStaffBy(System& system, const LMStaff& staff, float ratio);

    // ---- New staves --------------------------------------------------------------------
    // Each answers false, with a line in the system log, when the score already
    // holds as many staves as it may; nothing is changed then.
    bool addNewStaff(int32_t typeIndex, int32_t scope, int32_t clef, const Labels& labels, float size,
        float textSize, int32_t dotted);
    // Before global staff position; past the last staff the staff is appended.
    bool insertNewStaff(int32_t position, int32_t typeIndex, int32_t scope, int32_t clef, float size,
        float textSize, const Labels& labels, int32_t dotted);
    bool appendStaff(int32_t position, int32_t kind, int32_t scope, int32_t clef, float size, float textSize,
        const Labels& labels, int32_t dotted);
    bool newStaff(int32_t position, int32_t kind, int32_t scope, int32_t clef, float size, float textSize,
        const Labels& labels, int32_t dotted);

    // ---- Hiding and showing ------------------------------------------------------------
    // A system's only staff stays.
    void hideStaff(bool reposition, int32_t scope, int32_t staff);
    void hideThisStaff();
    void showStaff(int32_t scope, int32_t staff, int32_t brace, int32_t barline);

private:
    template <class Action>
    bool forScope(int32_t scope, Action action);
    // The size change of one staff without the system's recalculation.
    void resizeStaff(System& system, LMStaff& staff, float size);
    static void recalcSystem(System& system);
    void finishStaffChange(int32_t scope, System* first);
    // Repositions (when asked) and refreshes after staves came or went.
    void finishStaffSet(int32_t scope, System* first, bool reposition);
    bool addStaff(int32_t position, int32_t kind, int32_t scope, int32_t clef, float size, float textSize,
        const Labels& labels, int32_t dotted, bool inserting);

    Formatter& m_formatter;
    ScoreView& m_score;
    LayoutContext m_context;
};

}  // namespace tessarel
