/*
 * Forwards library access, the choice of library, text entry, loading and saving to the
 * controller. Nothing is cached, so each query reflects the controller's present state.
 */
#include "app/AppLibraryTexts.h"

#include "app/Controller.h"

namespace tessarel {

TextLibrary& AppLibraryTexts::textLibrary()
{
    // Callers get the controller's library by mutable reference, so their edits act on it
    // directly.
    return m_controller.textLibrary();
}

int AppLibraryTexts::whichTextLibrary() const
{
    return m_controller.whichTextLibrary();
}

void AppLibraryTexts::setWhichTextLibrary(int index)
{
    m_controller.setWhichTextLibrary(index);
}

std::string AppLibraryTexts::textLibraryPathDisplay() const
{
    return m_controller.textLibraryPathDisplay();
}

void AppLibraryTexts::enterText()
{
    m_controller.enterText();
}

void AppLibraryTexts::loadLibrary()
{
    m_controller.loadLibrary();
}

void AppLibraryTexts::saveLibrary()
{
    m_controller.saveLibrary();
}

}  // namespace tessarel
