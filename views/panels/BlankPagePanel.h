#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace tessarel {

// The blank-page panel ("BlankPage"): systems on the page and measures per
// system, each a number field with its slider, the total they make, and
// whether the page goes before or after the current one (tags 0 and 1). Its
// Insert button hands the three values to the function it was given; Cancel
// only hides it. The panel keeps its values between uses.
class BlankPagePanel : public QWidget {
    Q_OBJECT
public:
    using Insert = std::function<void(int systems, int measures, int where)>;
    explicit BlankPagePanel(Insert insert, QWidget* parent = nullptr);

    void showPanel();
    int systems() const;
    int measures() const;
    int total() const;
    // The where choice's tag: 0 before the current page, 1 after it.
    int where() const;
    void setValues(int systems, int measures, int where);
    // A field or slider of either count moved: its partner follows and the
    // total is made again.
    void blankUpdateSystems(int value);
    void blankUpdateMeasures(int value);
    // The panel's OK: hidden, then the insertion.
    void doBlankPage();
    void cancelBlankPage();

    QSpinBox* blankSystemOutlet() const { return m_systems; }
    QSlider* blankSystemSlider() const { return m_systemSlider; }
    QSpinBox* blankMeasuresOutlet() const { return m_measures; }
    QSlider* blankMeasuresSlider() const { return m_measureSlider; }
    QLabel* blankTotalOutlet() const { return m_total; }
    QComboBox* blankWhereOutlet() const { return m_where; }

private:
    void updateTotal();

    Insert m_insert;
    QSpinBox* m_systems = nullptr;
    QSlider* m_systemSlider = nullptr;
    QSpinBox* m_measures = nullptr;
    QSlider* m_measureSlider = nullptr;
    QLabel* m_total = nullptr;
    QComboBox* m_where = nullptr;
};

}  // namespace tessarel
