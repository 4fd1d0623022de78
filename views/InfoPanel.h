#pragma once

#include <QWidget>

#include <string_view>

class QLabel;

namespace tessarel {

// The information panel: the program's version and file-format version, and a
// progress field the start-up stages fill while it serves as the splash.
class InfoPanel : public QWidget {
    Q_OBJECT
public:
    InfoPanel(std::string_view version, std::string_view fileVersion, QWidget* parent = nullptr);

    QString versionText() const;
    QString fileVersionText() const;
    QString loadingText() const;
    // The progress text, painted at once: the stages run without returning to
    // the event loop.
    void showLoadingText(const QString& text);
    // The menu item: an empty progress field, then shown or ordered out.
    void toggle();

private:
    QLabel* m_version = nullptr;
    QLabel* m_fileVersion = nullptr;
    QLabel* m_loading = nullptr;
};

}  // namespace tessarel
