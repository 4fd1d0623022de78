/*
 * Shows the state of a BeamView in spin boxes, arrow buttons and a picture, and sends the user's
 * changes back to it. A changed field passes its index and new value to the editor and repaints
 * the picture. In the other direction the editor calls its redisplay callback, which runs
 * showEditor to copy values and enabled states into the widgets. The m_showing flag keeps that
 * copying from being taken for user input.
 */
#include "views/panels/BeamShapePane.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "views/panels/SignaturePreview.h"

namespace tessarel {

namespace {

QSpinBox* beamCountField(QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setRange(0, BeamView::maxBeamCount);
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(22);
    return field;
}

}  // namespace

BeamShapePane::BeamShapePane(BeamView& editor, Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    m_preview = new SignaturePreview(
        drawer, [this](Drawer& d, Canvas& canvas, const Rect& bounds) { m_editor.draw(d, canvas, bounds); },
        QSize(250, 50), this);
    column->addWidget(m_preview, 0, Qt::AlignHCenter);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(1);
    grid->addWidget(new QLabel(tr("Beams"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Partial"), this), 1, 0);
    grid->addWidget(new QLabel(tr("Right"), this), 2, 0);
    // Fields are placed in half-note steps of the grid. Partial field n covers columns 1 + 2n and
    // 2 + 2n, gap field n covers 2 + 2n and 3 + 2n. Gap 0 in columns 2 and 3 thus straddles
    // partial 0 (1 and 2) and partial 1 (3 and 4).
    for (int note = 0; note < BeamView::noteFields; ++note) {
        // Gap fields sit between two partial fields.
        if (note < BeamView::gapFields) {
            QSpinBox* gap = beamCountField(this);
            m_gaps[static_cast<std::size_t>(note)] = gap;
            grid->addWidget(gap, 0, 2 + 2 * note, 1, 2, Qt::AlignCenter);
            connect(gap, &QSpinBox::valueChanged, this, [this, note](int value) {
                if (m_showing)
                    return;
                m_editor.setMainBeams(note, value);
                m_preview->update();
            });
        }
        QSpinBox* partial = beamCountField(this);
        m_partials[static_cast<std::size_t>(note)] = partial;
        grid->addWidget(partial, 1, 1 + 2 * note, 1, 2, Qt::AlignCenter);
        connect(partial, &QSpinBox::valueChanged, this, [this, note](int value) {
            if (m_showing)
                return;
            m_editor.setShortBeams(note, value);
            m_preview->update();
        });
        auto* side = new QToolButton(this);
        side->setCheckable(true);
        side->setArrowType(Qt::RightArrow);
        side->setFixedSize(18, 18);
        m_sides[static_cast<std::size_t>(note)] = side;
        grid->addWidget(side, 2, 1 + 2 * note, 1, 2, Qt::AlignCenter);
        connect(side, &QToolButton::toggled, this, [this, note, side](bool right) {
            // The arrow turns before the m_showing test, so it also follows a change that
            // showEditor makes.
            side->setArrowType(right ? Qt::RightArrow : Qt::LeftArrow);
            if (m_showing)
                return;
            m_editor.setDirectionButtons(note, right);
            m_preview->update();
        });
    }
    column->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    const auto add = [this, buttons](const QString& title, auto action) {
        auto* button = new QPushButton(title, this);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    // These actions call the editor and refresh nothing themselves; the widgets change when the
    // editor calls the redisplay callback.
    add(tr("Clear"), [this] { m_editor.clearBeam(); });
    add(tr("Next"), [this] { m_editor.loadNextBeam(); });
    add(tr("Straighten"), [this] { m_editor.straightenBeam(); });
    add(tr("Change"), [this] { m_editor.changeBeam(); })->setDefault(true);
    column->addLayout(buttons);
    column->addStretch(1);

    // Registered once all the widgets exist, since showEditor goes through every entry of the
    // three arrays and the preview.
    m_editor.setRedisplay([this] { showEditor(); });
    showEditor();
}

// The callback holds this pane's address, so it is emptied here; a later redisplay would otherwise
// run on a destroyed widget.
BeamShapePane::~BeamShapePane()
{
    // The editor outlives its pane.
    m_editor.setRedisplay({});
}

QWidget* BeamShapePane::preview() const
{
    return m_preview;
}

void BeamShapePane::showEditor()
{
    // setValue and setChecked emit their signals as if the user had acted. Without the flag, the
    // first field set would write to the editor while the others still show old values.
    m_showing = true;
    for (int gap = 0; gap < BeamView::gapFields; ++gap) {
        QSpinBox* field = m_gaps[static_cast<std::size_t>(gap)];
        field->setValue(m_editor.mainBeams(gap));
        field->setEnabled(m_editor.isGapEnabled(gap));
    }
    for (int note = 0; note < BeamView::noteFields; ++note) {
        QSpinBox* field = m_partials[static_cast<std::size_t>(note)];
        field->setValue(m_editor.shortBeams(note));
        field->setEnabled(m_editor.isPartialEnabled(note));
        QToolButton* side = m_sides[static_cast<std::size_t>(note)];
        side->setChecked(m_editor.directionButtons(note));
        // toggled is emitted only on a change. A new button is unchecked but has a right arrow, so
        // setChecked(false) would leave the wrong arrow without this line.
        side->setArrowType(side->isChecked() ? Qt::RightArrow : Qt::LeftArrow);
        side->setEnabled(m_editor.isPartialEnabled(note));
    }
    m_showing = false;
    m_preview->update();
}

}  // namespace tessarel
