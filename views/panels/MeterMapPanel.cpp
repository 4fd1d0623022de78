#include "views/panels/MeterMapPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "interaction/panels/MeterMap.h"
#include "views/panels/SignatureHost.h"

namespace tessarel {

MeterMapPanel::MeterMapPanel(SignatureHost& signatures, std::function<void()> applied, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_signatures(signatures), m_applied(std::move(applied))
{
    setWindowTitle(QStringLiteral("Meter Map"));
    setObjectName(QStringLiteral("MeterMapPanel"));
    auto* intro = new QLabel(
        QStringLiteral("Each meter runs from its measure to the next row's measure, the last to the end."), this);
    intro->setWordWrap(true);
    m_table = new QTableWidget(MeterMap::rowCount, MeterMap::columnCount, this);
    m_table->setObjectName(QStringLiteral("meterMapData"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Measure"), QStringLiteral("Numerator"),
        QStringLiteral("Denominator")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->setAlternatingRowColors(true);
    m_table->setMinimumSize(300, 320);
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_showing)
            m_signatures.meterMap().setCell(item->row(), item->column(), item->text().toInt());
    });
    m_hide = new QCheckBox(QStringLiteral("Hide the new time signatures"), this);
    m_hide->setObjectName(QStringLiteral("meterMapHideTS"));
    connect(m_hide, &QCheckBox::toggled, this, [this](bool on) { m_signatures.meterMap().setHideTimeSignatures(on); });
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("clearMeterForm"));
    connect(clear, &QPushButton::clicked, this, [this] { clearMeterForm(); });
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("createMeters"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, [this] { createMeters(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_hide);
    buttons->addStretch(1);
    buttons->addWidget(clear);
    buttons->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    showTable();
}

void MeterMapPanel::showTable()
{
    m_showing = true;
    const MeterMap& map = m_signatures.meterMap();
    for (int row = 0; row < MeterMap::rowCount; ++row)
        for (int column = 0; column < MeterMap::columnCount; ++column) {
            const int value = map.cell(row, column);
            auto* item = new QTableWidgetItem(value != 0 ? QString::number(value) : QString());
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(row, column, item);
        }
    m_hide->setChecked(map.hideTimeSignatures());
    m_showing = false;
}

void MeterMapPanel::setCell(int row, int column, int value)
{
    if (QTableWidgetItem* item = m_table->item(row, column))
        item->setText(QString::number(value));
}

void MeterMapPanel::clearMeterForm()
{
    m_signatures.clearMeterForm();
    showTable();
}

void MeterMapPanel::createMeters()
{
    m_signatures.createMeters();
    if (m_applied)
        m_applied();
}

}  // namespace tessarel
