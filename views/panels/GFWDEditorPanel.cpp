/*
 * Shows the action library as rows of editable names and codes and writes the user's typing back
 * to it. An edit goes from a field's signal into the library; changes the library reports come
 * back through showRows, which fills the fields. m_showing marks that filling, so the signals it
 * raises are not taken for edits. Row widgets are added as needed and never removed, so the index
 * captured by a row's handlers stays valid. The library is kept by reference and must outlive the
 * panel.
 */
#include "views/panels/GFWDEditorPanel.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "document/follower/GFWDController.h"

namespace tessarel {

namespace {

    QColor typeColour(int32_t type)
    {
        switch (type) {
        case GFWDController::LoopType: return QColor(153, 102, 51);
        case GFWDController::MacroType: return QColor(0, 0, 255);
        case GFWDController::FunctionType: return QColor(255, 0, 0);
        default: return QColor(0, 0, 0);
        }
    }

    // The palette is copied, altered and set back, so the widget's other colours are kept.
    void paintText(QWidget* widget, const QColor& colour)
    {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Text, colour);
        widget->setPalette(palette);
    }

}  // namespace

GFWDEditorPanel::GFWDEditorPanel(GFWDController& library, std::function<void()> closed,
    std::function<void(const std::string&)> alert, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_library(library)
    , m_closed(std::move(closed))
    , m_alert(std::move(alert))
{
    setWindowTitle(QStringLiteral("Action Library"));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    // The stretch stays last in the layout and pushes the rows to the top; addRowViews relies on
    // it being there.
    m_rowsLayout->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(rows);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* title, std::function<void()> action) {
        auto* made = new QPushButton(QString::fromLatin1(title), this);
        connect(made, &QPushButton::clicked, this, std::move(action));
        buttons->addWidget(made);
    };
    button("Group", [this] { m_library.addGFWD(); });
    button("Loop", [this] { m_library.addLFWD(); });
    button("Macro", [this] { m_library.addMacro(); });
    button("Function", [this] { m_library.addFunction(); });
    button("Clear", [this] { m_library.clear(); });
    button("Load...", [this] { load(); });
    button("Save...", [this] { save(); });
    button("Close", [this] { closePanel(); });
    layout->addLayout(buttons);
    resize(420, 480);

    m_library.setChangeHandler([this] { showRows(); });
    // The focus value becomes two flags: the name field, or the code with the caret at its end.
    // With neither set, the caret goes to the start of the code.
    m_library.setFocusHandler([this](int32_t row, GFWDController::Focus focus) {
        focusRow(row, focus == GFWDController::Focus::Name, focus == GFWDController::Focus::CodeEnd);
    });
    showRows();
}

GFWDEditorPanel::~GFWDEditorPanel()
{
    // Both handlers capture this panel, so they are emptied before it goes; otherwise the library
    // would call into a destroyed object.
    m_library.setChangeHandler({});
    m_library.setFocusHandler({});
}

QLineEdit* GFWDEditorPanel::nameField(int row) const
{
    return row >= 0 && row < rowCount() ? m_names[static_cast<std::size_t>(row)] : nullptr;
}

QPlainTextEdit* GFWDEditorPanel::codeView(int row) const
{
    return row >= 0 && row < rowCount() ? m_codes[static_cast<std::size_t>(row)] : nullptr;
}

QFont GFWDEditorPanel::editorFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(11.0);
    return font;
}

void GFWDEditorPanel::addRowViews()
{
    // Taken before the vectors grow, so it is this row's place in all three of them. The label
    // counts from one: index 0 shows "1".
    const int index = rowCount();
    auto* band = new QWidget;
    auto* row = new QHBoxLayout(band);
    auto* left = new QVBoxLayout;
    auto* label = new QLabel(QString::number(index + 1), band);
    QFont big = label->font();
    big.setPointSize(14);
    label->setFont(big);
    auto* name = new QLineEdit(band);
    name->setFixedWidth(106);
    name->setFont(editorFont());
    left->addWidget(label);
    left->addWidget(name);
    left->addStretch(1);
    auto* code = new QPlainTextEdit(band);
    code->setFixedHeight(84);
    code->setFont(editorFont());
    row->addLayout(left);
    row->addWidget(code, 1);
    // Goes in just before the closing stretch: with three rows and the stretch the count is 4, so
    // the new band lands at 3.
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, band);
    // Tab goes from a name to its code and on to the next row's name.
    if (!m_codes.empty())
        QWidget::setTabOrder(m_codes.back(), name);
    QWidget::setTabOrder(name, code);
    m_labels.push_back(label);
    m_names.push_back(name);
    m_codes.push_back(code);
    connect(name, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        if (!m_showing)
            m_library.setNameAt(index, text.toStdString());
    });
    // Unlike textEdited above, textChanged also fires when the program sets the text, so here the
    // m_showing check is what stops showRows from writing back into the library.
    connect(code, &QPlainTextEdit::textChanged, this, [this, index, code] {
        if (!m_showing)
            m_library.setCodeAt(index, code->toPlainText().toStdString());
    });
}

