#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <string>

#include "model/text/AttachedEditor.h"

class QPlainTextEdit;
class QWidget;

namespace tessarel {

class PageView;

// The editor window a group or loop text opens at its library button: a
// borderless tool window over the score window, an arrow on its left whose
// tip stays 10 points right of the button's centre, the text's characters as
// its one-line title and the entry's code below in Arial 11 points. It
// follows the button when the pages scroll.
class AttachedWindow : public AttachedEditor {
public:
    // Shown at once, attached to the request's point.
    AttachedWindow(PageView& pages, const AttachedEditorRequest& request);
    ~AttachedWindow() override;
    AttachedWindow(const AttachedWindow&) = delete;
    AttachedWindow& operator=(const AttachedWindow&) = delete;

    // The opener a page view hands its texts.
    static AttachedEditorOpener openerFor(PageView& pages);

    std::string code() const override;
    void attachToPoint(int32_t page, Point point, int32_t side) override;
    void prepareEdit() override;
    void close() override;

    // The window, none once it is gone; its code view; the screen point its
    // arrow points at, and its title.
    QWidget* window() const;
    QPlainTextEdit* textView() const;
    QPoint attachedPoint() const { return m_attachedPoint; }
    QString title() const { return m_title; }

    // The arrow's length and the margin round the code.
    static constexpr int arrowLength = 12;
    static constexpr int inset = 10;
    static constexpr int titleHeight = 16;

private:
    PageView& m_pages;
    QPointer<QWidget> m_window;
    QPointer<QPlainTextEdit> m_textView;
    QPoint m_attachedPoint;
    QString m_title;
};

}  // namespace tessarel
