#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "interaction/panels/TupletView.h"

class QComboBox;
class QPushButton;
class QSpinBox;

namespace tessarel {

class Drawer;
class ScoreView;

// The tuplet editor's window: the row of gathered figures with their
// brackets, the main ratio with its presets, six nested rows with their
// ratios and a 6 x 20 matrix of checkable cells, and the load and apply
// buttons. Every control forwards to the TupletView it shows.
class TupletEditorPanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        // The main score, or none when no score is open.
        std::function<ScoreView*()> mainScore;
        // After building: the main window shows the changed measures.
        std::function<void()> changed;
    };

    TupletEditorPanel(Drawer& drawer, Hooks hooks, QWidget* parent = nullptr);

    TupletView& tupletView() { return m_view; }
    // Gathers the main score's selection.
    void loadNextTuplet();
    // Builds on the main score, as one undo step.
    void changeTuplet();
    void clearTuplet() { m_view.clearTuplet(); }

    QPushButton* cell(int row, int column) const;
    QSpinBox* mainTupletField() const { return m_mainTuplet; }
    QSpinBox* mainInTimeOfField() const { return m_mainInTimeOf; }
    QSpinBox* valueField(int row) const;
    QSpinBox* inTimeField(int row) const;
    QComboBox* presets() const { return m_presets; }
    QWidget* figureView() const { return m_figures; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* applyButton() const { return m_apply; }

private:
    // The controls show the view's values without sending them back.
    void showValues();

    Drawer& m_drawer;
    Hooks m_hooks;
    TupletView m_view;
    bool m_showing = false;
    QWidget* m_figures = nullptr;
    QSpinBox* m_mainTuplet = nullptr;
    QSpinBox* m_mainInTimeOf = nullptr;
    QComboBox* m_presets = nullptr;
    std::array<QSpinBox*, TupletView::rows> m_values {};
    std::array<QSpinBox*, TupletView::rows> m_inTimes {};
    std::array<std::array<QPushButton*, TupletView::columns>, TupletView::rows> m_cells {};
    QPushButton* m_load = nullptr;
    QPushButton* m_apply = nullptr;
};

}  // namespace tessarel
