#include "views/panels/PartCleanupPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

#include "app/PartActions.h"

namespace tessarel {

PartCleanupPanel::PartCleanupPanel(PartActions& actions, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_actions(actions)
{
    setWindowTitle(QStringLiteral("Part Clean-up"));
    setObjectName(QStringLiteral("PartCleanup"));
    m_whichVoice = new QComboBox(this);
    m_whichVoice->addItems({QStringLiteral("Highest note"), QStringLiteral("Second highest note"),
        QStringLiteral("Lowest note")});
    m_whichVoice->setCurrentIndex(m_actions.whichVoicePopup);
    connect(m_whichVoice, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_actions.whichVoicePopup = index; });

    const auto button = [this](const QString& title, std::function<void()> action) {
        auto* made = new QPushButton(title, this);
        connect(made, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        return made;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Each chord keeps:"), m_whichVoice);
    auto* grid = new QGridLayout;
    grid->addWidget(button(QStringLiteral("Remove Other Notes"), [this] { m_actions.removeOtherVoices(); }), 0, 0);
    grid->addWidget(button(QStringLiteral("Convert to Voice 1"), [this] { m_actions.convertToVoice1(); }), 0, 1);
    grid->addWidget(button(QStringLiteral("Remove Voice 2"), [this] { m_actions.removeVoice2(); }), 1, 0);
    grid->addWidget(button(QStringLiteral("Remove Voice 3"), [this] { m_actions.removeVoice3(); }), 1, 1);
    grid->addWidget(button(QStringLiteral("Move to Staff Above"), [this] { m_actions.transferToStaffAbove(); }), 2, 0);
    grid->addWidget(button(QStringLiteral("Move to Staff Below"), [this] { m_actions.transferToStaffBelow(); }), 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(grid);
}

}  // namespace tessarel
