#pragma once

#include <cstdint>

#include "editing/structure/StaffCommands.h"

namespace tessarel {

class ScoreView;
class System;

// The label commands of the formatter: the instrument names written left of a
// staff (a main label and a second label between it and the staff below) and
// how a system justifies them. A staff is named by its global number; systems
// that do not show it are passed over. Scopes: 0 the system of the cursor's
// measure, 1 that system and every later one; other scopes do nothing, not
// even a redraw. Labels are layout, so nothing is recorded for undo.
class LabelCommands {
public:
    // The two label cells of the staff panel: row 0 the main label, row 1 the
    // second; the text size is that of the application's staff-label font.
    using Labels = StaffCommands::Labels;

    explicit LabelCommands(ScoreView& score);

    void changeStaffLabels(int32_t staff, int32_t scope, const Labels& labels);
    // Both labels and their text size on the staff of one system, if it shows it.
    void doLabels(int32_t staff, System& system, const Labels& labels);
    void clearStaffLabels(int32_t staff, int32_t scope);
    // Every staff the score keeps a record of.
    void removeAllStaffLabels(int32_t scope);
    void changeJust(int32_t scope, int32_t justification);

private:
    // The systems of a scope: the cursor's, or it and every later one. Answers
    // false for a scope that names none.
    template <class Action>
    bool forScope(int32_t scope, Action action);
    void refresh();

    ScoreView& m_score;
};

}  // namespace tessarel
