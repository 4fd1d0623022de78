/*
 * Builds a small tool window whose buttons pass repair commands to the measure host. Both rebuild
 * buttons read the combo box at the moment of the click, call the host, then run the completion
 * callback. The redraw button goes straight to the host and skips the callback. The host is held
 * by reference, so it must outlive the panel.
 */
#include "views/panels/PanicPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/panels/MeasureHost.h"

namespace tessarel {

PanicPanel::PanicPanel(MeasureHost& measures, std::function<void()> done, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_measures(measures), m_done(std::move(done))
{
    setWindowTitle(QStringLiteral("Repair"));
    setObjectName(QStringLiteral("PanicPanel"));
    auto* note = new QLabel(
        QStringLiteral("When notes or barlines of the score stand out of place, rebuild the measure spines."), this);
    note->setWordWrap(true);
    m_how = new QComboBox(this);
    m_how->setObjectName(QStringLiteral("recalcHowOutlet"));
    // The order of the items is the code passed to the host: the index is used unchanged, so a new
    // item must not shift these two.
    m_how->addItem(QStringLiteral("Each system as a whole"));
    m_how->addItem(QStringLiteral("Measure by measure"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Rebuild:"), m_how);
    auto* all = new QPushButton(QStringLiteral("Rebuild All Systems"), this);
    all->setObjectName(QStringLiteral("rebuildSpine"));
    connect(all, &QPushButton::clicked, this, [this] { rebuildSpine(); });
    auto* one = new QPushButton(QStringLiteral("Rebuild This System"), this);
    one->setObjectName(QStringLiteral("rebuildSpineOnSystem"));
    connect(one, &QPushButton::clicked, this, [this] { rebuildSpineOnSystem(); });
    auto* refresh = new QPushButton(QStringLiteral("Redraw the Page"), this);
    connect(refresh, &QPushButton::clicked, this, [this] { m_measures.refreshPage(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(one);
    buttons->addWidget(all);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

int PanicPanel::recalcHow() const { return m_how->currentIndex(); }

// The callback comes after the rebuild so that it sees the new spines. It may be empty, and
// calling an empty std::function would throw, hence the test.
void PanicPanel::rebuildSpine()
{
    m_measures.rebuildSpine(recalcHow());
    if (m_done)
        m_done();
}

void PanicPanel::rebuildSpineOnSystem()
{
    m_measures.rebuildSpineOnSystem(recalcHow());
    if (m_done)
        m_done();
}

}  // namespace tessarel
