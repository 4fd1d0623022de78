#pragma once

#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace tessarel {

class Controller;

// The inspector's barline pane: the nine barline kinds as buttons, how the
// kind is set (the kind alone, one line through the system, a line on each
// staff), which barlines (the cursor's, its system's, all to the end), the
// cursor's staff alone, and the joins, breaks and forms of the cursor's
// barline. A kind clicked goes to the signature actions at once; `done`
// runs after each action.
class BarlinePane : public QWidget {
    Q_OBJECT
public:
    BarlinePane(Controller& controller, std::function<void()> done, QWidget* parent = nullptr);

    int format() const;
    int where() const;
    bool thisStaffOnly() const;
    // A kind button clicked.
    void doBarline(int kind);

    QButtonGroup* kindButtons() const { return m_kinds; }
    QComboBox* blFormatOutlet() const { return m_format; }
    QComboBox* blWhereOutlet() const { return m_where; }
    QCheckBox* changeThisBarlineOutlet() const { return m_thisStaff; }

private:
    Controller& m_controller;
    std::function<void()> m_done;
    QButtonGroup* m_kinds = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_where = nullptr;
    QCheckBox* m_thisStaff = nullptr;
};

}  // namespace tessarel