void GFWDEditorPanel::showRows()
{
    m_showing = true;
    // Widgets only grow in number. When the library has fewer rows than before, the loop below
    // still visits the surplus ones and shows whatever it returns for them, or empty text for no
    // value.
    while (rowCount() < m_library.rowCount())
        addRowViews();
    for (int i = 0; i < rowCount(); ++i) {
        const bool used = i < m_library.rowCount();
        const QString name = QString::fromStdString(m_library.nameAt(i).value_or(std::string()));
        const QString code = QString::fromStdString(m_library.codeAt(i).value_or(std::string()));
        QLineEdit* nameView = m_names[static_cast<std::size_t>(i)];
        QPlainTextEdit* codeView = m_codes[static_cast<std::size_t>(i)];
        // Text that already matches is left alone, since setting it again would move the caret,
        // and for the code also drop the undo history, while the user is typing.
        if (nameView->text() != name)
            nameView->setText(name);
        if (codeView->toPlainText() != code)
            codeView->setPlainText(code);
        // Spare rows past the entries show black, as the library empties them.
        const QColor colour = i < m_library.dataCount() && used ? typeColour(m_library.typeAt(i)) : QColor(0, 0, 0);
        paintText(nameView, colour);
        paintText(codeView, colour);
    }
    m_showing = false;
}

void GFWDEditorPanel::focusRow(int row, bool name, bool atEnd)
{
    // Rows are brought up to date first, so a row the library has just added has its widgets
    // before it is looked up.
    showRows();
    if (row < 0 || row >= rowCount())
        return;
    show();
    raise();
    m_scroll->ensureWidgetVisible(m_codes[static_cast<std::size_t>(row)]);
    if (name) {
        m_names[static_cast<std::size_t>(row)]->setFocus();
        m_names[static_cast<std::size_t>(row)]->selectAll();
        return;
    }
    QPlainTextEdit* code = m_codes[static_cast<std::size_t>(row)];
    code->setFocus();
    QTextCursor cursor = code->textCursor();
    // textCursor() returns a copy, so the move takes effect only once the cursor is set back.
    cursor.movePosition(atEnd ? QTextCursor::End : QTextCursor::Start);
    code->setTextCursor(cursor);
}

bool GFWDEditorPanel::loadFile(const std::string& path)
{
    std::string error;
    if (m_library.readGFWDLibrary(path, &error))
        return true;
    // The library supplies the message; the given alert function replaces the warning box.
    if (m_alert)
        m_alert(error);
    else
        QMessageBox::warning(this, QStringLiteral("Alert"), QString::fromStdString(error));
    return false;
}

bool GFWDEditorPanel::saveFile(const std::string& path)
{
    std::string error;
    if (m_library.saveLibrary(path, &error))
        return true;
    if (m_alert)
        m_alert(error);
    else
        QMessageBox::warning(this, QStringLiteral("Alert"), QString::fromStdString(error));
    return false;
}

void GFWDEditorPanel::load()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Tessarel Load GFWD Data"), QDir::homePath(), QStringLiteral("Text (*.txt)"));
    // A cancelled dialog returns an empty path, and then nothing is loaded.
    if (!path.isEmpty())
        loadFile(path.toStdString());
}

void GFWDEditorPanel::save()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Tessarel Save GFWD Data"), QDir::homePath(), QStringLiteral("Text (*.txt)"));
    if (!path.isEmpty())
        saveFile(path.toStdString());
}

void GFWDEditorPanel::closePanel()
{
    // Hiding sends no close event, so the callback is run here; closeEvent covers closing by the
    // window's own controls.
    hide();
    if (m_closed)
        m_closed();
}

void GFWDEditorPanel::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (m_closed)
        m_closed();
}

}  // namespace tessarel
