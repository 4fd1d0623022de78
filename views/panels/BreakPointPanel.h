#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace tessarel {

class BreakPointEditor;
class BreakPointView;
class ButtonMatrix;
class Drawer;
class LMImage;

// The break-point function editor's panel: the plot, the fields of the
// edited function (title, range, domain, value offset, duration), the
// coordinates last touched, the marker name, number and stepper, the layer
// matrix and the buttons that walk, save, clear, start, paste and resize
// functions and work on markers. Range and domain refuse values that are not
// above 0, keeping the ones they had.
class BreakPointPanel : public QWidget {
    Q_OBJECT
public:
    using Selection = std::function<std::vector<std::shared_ptr<LMImage>>()>;
    // `selection` answers the main score's selection; `paste` puts the
    // edited function into the main score at its cursor.
    BreakPointPanel(BreakPointEditor& editor, Drawer& drawer, Selection selection = {},
        std::function<void()> paste = {}, QWidget* parent = nullptr);

    BreakPointEditor& editor() const { return m_editor; }
    BreakPointView* breakPointView() const { return m_view; }
    QLineEdit* messageOutlet() const { return m_title; }
    QLineEdit* rangeOutlet() const { return m_range; }
    QLineEdit* domainOutlet() const { return m_domain; }
    QLineEdit* rangeOffsetOutlet() const { return m_offset; }
    QLineEdit* xOutlet() const { return m_x; }
    QLineEdit* yOutlet() const { return m_y; }
    QLineEdit* markerOutlet() const { return m_markerName; }
    QLineEdit* bpfDurationOutlet() const { return m_duration; }
    QLineEdit* whichMarkerOutlet() const { return m_whichMarker; }
    QSpinBox* markerStepper() const { return m_stepper; }
    ButtonMatrix* displayLayerOutlet() const { return m_layers; }

    // ---- Actions ----
    void loadNextBPF();
    void saveBPFData();
    void clearBPF();
    void newBPF();
    void pasteBPF();
    void setDisplayLayer(int layer);
    void incrementWhichMarker(int value);
    void shiftMarker(int tag);
    void removeThisMarker();
    void removeLastMarker();
    void removeAllMarkers();
    void generateMarkers();
    void stretchWindow();
    void shrinkWindow();

    // The fields shown again from the editor.
    void showFields();
    // The fields typed so far go into the editor; false when range or
    // domain was refused (it shows its old value again).
    bool takeFields();

private:
    void redraw();

    BreakPointEditor& m_editor;
    Selection m_selection;
    std::function<void()> m_paste;
    BreakPointView* m_view = nullptr;
    QScrollArea* m_plot = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_range = nullptr;
    QLineEdit* m_domain = nullptr;
    QLineEdit* m_offset = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_markerName = nullptr;
    QLineEdit* m_duration = nullptr;
    QLineEdit* m_whichMarker = nullptr;
    QSpinBox* m_stepper = nullptr;
    ButtonMatrix* m_layers = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
