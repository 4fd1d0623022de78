/*
 * Lays out the velocity editor's window and turns its buttons into calls on one VelocityEditor,
 * which the panel owns and shares by reference with the graph view. Most actions change the editor
 * first and then call redraw(), which refits the view to the editor's width and repaints it.
 * Loading, saving and playing also go through optional handlers, each tested before it is called.
 * Mouse edits bypass the panel: the view sends them to the editor itself and reports back the
 * velocity for the label.
 */
#include "views/panels/VelocityPanel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "views/panels/VelocityView.h"

namespace tessarel {

// The tag numbers given to the buttons here are the values the editor receives, so reordering a
// title list changes what its buttons do.
VelocityPanel::VelocityPanel(Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("VelocityPanel"));
    setWindowTitle(QStringLiteral("Velocity Editor"));
    auto* layout = new QVBoxLayout(this);

    m_scroll = new QScrollArea(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view = new VelocityView(m_editor);
    m_scroll->setWidget(m_view);
    // The view sets its own width in followEditorWidth(). A resizable widget would be stretched to
    // the viewport by the scroll area, which would undo that.
    m_scroll->setWidgetResizable(false);
    // The horizontal bar is permanently shown, so its height is added to the graph's, with 4
    // pixels to spare: a 15-pixel bar gives 150 + 15 + 4 = 169. With less height the graph would
    // be cut off, as there is no vertical bar.
    m_scroll->setMinimumSize(480, VelocityView::viewHeight + m_scroll->horizontalScrollBar()->sizeHint().height() + 4);
    layout->addWidget(m_scroll);

    auto* row = new QHBoxLayout;
    m_label = new QLabel(QStringLiteral("0"), this);
    m_label->setObjectName(QStringLiteral("velocityLabel"));
    m_label->setMinimumWidth(32);
    row->addWidget(m_label);
    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    int tag = 0;
    for (const char* title : {"Draw", "Select", "Line", "Curve"}) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(title));
        button->setCheckable(true);
        // Ids run 0 to 3 in title order and must match the editor's tool constants, because
        // buttons are looked up by those constants here and in selectTool().
        m_tools->addButton(button, tag++);
        row->addWidget(button);
    }
    m_tools->button(VelocityEditor::DrawTool)->setChecked(true);
    row->addSpacing(12);
    m_scales = new QButtonGroup(this);
    // The scaling buttons count from 0 again in their own group. They are not checkable, as each
    // click is a single action and not a lasting mode.
    tag = 0;
    for (const char* title : {"+10", "-10", "Expand", "Compress"}) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromLatin1(title));
        m_scales->addButton(button, tag++);
        row->addWidget(button);
    }
    row->addSpacing(12);
    m_reduce = new QPushButton(QStringLiteral("−"), this);
    m_magnify = new QPushButton(QStringLiteral("+"), this);
    for (QPushButton* button : {m_reduce, m_magnify}) {
        button->setFixedWidth(28);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);

    auto* actions = new QHBoxLayout;
    m_load = new QPushButton(QStringLiteral("Load"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_revert = new QPushButton(QStringLiteral("Revert"), this);
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_play = new QPushButton(QStringLiteral("Play"), this);
    m_play->setCheckable(true);
    for (QPushButton* button : {m_load, m_save, m_revert, m_clear, m_play})
        actions->addWidget(button);
    actions->addStretch(1);
    layout->addLayout(actions);

    // The idClicked signal follows a click and not setChecked(), so selectTool() can correct the
    // checked button without calling itself.
    connect(m_tools, &QButtonGroup::idClicked, this, &VelocityPanel::selectTool);
    connect(m_scales, &QButtonGroup::idClicked, this, &VelocityPanel::scaleVelocities);
    connect(m_reduce, &QPushButton::clicked, this, [this] { changeMagnification(-1); });
    connect(m_magnify, &QPushButton::clicked, this, [this] { changeMagnification(1); });
    connect(m_load, &QPushButton::clicked, this, &VelocityPanel::loadNotes);
    connect(m_save, &QPushButton::clicked, this, &VelocityPanel::saveChanges);
    connect(m_revert, &QPushButton::clicked, this, &VelocityPanel::revertNotes);
    connect(m_clear, &QPushButton::clicked, this, &VelocityPanel::clearNotes);
    connect(m_play, &QPushButton::clicked, this, &VelocityPanel::playNotes);
    connect(m_view, &VelocityView::velocityShown, this,
        [this](int velocity) { m_label->setText(QString::number(velocity)); });
    // The editor gets the viewport's width first because the view then takes its size from the
    // editor.
    m_editor.setScrollWidth(static_cast<float>(m_scroll->viewport()->width()));
    m_view->followEditorWidth();
}

QAbstractButton* VelocityPanel::toolButton(int tag) const { return m_tools->button(tag); }
QAbstractButton* VelocityPanel::scaleButton(int tag) const { return m_scales->button(tag); }

void VelocityPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_editor.setScrollWidth(static_cast<float>(m_scroll->viewport()->width()));
    m_view->followEditorWidth();
}

