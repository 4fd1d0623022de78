#pragma once

#include <cstdint>
#include <memory>

#include <QTextEdit>

namespace tessarel {

class LMText;
class PageDisplay;
class ScoreView;

// Typing into a text on the page: a rich-text editor laid over the page view
// at the text's frame, filled from the text's rich text and writing every
// change back to it (the text refits its frame, and the editor follows).
// Editing ends with Escape or a press anywhere on the page; the editor then
// hides. A text left empty is dropped by the score's end of text editing (at
// the next text tool click or on leaving the text tools), which records it.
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

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void writeBack();
    void placeOverFrame();

    ScoreView* m_score = nullptr;
    PageDisplay* m_display = nullptr;
    std::shared_ptr<LMText> m_text;
    int32_t m_page = 0;
    bool m_filling = false;
    bool m_changed = false;
};

}  // namespace tessarel
