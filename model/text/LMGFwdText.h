#pragma once

#include <memory>
#include <string_view>

#include "model/text/AttachedEditor.h"
#include "model/text/GFWDCodeLibrary.h"
#include "model/text/GFWDButton.h"
#include "model/text/LMFwdText.h"

namespace tessarel {

// A group action text (routine code 474): the name of an entry of the score's
// action library. Once locked (Return in its tool mode) its duration comes
// from outside the text; unlocked it keeps the one it has.
class LMGFwdText : public LMFwdText {
public:
    LMGFwdText();
    ~LMGFwdText() override;

    bool isLocked() const { return m_isLocked; }
    void setIsLocked(bool locked) { m_isLocked = locked; }

    // Unlocked: nothing changes. Locked: the bar follows the duration.
    void calcFWDDuration() override;
    // The duration first, then the place; the button follows the text.
    void calcOffsets() override;
    void setx1(float x) override;
    void sety1(float y) override;

    // ---- The library button and its editor window ----
    // None until made (at creation, when linked).
    GFWDButton* gfwdButton() const { return m_gfwdButton.get(); }
    // The open editor window, none while closed.
    AttachedEditor* attachedWindow() const { return m_attachedWindow.get(); }
    // A new button by the text, off, on no page yet; it replaces any earlier
    // one, so a text shows one button however often it is made.
    void initGFWDButton();
    // The button goes on the page of the text's measure.
    void attachButton();
    // The editor window closes (its code kept) and the button leaves its page.
    void detachButton();
    // The button at (x1 + 32, y2) with its rectangle stored, and an open
    // window following it.
    void placeButton();
    // Closing: the window's code becomes the code of the entry the text
    // names in the library it opened with, and the duration is measured
    // again. Opening: a window at the button holding that code, through the
    // opener; nothing without one.
    void toggleWindow(const AttachedEditorOpener& open, GFWDCodeLibrary* library);
    // The height of the code's view: 12.25 points a line, 5 to 24 lines.
    static float viewHeightFrom(std::string_view code);
    void prepareEdit();
    void adjustAttachedWindow();
    // The open window closes as a click on the button closes it, keeping its code.
    void forceWindowClose();
    // The centre of the button, where the window points.
    Point buttonCentre() const;

    void drawLibraryButton(const DrawContext& context) override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;

    std::string_view archiveClassName() const override { return "LMGFwdText"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMGFwdText>& archiveFields();

private:
    // The button's pictures: group or loop.
    virtual std::string_view buttonImage() const { return "gfwdButton"; }

    bool m_isLocked = false;
    std::shared_ptr<GFWDButton> m_gfwdButton;
    std::unique_ptr<AttachedEditor> m_attachedWindow;
    // The library the open window edits (the program's, which outlives it).
    GFWDCodeLibrary* m_windowLibrary = nullptr;
};

}  // namespace tessarel
