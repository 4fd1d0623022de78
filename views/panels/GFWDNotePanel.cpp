/*
 * Edits per-note action data in a table whose values belong to the note controller. Loading takes
 * the main score's selected notes into the controller, and reloadData copies its values into the
 * cells; an edited cell goes back through setData, and saveData has the controller apply its data
 * to the score. m_reloading keeps the table's own filling from counting as edits. The delegate
 * makes the cell editors, whose move handler commits and closes one cell before editCell opens the
 * next.
 */
#include "views/panels/GFWDNotePanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "document/score/ScoreView.h"
#include "editing/GFWDNoteController.h"
#include "views/panels/GFWDTableView.h"
#include "views/panels/NotationMainScore.h"
#include "views/panels/RBFieldEditor.h"

namespace tessarel {

namespace {

    const char* const columnTitles[] = {"Offset", "Name", "Pitch", "Vel", "Dur", "P1", "P2", "P3", "P4", "P5"};
    // Indexed by tag, which matches the table's column titles: 3 is Vel in both. The empty entry
    // keeps the place of Offset, which has no fill button.
    const char* const fillTitles[] = {"", "Name", "Pitch", "Vel", "Dur", "P1", "P2", "P3", "P4", "P5"};

    // Makes each cell's editor the table's field editor and leaves the keys
    // it moves by to it rather than to the table.
    class GFWDCellDelegate : public QStyledItemDelegate {
    public:
        using Made = std::function<void(RBFieldEditor*, const QModelIndex&)>;
        GFWDCellDelegate(QObject* parent, Made made)
            : QStyledItemDelegate(parent)
            , m_made(std::move(made))
        {
        }

        QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
        {
            auto* editor = new RBFieldEditor(parent);
            editor->setFrame(false);
            // The panel attaches its handlers here, before the view gets the editor.
            m_made(editor, index);
            return editor;
        }

    protected:
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress) {
                const auto key = RBFieldEditor::keyOf(static_cast<QKeyEvent*>(event)->key());
                // Returning false lets the key travel on to the editor. The base filter acts on
                // keys such as Tab and Return itself and would close the editor before its own
                // handlers could run.
                if (key != RBFieldEditor::Key::Other)
                    return false;
            }
            return QStyledItemDelegate::eventFilter(object, event);
        }

    private:
        Made m_made;
    };

}  // namespace

GFWDNotePanel::GFWDNotePanel(
    NotationMainScore& score, GFWDNoteController& notes, std::function<void()> done, QWidget* parent)
    : QWidget(parent)
    , m_score(score)
    , m_notes(notes)
    , m_done(std::move(done))
{
    setWindowTitle(QStringLiteral("Action Data"));
    auto* layout = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Group:"), this));
    m_name = new QLineEdit(this);
    nameRow->addWidget(m_name);
    layout->addLayout(nameRow);
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_notes.setGroupName(text.toStdString());
    });

    // The column count comes from the controller's identifiers, so a table column can index that
    // array in reloadData.
    m_table = new GFWDTableView(0, static_cast<int>(GFWDNoteController::columnIdentifiers.size()), this);
    QStringList headers;
    for (const char* title : columnTitles)
        headers << QString::fromLatin1(title);
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_delegate = new GFWDCellDelegate(m_table, [this](RBFieldEditor* editor, const QModelIndex& index) {
        m_fieldEditor = editor;
        editor->setTableView(m_table);
        editor->setLastKnownColumnAndRow(index.column(), index.row());
        editor->setMoveHandler([this, editor](RBFieldEditor::Cell target) {
            // The commit comes first, while the editor is still open: it writes the text into the
            // item, and itemChanged passes it to the controller. NoHint keeps the view from
            // opening a neighbouring cell by itself, as editCell chooses the next one.
            emit m_delegate->commitData(editor);
            emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
            editCell(target.column, target.row);
        });
        // Return commits in the same way but opens no further cell.
        editor->setReturnHandler([this, editor] {
            emit m_delegate->commitData(editor);
            emit m_delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_table->clearSelection();
        });
    });
    m_table->setItemDelegate(m_delegate);
    layout->addWidget(m_table);
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // reloadData sets item texts too, and those values came from the controller, so they are
        // not sent back.
        if (m_reloading || item == nullptr)
            return;
        m_notes.setData(item->text().toStdString(), item->row(), item->column());
    });

    auto* fills = new QGridLayout;
    // Tags start at 1 and grid columns at 0, so tag 4 (Dur) sits in column 3. Slot 0 of both
    // arrays stays null, as does m_checks[1], since Name has no check box.
    for (int tag = 1; tag < 10; ++tag) {
        auto* field = new QLineEdit(this);
        auto* button = new QPushButton(QStringLiteral("Fill %1").arg(QString::fromLatin1(fillTitles[tag])), this);
        m_fill[static_cast<std::size_t>(tag)] = field;
        fills->addWidget(field, 0, tag - 1);
        fills->addWidget(button, 1, tag - 1);
        connect(button, &QPushButton::clicked, this, [this, tag] { fillDown(tag); });
        if (tag >= 2) {
            auto* check = new QCheckBox(QString::fromLatin1(fillTitles[tag]), this);
            check->setChecked(true);
            m_checks[static_cast<std::size_t>(tag)] = check;
            fills->addWidget(check, 2, tag - 1);
            // clicked fires for the user's clicks but not for setChecked, so showChecks can set
            // the boxes without coming back here.
            connect(check, &QCheckBox::clicked, this, [this, tag](bool on) {
                m_notes.toggleChecks(tag, on);
                showChecks();
            });
        }
    }
    layout->addLayout(fills);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* title, void (GFWDNotePanel::*action)()) {
        auto* made = new QPushButton(QString::fromLatin1(title), this);
        connect(made, &QPushButton::clicked, this, action);
        buttons->addWidget(made);
    };
    button("Load Notes", &GFWDNotePanel::loadSelectedNotes);
    button("Save", &GFWDNotePanel::saveData);
    button("Clear Table", &GFWDNotePanel::clearData);
    button("Remove From Notes", &GFWDNotePanel::clearSelectedNotes);
    layout->addLayout(buttons);
    showChecks();
}

