#pragma once

#include <functional>

#include <QWidget>

#include "interaction/panels/JumpGrid.h"

namespace tessarel {

class Drawer;
class ScoreView;

// The measure jump grid of a score window: a strip mapping the score's pages
// and measures, drawn through the drawer. A click or a drag makes the measure
// under the pointer current; the window turns to its page.
class JumpView : public QWidget {
    Q_OBJECT
public:
    explicit JumpView(QWidget* parent = nullptr);

    // The score shown and the drawer it draws through; null for none (only
    // the ground and the frame are drawn).
    void setQVScore(ScoreView* score, Drawer* drawer);
    // Redisplays at once.
    void updateView();
    const JumpGrid& grid() const { return m_grid; }

    // Told the measure to jump to, counted from 1 as the measure field counts.
    void setJumpHandler(std::function<void(int32_t)> handler) { m_jump = std::move(handler); }
    // Told when the button is released: typing goes back to the pages.
    void setReleaseHandler(std::function<void()> handler) { m_released = std::move(handler); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void jump(std::optional<int32_t> measure);

    JumpGrid m_grid;
    Drawer* m_drawer = nullptr;
    std::function<void(int32_t)> m_jump;
    std::function<void()> m_released;
};

}  // namespace tessarel
