#include "views/panels/MapPitchesPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/panels/PaneButton.h"

namespace tessarel {

MapPitchesPane::MapPitchesPane(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("mapPitchesSubview"));
    auto* classes = new QGroupBox(QStringLiteral("Pitch classes"), this);
    m_from = new QLineEdit(classes);
    m_from->setObjectName(QStringLiteral("mPFromOutlet"));
    m_from->setPlaceholderText(QStringLiteral("e.g. 0 4 7"));
    m_to = new QLineEdit(classes);
    m_to->setObjectName(QStringLiteral("mPToOutlet"));
    m_to->setPlaceholderText(QStringLiteral("e.g. 0 3 7"));
    auto* form = new QFormLayout(classes);
    form->addRow(QStringLiteral("From:"), m_from);
    form->addRow(QStringLiteral("To:"), m_to);

    auto* ways = new QGroupBox(QStringLiteral("Downward, by pair"), this);
    auto* grid = new QGridLayout(ways);
    constexpr int perRow = 7;
    for (std::size_t pair = 0; pair < m_down.size(); ++pair) {
        auto* box = new QCheckBox(QString::number(pair + 1), ways);
        box->setObjectName(QStringLiteral("mPDirOutlet%1").arg(pair));
        m_down[pair] = box;
        grid->addWidget(box, static_cast<int>(pair) / perRow, static_cast<int>(pair) % perRow);
    }

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("mapMessage"));
    m_message->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(paneButton(QStringLiteral("Shortest Ways"), QStringLiteral("calcTransDirection"), this,
        [this] { calcTransDirection(); }));
    buttons->addWidget(paneButton(QStringLiteral("Map"), QStringLiteral("mapPitches"), this, [this] { mapPitches(); }));

    auto* column = new QVBoxLayout(this);
    column->addWidget(classes);
    column->addWidget(ways);
    column->addWidget(m_message);
    column->addLayout(buttons);
    column->addStretch(1);
}

MapPitchesPane::DirectionRow MapPitchesPane::row() const
{
    DirectionRow row {};
    for (std::size_t pair = 0; pair < m_down.size(); ++pair)
        row[pair] = m_down[pair]->isChecked() ? 1 : 0;
    return row;
}

void MapPitchesPane::showRow(const DirectionRow& row)
{
    for (std::size_t pair = 0; pair < m_down.size(); ++pair)
        m_down[pair]->setChecked(row[pair] != 0);
}

void MapPitchesPane::calcTransDirection()
{
    if (!m_handlers.directions)
        return;
    DirectionRow directions = row();
    std::string message;
    if (m_handlers.directions(m_from->text().toStdString(), m_to->text().toStdString(), directions, message))
        showRow(directions);
    m_message->setText(QString::fromStdString(message));
}

void MapPitchesPane::mapPitches()
{
    if (!m_handlers.map)
        return;
    std::string message;
    m_handlers.map(m_from->text().toStdString(), m_to->text().toStdString(), row(), message);
    m_message->setText(QString::fromStdString(message));
}

}  // namespace tessarel
