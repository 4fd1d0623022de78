#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;

namespace tessarel {

// The document-size panel ("DocSize"): the main score's page width and height
// in the current measurement unit, as text, so that a typing slip reaches the
// controller's check and is told rather than silently turned into a number.
// Its OK hands both fields and the unit's size in points to the function it
// was given; the panel is ordered out by that function when the size is taken.
class DocSizePanel : public QWidget {
    Q_OBJECT
public:
    struct Page {
        double width = 0.0;
        double height = 0.0;
    };
    struct Hooks {
        // The main score's page in points; nothing without a main score.
        std::function<std::optional<Page>()> page;
        // Points in one unit of the current measurement unit.
        std::function<double()> pointsPerUnit;
        std::function<void(const std::string& width, const std::string& height, double pointsPerUnit)> apply;
    };
    explicit DocSizePanel(Hooks hooks, QWidget* parent = nullptr);

    // The fields take the main score's page; a page without a width or a
    // height leaves them as they were.
    void loadPageSize();
    // The panel's OK and the hot key's command: the fields' size applied.
    void changeDocSize();

    QLineEdit* widthOutlet() const { return m_width; }
    QLineEdit* heightOutlet() const { return m_height; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Hooks m_hooks;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
};

}  // namespace tessarel
