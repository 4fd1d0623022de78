#pragma once

#include <QWidget>

namespace tessarel {

// One page of a score on screen: the page (612 x 792 points unless told otherwise)
// drawn white with a thin frame, one point to one pixel at 100 %.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPageSize(QSizeF points);
    QSizeF pageSize() const { return m_pageSize; }

    // The page's rectangle in widget pixels.
    QRect pageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int margin = 20;
    QSizeF m_pageSize{612.0, 792.0};
};

}  // namespace tessarel
