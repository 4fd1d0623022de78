// The collapsible inspector window under the offscreen platform: its column
// drawn where the toolkit-free column puts the panes, the window's height,
// top edge and size limits following the panes shown and folded, the strip's
// pop-up, collapse, fold-all and home buttons, and the pane state written
// back for the masks kept at quit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interaction/window/InspectorView.h"
#include "interaction/window/TaggedBox.h"
#include "settings/InspectorPanes.h"
#include "views/InspectorWindow.h"

namespace tessarel {
namespace {
namespace inspector_window_test {

struct Application {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own;
    Application()
    {
        if (QApplication::instance() == nullptr)
            own = std::make_unique<QApplication>(argc, argv);
    }
};

// A pane's content asking for a given height.
class SizedContent : public QLabel {
public:
    SizedContent(const QString& text, int height) : QLabel(text), m_height(height)
    {
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
        QPalette shade = palette();
        shade.setColor(QPalette::Window, QColor::fromHsv((height * 7) % 360, 40, 250));
        setPalette(shade);
    }
    QSize sizeHint() const override { return {200, m_height}; }

private:
    int m_height;
};

// Pane t asks for 60 + 10t points under its 22-point title.
int contentHeight(int tag)
{
    return 60 + 10 * tag;
}

int paneHeight(int tag)
{
    return static_cast<int>(TaggedBox::titleHeight) + contentHeight(tag);
}

constexpr int folded = static_cast<int>(TaggedBox::titleHeight);

struct InspectorWindows : ::testing::Test {
    Application app;
    InspectorPanes state {9};
    std::unique_ptr<InspectorWindow> window;

    void SetUp() override { InspectorView::wasOpened().fill(false); }