// One call is enough, since followEditorWidth() schedules a repaint even when the width stays the
// same.
void VelocityPanel::redraw()
{
    m_view->followEditorWidth();
}

void VelocityPanel::loadNotes()
{
    m_editor.setScrollWidth(static_cast<float>(m_scroll->viewport()->width()));
    // Without a selection handler an empty list is loaded, so the call still replaces what the
    // editor held. The loaded handler runs afterwards, even for an empty list.
    m_editor.loadNotes(m_handlers.selection ? m_handlers.selection() : VelocityEditor::ImageList {});
    redraw();
    if (m_handlers.loaded)
        m_handlers.loaded();
}

void VelocityPanel::saveChanges()
{
    // A false result means that the saved handler is not called, so the score is not redrawn and
    // the main window does not come forward.
    if (!m_editor.saveChanges())
        return;
    if (m_handlers.saved)
        m_handlers.saved();
}

void VelocityPanel::revertNotes()
{
    m_editor.revertNotes();
    redraw();
}

void VelocityPanel::clearNotes()
{
    m_editor.clearNotes();
    redraw();
}

void VelocityPanel::playNotes()
{
    const VelocityEditor::ImageList notes = m_editor.playNotes();
    // The tests run from left to right, so the handler is called just when it exists and there are
    // notes. Each failure ends in stopPlaying(), which undoes what the editor's playNotes()
    // prepared.
    if (notes.empty() || !m_handlers.play || !m_handlers.play(notes)) {
        stopPlaying();
        return;
    }
    // The click has already flipped the checkable button, so both outcomes set its state outright.
    // It stays on until stopPlaying() is called.
    m_play->setChecked(true);
}

void VelocityPanel::stopPlaying()
{
    // The blocker keeps the button's toggled signal from listeners when playback ends by itself
    // rather than by a click.
    const QSignalBlocker quiet(m_play);
    m_play->setChecked(false);
    m_editor.stopPlaying();
}

void VelocityPanel::selectTool(int tag)
{
    m_editor.selectTool(tag);
    // The button follows the tool the editor reports, not the tag asked for, so the row stays
    // right if the editor keeps another tool. An unknown id gives null and leaves the buttons
    // alone.
    if (QAbstractButton* button = m_tools->button(m_editor.selectedTool()))
        button->setChecked(true);
    redraw();
}

void VelocityPanel::scaleVelocities(int tag)
{
    m_editor.scaleVelocities(tag);
    redraw();
}

// The two buttons send -1 to reduce and 1 to magnify; the editor works out the new scale, and
// redraw() then fits the view to it.
void VelocityPanel::changeMagnification(int tag)
{
    m_editor.changeMagnification(tag);
    redraw();
}

void VelocityPanel::scoreLeaving(const Score* score)
{
    m_editor.scoreLeaving(score);
    redraw();
}

}  // namespace tessarel
