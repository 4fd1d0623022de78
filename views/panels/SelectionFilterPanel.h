#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "interaction/panels/SelectionFilterControls.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tessarel {

// The selection filter panel: eight row boxes, two pitch-class sliders and two
// pitch sliders with octave fields, mirroring SelectionFilterControls. Filter
// hands the rows and the two classes and two keys to the handler (the editor's
// editFilterImages on the main score), then asks for the main window again.
class SelectionFilterPanel : public QWidget {
    Q_OBJECT
public:
    using Filter = std::function<void(const Editor::FilterRows&, const Editor::FilterPitches&)>;
    // Brings the application's main window to the front after a filter, so
    // typing goes back to the score.
    using Refocus = std::function<void()>;

    explicit SelectionFilterPanel(Filter filter, Refocus refocus = {}, QWidget* parent = nullptr);

    void filterImages();
    void filterClearChecks();
    const SelectionFilterControls& controls() const { return m_controls; }

    QCheckBox* filterTypeOutlet(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    QSlider* filterPC1Slider() const { return m_pc1Slider; }
    QSlider* filterPC2Slider() const { return m_pc2Slider; }
    QSlider* filterP1Slider() const { return m_p1Slider; }
    QSlider* filterP2Slider() const { return m_p2Slider; }
    QSpinBox* filterOct1Outlet() const { return m_oct1; }
    QSpinBox* filterOct2Outlet() const { return m_oct2; }
    QLabel* filterPC1Outlet() const { return m_pc1Name; }
    QLabel* filterPC2Outlet() const { return m_pc2Name; }
    QLabel* filterP1Outlet() const { return m_p1Name; }
    QLabel* filterP2Outlet() const { return m_p2Name; }
    QPushButton* filterButton() const { return m_filterButton; }

private:
    void showRows();

    SelectionFilterControls m_controls;
    Filter m_filter;
    Refocus m_refocus;
    bool m_showing = false;
    std::array<QCheckBox*, SelectionFilterControls::rowCount> m_rows {};
    QSlider* m_pc1Slider = nullptr;
    QSlider* m_pc2Slider = nullptr;
    QSlider* m_p1Slider = nullptr;
    QSlider* m_p2Slider = nullptr;
    QSpinBox* m_oct1 = nullptr;
    QSpinBox* m_oct2 = nullptr;
    QLabel* m_pc1Name = nullptr;
    QLabel* m_pc2Name = nullptr;
    QLabel* m_p1Name = nullptr;
    QLabel* m_p2Name = nullptr;
    QPushButton* m_filterButton = nullptr;
};

}  // namespace tessarel
