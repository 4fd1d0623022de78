/*
 * Puts fields, buttons and a plot around a BreakPointEditor, which holds the function, its markers
 * and the display layer. takeFields carries the typed values into the editor and showFields
 * carries the editor's values back. Most commands call the editor, then showFields, then redraw.
 * Saving, pasting and making a new function run takeFields first, so that typed values count.
 * m_showing marks the time when the panel itself fills the controls.
 */
#include "views/panels/BreakPointPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>

#include "editing/BreakPointEditor.h"
#include "views/panels/BreakPointView.h"
#include "views/panels/ButtonMatrix.h"

namespace tessarel {

namespace {

    // %g gives up to six significant digits without trailing zeros: 12.0 shows as "12", 0.25 as
    // "0.25". takeFields reads this same text back.
    QString floatText(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return QString::fromLatin1(text);
    }

    // The number a field holds; false when it holds none.
    bool fieldValue(const QLineEdit& field, float& value)
    {
        bool ok = false;
        const double read = field.text().trimmed().toDouble(&ok);
        // Written only on success. takeFields uses one variable for several fields, so after a
        // failed read it still holds an earlier field's number and must not be used.
        if (ok)
            value = static_cast<float>(read);
        return ok;
    }

}  // namespace

BreakPointPanel::BreakPointPanel(BreakPointEditor& editor, Drawer& drawer, Selection selection,
    std::function<void()> paste, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_selection(std::move(selection))
    , m_paste(std::move(paste))
{
    setObjectName(QStringLiteral("BreakPoint"));
    setWindowTitle(QStringLiteral("Break-Point Functions"));
    auto* column = new QVBoxLayout(this);

    // Made without parents: the scroll area takes over the view, and the column's layout gives the
    // scroll area to the panel.
    m_view = new BreakPointView(editor, drawer);
    m_plot = new QScrollArea;
    m_plot->setWidget(m_view);
    m_plot->setMinimumHeight(m_view->height() + 24);
    column->addWidget(m_plot);
    // An edit in the plot changes the editor directly, so the fields have to be filled again.
    connect(m_view, &BreakPointView::edited, this, [this] { showFields(); });

    const auto field = [this](const char* name, int width) {
        auto* made = new QLineEdit(this);
        made->setObjectName(QString::fromLatin1(name));
        made->setMaximumWidth(width);
        return made;
    };
    m_title = field("messageOutlet", 400);
    m_range = field("rangeOutlet", 80);
    m_domain = field("domainOutlet", 80);
    m_offset = field("rangeOffsetOutlet", 80);
    m_duration = field("bpfDurationOutlet", 80);
    m_x = field("xOutlet", 80);
    m_y = field("yOutlet", 80);
    // x and y show the editor's values; takeFields does not read them.
    m_x->setReadOnly(true);
    m_y->setReadOnly(true);
    m_markerName = field("markerOutlet", 120);
    m_whichMarker = field("whichMarkerOutlet", 40);
    m_whichMarker->setReadOnly(true);
    m_stepper = new QSpinBox(this);
    m_stepper->setObjectName(QStringLiteral("markerStepper"));
    // Holds just 0 until showFields sets the maximum from the editor.
    m_stepper->setRange(0, 0);

    auto* fields = new QGridLayout;
    int row = 0;
    const auto addRow = [&](const char* title, QWidget* first, const char* secondTitle = nullptr,
                            QWidget* second = nullptr) {
        fields->addWidget(new QLabel(QString::fromLatin1(title)), row, 0);
        fields->addWidget(first, row, 1);
        if (second != nullptr) {
            fields->addWidget(new QLabel(QString::fromLatin1(secondTitle)), row, 2);
            fields->addWidget(second, row, 3);
        }
        ++row;
    };
    addRow("Title", m_title);
    addRow("Range", m_range, "Offset", m_offset);
    addRow("Domain", m_domain, "Duration", m_duration);
    addRow("x", m_x, "y", m_y);
    addRow("Marker name", m_markerName, "Marker", m_whichMarker);
    // addRow has already moved on to row 5, so row - 1 puts the stepper beside the marker fields
    // in row 4.
    fields->addWidget(m_stepper, row - 1, 4);
    column->addLayout(fields);

    std::vector<ButtonMatrix::Cell> cells;
    // Tags count from 0 and labels from 1: layer 0 shows as "1".
    for (int32_t layer = 0; layer < BreakPointEditor::layerCount; ++layer)
        cells.emplace_back(layer, QString::number(layer + 1));
    m_layers = new ButtonMatrix(cells, BreakPointEditor::layerCount, this);
    m_layers->setObjectName(QStringLiteral("displayLayerOutlet"));
    column->addWidget(m_layers);
    connect(m_layers, &ButtonMatrix::tagClicked, this, [this](int32_t tag) { setDisplayLayer(tag); });
    connect(m_stepper, &QSpinBox::valueChanged, this, [this](int value) {
        // showFields can change the stepper's value, also by lowering its maximum; such a change
        // is not a request for another marker.
        if (!m_showing)
            incrementWhichMarker(value);
    });

    // A field takes effect when its editing ends.
    for (QLineEdit* edited : {m_title, m_range, m_domain, m_offset, m_duration, m_markerName})
        connect(edited, &QLineEdit::editingFinished, this, [this] {
            if (!m_showing) {
                // Takes all the fields, whichever was edited. The result is not needed here, as
                // takeFields has already put the values in force back on show.
                takeFields();
                redraw();
            }
        });

    // Returns the button so that the two arrows can be given their tags.
    const auto button = [this](const char* title, const char* name, auto action) {
        auto* made = new QPushButton(QString::fromLatin1(title), this);
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QPushButton::clicked, this, action);
        return made;
    };
    auto* functions = new QHBoxLayout;
    functions->addWidget(button("Next", "loadNextBPF", [this] { loadNextBPF(); }));
    functions->addWidget(button("Save", "saveBPFData", [this] { saveBPFData(); }));
    functions->addWidget(button("Clear", "clearBPF", [this] { clearBPF(); }));
    functions->addWidget(button("New", "newBPF", [this] { newBPF(); }));
    functions->addWidget(button("Paste", "pasteBPF", [this] { pasteBPF(); }));
    functions->addWidget(button("Wider", "stretchWindow", [this] { stretchWindow(); }));
    functions->addWidget(button("Narrower", "shrinkWindow", [this] { shrinkWindow(); }));
    column->addLayout(functions);
    auto* markers = new QHBoxLayout;
    auto* left = button("<", "shiftMarkerLeft", [this] { shiftMarker(-1); });
    left->setProperty("tag", -1);
    auto* right = button(">", "shiftMarkerRight", [this] { shiftMarker(1); });
    right->setProperty("tag", 1);
    markers->addWidget(left);
    markers->addWidget(right);
    markers->addWidget(button("Remove Marker", "removeThisMarker", [this] { removeThisMarker(); }));
    markers->addWidget(button("Remove Last", "removeLastMarker", [this] { removeLastMarker(); }));
    markers->addWidget(button("Remove All", "removeAllMarkers", [this] { removeAllMarkers(); }));
    markers->addWidget(button("Generate", "generateMarkers", [this] { generateMarkers(); }));
    column->addLayout(markers);
    // Every control must exist by now, since showFields writes to them all.
    showFields();
}

// Each value is taken on its own: with "abc" as range and a domain the editor accepts, the domain
// is still set, but the result is false. Callers that must not go on with a refused range or
// domain test the result.
bool BreakPointPanel::takeFields()
{
    bool accepted = true;
    float value = 0.0f;
    m_editor.setTitle(m_title->text().toStdString());
    if (!fieldValue(*m_range, value) || !m_editor.setRange(value))
        accepted = false;
    if (!fieldValue(*m_domain, value) || !m_editor.setDomain(value))
        accepted = false;
    // An unreadable offset, or an unreadable or negative duration, is passed over without making
    // the result false.
    if (fieldValue(*m_offset, value))
        m_editor.setRangeOffset(value);
    if (fieldValue(*m_duration, value) && value >= 0.0f)
        m_editor.setBPFDuration(value);
    // All the texts must be read before showFields, which overwrites them with the editor's
    // values.
    m_editor.setMarkerName(m_markerName->text().toStdString());
    // Refused or unreadable values give way to those in force.
    showFields();
    return accepted;
}

void BreakPointPanel::showFields()
{
    m_showing = true;
    m_title->setText(QString::fromStdString(m_editor.title()));
    m_range->setText(floatText(m_editor.range()));
    m_domain->setText(floatText(m_editor.domain()));
    m_offset->setText(floatText(m_editor.rangeOffset()));
    m_duration->setText(QString::fromStdString(m_editor.durationText()));
    m_x->setText(floatText(m_editor.xField()));
    m_y->setText(floatText(m_editor.yField()));
    m_markerName->setText(QString::fromStdString(m_editor.markerName()));
    // The maximum goes first, because a spin box cuts a value down to its range: with the maximum
    // still at 3, marker 5 would show as 3.
    m_stepper->setMaximum(m_editor.markerStepperMax());
    m_stepper->setValue(m_editor.whichMarker());
    m_whichMarker->setText(QString::number(m_editor.whichMarker()));
    m_layers->selectTag(m_editor.displayLayer());
    m_showing = false;
}

void BreakPointPanel::redraw()
{
    m_view->update();
}

void BreakPointPanel::loadNextBPF()
{
    // Without a selection function the editor gets an empty list. The typed fields are not taken
    // first; showFields replaces them with what the editor holds afterwards.
    m_editor.loadNextBPF(m_selection ? m_selection() : std::vector<std::shared_ptr<LMImage>> {});
    showFields();
    redraw();
}

void BreakPointPanel::saveBPFData()
{
    // A refused range or domain stops the save. The fields then already show the values in force
    // again.
    if (!takeFields())
        return;
    m_editor.saveBPFData(m_selection ? m_selection() : std::vector<std::shared_ptr<LMImage>> {});
    showFields();
    redraw();
}

void BreakPointPanel::clearBPF()
{
    m_editor.clearBPF();
    showFields();
    redraw();
}

void BreakPointPanel::newBPF()
{
    // The result is ignored, so a refused value does not prevent a new function.
    takeFields();
    m_editor.newBPF();
    showFields();
    redraw();
}

void BreakPointPanel::pasteBPF()
{
    // takeFields comes first in the test, so the fields reach the editor even when there is no
    // function or no paste callback and nothing is pasted.
    if (!takeFields() || !m_editor.hasFunction() || !m_paste)
        return;
    m_paste();
}

void BreakPointPanel::setDisplayLayer(int layer)
{
    m_editor.setDisplayLayer(layer);
    // No text field is filled again here; just the plot is repainted.
    redraw();
}

void BreakPointPanel::incrementWhichMarker(int value)
{
    // The value is the stepper's new position, not a step. showFields then shows the marker the
    // editor settled on, and m_showing keeps that from coming back here.
    m_editor.incrementWhichMarker(value);
    showFields();
    redraw();
}

void BreakPointPanel::shiftMarker(int tag)
{
    // The tag is -1 from the left button and 1 from the right one.
    m_editor.shiftMarker(tag);
    showFields();
    redraw();
}

void BreakPointPanel::removeThisMarker()
{
    m_editor.removeThisMarker();
    // Run after the removal, so that the stepper's limit, the marker number and the name come from
    // the editor's new state.
    showFields();
    redraw();
}

void BreakPointPanel::removeLastMarker()
{
    m_editor.removeLastMarker();
    showFields();
    redraw();
}

void BreakPointPanel::removeAllMarkers()
{
    m_editor.removeAllMarkers();
    showFields();
    redraw();
}

void BreakPointPanel::generateMarkers()
{
    m_editor.generateMarkers();
    // Generated markers need the same refresh, as the stepper takes its limit from the editor.
    showFields();
    redraw();
}

void BreakPointPanel::stretchWindow()
{
    // Widening and narrowing go to the view alone; the editor is not called here and the fields
    // stay as they are.
    m_view->stretchWindow();
}

void BreakPointPanel::shrinkWindow()
{
    m_view->shrinkWindow();
}

}  // namespace tessarel
