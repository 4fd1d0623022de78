#include "views/PerformanceMapDrawerView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/score/ScoreView.h"
#include "playback/PerformanceMap.h"

namespace tessarel {

namespace {

PerformanceMap performanceDrawerMap(const ScoreView& score)
{
    PerformanceMap map;
    map.setControl(score.fields().perfControl);
    map.setOn(score.fields().perfMapOn);
    return map;
}

}  // namespace

PerformanceMapDrawerView::PerformanceMapDrawerView(ScoreView& score, QWidget* parent) : QWidget(parent), m_score(score)
{
    setObjectName(QStringLiteral("perfMapDrawer"));
    auto* layout = new QVBoxLayout(this);
    m_use = new QCheckBox(QStringLiteral("Use Performance Map"), this);
    m_use->setObjectName(QStringLiteral("perfMapUse"));
    layout->addWidget(m_use);
    connect(m_use, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_score.fields().perfMapOn = on;
    });
    m_table = new QTableWidget(static_cast<int>(PerformanceMap::rowCount), 2, this);
    m_table->setObjectName(QStringLiteral("perfMapData"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("From"), QStringLiteral("To")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < m_table->rowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            m_table->setItem(row, column, new QTableWidgetItem);
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int column) { cellEdited(row, column); });
    layout->addWidget(m_table, 1);
    localTransferPerformanceData();
}

void PerformanceMapDrawerView::localTransferPerformanceData()
{
    m_showing = true;
    const PerformanceMap map = performanceDrawerMap(m_score);
    m_use->setChecked(map.shouldUsePerfMap());
    for (int row = 0; row < m_table->rowCount(); ++row)
        for (int column = 0; column < 2; ++column)
            m_table->item(row, column)->setText(QString::fromStdString(map.cellAt(2 * row + column)));
    m_showing = false;
}

void PerformanceMapDrawerView::cellEdited(int row, int column)
{
    if (m_showing)
        return;
    PerformanceMap map = performanceDrawerMap(m_score);
    map.setCellAt(2 * row + column, m_table->item(row, column)->text().toStdString());
    m_score.fields().perfControl = map.control();
    // "last" and numbers show as the map keeps them.
    m_showing = true;
    m_table->item(row, column)->setText(QString::fromStdString(map.cellAt(2 * row + column)));
    m_showing = false;
}

}  // namespace tessarel
