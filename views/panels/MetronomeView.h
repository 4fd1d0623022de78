#pragma once

#include <QWidget>

#include "interaction/panels/MetronomeStrip.h"

class QLineEdit;

namespace tessarel {

// The transport panel's tempo strip: a click picks the tempo of its zone,
// puts the pointer there and hands the tempo to the transport
// (tempoPicked). The centre tempo shows in the panel's centre field.
class MetronomeView : public QWidget {
    Q_OBJECT
public:
    explicit MetronomeView(QWidget* parent = nullptr);

    void setCentreTempoOutlet(QLineEdit* field);
    // Stores the tempo (at least 4) and redraws at once.
    void setMetronomeTempo(float tempo);
    // Stores the centre (at least 10) and shows it; the pointer stays.
    void changeCentreTempo(float tempo);
    float centreTempo() const { return m_strip.centreTempo(); }
    const MetronomeStrip& strip() const { return m_strip; }

signals:
    // The stored (clamped) tempo a click chose.
    void tempoPicked(float tempo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    MetronomeStrip m_strip;
    QLineEdit* m_centreTempoOutlet = nullptr;
};

}  // namespace tessarel
