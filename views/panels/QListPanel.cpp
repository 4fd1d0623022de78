/*
 * Builds a tool window of check boxes and a time-unit box over a QListPanelControls object held by
 * reference. A user's change is written straight into that object and then announced through
 * choicesChanged, so a listener already finds the new value there. showChoices carries values the
 * other way, from the object to the widgets, and raises m_showing meanwhile so that the handlers
 * it sets off neither write back nor announce.
 */
#include "views/panels/QListPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace tessarel {

QListPanel::QListPanel(QListPanelControls& controls, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_controls(controls)
{
    setObjectName(QStringLiteral("QListPanel"));
    setWindowTitle(QStringLiteral("Max QList Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* kinds = new QGroupBox(QStringLiteral("Export"), this);
    auto* kindsLayout = new QVBoxLayout(kinds);
    for (std::size_t row = 0; row < QListPanelControls::rows; ++row) {
        const std::string_view title = QListPanelControls::categoryTitles[row];
        // A string_view need not end in a null, so its length goes along with the pointer.
        m_what[row] = new QCheckBox(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), kinds);
        kindsLayout->addWidget(m_what[row]);
        connect(m_what[row], &QCheckBox::toggled, this, [this, row](bool on) {
            if (m_showing)
                return;
            m_controls.setQlistWhatOutlet(row, on);
            emit choicesChanged();
        });
    }
    layout->addWidget(kinds);

    auto* form = new QFormLayout;
    m_time = new QComboBox(this);
    // The unit travels as item data, so neither the handler nor showChoices depends on the order
    // of the items.
    m_time->addItem(QStringLiteral("Milliseconds"), QListPanelControls::Milliseconds);
    m_time->addItem(QStringLiteral("Seconds"), QListPanelControls::Seconds);
    form->addRow(QStringLiteral("Times in"), m_time);
    layout->addLayout(form);
    // Connected only after the items are in: adding the first one moves the index from -1 to 0,
    // which would otherwise store that item's unit over the held choice.
    connect(m_time, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_showing)
            return;
        m_controls.setQlistTimeOutlet(m_time->itemData(index).toInt());
        emit choicesChanged();
    });
    const auto toggle = [this, layout](const QString& title, void (QListPanelControls::*set)(bool)) {
        auto* box = new QCheckBox(title, this);
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, set](bool on) {
            if (m_showing)
                return;
            (m_controls.*set)(on);
            emit choicesChanged();
        });
        return box;
    };
    m_useScoreTempo = toggle(QStringLiteral("Use Score Tempo"), &QListPanelControls::setUseScoreTempo);
    m_includeDelta = toggle(QStringLiteral("Include Delay Times"), &QListPanelControls::setIncludeQListDelta);
    m_generateExplode = toggle(QStringLiteral("Copy as Explode Text"), &QListPanelControls::setShouldGenerateExplode);
    showChoices();
}

void QListPanel::showChoices()
{
    m_showing = true;
    for (std::size_t row = 0; row < QListPanelControls::rows; ++row)
        m_what[row]->setChecked(m_controls.qlistWhatOutlet(row));
    // findData gives -1 for a unit that neither item carries, and the box then shows no selection.
    m_time->setCurrentIndex(m_time->findData(m_controls.qlistTimeOutlet()));
    m_useScoreTempo->setChecked(m_controls.useScoreTempo());
    m_includeDelta->setChecked(m_controls.includeQListDelta());
    m_generateExplode->setChecked(m_controls.shouldGenerateExplode());
    // The handlers run inside the setter calls above, so the flag can drop here without letting a
    // late signal through.
    m_showing = false;
}

}  // namespace tessarel
