#pragma once

#include <QWidget>
#include <vector>

class QToolButton;
class QVBoxLayout;

namespace tessarel {

class InspectorPanes;

// A floating inspector: a column of collapsible panes, shown and folded as the
// pane state says. Each pane has a title bar whose arrow folds it to the bar;
// its content is filled by the item owning its actions. Folding by hand is
// written back to the pane state, so the masks saved at quit keep it.
class InspectorWindow : public QWidget {
    Q_OBJECT
public:
    InspectorWindow(const QString& title, const std::vector<QString>& paneTitles, InspectorPanes& panes,
        QWidget* parent = nullptr);

    // The pane's content, owned by the panel from now on (replacing any before).
    void setPaneContent(int index, QWidget* content);
    QWidget* paneContent(int index) const;
    // The panes shown and folded again from the state.
    void syncFromPanes();

    int paneCount() const { return static_cast<int>(m_panes.size()); }
    bool isPaneShown(int index) const;
    bool isPaneFolded(int index) const;
    // A click on the pane's title bar: folds or unfolds it.
    void toggleFold(int index);
    QToolButton* titleBar(int index) const;

private:
    struct Pane {
        QWidget* frame = nullptr;
        QToolButton* title = nullptr;
        QWidget* content = nullptr;
        QVBoxLayout* layout = nullptr;
    };
    InspectorPanes& m_state;
    std::vector<Pane> m_panes;
};

}  // namespace tessarel
