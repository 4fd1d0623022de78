#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QFont;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace tessarel {

class GFWDController;

// The action library panel: one band per row of the library, its number, its
// name and its code in the colour of its type (group black, loop brown, macro
// blue, function red), with the buttons that add entries of each type, empty
// the library, read and save library files and close the panel. Shows the
// toolkit-free library and writes the user's edits back into it.
class GFWDEditorPanel : public QWidget {
    Q_OBJECT
public:
    // `closed` runs when the panel is closed (the main score takes the
    // library back); `alert` shows a message (a warning box without one).
    GFWDEditorPanel(GFWDController& library, std::function<void()> closed = {},
        std::function<void(const std::string&)> alert = {}, QWidget* parent = nullptr);
    ~GFWDEditorPanel() override;

    // The rows shown again from the library.
    void showRows();
    int rowCount() const { return static_cast<int>(m_names.size()); }
    QLineEdit* nameField(int row) const;
    QPlainTextEdit* codeView(int row) const;
    const std::vector<QLineEdit*>& gfwdNameFields() const { return m_names; }
    const std::vector<QPlainTextEdit*>& gfwdCodeFields() const { return m_codes; }
    QScrollArea* gfwdScrollView() const { return m_scroll; }
    // Names and codes: Helvetica, 11 points.
    static QFont editorFont();

    // Library files: false after the user was told why.
    bool loadFile(const std::string& path);
    bool saveFile(const std::string& path);
    void load();
    void save();
    void closePanel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addRowViews();
    void focusRow(int row, bool name, bool atEnd);

    GFWDController& m_library;
    std::function<void()> m_closed;
    std::function<void(const std::string&)> m_alert;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    std::vector<QLabel*> m_labels;
    std::vector<QLineEdit*> m_names;
    std::vector<QPlainTextEdit*> m_codes;
    bool m_showing = false;
};

}  // namespace tessarel
