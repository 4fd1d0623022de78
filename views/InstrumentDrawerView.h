#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QPushButton;
class QTableWidget;

namespace tessarel {

class TrackDrawer;

// The instrument drawer of a score window: the instrument table of the
// sampler module being chosen from (number, MSB and name a row) and four
// piano octaves (C2 to B5) that sound the track's channel while a key is
// held. A row chosen goes into the track and sounds on its channel at once.
// The drawer model is not owned.
class InstrumentDrawerView : public QWidget {
    Q_OBJECT
public:
    explicit InstrumentDrawerView(TrackDrawer& drawer, QWidget* parent = nullptr);

    // The table filled again from the module shown, with the model's selection.
    void reloadInstrumentTable();
    QTableWidget* instrumentsTable() const { return m_table; }
    // Octave 0-3 (tags of pnoOctaveD1 to pnoOctaveD4), key 0-11 within it.
    QPushButton* pianoKey(int octave, int key) const { return m_keys[static_cast<std::size_t>(octave * 12 + key)]; }
    // "Tracks" goes back to the track drawer (closeDLSDrawer:), "Done" ends
    // the choice (finishDLSDrawer:); the window then shows what the model says.
    QPushButton* closeDLSDrawerButton() const { return m_back; }
    QPushButton* finishDLSDrawerButton() const { return m_done; }
    void setDrawerActions(std::function<void()> back, std::function<void()> done);

private:
    TrackDrawer& m_drawer;
    QTableWidget* m_table = nullptr;
    std::array<QPushButton*, 48> m_keys {};
    QPushButton* m_back = nullptr;
    QPushButton* m_done = nullptr;
    std::function<void()> m_afterBack, m_afterDone;
    bool m_filling = false;
};

}  // namespace tessarel
