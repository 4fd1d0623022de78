#pragma once

#include <QWidget>

#include <functional>

#include "views/panels/MeasureHost.h"

class QLabel;
class QSpinBox;

namespace tessarel {

// Deleting pages at the end of the main score: its last page and last
// measure shown, the last page deleted or every page after a count kept,
// each after the alert. `done` runs after each deletion (the window redraws).
class DeletePagesPane : public QWidget {
    Q_OBJECT
public:
    DeletePagesPane(MeasureHost& measures, MeasureAsk ask, std::function<void()> done, QWidget* parent = nullptr);

    // The page counts shown again from the main score (cleared without one).
    void setDeletePage();
    void deleteLastPage();
    void deleteAllPages();

    QLabel* lastPageOutlet() const { return m_lastPage; }
    QLabel* lastMeasureOutlet() const { return m_lastMeasure; }
    QSpinBox* deleteAllPagesOutlet() const { return m_keep; }

private:
    MeasureHost& m_measures;
    MeasureAsk m_ask;
    std::function<void()> m_done;
    QLabel* m_lastPage = nullptr;
    QLabel* m_lastMeasure = nullptr;
    QSpinBox* m_keep = nullptr;
};

}  // namespace tessarel
