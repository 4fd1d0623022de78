#pragma once

#include <functional>

#include <QSlider>

namespace tessarel {

class ScoreView;

// A score window's page slider: its range the score's pages, its value the
// current page (both from 1). It turns the score's page only when released,
// so dragging across a long score does not lay out every page on the way.
class SmartSlider : public QSlider {
    Q_OBJECT
public:
    explicit SmartSlider(QWidget* parent = nullptr);

    // Range and value 1.
    void initValues();
    // The score whose pages it turns; null for none (releasing does nothing).
    void setScoreController(ScoreView* score) { m_score = score; }
    ScoreView* score() const { return m_score; }
    // The maximum, never below one page.
    void setMaxValue(int pages);
    // Told the page (from 1) the slider was released on; the owner turns to
    // it unless it is the current page.
    void setJumpHandler(std::function<void(int)> handler) { m_jump = std::move(handler); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ScoreView* m_score = nullptr;
    std::function<void(int)> m_jump;
};

}  // namespace tessarel
