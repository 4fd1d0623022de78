/*
 * Builds the tuplet editor's window and keeps its controls and a TupletView in step. An edit
 * travels from a control's signal, with a stepper or cell tag, to the view; when the view calls
 * back, showValues() writes its numbers and cell states into the controls and the figures repaint.
 * The two directions would feed each other without m_showing, which the field and cell handlers
 * test before they forward. Loading and applying fetch the main score through a hook at the moment
 * of the click, so no score pointer is kept here.
 */
#include "views/panels/TupletEditorPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

#include "document/score/ScoreView.h"
#include "views/panels/FigureView.h"

namespace tessarel {

namespace {

// The range is set before the caller connects a signal, so the step from Qt's default 0 up to 1
// reaches no handler. A ratio part can therefore not be 0 in the fields.
QSpinBox* tupletEditorField(const QString& name)
{
    auto* field = new QSpinBox;
    field->setObjectName(name);
    field->setRange(1, 64);
    return field;
}

}  // namespace

// The view's callback is given before the widgets exist, which is why it tests m_figures and why
// showValues() tests for a finished matrix. Once built, the widgets belong to this panel through
// Qt's parents and layouts, so the raw pointers need no deleting.
TupletEditorPanel::TupletEditorPanel(Drawer& drawer, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_drawer(drawer)
    , m_hooks(std::move(hooks))
    , m_view([this] {
        showValues();
        if (m_figures != nullptr)
            m_figures->update();
    })
{
    setObjectName(QStringLiteral("TupletEditor"));
    setWindowTitle(QStringLiteral("Tuplet Editor"));
    auto* column = new QVBoxLayout(this);
    // The row of figures the tuplet view draws.
    m_figures = new FigureView(QStringLiteral("tupletFigures"), QSize(460, 90),
        [this](Canvas& canvas, const Rect& bounds) { m_view.drawRect(m_drawer, canvas, bounds); }, this);
    column->addWidget(m_figures);

    auto* mainRow = new QHBoxLayout;
    mainRow->addWidget(new QLabel(QStringLiteral("Tuplet")));
    m_mainTuplet = tupletEditorField(QStringLiteral("mainTuplet"));
    m_mainInTimeOf = tupletEditorField(QStringLiteral("mainInTimeOf"));
    mainRow->addWidget(m_mainTuplet);
    mainRow->addWidget(new QLabel(QStringLiteral("in the time of")));
    mainRow->addWidget(m_mainInTimeOf);
    m_presets = new QComboBox;
    m_presets->setObjectName(QStringLiteral("tupletPresets"));
    // The handler below passes on just the chosen index, not the text, so the order of this list
    // has to agree with the view's own presets: choosing "5:4" sends 1.
    for (const char* preset : {"3:2", "5:4", "7:4", "9:8", "11:8", "13:8", "15:8"})
        m_presets->addItem(QString::fromLatin1(preset));
    mainRow->addWidget(m_presets);
    mainRow->addStretch();
    column->addLayout(mainRow);
    connect(m_mainTuplet, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_showing)
            m_view.doIncrementWith(TupletView::mainValueStepperTag, value);
    });
    connect(m_mainInTimeOf, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_showing)
            m_view.doIncrementWith(TupletView::mainInTimeStepperTag, value);
    });
    // The activated signal comes from the user's choice and not from code setting the index, so
    // this handler needs no m_showing test. It also fires when the same preset is chosen again,
    // which lets the user restore a ratio edited by hand.
    connect(m_presets, &QComboBox::activated, this, [this](int index) { m_view.transferMainTuplet(index); });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);
    grid->addWidget(new QLabel(QStringLiteral("Nested")), 0, 0);
    for (int row = 0; row < TupletView::rows; ++row) {
        auto* value = tupletEditorField(QStringLiteral("value%1").arg(row + 1));
        auto* inTime = tupletEditorField(QStringLiteral("inTime%1").arg(row + 1));
        m_values[static_cast<std::size_t>(row)] = value;
        m_inTimes[static_cast<std::size_t>(row)] = inTime;
        grid->addWidget(value, row + 1, 0);
        grid->addWidget(inTime, row + 1, 1);
        // Row is captured by value because the loop variable is gone when the signal comes. The
        // value steppers have tags from 1, so row 0 sends 1; the in-time steppers count from
        // firstInTimeStepperTag instead.
        connect(value, &QSpinBox::valueChanged, this, [this, row](int v) {
            if (!m_showing)
                m_view.doIncrementWith(row + 1, v);
        });
        connect(inTime, &QSpinBox::valueChanged, this, [this, row](int v) {
            if (!m_showing)
                m_view.doIncrementWith(TupletView::firstInTimeStepperTag + row, v);
        });
        for (int c = 0; c < TupletView::columns; ++c) {
            auto* button = new QPushButton;
            button->setObjectName(QStringLiteral("cell_%1_%2").arg(row).arg(c));
            button->setCheckable(true);
            button->setFixedSize(18, 18);
            m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] = button;
            // Grid row 0 holds the heading and grid columns 0 and 1 the two ratio fields, so cell
            // (0, 0) lands at grid position (1, 2).
            grid->addWidget(button, row + 1, c + 2);
            // One number names a cell, counted along the rows: with 20 columns, row 2 and column 5
            // give 2 * 20 + 5 = 45.
            const int tag = row * TupletView::columns + c;
            connect(button, &QPushButton::toggled, this, [this, tag](bool on) {
                if (!m_showing)
                    m_view.updateButton(tag, on);
            });
        }
    }
    column->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    m_load = new QPushButton(QStringLiteral("Load Selection"));
    m_load->setObjectName(QStringLiteral("loadTuplet"));
    m_apply = new QPushButton(QStringLiteral("Apply"));
    m_apply->setObjectName(QStringLiteral("changeTuplet"));
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    buttons->addWidget(m_load);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    column->addLayout(buttons);
    connect(m_load, &QPushButton::clicked, this, &TupletEditorPanel::loadNextTuplet);
    connect(m_apply, &QPushButton::clicked, this, &TupletEditorPanel::changeTuplet);
    connect(clear, &QPushButton::clicked, this, &TupletEditorPanel::clearTuplet);
    // The last cell now exists, so this call passes the guard in showValues() and replaces the
    // fields' initial 1 with the view's values.
    showValues();
}

