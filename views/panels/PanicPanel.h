#pragma once

#include <QWidget>

#include <functional>

class QComboBox;

namespace tessarel {

class MeasureHost;

// The repair panel ("PanicPanel"): the main score's measure spines rebuilt,
// every system's or the cursor's, as a whole or measure by measure (the
// choice `recalcHowOutlet`), and the page drawn again from scratch; `done`
// runs after a rebuild (the window redraws).
class PanicPanel : public QWidget {
    Q_OBJECT
public:
    explicit PanicPanel(MeasureHost& measures, std::function<void()> done = {}, QWidget* parent = nullptr);

    // 0 a system's spine rebuilt as a whole, 1 measure by measure.
    int recalcHow() const;
    QComboBox* recalcHowOutlet() const { return m_how; }
    void rebuildSpine();
    void rebuildSpineOnSystem();

private:
    MeasureHost& m_measures;
    std::function<void()> m_done;
    QComboBox* m_how = nullptr;
};

}  // namespace tessarel
