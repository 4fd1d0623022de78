#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "network/MonitorPanel.h"
#include "network/MonitorRecording.h"

class QAbstractButton;
class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QSlider;
class QTableView;

namespace tessarel {

class AnteScrollingView;
class AntescofoView;
class Drawer;
class MonitorGroupTableModel;
class TimerService;

// The follower monitor's window: the strip and the scrolling monitor side by
// side, the controls below them, and a side pane with the table of group
// actions and the fields that name the group under the mouse. The player's
// message handler reports to panel(); its buttons' texts go out through the
// panel's sendImmediateMessage hook.
class AntescofoWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* saveTitle = "Tessarel Save Antescofo Monitor";

    // The clock answers seconds; timers run the scroll and the stop after "endBang".
    AntescofoWindow(Drawer& drawer, TimerService& timers, std::function<double()> clock, QWidget* parent = nullptr);
    ~AntescofoWindow() override;

    MonitorPanel& panel() { return m_panel; }
    MonitorRecording& recording() { return m_recording; }
    AnteScrollingView& musicView() { return *m_view; }
    AntescofoView& strip() { return *m_strip; }
    QTableView& gfwdTable() { return *m_table; }
    QScrollArea& scrollArea() { return *m_scroll; }
    bool drawerShown() const;
    // The hover fields: kind, time, name, parent.
    QString hoverText(int field) const;

    // An alert with the message "Alert" and an informative text; a dialog
    // unless replaced (tests).
    std::function<void(const std::string&)> showAlert;

    // The file actions with a chosen path; false after the alert.
    bool saveDataTo(const std::filesystem::path& path);
    bool loadDataFrom(const std::filesystem::path& path);
    bool printDataTo(const std::filesystem::path& path);

public slots:
    void saveData();
    void loadData();
    void printData();
    void showDrawer();
    // Shows group `row` of the list in the hover fields and the table.
    void selectARow(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followGeometry();
    void animateTo(float x);
    QAbstractButton* addButton(QLayout* row, const QString& text, std::function<void()> action);

    Drawer& m_drawer;
    MonitorRecording m_recording;
    MonitorPanel m_panel;
    AntescofoView* m_strip = nullptr;
    QScrollArea* m_scroll = nullptr;
    AnteScrollingView* m_view = nullptr;
    MonitorGroupTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QWidget* m_dataDrawer = nullptr;
    QLabel* m_text1Outlet = nullptr;
    QLabel* m_text2Outlet = nullptr;
    QLabel* m_text3Outlet = nullptr;
    QLabel* m_fatherOutlet = nullptr;
    QSlider* m_keySlider = nullptr;
    QAbstractButton* m_animationButton = nullptr;
    QPropertyAnimation* m_animation = nullptr;
};

}  // namespace tessarel