// Row and column count from 0. A position outside the matrix gives null instead of reading past
// the arrays, so callers must test the result.
QPushButton* TupletEditorPanel::cell(int row, int column) const
{
    if (row < 0 || row >= TupletView::rows || column < 0 || column >= TupletView::columns)
        return nullptr;
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

QSpinBox* TupletEditorPanel::valueField(int row) const
{
    return row >= 0 && row < TupletView::rows ? m_values[static_cast<std::size_t>(row)] : nullptr;
}

QSpinBox* TupletEditorPanel::inTimeField(int row) const
{
    return row >= 0 && row < TupletView::rows ? m_inTimes[static_cast<std::size_t>(row)] : nullptr;
}

void TupletEditorPanel::loadNextTuplet()
{
    // Calling an empty std::function throws, so a missing hook is treated like a closed score and
    // the load does nothing.
    ScoreView* score = m_hooks.mainScore ? m_hooks.mainScore() : nullptr;
    if (score == nullptr)
        return;
    m_view.loadNextTuplet(score->editList());
}

void TupletEditorPanel::changeTuplet()
{
    ScoreView* score = m_hooks.mainScore ? m_hooks.mainScore() : nullptr;
    if (score == nullptr)
        return;
    // The hook runs after the view has built on the score, and is skipped when the view reports
    // false, so the main window is not told of a change that did not happen.
    if (m_view.changeTuplet(*score) && m_hooks.changed)
        m_hooks.changed();
}

void TupletEditorPanel::showValues()
{
    // The constructor fills the matrix row by row, so the last cell being set means that the
    // fields and the other cells exist too. An earlier call returns before it can touch a null
    // pointer.
    if (m_mainTuplet == nullptr || m_cells[TupletView::rows - 1][TupletView::columns - 1] == nullptr)
        return;
    // Setting a value or a check mark emits the same signals as a user's edit. The flag must be up
    // before the first setter and stay up until the last, or half-shown values would go back to
    // the view as edits.
    m_showing = true;
    // The spin box clamps to 1-64, so a view value of 70 would show as 64 while the view keeps its
    // 70, since the handler is silenced.
    m_mainTuplet->setValue(m_view.mainTuplet());
    m_mainInTimeOf->setValue(m_view.mainInTimeOf());
    for (int row = 0; row < TupletView::rows; ++row) {
        m_values[static_cast<std::size_t>(row)]->setValue(m_view.valueFromRow(row));
        m_inTimes[static_cast<std::size_t>(row)]->setValue(m_view.inTimeFromRow(row));
        for (int c = 0; c < TupletView::columns; ++c) {
            QPushButton* button = m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
            button->setChecked(m_view.cellOn(row, c));
            button->setEnabled(m_view.cellEnabled(row, c));
        }
    }
    m_showing = false;
}

}  // namespace tessarel
