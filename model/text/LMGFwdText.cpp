/*
 * Ties a group text to the library entry it names, through a button beside the text and an editor
 * window opened from it. Locked, the text takes its duration from the score's measure of that
 * entry instead of from its own lines. Each change of x or y passes through placeButton, which
 * carries the button and any open window along. toggleWindow both opens and closes the window, and
 * closing writes the code back before the duration is measured again.
 */
#include "model/text/LMGFwdText.h"

#include <algorithm>

#include "model/core/Score.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMGFwdText::LMGFwdText()
{
    setRoutineCode(gFwdTextCode);
}

// Closes the window without passing its code to the library; detachButton or forceWindowClose does
// that beforehand.
LMGFwdText::~LMGFwdText()
{
    if (m_attachedWindow)
        m_attachedWindow->close();
}

void LMGFwdText::calcOffsets()
{
    calcFWDDuration();
    LMFwdText::calcOffsets();
    placeButton();
}

void LMGFwdText::setx1(float x)
{
    LMFwdText::setx1(x);
    placeButton();
}

void LMGFwdText::sety1(float y)
{
    LMFwdText::sety1(y);
    placeButton();
}

void LMGFwdText::initGFWDButton()
{
    auto button = std::make_shared<GFWDButton>();
    button->initFrameTitleTagEnabled(
        Rect {x1() + GFWDButton::offset, y2(), GFWDButton::width, GFWDButton::height}, "", 0, true);
    button->setButtonRect();
    const std::string image(buttonImage());
    button->setImages(image, image + "H");
    // A button remade while the window is open starts in the on state.
    button->setState(m_attachedWindow != nullptr);
    m_gfwdButton = std::move(button);
}

void LMGFwdText::attachButton()
{
    if (!m_gfwdButton || score() == nullptr)
        return;
    // The page is set before placing, because a page of 0 or more is what marks the button as
    // attached.
    m_gfwdButton->setPageView(score()->pageIndexOfMeasure(measureNum()));
    placeButton();
}

void LMGFwdText::detachButton()
{
    forceWindowClose();
    // -1 means on no page: placeButton then leaves the page alone, and the next opening attaches
    // the button again.
    if (m_gfwdButton)
        m_gfwdButton->setPageView(-1);
}

void LMGFwdText::placeButton()
{
    if (!m_gfwdButton)
        return;
    // Layout may have moved the measure to another page since it was attached.
    if (m_gfwdButton->pageView() >= 0 && score() != nullptr)
        m_gfwdButton->setPageView(std::max(score()->pageIndexOfMeasure(measureNum()), 0));
    m_gfwdButton->setFrameOrigin(x1() + GFWDButton::offset, y2());
    m_gfwdButton->setButtonRect();
    adjustAttachedWindow();
}

// Before a button exists, the centre is worked out from the place it would take.
Point LMGFwdText::buttonCentre() const
{
    if (!m_gfwdButton)
        return {x1() + GFWDButton::offset + GFWDButton::width / 2.0f, y2() + GFWDButton::height / 2.0f};
    const Rect& frame = m_gfwdButton->frame();
    return {frame.x + frame.width / 2.0, frame.y + frame.height / 2.0};
}

// Empty code gets the least height, 5 lines or 61.25 points. Six lines give 73.5, and anything
// from 24 lines up gives 294.
float LMGFwdText::viewHeightFrom(std::string_view code)
{
    constexpr float lineHeight = 12.25f;
    constexpr std::size_t fewestLines = 5;
    constexpr std::size_t mostLines = 24;
    // Lines as a text view counts them: a final line break ends the last line
    // without starting another.
    std::size_t lines = 0;
    if (!code.empty()) {
        lines = static_cast<std::size_t>(std::count(code.begin(), code.end(), '\n'));
        if (code.back() != '\n')
            ++lines;
    }
    return static_cast<float>(std::clamp(lines, fewestLines, mostLines)) * lineHeight;
}

void LMGFwdText::toggleWindow(const AttachedEditorOpener& open, GFWDCodeLibrary* library)
{
    if (m_attachedWindow) {
        // The code is copied out while the window still exists.
        const std::string code = m_attachedWindow->code();
        // Closing uses the library kept at opening and ignores both arguments. The entry is looked
        // up by the text's present characters.
        if (m_windowLibrary != nullptr)
            m_windowLibrary->updateCodeWithNameWith(string(), code);
        m_attachedWindow->close();
        m_attachedWindow.reset();
        m_windowLibrary = nullptr;
        if (m_gfwdButton)
            m_gfwdButton->setState(false);
        // Comes after the library update, so that a locked text measures the new code and not the
        // old.
        forceRedraw();
        return;
    }
    if (!open)
        return;
    if (!m_gfwdButton)
        initGFWDButton();
    if (m_gfwdButton->pageView() < 0)
        attachButton();
    AttachedEditorRequest request;
    request.page = m_gfwdButton->pageView();
    request.point = buttonCentre();
    request.title = string();
    // A name without an entry opens an empty editor.
    if (library != nullptr)
        request.code = library->findCodeWithName(string()).value_or(std::string());
    request.viewHeight = viewHeightFrom(request.code);
    m_attachedWindow = open(request);
    // The opener may return no window; then no library is kept and the button stays off.
    m_windowLibrary = m_attachedWindow ? library : nullptr;
    m_gfwdButton->setState(m_attachedWindow != nullptr);
    prepareEdit();
}

void LMGFwdText::prepareEdit()
{
    if (m_attachedWindow)
        m_attachedWindow->prepareEdit();
}

void LMGFwdText::adjustAttachedWindow()
{
    if (m_attachedWindow && m_gfwdButton)
        m_attachedWindow->attachToPoint(m_gfwdButton->pageView(), buttonCentre(), AttachedEditor::rightSide);
}

void LMGFwdText::forceWindowClose()
{
    // The check and the empty opener together mean this call can close a window but not open one.
    if (m_attachedWindow)
        toggleWindow({}, nullptr);
}

// Unlocked, the duration, the noted characters and the bar's end all stay as they are. Locked
// without a score, the duration is 0 and the bar is parked under the text.
void LMGFwdText::calcFWDDuration()
{
    if (!m_isLocked)
        return;
    // The whole characters name the library entry whose code it lasts.
    setFwdDuration(score() != nullptr ? score()->gfwdDurationOf(string()) : 0.0f);
    noteDurationComputed();
    calculateDuration();
}

std::shared_ptr<LMImage> LMGFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMGFwdText>();
    copyDataTo(*copy);
    return copy;
}

// Only the lock is added to the base data. Button and window belong to one text, so a new copy
// starts with neither.
void LMGFwdText::copyDataTo(LMImage& target) const
{
    LMFwdText::copyDataTo(target);
    if (auto* other = dynamic_cast<LMGFwdText*>(&target))
        other->setIsLocked(m_isLocked);
}

// Used for the archive alone; copyDataTo sets the lock by hand, so a new field has to be added in
// both places.
const FieldTable<LMGFwdText>& LMGFwdText::archiveFields()
{
    using F = FieldsOf<LMGFwdText>;
    static const FieldTable<LMGFwdText> table {"groupText", {F::flag<&LMGFwdText::m_isLocked>(0, "isLocked")}};
    return table;
}

void LMGFwdText::encodeWithCoder(Coder& coder)
{
    LMFwdText::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMGFwdText::initWithCoder(Coder& coder)
{
    LMFwdText::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

void LMGFwdText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMGFwdText>("LMGFwdText", 0, "LMFwdText");
    registry.setFieldLayout("LMGFwdText", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
