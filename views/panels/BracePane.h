#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QCheckBox;
class QSpinBox;

namespace tessarel {

class ButtonMatrix;

// The inspector's braces pane: a kind cell (bracket, piano brace, thin
// bracket, line) adds a brace of that kind from the first to the last staff
// given (counted from 1), or, with "change the brace at the cursor" checked,
// gives that kind to the brace at the cursor's staff; Remove takes the brace
// at the cursor's staff away. Each on the cursor's system or it and every
// later one; then the main window is asked for again.
class BracePane : public QWidget {
    Q_OBJECT
public:
    struct Choice {
        // 0 the cursor's system, 1 it and every later system.
        int32_t where = 0;
        int32_t firstStaff = 1;
        int32_t lastStaff = 2;
        bool changeThis = false;
    };
    struct Handlers {
        std::function<void(int32_t kind, const Choice&)> addOrChange;
        std::function<void(int32_t where)> remove;
    };
    static constexpr int32_t kindCount = 4;

    explicit BracePane(Handlers handlers, QWidget* parent = nullptr);

    Choice choice() const;
    void addOrChangeBrace(int32_t kind);
    void removeBrace();

    ButtonMatrix* braceKindOutlet() const { return m_kind; }
    ButtonMatrix* braceWhereOutlet() const { return m_where; }
    QSpinBox* braceStartOutlet() const { return m_first; }
    QSpinBox* braceEndOutlet() const { return m_last; }
    QCheckBox* changeThisBraceOutlet() const { return m_changeThis; }

private:
    Handlers m_handlers;
    ButtonMatrix* m_kind = nullptr;
    ButtonMatrix* m_where = nullptr;
    QSpinBox* m_first = nullptr;
    QSpinBox* m_last = nullptr;
    QCheckBox* m_changeThis = nullptr;
};

}  // namespace tessarel
