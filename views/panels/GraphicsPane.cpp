/*
 * Lets the user set line, colour, dash and size values and apply them to graphics. A change in one
 * of the upper controls runs readControls, which copies the controls into m_values, redraws the
 * sample and assigns the values to the chooser the host supplies. Apply buttons and routed window
 * commands share the same methods: doGraphics, changeLineType and doLineWidth read the controls
 * again, pass m_values to NotationCommands and end with finish, which calls the host's done
 * callback. The object buttons go through NotationCommands too, but leave m_values alone.
 */
#include "views/panels/GraphicsPane.h"
#include "views/panels/PaneButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

#include "interaction/menus/CommandRouter.h"
#include "editing/entry/Chooser.h"
#include "platform/Colour.h"
#include "views/panels/ButtonMatrix.h"
#include "views/panels/LineView.h"
#include "views/panels/NotationCommands.h"

namespace tessarel {

namespace {

struct GraphicsPaneWell {
    const char* name;
    std::array<float, 3> rgb;
};
// Index 0 is black, 1 white: the wells' first choices for lines and fills.
constexpr GraphicsPaneWell graphicsPaneWells[] {{"Black", {0.0f, 0.0f, 0.0f}}, {"White", {1.0f, 1.0f, 1.0f}},
    {"Grey", {0.5f, 0.5f, 0.5f}}, {"Light Grey", {0.8f, 0.8f, 0.8f}}, {"Red", {0.8f, 0.0f, 0.0f}},
    {"Green", {0.0f, 0.55f, 0.0f}}, {"Blue", {0.0f, 0.0f, 0.8f}}, {"Orange", {1.0f, 0.5f, 0.0f}}};
// Used by both the fill loop and the bounds check in wellColour, so a new table row reaches both
// without another edit.
constexpr int graphicsPaneWellCount = static_cast<int>(std::size(graphicsPaneWells));

// Items are added in table order, which makes the combo box's current index the index wellColour
// expects. The first choice is set before the caller can connect anything, so it reaches no
// handler.
QComboBox* graphicsPaneWell(const QString& name, int chosen, QWidget* parent)
{
    auto* well = new QComboBox(parent);
    well->setObjectName(name);
    for (int index = 0; index < graphicsPaneWellCount; ++index) {
        const auto& rgb = graphicsPaneWells[index].rgb;
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgbF(rgb[0], rgb[1], rgb[2]));
        well->addItem(QIcon(swatch), QString::fromUtf8(graphicsPaneWells[index].name));
    }
    well->setCurrentIndex(chosen);
    return well;
}

}  // namespace

// Turns a well's index into a colour; index 4, for example, gives red 0.8, green 0 and blue 0. An
// index outside the table, such as the -1 of a combo box with no current item, gives black.
Colour GraphicsPane::wellColour(int index)
{
    if (index < 0 || index >= graphicsPaneWellCount)
        return Colour::black();
    const auto& rgb = graphicsPaneWells[index].rgb;
    return Colour::calibratedRGB(rgb[0], rgb[1], rgb[2], 1.0f);
}

