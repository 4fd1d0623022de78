/*
 * Declares the adapter through which code that knows only MeasureHost reaches the application
 * controller. It stores nothing but a reference to that controller, and a forward declaration is
 * enough for that, so including this header does not pull in the controller's own.
 */
#pragma once

#include "views/panels/MeasureHost.h"

namespace tessarel {

class Controller;

// The Measures menu's and the numbering, page-deletion and repair panes'
// actions, handed to the application controller's measure actions on the
// main score.
class AppMeasureHost final : public MeasureHost {
public:
    explicit AppMeasureHost(Controller& controller) : m_controller(controller) { }

    void setMainWindowScore(ScoreView* score) override;
    const Preferences& preferences() const override;

    bool insertBlankMeasure() override;
    bool insertBlankSystemBefore() override;
    bool insertBlankSystemAfter() override;
    // The callback is borrowed for the call and is not stored in this object.
    bool insertBlankPageWith(int32_t systems, int32_t measures, int32_t where, const MeasureAsk& ask) override;
    bool deleteThisMeasure(const MeasureAsk& ask) override;

    // DeletePane is found through the MeasureHost base, while the definition has to qualify it
    // because its return type is read before the class scope opens.
    std::optional<DeletePane> setDeletePage() const override;
    bool deleteThisPage(const MeasureAsk& ask) override;
    bool deleteLastPage(const MeasureAsk& ask) override;
    bool deleteAllPages(int32_t keep, const MeasureAsk& ask) override;

    void doMeasureNumbers(const MeasureNumberPane& pane) override;
    int32_t setMeasureNumberTo(int32_t number) override;
    void doPageNumbers(
        int32_t location, int32_t corner, int32_t firstPage, float insetX, float insetY, int32_t unit) override;
    void hidePageNumber() override;
    void showPageNumber() override;
    void excludeMeasure() override;
    void includeMeasure() override;

    void rebuildSpine(int32_t recalcHow) override;
    void rebuildSpineOnSystem(int32_t recalcHow) override;
    void refreshPage() override;

private:
    // Not owned: the controller must outlive this object. A reference member also rules out copy
    // assignment.
    Controller& m_controller;
};

}  // namespace tessarel
