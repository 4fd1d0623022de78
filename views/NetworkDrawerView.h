#pragma once

#include <QWidget>

class QTableWidget;

namespace tessarel {

class ScoreView;

// The network drawer: the score's 16 network output channels, each with its
// address, port and the remote patch path its program loads. Edits go into
// the score's stored channels at once, so the next connection uses them.
class NetworkDrawerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int channels = 16;

    explicit NetworkDrawerView(ScoreView& score, QWidget* parent = nullptr);

    QTableWidget* ipAddressOutlet() const { return m_addresses; }
    QTableWidget* ipPortOutlet() const { return m_ports; }
    QTableWidget* remotePatchMatrix() const { return m_paths; }
    // Every channel shown from the score.
    void showChannels();

private:
    void cellEdited(QTableWidget* table, int channel);

    ScoreView& m_score;
    QTableWidget* m_addresses = nullptr;
    QTableWidget* m_ports = nullptr;
    QTableWidget* m_paths = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
