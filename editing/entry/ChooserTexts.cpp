// The texts the text tools make where the page is clicked: empty, ready for
// typing, filed in their measure and recorded for undo as every new object is.
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/TextEditingEnd.h"
#include "document/entry/EntryContext.h"
#include "model/core/LabelFont.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMDimText.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMKillFwdText.h"
#include "model/text/LMLFwdText.h"
#include "model/text/LMMaxText.h"
#include "model/text/LMPFwdText.h"
#include "model/text/LMText.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Turns a text code into an object of the matching class. An unknown code gives null, which
// createTextOfKind passes on before it changes anything.
std::shared_ptr<LMText> chooserTextsMake(int32_t code)
{
    switch (code) {
    case LMText::pageTextCode: return std::make_shared<LMText>();
    case LMText::measureTextCode: return std::make_shared<LMDimText>();
    case LMText::maxTextCode: return std::make_shared<LMMaxText>();
    case LMFwdText::fwdTextCode: return std::make_shared<LMFwdText>();
    case LMFwdText::pFwdTextCode: return std::make_shared<LMPFwdText>();
    case LMFwdText::gFwdTextCode: return std::make_shared<LMGFwdText>();
    case LMFwdText::lFwdTextCode: return std::make_shared<LMLFwdText>();
    case LMFwdText::killFwdTextCode: return std::make_shared<LMKillFwdText>();
    default: return nullptr;
    }
}

}  // namespace

// The shared path behind the text tools. Kind, staff and measure are all settled before the score
// is touched, so a click that finds no place returns null without ending the typing in progress.
// Otherwise the text is framed, given its identity, filed, selected and recorded for undo, in that
// order.
std::shared_ptr<LMImage> Chooser::createTextOfKind(int32_t code, Point point, int32_t page, ScoreView& score)
{
    auto text = chooserTextsMake(code);
    if (text == nullptr)
        return nullptr;
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    const int32_t measure = score.findMeasureFromCoords(x, y);
    const float size = score.currentImageSize();
    // This relies on the numbering of the codes: the action texts have to lie at fwdTextCode or
    // above, and the page, measure and max texts below it.
    const bool action = code >= LMFwdText::fwdTextCode;
    // Page and measure texts start as an 18 by 18 box, 9 below the click. The other kinds scale
    // with the score: at size 24 their box is 36 wide and about 16 high.
    Rect rect {x, y + 9.0, 18.0, 18.0};
    if (code == LMText::maxTextCode || action)
        rect = {x, y + (action ? 4.0 : 9.0), 1.5 * size, 0.667 * size};
    // An action text starts on the beat nearest the click.
    if (const MSpine* spine = score.spineFromMeasure(measure); action && spine != nullptr)
        rect.x = spine->closestBeatTo(x);
    // The staff is chosen by the middle of the box and not by the click itself. For a page text
    // clicked at 100, the box runs from 109 to 127 and the staff nearest 118 is taken.
    LMStaff* staff = score.closestStaff(static_cast<float>(rect.y + rect.height / 2.0));
    Measure* home = nullptr;
    if (staff != nullptr) {
        const int32_t voice = staff->gStaffNum() * Score::voicesPerStaff + score.entryContext().whichStemButton();
        home = score.measureMaster().measureAt(voice, measure);
    }
    if (home == nullptr)
        return nullptr;
    // The click ends the typing into the last text: left empty, it goes the
    // way every end of typing takes it, before the next one starts.
    TextEditingEnd::endEditingInText(score);
    // A new text types in the preferences' text font until the user picks another.
    const Preferences::FontChoice font = score.preferences().textFont();
    text->initTextFrameInView(rect, page, LabelFont {font.name, font.size}, Colour::black());
    text->setRoutineCode(code);
    text->setQVScore(&score);
    text->setImageID(score.nextID());
    text->setCoords();
    text->setStaffAssoc(staff);
    // These two kinds follow the size of their staff; the size of the others is not set here.
    if (code == LMText::pageTextCode || code == LMText::measureTextCode)
        text->setPointSize(staff->pointSize());
    // Only kinds derived from LMFwdText pass this cast, so the other texts skip the measure
    // numbers.
    if (auto* fwd = dynamic_cast<LMFwdText*>(text.get())) {
        fwd->setMeasureNum(measure);
        // The duration bar of a starting action text begins in its own measure.
        if (code != LMFwdText::killFwdTextCode)
            fwd->setMeasureNum2(static_cast<float>(measure));
    }
    // The beat is worked out from the box, not the click, because an action text may have been
    // moved onto a beat above.
    home->addImageAt(text, score.getBeatPosFromXInMeasure(static_cast<float>(rect.x), measure));
    // Page texts are listed with the titles and all other kinds with the ordinary texts, in
    // addition to being filed in the measure.
    if (code == LMText::pageTextCode)
        score.addTitleText(*text);
    else
        score.addText(*text);
    score.entryContext().setCImage(text);
    // Clearing comes before the append, so that the new text ends up as the only selected one.
    score.clearEditListAndUpdate();
    score.setNeedsDisplayInRect(text->getEraseRect());
    score.appendToEditList(text);
    text->setIsSelected(true);
    imageToUndoer(text, score);
    return text;
}