    // The nine panes loaded from the two masks, as at start-up.
    void open(int shown, int foldedMask)
    {
        state.configureViews(shown, 9);
        for (int tag = 0; tag < 9; ++tag)
            state.setFolded(tag, (foldedMask & (1 << tag)) != 0);
        std::vector<QString> titles;
        for (int tag = 0; tag < 9; ++tag)
            titles.push_back(QStringLiteral("Pane %1").arg(tag));
        window = std::make_unique<InspectorWindow>(QStringLiteral("Inspector"), titles, state);
        window->setAnimationDuration(0);
        window->move(100, 140);
        for (int tag = 0; tag < 9; ++tag)
            window->setPaneContent(tag, new SizedContent(QStringLiteral("content %1").arg(tag), contentHeight(tag)));
    }
    QRect paneGeometry(int tag) const { return window->titleBar(tag)->parentWidget()->geometry(); }
    std::vector<int> shownPanes() const
    {
        std::vector<int> shown;
        for (int tag = 0; tag < window->paneCount(); ++tag)
            if (window->isPaneShown(tag))
                shown.push_back(tag);
        return shown;
    }
    int masks(bool foldedOnes) const
    {
        int listed = 0;
        int hidden = 0;
        state.calcViews(listed, hidden);
        return foldedOnes ? hidden : listed;
    }
    // The panes stand one on the other from the top in ascending tag order.
    void expectStacked(const std::vector<int>& tags) const
    {
        int top = 0;
        for (const int tag : tags) {
            SCOPED_TRACE(tag);
            EXPECT_EQ(paneGeometry(tag).top(), top);
            top += paneGeometry(tag).height();
        }
        EXPECT_EQ(window->height(), InspectorWindow::stripHeight + top);
    }
    void keepShot(const std::string& file)
    {
        window->show();
        QApplication::processEvents();
        const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "inspector";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(window->grab().save(QString::fromStdString((folder / file).string()))) << file;
    }
};

TEST_F(InspectorWindows, MasksShowTheirPanesTopToBottomWithTheFoldedOneShort)
{
    open(0b10000101, 0b00000100);
    EXPECT_EQ(shownPanes(), (std::vector<int> {0, 2, 7}));
    EXPECT_TRUE(window->isPaneFolded(2));
    EXPECT_FALSE(window->isPaneFolded(0));
    EXPECT_EQ(paneGeometry(2).height(), folded);
    EXPECT_EQ(paneGeometry(7).height(), paneHeight(7));
    expectStacked({0, 2, 7});
    EXPECT_EQ(window->height(), InspectorWindow::stripHeight + paneHeight(0) + folded + paneHeight(7));
    // Loading kept the top edge where it was put.
    EXPECT_EQ(window->geometry().top(), 140);
    // The user may not stretch it past its panes nor fold it past its strip.
    EXPECT_EQ(window->maximumHeight(), window->height());
    EXPECT_EQ(window->minimumHeight(), InspectorWindow::stripHeight);
    EXPECT_EQ(window->minimumWidth(), window->maximumWidth());
    // The pop-up: a title item, then one check item a pane.
    ASSERT_NE(window->controlMenu()->menu(), nullptr);
    EXPECT_EQ(window->controlMenu()->menu()->actions().size(), 10);
    EXPECT_FALSE(window->menuItem(0)->isEnabled());
    for (int tag = 0; tag < 9; ++tag)
        EXPECT_EQ(window->menuItem(tag + 1)->isChecked(), tag == 0 || tag == 2 || tag == 7) << tag;
    EXPECT_EQ(masks(false), 0b10000101);
    EXPECT_EQ(masks(true), 0b00000100);
    keepShot("collapsible-inspector.png");
}

TEST_F(InspectorWindows, ThePopUpShowsAndHidesPanesKeepingTheTopEdge)
{
    open(0b10000101, 0b00000100);
    const int top = window->geometry().top();
    const int before = window->height();
    window->menuItem(4)->trigger();
    EXPECT_EQ(shownPanes(), (std::vector<int> {0, 2, 3, 7}));
    expectStacked({0, 2, 3, 7});
    EXPECT_EQ(window->height(), before + paneHeight(3));
    EXPECT_EQ(window->geometry().top(), top);
    EXPECT_TRUE(window->menuItem(4)->isChecked());
    EXPECT_EQ(masks(false), 0b10001101);
    EXPECT_EQ(window->maximumHeight(), window->height());

    // Hiding every pane leaves the strip alone.
    for (const int item : {1, 3, 4, 8})
        window->menuItem(item)->trigger();
    EXPECT_TRUE(shownPanes().empty());
    EXPECT_EQ(window->height(), InspectorWindow::stripHeight);
    EXPECT_EQ(window->geometry().top(), top);
    EXPECT_EQ(masks(false), 0);
}

TEST_F(InspectorWindows, TheCollapseButtonFoldsTheWindowToItsStripAnimated)
{
    open(0b00000011, 0);
    window->setAnimationDuration(40);
    window->show();
    // The platform's own answer to the window shown comes first.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QRect open = window->geometry();
    window->collapseButton()->click();
    EXPECT_TRUE(window->column().collapseState());
    // The resize runs on: the frame it goes to is the strip's, and the
    // column already reckons from there.
    EXPECT_EQ(window->targetGeometry().height(), InspectorWindow::stripHeight);
    EXPECT_EQ(window->targetGeometry().top(), open.top());
    EXPECT_DOUBLE_EQ(window->frame().height, InspectorWindow::stripHeight);
    QElapsedTimer clock;
    clock.start();
    while (window->geometry() != window->targetGeometry() && clock.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    window->finishResize();
    EXPECT_EQ(window->geometry().height(), InspectorWindow::stripHeight);
    EXPECT_EQ(window->geometry().top(), open.top());
    // Collapsing hides nothing: the masks stay.
    EXPECT_EQ(masks(false), 0b00000011);

    window->collapseButton()->click();
    EXPECT_EQ(window->targetGeometry(), open);
    window->finishResize();
    EXPECT_EQ(window->geometry(), open);

    // Showing panes by mask opens a collapsed window first, in one change.
    window->setAnimationDuration(0);
    window->collapse(true);
    state.configureViews(0b00000111, 9);
    window->syncFromPanes();
    EXPECT_FALSE(window->collapseButton()->isChecked());
    expectStacked({0, 1, 2});
}

TEST_F(InspectorWindows, FoldingAllThenOpeningAllOpensOnlyThoseThatWereOpen)
{
    open(0b10000111, 0);
    window->titleBar(1)->click();
    EXPECT_TRUE(window->isPaneFolded(1));
    EXPECT_EQ(masks(true), 0b00000010);
    window->collapseAllButton()->click();
    for (const int tag : {0, 1, 2, 7})
        EXPECT_TRUE(window->isPaneFolded(tag)) << tag;
    EXPECT_EQ(window->height(), InspectorWindow::stripHeight + 4 * folded);
    window->collapseAllButton()->click();
    EXPECT_FALSE(window->isPaneFolded(0));
    EXPECT_TRUE(window->isPaneFolded(1));
    EXPECT_FALSE(window->isPaneFolded(2));
    EXPECT_FALSE(window->isPaneFolded(7));
    expectStacked({0, 1, 2, 7});
    EXPECT_EQ(masks(true), 0b00000010);
}

TEST_F(InspectorWindows, HomeIsTheScreensRightEdgeUnderItsTop)
{
    open(0b00000001, 0);
    window->homeButton()->click();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->geometry().right() + 1, screen.right() + 1 - 4);
    EXPECT_EQ(window->geometry().top(), screen.top() + 24);
}

TEST_F(InspectorWindows, ANewContentIsMeasuredAgainAndTheStateKept)
{
    open(0b00000101, 0b00000001);
    window->setPaneContent(2, new SizedContent(QStringLiteral("taller"), 300));
    EXPECT_EQ(paneGeometry(2).height(), 322);
    EXPECT_TRUE(window->isPaneFolded(0));
    expectStacked({0, 2});
    // Indexes outside the column change nothing.
    window->toggleFold(42);
    window->doClick(99);
    EXPECT_EQ(window->titleBar(9), nullptr);
    EXPECT_EQ(masks(false), 0b00000101);
}

}  // namespace inspector_window_test
}  // namespace
}  // namespace tessarel
