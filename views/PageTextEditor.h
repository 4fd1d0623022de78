#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QTextEdit>

namespace tessarel {

class LMText;
class PageDisplay;
class ScoreView;

// Typing into a text on the page: a rich-text editor laid over the page view
// at the text's frame, filled from the text's rich text and writing every
// change back to it (the text refits its frame, and the editor follows).
// Editing ends with Escape, a press anywhere on the page, leaving the text
// tools, or saving or closing the window; the editor then hides, and a text
// left empty leaves the score with the record that made it.
class PageTextEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit PageTextEditor(QWidget* pageView);

    // Starts editing the text shown on a page of the display; the editor takes
    // the keyboard. Ends any editing under way first.
    void begin(ScoreView& score, PageDisplay& display, const std::shared_ptr<LMText>& text, int32_t page);
    // Hides the editor; nothing while idle.
    void end();
    bool editing() const { return m_text != nullptr; }
    LMText* text() const { return m_text.get(); }

    // ---- The text's own view ----
    // One colour over the whole text: kept, made the typing colour, and
    // given to every character already there, whatever its colour.
    void setTextColor(const QColor& colour);
    // The colour last set; black when none was.
    QColor textColor() const;
    // One font over the whole text, and for what is typed next.
    void setFont(const QFont& font);
    // Editable and selectable together, or neither: a fixed text hands its
    // clicks and drags to the page under it.
    void makeSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    // The background is drawn only while the text has the keyboard; else
    // the page shows through.
    bool drawsBackground() const { return m_drawsBackground; }
    // Sized to its text before printing.
    void prepareForPrinting();
    void drawFromBackground() { }
    // Run when the text takes the keyboard, before anything else: the page
    // keeps its ruler guides while a text has the rulers.
    void setCheckRulerGuides(std::function<void()> check) { m_checkRulerGuides = std::move(check); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void writeBack();
    void placeOverFrame();

    ScoreView* m_score = nullptr;
    PageDisplay* m_display = nullptr;
    std::shared_ptr<LMText> m_text;
    int32_t m_page = 0;
    bool m_filling = false;
    bool m_changed = false;
    // Hands a mouse event to the page when the text is fixed.
    bool passToPage(QMouseEvent* event);
    void drawBackground(bool on);
    void redrawFrameOnPage();

    std::optional<QColor> m_localColor;
    bool m_selectable = true;
    bool m_drawsBackground = false;
    std::function<void()> m_checkRulerGuides;
};

}  // namespace tessarel
