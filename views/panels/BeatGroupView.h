#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "interaction/panels/BeatGrouping.h"

class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;

namespace tessarel {

class Drawer;
class SignatureHost;
class SignaturePreview;

// The beat-grouping editor: twelve groups, each a count over a note value
// (none ends the list), entered on a numerator and a denominator slider per
// group or typed into the fields above them, with the preview of stems and
// beams; From Cursor shows the cursor's measure, Apply gives the grouping to
// it or to every measure of its meter, one undo step. `done` runs after Apply.
class BeatGroupView : public QWidget {
    Q_OBJECT
public:
    BeatGroupView(SignatureHost& signatures, Drawer& drawer, std::function<void()> done, QWidget* parent = nullptr);

    BeatGrouping& grouping() { return m_grouping; }
    // The controls from the grouping, and the grouping from the controls.
    void showGroups();
    void setValuesWith(const BeatGrouping::Values& values);
    void setBeatGroupView();
    void setBeatGrouping();

    // A slider moved: its group's numerator, or its denominator from the
    // exponent it holds (-1 for none).
    void passNum(QSlider* slider);
    void passDenom(QSlider* slider);

    QSpinBox* numOutlet(int group) const { return m_numerators[static_cast<std::size_t>(group)]; }
    // nSlider0 ... nSlider11 and dSlider0 ... dSlider11, tagged by group.
    QSlider* nSlider(int group) const { return m_nSliders[static_cast<std::size_t>(group)]; }
    QSlider* dSlider(int group) const { return m_dSliders[static_cast<std::size_t>(group)]; }
    QComboBox* denomOutlet(int group) const { return m_denominators[static_cast<std::size_t>(group)]; }
    QCheckBox* allInstancesOutlet() const { return m_allInstances; }

private:
    void readGroups();

    SignatureHost& m_signatures;
    std::function<void()> m_done;
    BeatGrouping m_grouping;
    std::array<QSpinBox*, BeatGrouping::groupCount> m_numerators {};
    std::array<QComboBox*, BeatGrouping::groupCount> m_denominators {};
    std::array<QSlider*, BeatGrouping::groupCount> m_nSliders {};
    std::array<QSlider*, BeatGrouping::groupCount> m_dSliders {};
    QCheckBox* m_allInstances = nullptr;
    SignaturePreview* m_preview = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
