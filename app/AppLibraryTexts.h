/*
 * Lets panels work with the text library through an interface, while this adapter holds only a
 * reference to the controller.
 */
#pragma once

#include "views/panels/LibraryTexts.h"

namespace tessarel {

class Controller;

// The text library, kept by the controller.
class AppLibraryTexts : public LibraryTexts {
public:
    explicit AppLibraryTexts(Controller& controller)
        : m_controller(controller)
    {
    }

    TextLibrary& textLibrary() override;
    int whichTextLibrary() const override;
    void setWhichTextLibrary(int index) override;
    std::string textLibraryPathDisplay() const override;
    void enterText() override;
    void loadLibrary() override;
    void saveLibrary() override;

private:
    // Not owned: the controller must outlive this object.
    Controller& m_controller;
};

}  // namespace tessarel
