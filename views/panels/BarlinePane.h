#pragma once

#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace tessarel {

class SignatureHost;

// The inspector's barline pane: the nine barline kinds as buttons, how the
// kind is set (the kind alone, one line through the system, a line on each
// staff), which barlines (the cursor's, its system's, all to the end), the
// cursor's staff alone, and the joins, breaks and forms of the cursor's
// barline. A kind clicked goes to the signatures at once; `done`
// runs after each action.
class BarlinePane : public QWidget {
    Q_OBJECT
public:
    BarlinePane(SignatureHost& signatures, std::function<void()> done, QWidget* parent = nullptr);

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
    SignatureHost& m_signatures;
    std::function<void()> m_done;
    QButtonGroup* m_kinds = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_where = nullptr;
    QCheckBox* m_thisStaff = nullptr;
};

}  // namespace tessarel
