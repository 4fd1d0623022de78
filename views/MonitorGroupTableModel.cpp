#include "views/MonitorGroupTableModel.h"

#include <QColor>

#include "network/MonitorRecording.h"

namespace tessarel {

MonitorGroupTableModel::MonitorGroupTableModel(MonitorRecording& recording, QObject* parent)
    : QAbstractTableModel(parent)
    , m_recording(recording)
{
}

void MonitorGroupTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

int MonitorGroupTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_recording.numberOfRowsInTableView());
}

int MonitorGroupTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(std::size(columns));
}

QVariant MonitorGroupTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0
        || static_cast<std::size_t>(index.row()) >= m_recording.gfwdList().size())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const std::string_view column = columns[index.column()];
    // The lane column shows the lane in its colour, with its number as a tip.
    if (column == "o") {
        const int32_t lane = m_recording.gfwdList()[row]->staffNum();
        if (role == Qt::DecorationRole) {
            const Color colour = LMSimpleNote::laneColour(lane);
            return QColor::fromRgbF(colour.red, colour.green, colour.blue, colour.alpha);
        }
        if (role == Qt::ToolTipRole)
            return lane;
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    return QString::fromStdString(m_recording.getValueUsingFromTableColumn(row, column));
}

QVariant MonitorGroupTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section >= static_cast<int>(std::size(columns)))
        return {};
    return QString::fromLatin1(columns[section]);
}

}  // namespace tessarel
