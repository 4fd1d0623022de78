#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "views/panels/MeasureHost.h"

namespace tessarel {

class Controller;
class ScoreView;
class PrintedPages;
class WholeScoreStep;
struct LabelFont;

// The application controller's actions on the measures, pages, meters, keys,
// barlines and numbers of the main score. Each takes the values its panel or
// pane shows as arguments (the Qt panes collect them) and ends as every
// structure command does: the insertion cursor placed and the main window
// brought to the front. Without a main score they do nothing. Toolkit-free:
// questions go through a MeasureAsk.
class MeasureActions {
public:
    explicit MeasureActions(Controller& controller) : m_controller(controller) { }

    // ---- Blank pages, systems and measures --------------------------------------------------
    bool insertBlankMeasure();
    bool insertBlankSystemBefore();
    bool insertBlankSystemAfter();
    // The blank-page panel's OK: a refusal (counts below 1) is told through
    // `ask` and changes nothing. Answers whether the page went in.
    bool insertBlankPageWith(int32_t systems, int32_t measures, int32_t where, const MeasureAsk& ask);
    // Refused for the only measure of a system, with the alert.
    bool deleteThisMeasure(const MeasureAsk& ask);
    // recalcHow 0: a system's spine rebuilt as a whole; otherwise measure by measure.
    void rebuildSpine(int32_t recalcHow);
    void rebuildSpineOnSystem(int32_t recalcHow);
    void refreshPage();

    // ---- Score-wide notation commands -----------------------------------------------------------
    void hidePNumber();
    void hideSystemDividers();
    void showHideNotePar();
    void removeGraphicClef();
    void showHideGraphics();
    // Every beam whose first note is selected is straightened once, all in
    // one undo step.
    void straightenAllBeams();
    void addCautionaryTS();
    void addCautionaryTSDoc();
    void addCautionaryKSDoc();
    // The density of part extraction for the choice's tag: 5 x (5 - tag) + 10.
    static int32_t densityForTag(int32_t tag) { return 5 * (5 - tag) + 10; }
    // A page-layout field value in a measurement unit (0 inches, 1 cm, 2
    // points, 3 picas) in points; a unit outside them counts as points.
    static float pointsPerUnit(int32_t unit);
    static float marginOffset(float fieldValue, int32_t unit) { return fieldValue * pointsPerUnit(unit); }
    // The page-layout accessory's odd and even page offsets, in points.
    static float oddMarginOffset(float oddEven0, int32_t unit) { return marginOffset(oddEven0, unit); }
    static float evenMarginOffset(float oddEven1, int32_t unit) { return marginOffset(oddEven1, unit); }
    // The density controls' value for the choice's tag.
    static int32_t setDensity(int32_t tag) { return densityForTag(tag); }

    // ---- Numbering, measure inclusion, page deletion ---------------------------------------------
    // The measure-number pane's values; staff numbers from 1.
    using MeasureNumberPane = MeasureHost::MeasureNumberPane;
    void doMeasureNumbers(const MeasureNumberPane& pane);
    // The above-system cells after the cell of `tag` was clicked: cell 2
    // excludes cells 0, 3 and 4.
    static std::array<bool, 5> setMNumAbove(std::array<bool, 5> cells, int32_t tag);
    // The cursor's measure counts from `number`; answers what the field shows
    // afterwards (1).
    int32_t setMeasureNumberTo(int32_t number);
    // Insets typed in the user's unit go to the score in points.
    static float pNumX(float insetX, int32_t unit) { return marginOffset(insetX, unit); }
    static float pNumY(float insetY, int32_t unit) { return marginOffset(insetY, unit); }
    void doPageNumbers(int32_t location, int32_t corner, int32_t firstPage, float insetX, float insetY, int32_t unit);
    void hidePageNumber();
    void showPageNumber();
    void excludeMeasure();
    void includeMeasure();
    // Page counts the deletion pane shows: pages, and the last measure from 1.
    using DeletePane = MeasureHost::DeletePane;
    std::optional<DeletePane> setDeletePage() const;
    // After the alert's "Delete Anyway": the last page; every page after the
    // first `keep`. Answers whether pages went.
    bool deleteLastPage(const MeasureAsk& ask);
    bool deleteAllPages(int32_t keep, const MeasureAsk& ask);
    static MeasureAlert deletePageAlert();
    // The current page (the document's page command).
    bool deleteThisPage();

private:
    ScoreView* score() const;
    void frame();
    void afterPageDeletion(ScoreView& score, WholeScoreStep& step, const PrintedPages& printed);
    static bool cursorOnLastSystem(ScoreView& score);

    Controller& m_controller;
};

}  // namespace tessarel
