#pragma once

#include <string>

#include "document/files/TextLibrary.h"

namespace tessarel {

// The text library the library panel edits: the fifty entries and their
// placements, the entry Enter enters, the path of the library last read or
// saved, and the panel's Enter, Load and Save.
class LibraryTexts {
public:
    virtual ~LibraryTexts() = default;

    virtual TextLibrary& textLibrary() = 0;
    // The chosen entry (0-49; others enter nothing).
    virtual int whichTextLibrary() const = 0;
    virtual void setWhichTextLibrary(int index) = 0;
    virtual std::string textLibraryPathDisplay() const = 0;
    // The chosen entry entered at the main score's insertion cursor.
    virtual void enterText() = 0;
    virtual void loadLibrary() = 0;
    virtual void saveLibrary() = 0;
};

}  // namespace tessarel
