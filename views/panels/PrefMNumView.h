#pragma once

#include <QFont>
#include <QWidget>

namespace tessarel {

// The preferences panel's measure-number preview: a short staff with the
// sample number 15 placed, framed and marked as the panel's measure-number
// controls say, so the user sees the choice before any score takes it. The
// panel hands it the controls' values with drawMNumber whenever one changes.
class PrefMNumView : public QWidget {
    Q_OBJECT
public:
    // What the measure-number controls hold: style (0 plain, 1 circled,
    // 2 boxed), distance and horizontal offset (steps of 3 points), the
    // barline choice (0 draws a barline under the number), which measures
    // (0 none), the number type (0 the number alone, else with a double
    // quote), and the location boxes (top, bottom, every staff).
    struct Values {
        int style = 0;
        int distance = 3;
        int location = 0;
        int which = 1;
        int hOffset = 0;
        int numberType = 0;
        bool locationRows[3] {true, false, false};
    };

    explicit PrefMNumView(QWidget* parent = nullptr);

    // Takes the controls' values and the measure-number font, and redraws.
    void drawMNumber(const Values& values, const QFont& font);
    const Values& values() const { return m_values; }
    // Numbers above the staff (the top or every-staff box), below it (the
    // bottom box).
    bool above() const { return m_values.locationRows[0] || m_values.locationRows[2]; }
    bool below() const { return m_values.locationRows[1]; }
    // The y of the staff's bottom line, in the preview's points with y upwards.
    double staffBottom() const;

    QSize sizeHint() const override { return {92, 84}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Values m_values;
    QFont m_font;
};

}  // namespace tessarel
