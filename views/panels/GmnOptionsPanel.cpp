/*
 * Builds a tool window of radio buttons, check boxes and a combo box over a GmnOptions object held
 * by reference. A user's change goes straight from a control's signal into a setter of that
 * object, so there is no Apply step and the panel keeps no copy of the settings. In the other
 * direction showOptions copies the options into the controls with their signals blocked, which
 * keeps a refresh from being written back as an edit. The options object must outlive the panel.
 */
#include "views/panels/GmnOptionsPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessarel {

GmnOptionsPanel::GmnOptionsPanel(GmnOptions& options, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_options(options)
{
    setObjectName("GuidoPanel");
    setWindowTitle("GMN Options");
    auto* layout = new QVBoxLayout(this);

    auto* levels = new QGroupBox("Export level");
    auto* levelLayout = new QVBoxLayout(levels);
    m_guidoLevel = new QButtonGroup(this);
    // The entries stand in level order: the loop index picks the caption and becomes the button's
    // id, which idClicked hands to setGuidoLevel. A higher highestLevel needs another entry here.
    const char* levelNames[] {"Notes and rests only", "Basic", "Advanced"};
    for (int level = 0; level <= GmnOptions::highestLevel; ++level) {
        auto* choice = new QRadioButton(levelNames[level]);
        m_guidoLevel->addButton(choice, level);
        levelLayout->addWidget(choice);
    }
    connect(m_guidoLevel, &QButtonGroup::idClicked, this, [this](int level) { m_options.setGuidoLevel(level); });
    layout->addWidget(levels);

    auto* exports = new QGroupBox("Export (advanced level)");
    auto* exportLayout = new QVBoxLayout(exports);
    // The position in this table is cast to ExportRow, so the captions must keep that enum's
    // order.
    const char* rowNames[] {"Page layout", "System layout", "Staff layout", "Spacing", "Beam data", "Slur data", "Font data"};
    for (int row = 0; row < GmnOptions::exportRowCount; ++row) {
        auto* box = new QCheckBox(rowNames[row]);
        box->setObjectName(QString("gdExportOutlet.%1").arg(row));
        exportLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this,
            [this, row](bool on) { m_options.setExportRow(static_cast<GmnOptions::ExportRow>(row), on); });
        m_exportRows[static_cast<std::size_t>(row)] = box;
    }
    m_includeGraphics = new QCheckBox("Graphics voice");
    m_includeGraphics->setObjectName("gdIncludeGraphics");
    connect(m_includeGraphics, &QCheckBox::toggled, this, [this](bool on) { m_options.setIncludeGraphicsBox(on); });
    exportLayout->addWidget(m_includeGraphics);
    m_useCR = new QCheckBox("Each note on its own line");
    m_useCR->setObjectName("gdShouldUseCROutlet");
    connect(m_useCR, &QCheckBox::toggled, this, [this](bool on) { m_options.setGdShouldUseCR(on); });
    exportLayout->addWidget(m_useCR);
    m_dataType = new QComboBox;
    m_dataType->setObjectName("guidoDataTypeOutlet");
    m_dataType->addItems({"Data type 0", "Data type 1", "Data type 2"});
    // Connected after addItems: filling an empty combo box moves its index from -1 to 0, and that
    // signal would otherwise overwrite the stored data type with 0.
    connect(m_dataType, &QComboBox::currentIndexChanged, this, [this](int type) { m_options.setGuidoDataType(type); });
    exportLayout->addWidget(m_dataType);
    layout->addWidget(exports);

    auto* imports = new QGroupBox("Import");
    auto* importLayout = new QVBoxLayout(imports);
    m_importBeam = new QCheckBox("Beam the imported notes");
    m_importBeam->setObjectName("gdImportOutlet.0");
    connect(m_importBeam, &QCheckBox::toggled, this, [this](bool on) { m_options.setImportBeamNotes(on); });
    importLayout->addWidget(m_importBeam);
    layout->addWidget(imports);
    showOptions();
}

QCheckBox* GmnOptionsPanel::gdExportOutlet(int row) const
{
    // A row outside the array answers null, so callers must test the result.
    return row >= 0 && row < GmnOptions::exportRowCount ? m_exportRows[static_cast<std::size_t>(row)] : nullptr;
}

void GmnOptionsPanel::showOptions()
{
    const QSignalBlocker blockLevel(m_guidoLevel);
    // button() gives null for a level that has no radio button; the earlier choice then stays
    // checked.
    if (QAbstractButton* level = m_guidoLevel->button(m_options.guidoLevel()))
        level->setChecked(true);
    for (int row = 0; row < GmnOptions::exportRowCount; ++row) {
        const QSignalBlocker block(m_exportRows[static_cast<std::size_t>(row)]);
        m_exportRows[static_cast<std::size_t>(row)]->setChecked(m_options.exportRow(static_cast<GmnOptions::ExportRow>(row)));
    }
    const QSignalBlocker blockGraphics(m_includeGraphics);
    m_includeGraphics->setChecked(m_options.includeGraphicsBox());
    const QSignalBlocker blockImport(m_importBeam);
    m_importBeam->setChecked(m_options.gdImportBeamNotes());
    const QSignalBlocker blockCR(m_useCR);
    m_useCR->setChecked(m_options.gdShouldUseCR());
    const QSignalBlocker blockType(m_dataType);
    m_dataType->setCurrentIndex(m_options.guidoDataType());
}

bool GmnOptionsPanel::showGuidoPanel()
{
    if (isVisible()) {
        hide();
        return false;
    }
    // The options can change while the panel is hidden, so the controls are refreshed before they
    // are seen again.
    showOptions();
    show();
    raise();
    return true;
}

}  // namespace tessarel
