#pragma once

#include <QAbstractTableModel>

namespace tessarel {

class MonitorRecording;

// The follower monitor's group list as a table, newest first: time, kind,
// lane (shown in the lane's colour), action name and parent name. Edits are
// discarded.
class MonitorGroupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The column identifiers, in order.
    static constexpr const char* columns[] = {"Time", "G", "o", "Data", "Father"};

    explicit MonitorGroupTableModel(MonitorRecording& recording, QObject* parent = nullptr);

    // The recording's groups changed.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    MonitorRecording& m_recording;
};

}  // namespace tessarel
