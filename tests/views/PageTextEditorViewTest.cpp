// The text editor laid over a page as the text's own view: one colour and
// one font over the whole text, the background only while it has the
// keyboard, and a fixed text handing its clicks and drags to the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <cmath>
#include <vector>

#include "tests/support/KeyTyping.h"
#include "views/PageTextEditor.h"

namespace tessarel {
namespace {
namespace page_text_editor_view_test {

// A page that keeps the mouse events it is handed.
class RecordingPage : public QWidget {
public:
    // Position and type are copied out, because the event itself lives only as long as the handler
    // call that delivers it.
    struct Seen {
        QEvent::Type type;
        QPointF at;
    };
    std::vector<Seen> seen;

protected:
    void mousePressEvent(QMouseEvent* event) override { keep(event); }
    void mouseMoveEvent(QMouseEvent* event) override { keep(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { keep(event); }

private:
    // Accepting ends the event here. The position kept is relative to this page, so a test can
    // tell whether an event sent to the editor arrives in the page's coordinates.
    void keep(QMouseEvent* event)
    {
        seen.push_back({event->type(), event->position()});
        event->accept();
    }
};

// Member order matters: QApplication keeps a reference to argc and uses argv, so both come before
// it, and it comes before any widget. Destruction runs in reverse, so the page, and the editor it
// owns as parent, go while the application still exists.
struct Page {
    int argc = 1;
    // Eleven letters and the closing null fill the array exactly.
    char name[12] = "tessarelpro";
    char* argv[2] = {name, nullptr};
    QApplication app {argc, argv};
    RecordingPage page;
    PageTextEditor* editor = new PageTextEditor(&page);
    Page()
    {
        page.resize(400, 300);
        // The offset from the page's corner makes editor points and page points differ, which the
        // drag test relies on. The width of 200 is the one the printing test must see exceeded.
        editor->setGeometry(50, 40, 200, 60);
        editor->show();
    }
};

// The foreground colour of every character.
std::vector<QColor> coloursOf(const QTextDocument& document)
{
    // One entry per character, not per run, so the size can be compared with the text's length.
    // Block breaks belong to no fragment and add nothing.
    std::vector<QColor> colours;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            for (int index = 0; index < fragment.fragment().length(); ++index)
                colours.push_back(fragment.fragment().charFormat().foreground().color());
        }
    }
    return colours;
}

TEST(PageTextEditorView, AColourNeverSetIsBlackWhateverTheEditorHolds)
{
    Page p;
    // The qualified call goes straight to the base class and bypasses the editor's own setter, so
    // the colour counts as never set there.
    p.editor->QTextEdit::setTextColor(Qt::blue);
    EXPECT_EQ(p.editor->textColor(), QColor(Qt::black));
    p.editor->setTextColor(Qt::darkGreen);
    EXPECT_EQ(p.editor->textColor(), QColor(Qt::darkGreen));
}

TEST(PageTextEditorView, AColourSetBeforeTypingColoursWhatIsTypedLater)
{
    Page p;
    p.editor->setTextColor(Qt::red);
    test::typeText(*p.editor, "forte");
    EXPECT_EQ(p.editor->toPlainText(), QStringLiteral("forte"));
    const auto colours = coloursOf(*p.editor->document());
    ASSERT_EQ(colours.size(), 5u);
    for (const QColor& colour : colours)
        EXPECT_EQ(colour, QColor(Qt::red));
}

TEST(PageTextEditorView, AColourSetAfterwardsRecoloursRunsOfOtherColours)
{
    Page p;
    p.editor->setHtml(QStringLiteral("<span style='color:#0000ff'>poco</span> <span style='color:#00ff00'>a poco</span>"));
    p.editor->setTextColor(Qt::red);
    const auto colours = coloursOf(*p.editor->document());
    // "poco", the space between the spans and "a poco" make 4 + 1 + 6 = 11 characters. The space
    // carries no colour of its own, so it is covered as well.
    ASSERT_EQ(colours.size(), 11u);
    for (const QColor& colour : colours)
        EXPECT_EQ(colour, QColor(Qt::red));
}

TEST(PageTextEditorView, AFontGoesOverTheWholeText)
{
    Page p;
    p.editor->setHtml(QStringLiteral("<span style='font-family:Liberation Mono'>rit.</span> <b>molto</b>"));
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPointSizeF(18.0);
    p.editor->setFont(serif);
    for (QTextBlock block = p.editor->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            // value(0) gives an empty string when a run has no family list, so such a run fails
            // the comparison instead of reading out of range.
            EXPECT_EQ(format.fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
            EXPECT_DOUBLE_EQ(format.fontPointSize(), 18.0);
        }
    }
    // Typing after the change shows that new characters take the font too, not just the runs that
    // were there.
    test::typeText(*p.editor, "x");
    EXPECT_EQ(p.editor->currentFont().family(), QStringLiteral("Liberation Serif"));
}

TEST(PageTextEditorView, AFixedTextHandsClicksAndDragsToThePage)
{
    Page p;
    p.editor->setPlainText(QStringLiteral("Allegro"));
    const auto mouse = [&p](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // A scroll area receives its mouse events through its viewport, so the points are the
        // viewport's and the global position is mapped from there.
        QMouseEvent event(type, at, p.editor->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(p.editor->viewport(), &event);
    };
    const auto drag = [&mouse] {
        mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {30, 12}, Qt::LeftButton);
        // The button set describes the state after the event, so a release carries none while the
        // press and move still carry the left one.
        mouse(QEvent::MouseButtonRelease, {30, 12}, Qt::NoButton);
    };
    // Selectable: the editor's own.
    drag();
    EXPECT_TRUE(p.page.seen.empty());

    p.editor->makeSelectable(false);
    EXPECT_FALSE(p.editor->isSelectable());
    EXPECT_TRUE(p.editor->isReadOnly());
    drag();
    ASSERT_EQ(p.page.seen.size(), 3u);
    EXPECT_EQ(p.page.seen[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(p.page.seen[1].type, QEvent::MouseMove);
    EXPECT_EQ(p.page.seen[2].type, QEvent::MouseButtonRelease);
    // In the page's own points.
    const QPoint origin = p.editor->viewport()->mapTo(&p.page, QPoint(0, 0));
    EXPECT_DOUBLE_EQ(p.page.seen[0].at.x(), origin.x() + 10.0);
    EXPECT_DOUBLE_EQ(p.page.seen[1].at.y(), origin.y() + 12.0);

    p.editor->makeSelectable(true);
    EXPECT_FALSE(p.editor->isReadOnly());
    // The three events of the fixed drag are still stored; without clearing them the last check
    // could not tell old from new.
    p.page.seen.clear();
    drag();
    EXPECT_TRUE(p.page.seen.empty());
}

TEST(PageTextEditorView, TheBackgroundIsDrawnOnlyWhileTheTextHasTheKeyboard)
{
    Page p;
    p.editor->setPlainText(QStringLiteral("Adagio"));
    int checked = 0;
    p.editor->setCheckRulerGuides([&checked] { ++checked; });
    EXPECT_FALSE(p.editor->drawsBackground());
    // The focus event is sent directly, so the test does not depend on the platform activating a
    // window.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(p.editor, &in);
    EXPECT_TRUE(p.editor->drawsBackground());
    EXPECT_EQ(checked, 1) << "the page keeps its ruler guides first";
    QTextCursor end = p.editor->textCursor();
    end.movePosition(QTextCursor::End);
    // From the end of "Adagio" at 6 the cursor moves to 3 with its anchor left at 6, selecting
    // "gio". Neither the position nor the selection expected after losing focus holds beforehand.
    end.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
    p.editor->setTextCursor(end);
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(p.editor, &out);
    EXPECT_FALSE(p.editor->drawsBackground());
    EXPECT_EQ(p.editor->textCursor().position(), 0);
    EXPECT_FALSE(p.editor->textCursor().hasSelection());
}

TEST(PageTextEditorView, BeforePrintingTheViewFitsItsText)
{
    Page p;
    p.editor->setPlainText(QStringLiteral("Tempo primo, ma un poco piu mosso"));
    p.editor->prepareForPrinting();
    EXPECT_EQ(p.editor->width(), static_cast<int>(std::ceil(p.editor->document()->size().width())));
    // Guards against the equality above holding with the width simply left at the fixture's 200.
    EXPECT_GT(p.editor->width(), 200);
}

}  // namespace page_text_editor_view_test
}  // namespace
}  // namespace tessarel
