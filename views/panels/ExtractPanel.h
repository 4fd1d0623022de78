#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace tessarel {

class ExtractControls;

// The part-extraction panel ("Extract"): paper, orientation and print
// reduction with the page size they give in the user's unit, systems per page,
// staves per system, the first staff, staff size and the distance between
// staves it leaves, margins, brace and label kinds, density, rest
// compression and what to do with the new part. The values live in the
// extracter's controls, which do the arithmetic; the panel shows them and its
// Extract button runs the function it was given.
class ExtractPanel : public QWidget {
    Q_OBJECT
public:
    using Extract = std::function<void()>;
    ExtractPanel(ExtractControls& controls, Extract extract, QWidget* parent = nullptr);

    // The controls' values shown again (the page size and distance recomputed).
    void refresh();
    void doExtract();

    QComboBox* exPaperOutlet() const { return m_paper; }
    QRadioButton* exPortraitButton() const { return m_portrait; }
    QRadioButton* exLandscapeButton() const { return m_landscape; }
    QSlider* exPrintSlider() const { return m_reduction; }
    QLabel* exPageSizeLabel() const { return m_pageSize; }
    QLabel* exDistanceLabel() const { return m_distance; }
    QSpinBox* exSPPOutlet() const { return m_systems; }
    QSpinBox* exSPSOutlet() const { return m_staves; }
    QSpinBox* exStaffIDOutlet() const { return m_firstStaff; }
    QCheckBox* exCompressRestsOutlet() const { return m_compress; }
    QSpinBox* densityField() const { return m_density; }
    QSlider* densitySlider() const { return m_densitySlider; }
    // The density presets, tags 0-5 (35 down to 10).
    QComboBox* densityChoice() const { return m_densityChoice; }

private:
    void readControls();

    ExtractControls& m_controls;
    Extract m_extract;
    bool m_refreshing = false;
    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QSlider* m_reduction = nullptr;
    QLabel* m_reductionShown = nullptr;
    QLabel* m_pageSize = nullptr;
    QSpinBox* m_systems = nullptr;
    QSpinBox* m_staves = nullptr;
    QSpinBox* m_firstStaff = nullptr;
    QSpinBox* m_imageSize = nullptr;
    QLabel* m_distance = nullptr;
    QDoubleSpinBox* m_marginTop = nullptr;
    QDoubleSpinBox* m_marginBottom = nullptr;
    QDoubleSpinBox* m_marginLeft = nullptr;
    QDoubleSpinBox* m_marginRight = nullptr;
    QComboBox* m_brace = nullptr;
    QComboBox* m_labels = nullptr;
    QCheckBox* m_calcMeasures = nullptr;
    QCheckBox* m_compress = nullptr;
    QSpinBox* m_density = nullptr;
    QSlider* m_densitySlider = nullptr;
    QComboBox* m_densityChoice = nullptr;
    QSpinBox* m_emptyMeasures = nullptr;
    QComboBox* m_create = nullptr;
};

}  // namespace tessarel
