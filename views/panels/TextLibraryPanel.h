#pragma once

#include <QWidget>

#include <vector>

#include "platform/text/RichText.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class QTextEdit;

namespace tessarel {

class LibraryTexts;

// The text library ("Library", frame name "TextLibraryPanel"): the fifty
// rich-text entries the application keeps, one shown at a time in a text view
// with its placement (below the staff or above it), the chosen entry that
// Enter enters at the main score's insertion cursor, the path of the library
// last read or saved, and Load and Save. Editing an entry changes the
// application's library at once.
class TextLibraryPanel : public QWidget {
    Q_OBJECT
public:
    explicit TextLibraryPanel(LibraryTexts& library, QWidget* parent = nullptr);

    // The library shown again (after a library was read).
    void showLibrary();

    QSpinBox* whichTextLibrary() const { return m_which; }
    QTextEdit* textOutlet() const { return m_text; }
    QCheckBox* aboveOrBelow() const { return m_below; }
    QLabel* textLibraryPathDisplay() const { return m_path; }

private:
    void showEntry();
    void entryEdited();

    LibraryTexts& m_library;
    QSpinBox* m_which = nullptr;
    QTextEdit* m_text = nullptr;
    QCheckBox* m_below = nullptr;
    QLabel* m_path = nullptr;
    // The pictures of the entry shown, found again by name when it is edited.
    std::vector<TextImage> m_pictures;
    bool m_showing = false;
};

}  // namespace tessarel
