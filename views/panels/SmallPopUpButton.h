#pragma once

#include <QPixmap>
#include <QPushButton>

#include <functional>

namespace tessarel {

// A pop-up button drawn as one small drop-arrow image and nothing else: the
// plain arrow, or the highlighted one while its menu is open. The two images
// are made once for the program by the first button that needs them.
class SmallPopUpButton : public QPushButton {
    Q_OBJECT
public:
    explicit SmallPopUpButton(QWidget* parent = nullptr);

    // The program's two images (plain and highlighted), made on first use.
    static const QPixmap& menuImage();
    static const QPixmap& menuHImage();

    // Whether the menu is open (the highlighted image shows).
    bool isDown() const { return m_isDown; }
    // Images are placed from the top-left corner.
    static constexpr bool isFlipped() { return false; }

    // What opening the menu runs; by default the button's menu pops up below
    // it and returns when it closes. Tests hand in their own.
    void setMenuRunner(std::function<void()> runner) { m_runner = std::move(runner); }

    QSize sizeHint() const override { return menuImage().deviceIndependentSize().toSize(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isDown = false;
    std::function<void()> m_runner;
};

}  // namespace tessarel
