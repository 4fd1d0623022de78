#pragma once

#include <QFont>
#include <QWidget>

#include <memory>

#include "interaction/panels/MeasureNumberPreview.h"

namespace tessarel {

class Drawer;
class FontFinder;

// The inspector's measure-number sample: the number 15 placed, framed and
// marked as the measure-number controls say, drawn through the drawing
// service (MeasureNumberPreview). The pane hands it the controls' values
// with drawMNumber whenever one changes, and it redraws at once.
class MNumView : public QWidget {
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

    // Without a drawer the view draws through one of its own.
    explicit MNumView(QWidget* parent = nullptr, Drawer* drawer = nullptr);
    ~MNumView() override;

    void setDrawer(Drawer* drawer) { m_drawer = drawer; }

    // Takes the controls' values and the measure-number font, and redraws.
    void drawMNumber(const Values& values, const QFont& numberFont);
    const Values& values() const { return m_values; }
    // Numbers above the staff (the top or every-staff box), below it (the
    // bottom box).
    bool above() const { return m_values.locationRows[0] || m_values.locationRows[2]; }
    bool below() const { return m_values.locationRows[1]; }
    // The y of the staff's bottom line, in the preview's points with y upwards.
    double staffBottom() const { return MeasureNumberPreview::staffBottom(previewValues()); }
    // What the sample draws from.
    MeasureNumberPreview::Values previewValues() const;
    const FontSpec& numberFont() const { return m_numberFont; }

    QSize sizeHint() const override { return {92, 84}; }

protected:
    // The point size of the view's own font, the box style's height: 10 in
    // the inspector.
    virtual float ownFontSize() const { return 10.0f; }
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& drawer();

    Drawer* m_drawer;
    std::unique_ptr<FontFinder> m_ownFonts;
    std::unique_ptr<Drawer> m_ownDrawer;
    Values m_values;
    FontSpec m_numberFont {"Helvetica-Oblique", 10.0f};
};

}  // namespace tessarel