// The controls get their starting state before they are connected, so building the pane leaves the
// chooser untouched. The host parameter is moved into m_host first, so the body must use m_host
// and not host.
GraphicsPane::GraphicsPane(NotationCommands& commands, Drawer& drawer, InspectorPaneHost host, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_host(std::move(host))
{
    setObjectName(QStringLiteral("graphicsSubview"));
    auto* lines = new QGroupBox(QStringLiteral("Lines and shapes"), this);

    m_width = new QDoubleSpinBox(lines);
    m_width->setObjectName(QStringLiteral("lineWidthField"));
    m_width->setRange(0.0, 20.0);
    m_width->setSingleStep(0.25);
    m_width->setDecimals(2);
    m_width->setSuffix(QStringLiteral(" pt"));
    m_width->setValue(m_values.lineWidth());
    // The slider runs in hundredths of a point; its value lands in the field
    // truncated to quarter points.
    m_widthSlider = new QSlider(Qt::Horizontal, lines);
    m_widthSlider->setObjectName(QStringLiteral("lineWidthSlider"));
    m_widthSlider->setRange(0, 1000);
    m_widthSlider->setValue(static_cast<int>(m_values.lineWidth() * 100.0f));
    // The slider has no connection of its own to readControls: setting the field emits
    // valueChanged, and that runs it. If the field already shows the resulting width, no signal
    // follows. The slider spans 0 to 10 points, while the field accepts up to 20.
    connect(m_widthSlider, &QSlider::valueChanged, this, [this](int hundredths) {
        m_width->setValue(m_values.changeLineWidth(static_cast<float>(hundredths) / 100.0f));
    });
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(m_width);
    widthRow->addWidget(m_widthSlider, 1);

    m_lineColour = graphicsPaneWell(QStringLiteral("lineColor"), 0, lines);
    m_fillColour = graphicsPaneWell(QStringLiteral("fillColor"), 1, lines);
    m_textColour = graphicsPaneWell(QStringLiteral("textFillColor"), 0, lines);
    m_fillMethod = new ButtonMatrix(
        {{0, QStringLiteral("Frame")}, {1, QStringLiteral("Fill")}, {2, QStringLiteral("Frame and Fill")}}, 3, lines);
    m_fillMethod->setObjectName(QStringLiteral("rectMethodOutlet"));
    m_fillMethod->selectTag(m_values.fillMethod());
    m_dash = new ButtonMatrix({{0, QStringLiteral("Solid")}, {1, QStringLiteral("Dashed")},
                                  {2, QStringLiteral("Long Dashes")}, {3, QStringLiteral("Dotted")}},
        4, lines);
    m_dash->setObjectName(QStringLiteral("dottedLineOutlet"));
    m_dash->selectTag(m_values.isSolidOrDashed());
    m_lineType = new QSpinBox(lines);
    m_lineType->setObjectName(QStringLiteral("lineTypeOutlet"));
    // The top value is the table's last index, so the spin box can't hold a position outside the
    // table.
    m_lineType->setRange(0, static_cast<int>(GraphicsInspector::lineTypeTable.size()) - 1);
    m_fixed = new QCheckBox(QStringLiteral("New boxes have a fixed size"), lines);
    m_fixed->setObjectName(QStringLiteral("fixedSizeOutlet"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Width:"), widthRow);
    form->addRow(QStringLiteral("Line:"), m_lineColour);
    form->addRow(QStringLiteral("Fill:"), m_fillColour);
    form->addRow(QStringLiteral("Text:"), m_textColour);
    form->addRow(QStringLiteral("Method:"), m_fillMethod);
    form->addRow(QStringLiteral("Dashes:"), m_dash);
    form->addRow(QStringLiteral("Line type:"), m_lineType);
    m_lineView = new LineView(drawer, lines);
    m_lineView->setThicknessOutlet(m_width);
    form->addRow(QString(), m_lineView);
    auto* apply = new QHBoxLayout;
    apply->addWidget(paneButton(QStringLiteral("Colours"), QStringLiteral("doGraphics"), lines, [this] { doGraphics(); }));
    apply->addWidget(
        paneButton(QStringLiteral("Line Type"), QStringLiteral("changeLineType"), lines, [this] { changeLineType(); }));
    apply->addWidget(paneButton(QStringLiteral("Width"), QStringLiteral("doLineWidth"), lines, [this] { doLineWidth(); }));
    apply->addWidget(m_host.hotButton(75, lines));
    apply->addWidget(m_host.hotButton(84, lines));
    apply->addWidget(m_host.hotButton(74, lines));
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->addLayout(form);
    linesLayout->addWidget(m_fixed);
    linesLayout->addLayout(apply);

    auto* objects = new QGroupBox(QStringLiteral("Selected objects"), this);
    // Left out of the connections to readControls because this colour isn't part of m_values:
    // picking one does nothing to the objects until setImageColour runs.
    m_imageColour = graphicsPaneWell(QStringLiteral("imageColourOutlet"), 0, objects);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_imageColour, 1);
    colourRow->addWidget(
        paneButton(QStringLiteral("Colour"), QStringLiteral("setImageColour"), objects, [this] { setImageColour(); }));
    colourRow->addWidget(paneButton(QStringLiteral("Black"), QStringLiteral("restoreImageColour"), objects, [this] {
        m_commands.restoreImageColour();
        // The well goes back to index 0, black, without emitting currentIndexChanged for a choice
        // the user didn't make.
        const QSignalBlocker quiet(m_imageColour);
        m_imageColour->setCurrentIndex(0);
        finish();
    }));
    colourRow->addWidget(m_host.hotButton(216, objects));
    auto* grid = new QGridLayout;
    using Action = void (*)(NotationCommands&);
    struct Item {
        const char* title;
        const char* name;
        Action action;
    };
    // Lambdas without captures convert to plain function pointers, which lets the table be
    // constexpr. A new row needs no further code, as the loop makes its button and places it.
    static constexpr Item items[] {
        {"Bring to Front", "bringToFront", [](NotationCommands& a) { a.bringToFront(); }},
        {"Send to Back", "sendToBack", [](NotationCommands& a) { a.sendToBack(); }},
        {"Text Larger", "makeTextLarger", [](NotationCommands& a) { a.makeTextLarger(); }},
        {"Text Smaller", "makeTextSmaller", [](NotationCommands& a) { a.makeTextSmaller(); }},
    };
    int index = 0;
    for (const Item& item : items) {
        // The click handler copies the function pointer, so it doesn't depend on the loop
        // variable. Buttons fill two columns row by row: index 3, Text Smaller, goes to row 1,
        // column 1.
        grid->addWidget(paneButton(QString::fromUtf8(item.title), QString::fromUtf8(item.name), objects,
                            [this, action = item.action] {
                                action(m_commands);
                                finish();
                            }),
            index / 2, index % 2);
        ++index;
    }
    auto* objectsLayout = new QVBoxLayout(objects);
    objectsLayout->addLayout(colourRow);
    objectsLayout->addLayout(grid);

    auto* column = new QVBoxLayout(this);
    column->addWidget(lines);
    column->addWidget(objects);

    // One handler serves signals with different arguments: Qt lets a functor take fewer arguments
    // than the signal sends, and readControls asks the controls themselves.
    const auto changed = [this] { readControls(); };
    connect(m_width, &QDoubleSpinBox::valueChanged, this, changed);
    for (QComboBox* well : {m_lineColour, m_fillColour, m_textColour})
        connect(well, &QComboBox::currentIndexChanged, this, changed);
    connect(m_fillMethod, &ButtonMatrix::tagClicked, this, changed);
    connect(m_dash, &ButtonMatrix::tagClicked, this, changed);
    connect(m_lineType, &QSpinBox::valueChanged, this, changed);
    connect(m_fixed, &QCheckBox::toggled, this, changed);
    // None of the connections above has fired yet, so the sample needs this first drawing.
    showLine();
}

// Copies the whole set, whichever control changed, so m_values follows the controls and not the
// other way round. The sample is redrawn before the chooser is asked for, so it stays current even
// without one.
void GraphicsPane::readControls()
{
    m_values.setLineWidth(static_cast<float>(m_width->value()));
    m_values.setLineColor(wellColour(m_lineColour->currentIndex()));
    m_values.setFillColor(wellColour(m_fillColour->currentIndex()));
    m_values.setTextColor(wellColour(m_textColour->currentIndex()));
    m_values.setFillMethod(m_fillMethod->selectedTag(0));
    m_values.setSolidOrDashed(m_dash->selectedTag(0));
    m_values.setLineTypePosition(m_lineType->value());
    m_values.setRectHasFixedSize(m_fixed->isChecked());
    showLine();
    // Both the callback and the chooser it returns may be absent; the values then stay in the
    // pane.
    if (Chooser* chooser = m_host.chooser ? m_host.chooser() : nullptr)
        chooser->lineSettings() = m_values;
}

void GraphicsPane::showLine()
{
    if (m_lineView == nullptr)
        return;
    // The dash buttons are solid, dashed, long dashes and dotted; the sample
    // numbers its dashes normal, short and long.
    static constexpr int sampleDash[] {LinePreview::solid, LinePreview::normalDashes, LinePreview::longDashes,
        LinePreview::shortDashes};
    const int dash = m_dash->selectedTag(0);
    // The button's tag is the index into sampleDash: tag 3, Dotted, shows as short dashes. A tag
    // outside 0 to 3 falls back to solid.
    m_lineView->setDash(dash >= 0 && dash < 4 ? sampleDash[dash] : LinePreview::solid);
    m_lineView->setLineType(m_lineType->value());
    m_lineView->changeLineThickness(m_width->value(), false);
}

// Reading the controls first matters when this runs before a control has changed: m_values then
// still holds its initial state, which need not match the wells. The read also hands the same
// values to the chooser.
void GraphicsPane::doGraphics()
{
    readControls();
    m_commands.doGraphics(m_values);
    finish();
}

void GraphicsPane::changeLineType()
{
    readControls();
    m_commands.changeLineType(m_values);
    finish();
}

// Reads the field again, so the width sent is the one on show, whether it was typed or came from
// the slider.
void GraphicsPane::doLineWidth()
{
    readControls();
    m_commands.doLineWidth(m_values);
    finish();
}

// Skips readControls because the object colour comes straight from its own well; m_values and the
// chooser stay as they are.
void GraphicsPane::setImageColour()
{
    m_commands.setImageColour(wellColour(m_imageColour->currentIndex()));
    finish();
}

// The router may still hold these handlers after the pane is gone, so they keep a QPointer, which
// turns null when the pane is deleted; the command then does nothing.
void GraphicsPane::routeCommands(CommandRouter& router)
{
    QPointer<GraphicsPane> pane(this);
    // The reference to the router is used just during this call. The stored handler instead copies
    // the QPointer and the method pointer, as it runs later.
    const auto route = [&router, pane](std::string_view command, void (GraphicsPane::*action)()) {
        router.setWindowCommand(command, [pane, action](const CommandRouter::Call&) {
            if (pane)
                ((*pane).*action)();
        });
    };
    route("doGraphics:", &GraphicsPane::doGraphics);
    route("changeLineType:", &GraphicsPane::changeLineType);
    route("doLineWidth:", &GraphicsPane::doLineWidth);
    route("setImageColour:", &GraphicsPane::setImageColour);
}

// The done callback is optional. Callers run it after their command, so the host is told once the
// change has been requested.
void GraphicsPane::finish()
{
    if (m_host.done)
        m_host.done();
}

}  // namespace tessarel
