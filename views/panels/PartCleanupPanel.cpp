/*
 * Lays out a tool window of commands that all go to the part host. The panel keeps no choice of
 * its own: the combo box starts from the host's value and each change is written back at once. The
 * buttons then call the host without arguments. The host is held by reference and must outlive the
 * panel.
 */
#include "views/panels/PartCleanupPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

#include "views/panels/PartHost.h"

namespace tessarel {

PartCleanupPanel::PartCleanupPanel(PartHost& parts, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_parts(parts)
{
    setWindowTitle(QStringLiteral("Part Clean-up"));
    setObjectName(QStringLiteral("PartCleanup"));
    m_whichVoice = new QComboBox(this);
    m_whichVoice->addItems({QStringLiteral("Highest note"), QStringLiteral("Second highest note"),
        QStringLiteral("Lowest note")});
    // Set before the connection below, so filling the box does not write the value back to the
    // host. The items stand in the order of the host's codes 0, 1 and 2.
    m_whichVoice->setCurrentIndex(m_parts.whichVoice());
    connect(m_whichVoice, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_parts.setWhichVoice(index); });

    const auto button = [this](const QString& title, std::function<void()> action) {
        auto* made = new QPushButton(title, this);
        connect(made, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        return made;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Each chord keeps:"), m_whichVoice);
    auto* grid = new QGridLayout;
    // Passes no choice along: the host already has it from setWhichVoice.
    grid->addWidget(button(QStringLiteral("Remove Other Notes"), [this] { m_parts.removeOtherVoices(); }), 0, 0);
    grid->addWidget(button(QStringLiteral("Convert to Voice 1"), [this] { m_parts.convertToVoice1(); }), 0, 1);
    grid->addWidget(button(QStringLiteral("Remove Voice 2"), [this] { m_parts.removeVoice2(); }), 1, 0);
    grid->addWidget(button(QStringLiteral("Remove Voice 3"), [this] { m_parts.removeVoice3(); }), 1, 1);
    grid->addWidget(button(QStringLiteral("Move to Staff Above"), [this] { m_parts.transferToStaffAbove(); }), 2, 0);
    grid->addWidget(button(QStringLiteral("Move to Staff Below"), [this] { m_parts.transferToStaffBelow(); }), 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(grid);
}

}  // namespace tessarel
