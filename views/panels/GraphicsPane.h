#pragma once

#include <QWidget>

#include <cstdint>

#include "settings/GraphicsInspector.h"
#include "views/panels/InspectorPaneHost.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSlider;
class QSpinBox;

namespace tessarel {

class ButtonMatrix;
class Colour;
class Drawer;
class CommandRouter;
class NotationCommands;
class LineView;

// The control inspector's graphics pane: the graphics inspector's line width
// (field and slider in quarter points), line, fill and text colours, fill method
// (rectMethodOutlet), solid or dashed (dottedLineOutlet), line type
// (lineTypeOutlet, a position in the line-type table) and fixed size
// (fixedSizeOutlet). Every change is what new graphics of the main window take;
// the Apply buttons give the values to the selected graphics. Below, the
// colour for objects (imageColourOutlet), the drawing order and the text size.
class GraphicsPane : public QWidget {
    Q_OBJECT
public:
    GraphicsPane(NotationCommands& commands, Drawer& drawer, InspectorPaneHost host, QWidget* parent = nullptr);

    const GraphicsInspector& values() const { return m_values; }
    void doGraphics();
    void changeLineType();
    void doLineWidth();
    void setImageColour();
    void routeCommands(CommandRouter& router);

    // The colours the wells offer, by their index.
    static Colour wellColour(int index);

    QDoubleSpinBox* lineWidthField() const { return m_width; }
    QSlider* lineWidthSlider() const { return m_widthSlider; }
    QComboBox* lineColor() const { return m_lineColour; }
    QComboBox* fillColor() const { return m_fillColour; }
    QComboBox* textFillColor() const { return m_textColour; }
    ButtonMatrix* rectMethodOutlet() const { return m_fillMethod; }
    ButtonMatrix* dottedLineOutlet() const { return m_dash; }
    QSpinBox* lineTypeOutlet() const { return m_lineType; }
    QCheckBox* fixedSizeOutlet() const { return m_fixed; }
    QComboBox* imageColourOutlet() const { return m_imageColour; }
    // The sample of the chosen line type, width and dashes.
    LineView* lineView() const { return m_lineView; }

private:
    // The controls into the values, and the values into the main window's
    // entry for new graphics.
    void readControls();
    void showLine();
    void finish();

    NotationCommands& m_commands;
    InspectorPaneHost m_host;
    GraphicsInspector m_values;
    QDoubleSpinBox* m_width = nullptr;
    QSlider* m_widthSlider = nullptr;
    QComboBox* m_lineColour = nullptr;
    QComboBox* m_fillColour = nullptr;
    QComboBox* m_textColour = nullptr;
    ButtonMatrix* m_fillMethod = nullptr;
    ButtonMatrix* m_dash = nullptr;
    QSpinBox* m_lineType = nullptr;
    QCheckBox* m_fixed = nullptr;
    QComboBox* m_imageColour = nullptr;
    LineView* m_lineView = nullptr;
};

}  // namespace tessarel
