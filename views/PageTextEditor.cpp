/*
 * Puts a borderless rich-text editor over a text on the page and keeps the two in step. begin()
 * loads the text and shows the editor, each change goes through writeBack() into the text and
 * moves the editor to the refitted frame, and end() hides it and lets the score finish with the
 * text. A held m_text means that editing is under way; m_filling and m_changed separate loading
 * from typing. Gaining and losing the keyboard switches the background, and a fixed text passes
 * its mouse events to the page.
 */
#include "views/PageTextEditor.h"

#include <cmath>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextCharFormat>
#include <QTextCursor>

#include "document/follower/GFWDController.h"
#include "document/score/ScoreView.h"
#include "editing/entry/TextEditingEnd.h"
#include "interaction/display/PageDisplay.h"
#include "model/text/LMText.h"
#include "views/PageView.h"
#include "views/panels/QtRichText.h"

namespace tessarel {

PageTextEditor::PageTextEditor(QWidget* pageView)
    : QTextEdit(pageView)
{
    // White as the page, so the page's own drawing of the text under it does
    // not show through twice while it is typed.
    setFrameStyle(QFrame::NoFrame);
    // The editor is sized to the text's frame, so it has no use for scroll bars, and wrapping
    // would break lines at a width that is meant to follow the text.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::NoWrap);
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);
    // With no margin the first character stands at the editor's corner, which lies on the corner
    // of the text's frame.
    document()->setDocumentMargin(0);
    // The page shows through until the text takes the keyboard.
    drawBackground(false);
    hide();
    // Qt emits textChanged for text set by code as well, so m_filling keeps the load in begin()
    // from counting as typing.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_filling)
            return;
        m_changed = true;
        writeBack();
    });
}

void PageTextEditor::begin(ScoreView& score, PageDisplay& display, const std::shared_ptr<LMText>& text, int32_t page)
{
    // Ends the editing under way even when no new text is given, so a null text simply closes the
    // editor.
    end();
    if (!text)
        return;
    m_score = &score;
    m_display = &display;
    m_text = text;
    m_page = page;
    m_filling = true;
    QtRichText::fill(*document(), text->text());
    m_filling = false;
    m_changed = false;
    // Placed before it is shown, so it never appears at the position of the text edited before.
    placeOverFrame();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    moveCursor(QTextCursor::End);
}

void PageTextEditor::end()
{
    if (!m_text)
        return;
    // Only typing changes the text: opening and closing the editor leaves it
    // (and the score's bytes) as they were.
    if (m_changed)
        writeBack();
    // m_text is emptied before hide(), which takes the focus away: a second end() reached from
    // there returns at once. The local pointer keeps the text alive while the score may be letting
    // go of an empty one.
    const std::shared_ptr<LMText> text = std::move(m_text);
    m_text.reset();
    m_changed = false;
    hide();
    if (m_score != nullptr) {
        // The area is marked while the text still has its frame, before the score ends the editing
        // and may drop the text.
        m_score->setNeedsDisplayInRect(text->getEraseRect());
        // A text left empty goes now, and with it the record that made it:
        // undo and redo never meet it again.
        TextEditingEnd::endEditingInText(*m_score);
    }
    // The parent is taken as a plain widget, so the marked areas are drawn at once just when it is
    // a PageView.
    if (auto* page = qobject_cast<PageView*>(parentWidget()))
        page->redrawMarked();
}

void PageTextEditor::writeBack()
{
    if (!m_text || m_score == nullptr)
        return;
    // The old area is kept before the text changes and the new one is marked after resetCoords().
    // With the new one alone, a text that shrinks would leave its former edge on the page.
    const Rect before = m_text->getEraseRect();
    // The document replaces the whole text; the images the text holds now are passed along for the
    // reading.
    m_text->setNewText(QtRichText::read(*document(), m_text->text().images()));
    m_text->resetCoords();
    m_score->setNeedsDisplayInRect(before);
    m_score->setNeedsDisplayInRect(m_text->getEraseRect());
    m_score->setDirty(true);
    placeOverFrame();
    if (auto* page = qobject_cast<PageView*>(parentWidget()))
        page->redrawMarked();
}

void PageTextEditor::placeOverFrame()
{
    if (!m_text || m_display == nullptr)
        return;
    // The corner is rounded down and the size up: a frame at 10.6 with a width of 50.2 gives a
    // left edge of 10 plus the page margin and a width of 51 + 8 = 59.
    const Rect frame = m_display->viewRectFromPage(m_page, m_text->bounds());
    // Room for the caret past the last character and a little below the line.
    setGeometry(static_cast<int>(std::floor(frame.x)) + PageView::margin,
        static_cast<int>(std::floor(frame.y)) + PageView::margin, static_cast<int>(std::ceil(frame.width)) + 8,
        static_cast<int>(std::ceil(frame.height)) + 4);
}

void PageTextEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        end();
        return;
    }
    // Group and loop texts name library entries: no spaces, and Return (the
    // main one, not the keypad's Enter) ends the name and locks the text.
    if (m_text && m_score != nullptr && GFWDController::swallowsSpace(*m_score)) {
        if (event->key() == Qt::Key_Space)
            return;
        if (event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier)) {
            // A score without a controller or library swallows Return as well, and the editing
            // goes on.
            GFWDController* library = m_score->controller() != nullptr ? m_score->controller()->gfwdController() : nullptr;
            if (library != nullptr) {
                // Pending changes reach the text before it is locked, and end() comes last because
                // it empties m_text, which the lock still needs.
                if (m_changed)
                    writeBack();
                library->lockTypedText(*m_score, *m_text);
                end();
            }
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

// Hides QTextEdit's function of the same name, which is not virtual, so a call through a QTextEdit
// pointer sets the typing colour alone. While a text is edited, recolouring counts as a change and
// is written back.
void PageTextEditor::setTextColor(const QColor& colour)
{
    m_localColor = colour;
    QTextEdit::setTextColor(colour);
    QTextCharFormat coloured;
    coloured.setForeground(colour);
    // A cursor of its own covers the document, so the user's caret and selection stay where they
    // are. The merged format holds just the colour and leaves the letters' other attributes alone.
    QTextCursor whole(document());
    whole.select(QTextCursor::Document);
    whole.mergeCharFormat(coloured);
}

QColor PageTextEditor::textColor() const
{
    return m_localColor.value_or(QColor(Qt::black));
}

void PageTextEditor::setFont(const QFont& font)
{
    // Three steps for three things: the widget's default font, the font of what is typed next, and
    // the characters already there.
    QTextEdit::setFont(font);
    setCurrentFont(font);
    QTextCharFormat lettered;
    lettered.setFont(font);
    QTextCursor whole(document());
    whole.select(QTextCursor::Document);
    whole.mergeCharFormat(lettered);
}

void PageTextEditor::makeSelectable(bool selectable)
{
    m_selectable = selectable;
    setReadOnly(!selectable);
    // Comes after setReadOnly(), which picks interaction flags itself and would leave a read-only
    // text selectable with the mouse.
    setTextInteractionFlags(selectable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

void PageTextEditor::prepareForPrinting()
{
    const QSizeF size = document()->size();
    resize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

void PageTextEditor::drawBackground(bool on)
{
    m_drawsBackground = on;
    viewport()->setAutoFillBackground(on);
    QPalette shown = palette();
    shown.setColor(QPalette::Base, on ? QColor(Qt::white) : QColor(Qt::transparent));
    setPalette(shown);
}

// The page draws under the editor, so its part there is repainted whenever the background appears
// or goes.
void PageTextEditor::redrawFrameOnPage()
{
    if (QWidget* page = parentWidget())
        page->update(geometry());
}

void PageTextEditor::focusInEvent(QFocusEvent* event)
{
    if (parentWidget() != nullptr && m_checkRulerGuides)
        m_checkRulerGuides();
    QTextEdit::focusInEvent(event);
    drawBackground(true);
    redrawFrameOnPage();
}

void PageTextEditor::focusOutEvent(QFocusEvent* event)
{
    // Moving the caret to the start also drops any selection, so none stays visible on the page
    // after the keyboard has gone.
    QTextCursor start = textCursor();
    start.setPosition(0);
    setTextCursor(start);
    QTextEdit::focusOutEvent(event);
    drawBackground(false);
    redrawFrameOnPage();
}

bool PageTextEditor::passToPage(QMouseEvent* event)
{
    QWidget* page = parentWidget();
    if (m_selectable || page == nullptr)
        return false;
    // mapTo() works here on whole pixels, so the fraction is added back: 10.4 is mapped as 10, and
    // if that lands on 110 the page receives 110.4.
    const QPointF at = viewport()->mapTo(page, event->position().toPoint()) + (event->position() - event->position().toPoint());
    QMouseEvent onPage(event->type(), at, event->scenePosition(), event->globalPosition(), event->button(), event->buttons(),
        event->modifiers(), event->pointingDevice());
    QCoreApplication::sendEvent(page, &onPage);
    // The page's answer is copied to the first event, so Qt treats it as the page did.
    event->setAccepted(onPage.isAccepted());
    return true;
}

// This and the three handlers below ask passToPage() first, so a whole click or drag goes to one
// side: the page for a fixed text, the editor otherwise.
void PageTextEditor::mousePressEvent(QMouseEvent* event)
{
    if (!passToPage(event))
        QTextEdit::mousePressEvent(event);
}

void PageTextEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (!passToPage(event))
        QTextEdit::mouseMoveEvent(event);
}

void PageTextEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (!passToPage(event))
        QTextEdit::mouseReleaseEvent(event);
}

void PageTextEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!passToPage(event))
        QTextEdit::mouseDoubleClickEvent(event);
}

}  // namespace tessarel
