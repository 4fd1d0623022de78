#pragma once

#include <QWidget>

#include <array>

#include "settings/GmnOptions.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace tessarel {

// The GMN options panel ("Guido", frame name "GuidoPanel"): the export level
// (three choices), the import matrix (row 0: beam the imported notes), the
// seven export boxes, the graphics box and the writer's data type and
// one-note-a-line switches. It edits the options it is given, which the
// controller owns and the GMN reader and writer ask.
class GmnOptionsPanel : public QWidget {
    Q_OBJECT
public:
    explicit GmnOptionsPanel(GmnOptions& options, QWidget* parent = nullptr);

    // Hides the panel when it is visible, else brings it to the front;
    // answers whether it is now visible (the toggle cell's state).
    bool showGuidoPanel();
    // Shows the options as they stand.
    void showOptions();

    QButtonGroup* guidoLevel() const { return m_guidoLevel; }
    QCheckBox* gdImportOutlet(int row) const { return row == 0 ? m_importBeam : nullptr; }
    QCheckBox* gdExportOutlet(int row) const;
    QCheckBox* gdIncludeGraphics() const { return m_includeGraphics; }
    QComboBox* guidoDataTypeOutlet() const { return m_dataType; }
    QCheckBox* gdShouldUseCROutlet() const { return m_useCR; }

private:
    GmnOptions& m_options;
    QButtonGroup* m_guidoLevel = nullptr;
    QCheckBox* m_importBeam = nullptr;
    std::array<QCheckBox*, GmnOptions::exportRowCount> m_exportRows {};
    QCheckBox* m_includeGraphics = nullptr;
    QComboBox* m_dataType = nullptr;
    QCheckBox* m_useCR = nullptr;
};

}  // namespace tessarel
