#pragma once

#include <vector>

#include <QWidget>

#include "interaction/panels/TempoCurve.h"

class QTimer;

namespace tessarel {

class Drawer;
class TempoData;

// The tempo the score follower estimated during a performance, plotted over
// clock time on a field 2000 x 240 (shown in a scroll area). It points to the
// player's live list of samples; when samples arrive it redraws, at most once
// a frame however fast they come.
class TempoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int frameMilliseconds = 16;

    // The drawer outlives the view.
    explicit TempoView(Drawer& drawer, QWidget* parent = nullptr);

    // The list the player fills; it outlives the view or is replaced first.
    void setTempoData(const std::vector<TempoData>* samples);
    const std::vector<TempoData>* tempoData() const { return m_curve.tempoData(); }
    // A sample was appended to the list.
    void samplesArrived();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    TempoCurve m_curve;
    QTimer* m_frame = nullptr;
};

}  // namespace tessarel