// The makers from here on differ only in the code they pass, so behaviour for a single kind
// belongs in createTextOfKind.
std::shared_ptr<LMImage> Chooser::createTextWithInView(Point point, int32_t page, ScoreView& score)
{
    return createTextOfKind(LMText::pageTextCode, point, page, score);
}

std::shared_ptr<LMImage> Chooser::createDimTextWithInView(Point point, int32_t page, ScoreView& score)
{
    return createTextOfKind(LMText::measureTextCode, point, page, score);
}

std::shared_ptr<LMImage> Chooser::createMaxTextWithInView(Point point, int32_t page, ScoreView& score)
{
    return createTextOfKind(LMText::maxTextCode, point, page, score);
}

std::shared_ptr<LMImage> Chooser::createFWDTextWithInView(Point point, int32_t page, ScoreView& score)
{
    return createTextOfKind(LMFwdText::fwdTextCode, point, page, score);
}

std::shared_ptr<LMImage> Chooser::createPFWDTextWithInView(Point point, int32_t page, ScoreView& score)
{
    return createTextOfKind(LMFwdText::pFwdTextCode, point, page, score);
}

std::shared_ptr<LMImage> Chooser::createGFWDTextWithInView(Point point, int32_t page, ScoreView& score)
{
    return createTextOfKind(LMFwdText::gFwdTextCode, point, page, score);
}

std::shared_ptr<LMImage> Chooser::createLFWDTextWithInView(Point point, int32_t page, ScoreView& score)
{
    return createTextOfKind(LMFwdText::lFwdTextCode, point, page, score);
}

// Takes the same path as the other action texts, except that no second measure number is set for
// it.
std::shared_ptr<LMImage> Chooser::createKillFWDTextWithInView(Point point, int32_t page, ScoreView& score)
{
    return createTextOfKind(LMFwdText::killFwdTextCode, point, page, score);
}

// Finds the staff by its index within the cursor's system. Null means that the measure has no
// system or no spine, or that the index is outside the staff list. The pointer is borrowed: the
// system's list keeps ownership.
LMStaff* Chooser::cursorStaffForImport(ScoreView& score)
{
    const int32_t measure = score.entryContext().cMeasure();
    const System* system = score.findSystemFromMeasure(measure);
    const int32_t index = score.staffNumber();
    if (system == nullptr || score.spineFromMeasure(measure) == nullptr || index < 0
        || index >= static_cast<int32_t>(system->staffList().size()))
        return nullptr;
    return system->staffList()[static_cast<std::size_t>(index)].get();
}

// Gives an already built text block its place at the cursor and returns the same object. If staff
// or measure is missing it returns null with the block unchanged. Unlike createTextOfKind, it
// neither selects the text nor records it for undo.
std::shared_ptr<LMDimText> Chooser::locateImportText(const std::shared_ptr<LMDimText>& text, ScoreView& score)
{
    if (!text)
        return nullptr;
    const EntryContext& cursor = score.entryContext();
    const int32_t measure = cursor.cMeasure();
    LMStaff* staff = cursorStaffForImport(score);
    const MSpine* spine = score.spineFromMeasure(measure);
    // This test covers the spine as well, since cursorStaffForImport gives no staff for a measure
    // without one; the spine is used below without a check of its own.
    if (staff == nullptr)
        return nullptr;
    const int32_t voice = staff->gStaffNum() * Score::voicesPerStaff + cursor.whichStemButton();
    Measure* home = score.measureMaster().measureAt(voice, measure);
    if (home == nullptr)
        return nullptr;
    // The block arrives laid out at the origin: its far corner is its size.
    const float width = text->x2() - text->x1();
    const float height = text->y2() - text->y1();
    text->setRoutineCode(LMText::measureTextCode);
    text->setQVScore(&score);
    text->setImageID(score.nextID());
    text->setPageNum(score.cPage());
    text->setPageView(score.cPage());
    text->setStaffAssoc(staff);
    text->setMeasureNum(measure);
    text->setBeatPos(cursor.beatCounter());
    text->setVoiceNum(voice);
    text->setPointSize(staff->pointSize());
    // The beat's position is counted from the start of the staff, so the staff's left edge is
    // added.
    const float left = spine->getBeatPos(cursor.beatCounter()) + staff->x1();
    // The block's lower edge rests on the bottom line: with the line at 200 and a height of 30,
    // the frame starts at 170. Coordinates and steps are worked out only after the frame is set.
    text->setFrame({left, staff->bottomLine() - height, width, height});
    text->setCoords();
    text->countSteps();
    score.addText(*text);
    // No beat is passed here, so the beat, measure and voice must already be set on the text.
    home->addImage(text);
    score.setNeedsDisplayInRect(text->getEraseRect());
    return text;
}

}  // namespace tessarel