QLineEdit* GFWDNotePanel::fillField(int tag) const
{
    // Tags outside the range give null instead of reading past the array; fillDown depends on
    // that.
    return tag >= 1 && tag < 10 ? m_fill[static_cast<std::size_t>(tag)] : nullptr;
}

QCheckBox* GFWDNotePanel::checkBox(int tag) const
{
    return tag >= 2 && tag < 10 ? m_checks[static_cast<std::size_t>(tag)] : nullptr;
}

void GFWDNotePanel::showChecks()
{
    for (int tag = 2; tag < 10; ++tag)
        if (QCheckBox* check = m_checks[static_cast<std::size_t>(tag)])
            check->setChecked(m_notes.check(tag));
}

void GFWDNotePanel::reloadData()
{
    m_reloading = true;
    const int rows = m_notes.numberOfRows();
    m_table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < m_table->columnCount(); ++column) {
            const std::string value = m_notes.getValueUsingFromTableColumn(
                row, GFWDNoteController::columnIdentifiers[static_cast<std::size_t>(column)]);
            // Existing items are reused and only missing ones are made; the table owns them once
            // set.
            auto* item = m_table->item(row, column);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                m_table->setItem(row, column, item);
            }
            item->setText(QString::fromStdString(value));
        }
    }
    m_reloading = false;
}

void GFWDNotePanel::openGFWDNotePanel()
{
    if (isVisible()) {
        hide();
        return;
    }
    // Changing a window flag hides the widget, so show() has to come after it.
    setWindowFlag(Qt::Tool);
    show();
    raise();
    loadSelectedNotes();
}

void GFWDNotePanel::loadSelectedNotes()
{
    ScoreView* score = m_score.mainScore();
    if (score == nullptr)
        return;
    m_notes.loadSelectedNotes(*score);
    // setText does not raise textEdited, so the name is not written back to the controller.
    m_name->setText(QString::fromStdString(m_notes.groupName()));
    showChecks();
    reloadData();
}

void GFWDNotePanel::saveData()
{
    ScoreView* score = m_score.mainScore();
    if (score == nullptr)
        return;
    m_table->clearSelection();
    m_notes.saveData(*score);
    if (m_done)
        m_done();
}

void GFWDNotePanel::clearData()
{
    m_notes.clearData();
    reloadData();
    // The pointer is null once the editor is gone. For one still alive, -1, -1 matches no cell, so
    // it keeps no position from the cleared table.
    if (m_fieldEditor != nullptr)
        m_fieldEditor->setLastKnownColumnAndRow(-1, -1);
}

void GFWDNotePanel::clearSelectedNotes()
{
    ScoreView* score = m_score.mainScore();
    if (score == nullptr)
        return;
    m_notes.clearSelectedNotes(*score);
    if (m_done)
        m_done();
}

void GFWDNotePanel::fillDown(int tag)
{
    QLineEdit* field = fillField(tag);
    // An unknown tag such as 10 has no field, which gives -1: no column is selected, and the rows
    // are merely shown again.
    const int column = field != nullptr ? m_notes.fillDown(tag, field->text().toStdString()) : -1;
    if (column >= 0)
        m_table->selectColumn(column);
    reloadData();
}

void GFWDNotePanel::editCell(int column, int row)
{
    QTableWidgetItem* item = m_table->item(row, column);
    // A target beyond the table's edge has no item, so a move there ends with the previous cell
    // committed and closed.
    if (item == nullptr)
        return;
    m_table->clearSelection();
    m_table->selectRow(row);
    // NoUpdate makes the cell current without touching the selection, so the whole row stays
    // selected.
    m_table->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    // Opening the editor runs createEditor, which points m_fieldEditor at the new one; the lines
    // below rely on that order.
    m_table->editItem(item);
    if (m_fieldEditor != nullptr) {
        m_fieldEditor->setLastKnownColumnAndRow(column, row);
        m_fieldEditor->selectAll();
    }
}

}  // namespace tessarel
