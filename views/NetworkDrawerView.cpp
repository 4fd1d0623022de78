#include "views/NetworkDrawerView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <charconv>
#include <string>

#include "document/score/ScoreView.h"

namespace tessarel {

namespace {

QTableWidget* networkDrawerTable(const char* name, const QString& header, bool numbered, QWidget* parent)
{
    auto* table = new QTableWidget(NetworkDrawerView::channels, 1, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels({header});
    table->verticalHeader()->setVisible(numbered);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(24);
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + NetworkDrawerView::channels * 24
        + 2 * table->frameWidth());
    for (int row = 0; row < NetworkDrawerView::channels; ++row)
        table->setItem(row, 0, new QTableWidgetItem);
    return table;
}

}  // namespace

NetworkDrawerView::NetworkDrawerView(ScoreView& score, QWidget* parent) : QWidget(parent), m_score(score)
{
    setObjectName(QStringLiteral("networkDrawer"));
    auto* layout = new QVBoxLayout(this);
    // The three columns scroll as one, so their rows line up.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget(scroll);
    auto* columns = new QHBoxLayout(rows);
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 0);
    m_addresses = networkDrawerTable("ipAddressOutlet", QStringLiteral("Address"), true, rows);
    m_ports = networkDrawerTable("ipPortOutlet", QStringLiteral("Port"), false, rows);
    m_paths = networkDrawerTable("remotePatchMatrix", QStringLiteral("Remote Patch"), false, rows);
    columns->addWidget(m_addresses, 3, Qt::AlignTop);
    columns->addWidget(m_ports, 2, Qt::AlignTop);
    columns->addWidget(m_paths, 4, Qt::AlignTop);
    for (QTableWidget* table : {m_addresses, m_ports, m_paths})
        connect(table, &QTableWidget::cellChanged, this, [this, table](int row, int) { cellEdited(table, row); });
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);
    showChannels();
}

void NetworkDrawerView::showChannels()
{
    m_showing = true;
    const ScoreDocumentFields& fields = m_score.fields();
    for (int channel = 0; channel < channels; ++channel) {
        const auto index = static_cast<std::size_t>(channel);
        m_addresses->item(channel, 0)->setText(QString::fromStdString(fields.ipAddress[index]));
        m_ports->item(channel, 0)->setText(QString::number(fields.ipPort[index]));
        m_paths->item(channel, 0)->setText(QString::fromStdString(fields.remotePath[index]));
    }
    m_showing = false;
}

void NetworkDrawerView::cellEdited(QTableWidget* table, int channel)
{
    if (m_showing || channel < 0 || channel >= channels)
        return;
    ScoreDocumentFields& fields = m_score.fields();
    const auto index = static_cast<std::size_t>(channel);
    const std::string text = table->item(channel, 0)->text().trimmed().toStdString();
    if (table == m_addresses) {
        fields.ipAddress[index] = text;
    } else if (table == m_paths) {
        fields.remotePath[index] = text;
    } else if (table == m_ports) {
        // A port is a whole number of 0-65535; anything else keeps the one stored.
        int32_t port = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
        if (error == std::errc() && end == text.data() + text.size() && port >= 0 && port <= 65535)
            fields.ipPort[index] = port;
        m_showing = true;
        m_ports->item(channel, 0)->setText(QString::number(fields.ipPort[index]));
        m_showing = false;
    }
}

}  // namespace tessarel
