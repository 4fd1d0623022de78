#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QWidget>

#include "interaction/panels/MeasureBeatCounter.h"

namespace tessarel {

class CounterArtwork;
class ScoreView;

// The measure and beat readout of a performance in the style of a
// liquid-crystal display: measure sign, measure number of up to three
// digits, note sign and the beat with one decimal, drawn entirely from the
// cell pictures. It shares the performance map it is handed, so a score
// closed while the readout holds its map leaves nothing dangling.
class MeasureBeatView : public QWidget {
    Q_OBJECT
public:
    explicit MeasureBeatView(QWidget* parent = nullptr);

    void setPerfMap(std::shared_ptr<const MeasureBeatCounter::PerformanceMap> map);
    void setPlaybackMap(std::shared_ptr<const MeasureBeatCounter::PerformanceMap> map) { setPerfMap(std::move(map)); }
    const std::shared_ptr<const MeasureBeatCounter::PerformanceMap>& playbackMap() const { return m_counter.playbackMap(); }

    // A performance position (1 + quarter notes since its start) through the
    // map; redrawn at the next pass.
    void calcMeasureBeatFromInScore(const ScoreView& score, double position);
    // A position through the written measures; measure x 10000 + beat.
    void setFloatBeatInScore(const ScoreView& score, double position);
    void setMeasureAndBeat(float value);
    // Redrawn at once.
    void setMeasureBeat(int32_t measure, float beat);

    const MeasureBeatCounter& counter() const { return m_counter; }
    int32_t measure() const { return m_counter.measure(); }
    float beat() const { return m_counter.beat(); }
    // "12 : 3.5", as the cells read.
    QString text() const;

    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override;

protected:
    struct Layout {
        std::array<int, MeasureBeatCounter::cellCount> x {};
        int width = 0;
        int height = 0;
        // Whether the written-order and one-number setters redraw at once.
        bool redrawAtOnce = false;
    };
    MeasureBeatView(const Layout& layout, const CounterArtwork& artwork, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;

private:
    void redrawAfterSetting();

    Layout m_layout;
    const CounterArtwork& m_artwork;
    MeasureBeatCounter m_counter;
};

}  // namespace tessarel
