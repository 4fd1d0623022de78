// The slurs, curves, lines, hairpins and other free graphics, made where the
// page view's tools put their first points, each in an "Image Added" record of
// its own.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "document/entry/EntryContext.h"
#include "editing/entry/ObjectFactory.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMCurve.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSlur5.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/core/Utilities.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Staff, voice (the stem buttons' voice on that staff), size, id and score of
// a graphic made at its first point; false without a staff there.
bool chooserGraphicsSetUpOn(LMImage& image, int32_t code, LMStaff* staff, ScoreView& score)
{
    // The test comes before any setter, so a point with no staff leaves the image untouched, and
    // the callers then drop it and return null.
    if (staff == nullptr)
        return false;
    image.setRoutineCode(code);
    image.setPointSize(score.currentImageSize());
    image.setQVScore(&score);
    image.setImageID(score.nextID());
    image.setStaffAssoc(staff);
    // Each staff owns a run of voicesPerStaff consecutive voice numbers, and the stem button picks
    // one in that run. If voicesPerStaff were 4, button 1 on staff 2 would give 2 * 4 + 1 = 9.
    // chooserGraphicsAdd later looks up the home measure by this number.
    image.setVoiceNum(staff->gStaffNum() * Score::voicesPerStaff + score.entryContext().whichStemButton());
    return true;
}

// The line types that stand below their staff: the pedal lines, the upward
// bracket and the left bracket.
bool chooserGraphicsDrawnBelow(int32_t lineType)
{
    switch (lineType) {
    case 9:
    case 10:
    case 11:
    case 15:
    case 24:
    case 25: return true;
    default: return false;
    }
}

// Only the first point's height chooses the staff. Callers whose graphic belongs to another staff,
// such as the one above the point, find it themselves and use chooserGraphicsSetUpOn.
bool chooserGraphicsSetUp(LMImage& image, int32_t code, float y1, ScoreView& score)
{
    return chooserGraphicsSetUpOn(image, code, score.closestStaff(y1), score);
}

// Both points and their anchors: each point's measure is the one under it.
void chooserGraphicsTwoPoints(LMGraphics& graphic, float x1, float y1, float x2, float y2, ScoreView& score)
{
    // The staff must already be set and the coordinates come first here, because the step counts
    // at the end place each point against its staff.
    graphic.setCoords(x1, y1, x2, y2);
    const int32_t first = score.findMeasureFromCoords(x1, y1);
    graphic.setMeasureNum(first);
    graphic.setBeatPos(Chooser::getBeatPosFromXInMeasure(x1, first, score));
    // The second point is looked up freely, with no tie to the first point's system. Slurs and
    // curves differ in this: their later points are searched for on the first point's system only.
    graphic.setMeasureNum2(score.findMeasureFromCoords(x2, y2));
    // A beat position has meaning only inside a measure, so measureNum2 must be set before this
    // line reads it back.
    graphic.setBeatPos2(Chooser::getBeatPosFromXInMeasure(x2, graphic.measureNum2(), score));
    graphic.countSteps();
    graphic.countSteps2();
}

// Copies the part of the line settings that the drawn shapes share. Fill, line type and fixed size
// are left to the callers, since not every shape takes them.
void chooserGraphicsLook(LMGraphics& graphic, const Chooser::LineSettings& settings)
{
    graphic.setLineWidth(settings.lineWidth());
    graphic.setLineColor(settings.lineColor());
    graphic.setIsDottedLine(settings.isSolidOrDashed());
}

// The last step for most drawn graphics: it files the image in its measure, records it for undo
// and asks for a redraw. Voice, measure and beat must be final by now, because they decide where
// the image is filed.
bool chooserGraphicsAdd(const std::shared_ptr<LMImage>& image, ScoreView& score)
{
    // Without a measure for this voice the function stops before the undo record and the redraw,
    // so a failed graphic leaves no trace in either and the caller returns null.
    Measure* home = score.measureMaster().measureAt(image->voiceNum(), image->measureNum());
    if (home == nullptr)
        return false;
    home->addImageAt(image, image->beatPos());
    Chooser::imageToUndoer(image, score);
    Editor::setRedrawMeasuresInScore({image}, score);
    return true;
}

}  // namespace

std::shared_ptr<LMImage> Chooser::createSlur5(int32_t, int32_t, int32_t, int32_t, float x1, float y1, float x2,
    float y2, float x3, float y3, float x4, float y4, float x5, float y5, ScoreView& score)
{
    auto slur = std::make_shared<LMSlur5>();
    if (!chooserGraphicsSetUp(*slur, LMSlur5::slur5Code, y1, score))
        return nullptr;
    if (x1 > x3) {
        std::swap(x1, x3);
        std::swap(y1, y3);
    }
    slur->setCoords(x1, y1, x2, y2);
    slur->setx3(x3);
    slur->sety3(y3);
    slur->setx4(x4);
    slur->sety4(y4);
    slur->setx5(x5);
    slur->sety5(y5);
    // This measure fixes the system for the whole slur. The other four points are searched for
    // relative to it, so a point dragged nearer another system still gets an anchor on this one.
    const int32_t first = score.findMeasureFromCoords(x1, y1);
    slur->setMeasureNum(first);
    // Every point is anchored on the first point's system.
    const auto anchor = [&](float x, float y, auto setMeasure, auto setBeat) {
        // The setters arrive as member pointers, so one body serves all five points. The measure
        // is found first because the beat is worked out from x within that measure.
        const int32_t measure = score.findMeasureSameSystemFromCoords(first, x, y);
        (slur.get()->*setMeasure)(measure);
        (slur.get()->*setBeat)(getBeatPosFromXInMeasure(x, measure, score));
    };
    anchor(x1, y1, &LMSlur5::setMeasureNum, &LMSlur5::setBeatPos);
    anchor(x2, y2, &LMSlur5::setMeasureNum2, &LMSlur5::setBeatPos2);
    anchor(x3, y3, &LMSlur5::setMeasureNum3, &LMSlur5::setBeatPos3);
    anchor(x4, y4, &LMSlur5::setMeasureNum4, &LMSlur5::setBeatPos4);
    anchor(x5, y5, &LMSlur5::setMeasureNum5, &LMSlur5::setBeatPos5);
    // Steps are counted only after every coordinate is in place, one call for each point.
    slur->countSteps();
    slur->countSteps2();
    slur->countSteps3();
    slur->countSteps4();
    slur->countSteps5();
    // Any slur type other than 0 gives a dotted slur. For 0 the flag is not touched and keeps the
    // value the new object started with.
    if (score.preferences().getSlurType() != 0)
        slur->setIsDottedLine(1);
    // The returned value is not used. The call stands after the points and the dotted flag are
    // set, so it works from the finished shape.
    slur->getExtendedEraseRect();
    if (!chooserGraphicsAdd(slur, score))
        return nullptr;
    return slur;
}

std::shared_ptr<LMImage> Chooser::createFreehand(int32_t type, float x1, float y1, float x2, float y2, ScoreView& score)
{
    auto graphic = std::make_shared<LMFreeGraphic>();
    if (!chooserGraphicsSetUp(*graphic, LMFreeGraphic::freeGraphicCode, y1, score))
        return nullptr;
    graphic->setGraphicsType(type);
    chooserGraphicsTwoPoints(*graphic, x1, y1, x2, y2, score);
    chooserGraphicsLook(*graphic, m_lineSettings);
    graphic->setFillColor(m_lineSettings.fillColor());
    // The line type is fixed at 0 here, so the type chosen in the line settings has no effect on a
    // freehand graphic, although its width, colours and dash do.
    graphic->setTheLineType(0);
    graphic->getExtendedEraseRect();
    if (!chooserGraphicsAdd(graphic, score))
        return nullptr;
    return graphic;
}

// The common maker for plain lines, arpeggios, trills, octavas and measure rests, which differ
// only in the code passed in. A change here reaches all of them.
std::shared_ptr<LMImage> Chooser::createLine(
    float x1, float y1, float x2, float y2, ScoreView& score, int32_t code)
{
    auto line = std::make_shared<LMGraphics>(code);
    const int32_t lineType = m_lineSettings.getLineType();
    // Pedal lines and the upward and left brackets are drawn under the staff
    // they belong to: that is the staff above the pressed point.
    const bool below = code == LMGraphics::lineCode && chooserGraphicsDrawnBelow(lineType);
    // The line type matters only together with lineCode. With type 9 chosen, a plain line goes to
    // the staff above the point, while a trill drawn with the same settings still goes to the
    // closest staff.
    LMStaff* staff = below ? score.closestStaffAbove(y1) : score.closestStaff(y1);
    if (!chooserGraphicsSetUpOn(*line, code, staff, score))
        return nullptr;
    chooserGraphicsTwoPoints(*line, x1, y1, x2, y2, score);
    chooserGraphicsLook(*line, m_lineSettings);
    // The other codes skip this, so a pedal or bracket type left over in the settings does not
    // pass to a trill, an arpeggio or an octava.
    if (code == LMGraphics::lineCode)
        line->setTheLineType(lineType);
    line->getExtendedEraseRect();
    if (!chooserGraphicsAdd(line, score))
        return nullptr;
    return line;
}

namespace {

// A box or oval: its voice and its second point's steps come from one staff,
// its association (against which its first point counts) from another: for a
// box the staff nearest its middle height gives the voice and the staff
// nearest its first point is kept; an oval the other way round. A tall shape
// over two staves thus re-places each point against the staff it was counted
// on. Filled and sized as the graphics inspector says.
std::shared_ptr<LMImage> chooserGraphicsBox(int32_t code, float x1, float y1, float x2, float y2,
    const Chooser::LineSettings& settings, ScoreView& score)
{
    LMStaff* atFirst = score.closestStaff(y1);
    // The middle is taken between the two heights, so it does not matter which corner was pressed
    // first: 100 and 300 give 200 either way round.
    LMStaff* atMiddle = score.closestStaff(y1 + (y2 - y1) * 0.5f);
    const bool oval = code == LMGraphics::ovalCode;
    LMStaff* counted = oval ? atFirst : atMiddle;
    LMStaff* kept = oval ? atMiddle : atFirst;
    auto box = std::make_shared<LMGraphics>(code);
    // Both staves are needed. The kept one is tested here because chooserGraphicsSetUpOn tests
    // only the counted one.
    if (kept == nullptr || !chooserGraphicsSetUpOn(*box, code, counted, score))
        return nullptr;
    // Both points are counted against the counted staff at this stage. The second point's steps
    // stay that way; the first point's are replaced below.
    chooserGraphicsTwoPoints(*box, x1, y1, x2, y2, score);
    // The association must change after the two points are set and before countSteps. Take a tall
    // box with its first point nearest staff A and its middle nearest staff B: the voice and the
    // second point's steps come from B, then the first point is counted again on A. Calling
    // countSteps2 again here would lose that difference.
    box->setStaffAssoc(kept);
    box->countSteps();
    chooserGraphicsLook(*box, settings);
    box->setFillColor(settings.fillColor());
    box->setFillMethod(settings.fillMethod());
    box->setForceSize(settings.rectHasFixedSize());
    box->getExtendedEraseRect();
    if (!chooserGraphicsAdd(box, score))
        return nullptr;
    return box;
}

}  // namespace

std::shared_ptr<LMImage> Chooser::createRect(float x1, float y1, float x2, float y2, ScoreView& score)
{
    return chooserGraphicsBox(LMGraphics::rectangleCode, x1, y1, x2, y2, m_lineSettings, score);
}

std::shared_ptr<LMImage> Chooser::createOval(float x1, float y1, float x2, float y2, ScoreView& score)
{
    return chooserGraphicsBox(LMGraphics::ovalCode, x1, y1, x2, y2, m_lineSettings, score);
}

std::shared_ptr<LMImage> Chooser::createArp(float x1, float y1, float x2, float y2, ScoreView& score)
{
    return createLine(x1, y1, x2, y2, score, LMGraphics::arpeggioCode);
}

std::shared_ptr<LMImage> Chooser::createTrill(float x1, float y1, float x2, float y2, ScoreView& score)
{
    return createLine(x1, y1, x2, y2, score, LMGraphics::trillCode);
}

std::shared_ptr<LMImage> Chooser::createOct(
    float x1, float y1, float x2, float y2, int32_t direction, ScoreView& score)
{
    // Only direction 1 gives the octava above; any other value gives the basso form.
    return createLine(x1, y1, x2, y2, score, direction == 1 ? LMGraphics::octavaCode : LMGraphics::octavaBassoCode);
}

std::shared_ptr<LMImage> Chooser::createCresc(float x1, float y1, float x2, float y2, bool niente, ScoreView& score)
{
    auto hairpin = std::make_shared<LMGraphics>(RoutineCode::Hairpin);
    // A hairpin belongs to the staff above the pressed point, not to the closest one, so a press
    // between two staves goes to the upper.
    LMStaff* staff = score.closestStaffAbove(y1);
    // This must come before the alignment below, which dereferences the staff and relies on the
    // null test made here.
    if (!chooserGraphicsSetUpOn(*hairpin, RoutineCode::Hairpin, staff, score))
        return nullptr;
    const Preferences& preferences = score.preferences();
    if (preferences.shouldAlignDynamics()) {
        // The whole hairpin moves onto the dynamics line, keeping its opening.
        const float line = ObjectFactory::getDynamicLine(*staff, preferences.dynamicSteps());
        // y2 moves first, while y1 still holds the old height. With y1 = 100, y2 = 110 and the
        // line at 80, y2 becomes 90 and y1 becomes 80, so the opening stays 10. In the other order
        // the shift would be 0 and the opening would change.
        y2 += line - y1;
        y1 = line;
    }
    chooserGraphicsTwoPoints(*hairpin, x1, y1, x2, y2, score);
    // The middle height is the first point's height after any alignment, so it has to be set below
    // that block.
    hairpin->setCrescMidY(y1);
    hairpin->setHasNiente(niente);
    chooserGraphicsLook(*hairpin, m_lineSettings);
    hairpin->getExtendedEraseRect();
    if (!chooserGraphicsAdd(hairpin, score))
        return nullptr;
    return hairpin;
}

int32_t Chooser::commandNumber(int32_t fallback) const
{
    const std::string& text = m_commandField;
    // Text before the first digit is skipped, a minus sign included, so the result is never
    // negative: "x12y" gives 12 and "-5" gives 5. An empty field, or one without digits, gives the
    // fallback.
    const auto digit = std::find_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digit == text.end())
        return fallback;
    int32_t value = 0;
    const char* first = text.data() + (digit - text.begin());
    // Reading stops at the first character that is not a digit, so "12:8" gives 12. The text
    // starts with a digit here, which leaves overflow as the only possible error.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    (void)end;
    // A number too long for an int counts as none.
    return error == std::errc {} ? value : fallback;
}

std::shared_ptr<LMImage> Chooser::createMRest(float x1, float y1, float x2, float y2, bool fixed, ScoreView& score)
{
    auto sign = createLine(
        x1, y1, x2, y2, score, fixed ? LMGraphics::fixedMeasureRestCode : LMGraphics::measureRestCode);
    // A sign for no measures, or fewer, would say nothing; it counts one.
    if (auto* graphic = dynamic_cast<LMGraphics*>(sign.get()))
        graphic->setNumber(std::max(commandNumber(1), 1));
    // The flag is raised only after commandNumber has read the field.
    m_clearCommand = true;
    return sign;
}

// Makes a measure rest from values the caller already has. Measures, beats and size are taken as
// given, and only the staff is looked up, from y1. The typed command and the line settings play no
// part.
std::shared_ptr<LMGraphics> Chooser::buildMRestInScore(ScoreView& score, float x1, float y1, float x2, float y2,
    int32_t count, float size, float b1, float b2, int32_t m1, int32_t m2)
{
    LMStaff* staff = score.closestStaff(y1);
    if (staff == nullptr)
        return nullptr;
    auto sign = std::make_shared<LMGraphics>(LMGraphics::measureRestCode);
    sign->setPointSize(size);
    sign->setQVScore(&score);
    sign->setImageID(score.nextID());
    sign->setStaffAssoc(staff);
    // The sign goes in the first voice of the staff whatever stem button is chosen, unlike the
    // drawn graphics.
    sign->setVoiceNum(staff->gStaffNum() * Score::voicesPerStaff);
    sign->setCoords(x1, y1, x2, y2);
    sign->setMeasureNum(m1);
    sign->setMeasureNum2(m2);
    sign->setBeatPos(b1);
    sign->setBeatPos2(b2);
    // The count is stored as given; the lower limit of 1 in createMRest is not applied on this
    // path.
    sign->setNumber(count);
    sign->countSteps();
    sign->countSteps2();
    Measure* home = score.measureMaster().measureAt(sign->voiceNum(), m1);
    if (home == nullptr)
        return nullptr;
    home->addImageAt(sign, b1);
    // The sign is handed straight to the undoer with addNextImage and no redraw is requested here,
    // so both the surrounding undo record and the redraw are the caller's concern.
    score.undoer().addNextImage(sign);
    return sign;
}

std::shared_ptr<LMImage> Chooser::createMoveableBeam(float x1, float y1, float x2, float y2, ScoreView& score)
{
    auto beam = std::make_shared<LMMoveableBeam>();
    if (!chooserGraphicsSetUp(*beam, LMGraphics::moveableBeamCode, y1, score))
        return nullptr;
    chooserGraphicsTwoPoints(*beam, x1, y1, x2, y2, score);
    // The first number in the command field sets the beams; with none typed, the beam gets
    // minBeams.
    beam->setNumBeams(commandNumber(LMMoveableBeam::minBeams));
    beam->getExtendedEraseRect();
    if (!chooserGraphicsAdd(beam, score))
        return nullptr;
    return beam;
}

std::shared_ptr<LMImage> Chooser::createTuplet(
    float x1, float y1, float x2, float y2, int32_t direction, ScoreView& score)
{
    auto tuplet = std::make_shared<LMMoveableTuplet>();
    if (!chooserGraphicsSetUp(*tuplet, LMGraphics::moveableTupletCode, y1, score))
        return nullptr;
    chooserGraphicsTwoPoints(*tuplet, x1, y1, x2, y2, score);
    // The chosen ratio counts only when both halves are positive. A 5 with no second number falls
    // back to 3 in the time of 2 as a whole, so the two sources are never mixed.
    const bool chosen = m_tuplet > 0 && m_inTimeOf > 0;
    tuplet->setTupletValue(chosen ? m_tuplet : 3);
    tuplet->setInTimeOf(chosen ? m_inTimeOf : 2);
    // Runs after the defaults so that a typed ratio overrides them. If the command does not begin
    // with a number, the values just set remain.
    setTupletValues(*tuplet);
    tuplet->setTupletDirection(direction);
    tuplet->getExtendedEraseRect();
    if (!chooserGraphicsAdd(tuplet, score))
        return nullptr;
    // The command is marked for clearing only once the tuplet is filed; after a failure the flag
    // is left as it was.
    m_clearCommand = true;
    return tuplet;
}

namespace {

// Points 1 to 3 of a slur or curve, each anchored on the first point's system.
void chooserGraphicsThreePoints(
    LMSlur& slur, float x1, float y1, float x2, float y2, float x3, float y3, ScoreView& score)
{
    slur.setCoords(x1, y1, x2, y2);
    slur.setx3(x3);
    slur.sety3(y3);
    // The first point is placed by its coordinates alone, and its measure then limits the search
    // for the other two to one system.
    const int32_t first = score.findMeasureFromCoords(x1, y1);
    slur.setMeasureNum(first);
    slur.setBeatPos(Chooser::getBeatPosFromXInMeasure(x1, first, score));
    const int32_t second = score.findMeasureSameSystemFromCoords(first, x2, y2);
    slur.setMeasureNum2(second);
    slur.setBeatPos2(Chooser::getBeatPosFromXInMeasure(x2, second, score));
    const int32_t third = score.findMeasureSameSystemFromCoords(first, x3, y3);
    slur.setMeasureNum3(third);
    slur.setBeatPos3(Chooser::getBeatPosFromXInMeasure(x3, third, score));
    // The step counts need the staff, set earlier by chooserGraphicsSetUp, and the coordinates set
    // above.
    slur.countSteps();
    slur.countSteps2();
    slur.countSteps3();
}

}  // namespace

std::shared_ptr<LMImage> Chooser::createSlur(
    float x1, float y1, float x2, float y2, float x3, float y3, ScoreView& score)
{
    auto slur = std::make_shared<LMSlur>();
    // The start is the left end whichever way the slur was drawn.
    if (x1 > x3) {
        // Each end takes its height along with it, and the middle point stays put. A slur drawn
        // from x 200 back to x 50 is stored as running from 50 to 200.
        std::swap(x1, x3);
        std::swap(y1, y3);
    }
    // The staff is chosen after the swap, so it is the one closest to the left end and not to the
    // point pressed first.
    if (!chooserGraphicsSetUp(*slur, LMSlur::slurCode, y1, score))
        return nullptr;
    chooserGraphicsThreePoints(*slur, x1, y1, x2, y2, x3, y3, score);
    if (score.preferences().getSlurType() != 0)
        slur->setIsDottedLine(1);
    slur->getExtendedEraseRect();
    if (!chooserGraphicsAdd(slur, score))
        return nullptr;
    return slur;
}

// Reads a command such as "7" or "7:4" into the tuplet. The number must stand at the very start,
// whereas commandNumber searches for the first digit anywhere.
void Chooser::setTupletValues(LMMoveableTuplet& tuplet) const
{
    // Reads the number at the start of the text and ignores what follows it. It returns false,
    // with value unchanged, when no number stands there or it does not fit.
    const auto leading = [](std::string_view text, int32_t& value) {
        const char* first = text.data();
        const char* last = text.data() + text.size();
        // std::from_chars does not accept a leading plus sign, so one is stepped over by hand;
        // otherwise "+7" would count as no number.
        if (first != last && *first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, last, value);
        return error == std::errc {} && end != first;
    };
    const std::string_view command = m_commandField;
    int32_t value = 0;
    if (!leading(command, value))
        return;
    tuplet.setTupletValue(value);
    // The last colon is the one that separates the ratio, should there be several.
    const std::size_t colon = command.rfind(':');
    int32_t inTime = 0;
    // At least one character must follow the colon. "7:4" has size 3 and its colon at 1, so 3 - 1
    // = 2 passes and the tuplet becomes 7 in the time of 4. "7:" gives 2 - 1 = 1 and only the 7 is
    // used.
    if (colon != std::string_view::npos && command.size() - colon >= 2) {
        leading(command.substr(colon + 1), inTime);
        tuplet.setInTimeOf(inTime);
        // This flips the ratio display instead of switching it on, so the result depends on the
        // tuplet's state before the call.
        tuplet.toggleShowRatio();
    }
}

std::shared_ptr<LMGraphics> Chooser::createSystemDivider(float x1, float y1, float x2, float y2, ScoreView& score)
{
    auto divider = std::make_shared<LMGraphics>(LMGraphics::systemDividerCode);
    if (!chooserGraphicsSetUp(*divider, LMGraphics::systemDividerCode, y1, score))
        return nullptr;
    chooserGraphicsTwoPoints(*divider, x1, y1, x2, y2, score);
    divider->getExtendedEraseRect();
    Measure* home = score.measureMaster().measureAt(divider->voiceNum(), divider->measureNum());
    if (home == nullptr)
        return nullptr;
    // The divider is filed directly and not through chooserGraphicsAdd, so no undo record is made
    // and no redraw is requested here.
    home->addImageAt(divider, divider->beatPos());
    return divider;
}

std::shared_ptr<LMGraphics> Chooser::createBrace(int32_t code, float x, float y1, float y2, ScoreView& score)
{
    auto brace = std::make_shared<LMGraphics>(code);
    if (!chooserGraphicsSetUp(*brace, code, y1, score))
        return nullptr;
    brace->setCoords(x, y1, x, y2);
    // Both ends stand in the measure at the top end: a brace is upright.
    const int32_t measure = score.findMeasureFromCoords(x, y1);
    // One beat position serves both ends, since they share the same x and the same measure. The
    // lower end is not looked up, even when it reaches down to another staff.
    const float beat = getBeatPosFromXInMeasure(x, measure, score);
    brace->setMeasureNum(measure);
    brace->setBeatPos(beat);
    brace->setMeasureNum2(measure);
    brace->setBeatPos2(beat);
    brace->countSteps();
    brace->countSteps2();
    brace->getExtendedEraseRect();
    Measure* home = score.measureMaster().measureAt(brace->voiceNum(), measure);
    if (home == nullptr)
        return nullptr;
    // As with the system divider, undo and redraw are not dealt with here.
    home->addImageAt(brace, beat);
    return brace;
}

std::shared_ptr<LMImage> Chooser::createCurve(
    float x1, float y1, float x2, float y2, float x3, float y3, bool arrow, ScoreView& score)
{
    auto curve = std::make_shared<LMCurve>();
    if (!chooserGraphicsSetUp(*curve, LMCurve::curveCode, y1, score))
        return nullptr;
    // The points go in as drawn: unlike createSlur, the ends are not put in left to right order,
    // so a curve drawn leftwards keeps its first point on the right.
    chooserGraphicsThreePoints(*curve, x1, y1, x2, y2, x3, y3, score);
    curve->setHasArrow(arrow);
    chooserGraphicsLook(*curve, m_lineSettings);
    curve->getExtendedEraseRect();
    if (!chooserGraphicsAdd(curve, score))
        return nullptr;
    return curve;
}

std::shared_ptr<LMSlur> Chooser::createAutoSlur(
    float x1, float y1, float x2, float y2, float x3, float y3, const LMImage& note, ScoreView& score)
{
    auto slur = std::make_shared<LMSlur>();
    slur->setRoutineCode(LMSlur::slurCode);
    slur->setQVScore(&score);
    slur->setImageID(score.nextID());
    // Size, staff, measure and voice are copied from the note and not looked up from the
    // coordinates. The slur therefore belongs with its note even where its first point lies nearer
    // another staff.
    slur->setPointSize(note.pointSize());
    slur->setStaffAssoc(note.staffAssoc());
    // This has to be set before calcOffsets, which starts from the note's measure to find the
    // anchors.
    slur->setMeasureNum(note.measureNum());
    slur->setVoiceNum(note.voiceNum());
    slur->setx1(x1);
    slur->sety1(y1);
    slur->setx2(x2);
    slur->sety2(y2);
    slur->setx3(x3);
    slur->sety3(y3);
    if (score.preferences().getSlurType() != 0)
        slur->setIsDottedLine(1);
    // Every anchor is found on the system of the note's measure.
    slur->calcOffsets();
    // The slur is filed in the note's voice and measure, but at the beat under x1, which need not
    // be the note's own beat.
    if (Measure* measure = score.measureMaster().measureAt(note.voiceNum(), note.measureNum()))
        measure->addImageAt(slur, score.getBeatPosFromXInMeasure(x1, note.measureNum()));
    score.undoer().addNextImage(slur);
    return slur;
}

// ---- Line graphics over a range ---------------------------------------------------------------

namespace {

// The staff objects of a global staff at both ends of a range.
struct ChooserRangeStaves {
    // Either pointer may be null until chooserRangeSetUp has checked both. Equal pointers mean
    // that the range stays on one system, and the split handling rests on that comparison.
    LMStaff* first = nullptr;
    LMStaff* last = nullptr;
};

ChooserRangeStaves chooserRangeStaves(int32_t m1, int32_t m2, int32_t gStaff, const ScoreView& score)
{
    return {score.findGStaffOfMeasure(m1, gStaff), score.findGStaffOfMeasure(m2, gStaff)};
}

// What every range object shares with a drawn one, then its anchors in time.
bool chooserRangeSetUp(LMGraphics& graphic, int32_t code, float x1, int32_t m1, float x2, int32_t m2,
    const ChooserRangeStaves& staves, ScoreView& score)
{
    // Both ends are tested before anything is set, because the makers dereference both staves to
    // work out their heights as soon as this returns true.
    if (staves.first == nullptr || staves.last == nullptr)
        return false;
    // The first staff gives the voice and the association. The second staff is attached
    // separately, by chooserRangeSplit or by the hairpin maker.
    if (!chooserGraphicsSetUpOn(graphic, code, staves.first, score))
        return false;
    graphic.setMeasureNum(m1);
    graphic.setMeasureNum2(m2);
    graphic.setBeatPos(Chooser::getBeatPosFromXInMeasure(x1, m1, score));
    graphic.setBeatPos2(Chooser::getBeatPosFromXInMeasure(x2, m2, score));
    return true;
}

// The second staff, and the split kind and the score's split list when the
// ends lie on two systems.
void chooserRangeSplit(LMGraphics& graphic, const ChooserRangeStaves& staves, int32_t splitKind, ScoreView& score)
{
    graphic.setStaffAssoc2(staves.last);
    // On one system the graphic is neither marked nor listed as split, though its second staff is
    // still set.
    if (staves.first != staves.last) {
        graphic.setIsSplit(splitKind);
        score.addSplitGraphic(graphic);
    }
}

// The range counterpart of chooserGraphicsAdd. It files the graphic but makes no undo record and
// requests no redraw, so a caller of the InScore makers must see to both.
bool chooserRangeFile(const std::shared_ptr<LMGraphics>& graphic, ScoreView& score)
{
    Measure* home = score.measureMaster().measureAt(graphic->voiceNum(), graphic->measureNum());
    if (home == nullptr)
        return false;
    home->addImageAt(graphic, graphic->beatPos());
    graphic->getExtendedEraseRect();
    return true;
}

float chooserRangeY(const LMStaff& staff, float steps)
{
    // Heights grow upwards from the staff's y1, one staffSpace a step. With y1 = 100 and a
    // staffSpace of 5, 15 steps give 175 and -6 steps give 70.
    return staff.y1() + staff.staffSpace() * steps;
}

}  // namespace

// Finds the step at which a graphic clears the notes of one staff over a range. It starts from the
// preferred dynamics step and only ever moves down, so high notes leave the preference in force.
int32_t Chooser::calcStepsBelowInScore(float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, const ScoreView& score)
{
    int32_t result = score.preferences().dynamicSteps();
    // A range that runs backwards is not searched and gets the plain preference, so callers that
    // may hold reversed ends must swap them first.
    if (m2 < m1)
        return result;
    const MeasureMaster& master = score.measureMaster();
    // All voices of the staff are searched, since a low note in any of them could collide with the
    // graphic.
    for (int32_t voice = gStaff * Score::voicesPerStaff; voice < (gStaff + 1) * Score::voicesPerStaff; ++voice) {
        for (int32_t measure = m1; measure <= m2; ++measure) {
            const Measure* held = master.measureAt(voice, measure);
            if (held == nullptr)
                continue;
            for (const auto& image : held->noteList()) {
                if (!image || !isAnyNote(image->routineCode()) || image->staffAssoc() == nullptr)
                    continue;
                // Within one measure a note must lie strictly between both x values. Over several,
                // the first measure is limited only on the left and the last only on the right,
                // and those between count whole: for measures 3 to 5, every note in measure 4
                // counts.
                const bool counts = m1 == m2 ? (image->x1() > x1 && image->x1() < x2)
                                             : ((measure == m1 && image->x1() > x1) || (measure == m2 && image->x2() < x2)
                                                   || (measure > m1 && measure < m2));
                if (!counts)
                    continue;
                const LMStaff& staff = *image->staffAssoc();
                // The lower of the note's two heights is used, so it makes no difference which of
                // them is stored first.
                const float low = std::min(image->y1(), image->y2());
                // The distance below the staff's y1 in steps, with 3 more as clearance. With y1 =
                // 100, a staffSpace of 5 and a low point at 80, this is -20 / 5 - 3 = -7.
                const float below = (low - staff.y1()) / staff.staffSpace() - 3.0f;
                // A staffSpace of zero would give an infinity or a NaN here, and converting either
                // to an integer is undefined.
                if (!std::isfinite(below))
                    continue;
                // The cast drops the fraction towards zero, so -7.6 counts as -7. With a
                // preference of -6 the result would then become -7.
                result = std::min(result, static_cast<int32_t>(below));
            }
        }
    }
    return result;
}

std::shared_ptr<LMGraphics> Chooser::createCrescInScore(
    float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, bool niente, ScoreView& score)
{
    const ChooserRangeStaves staves = chooserRangeStaves(m1, m2, gStaff, score);
    auto hairpin = std::make_shared<LMGraphics>(RoutineCode::Hairpin);
    if (!chooserRangeSetUp(*hairpin, RoutineCode::Hairpin, x1, m1, x2, m2, staves, score))
        return nullptr;
    hairpin->setHasNiente(niente);
    const float opening = staves.first->staffSpace() * score.preferences().crescWidth();
    // The clear position is taken over the span as it runs on the page.
    const bool forward = m1 < m2 || (m1 == m2 && x2 > x1);
    // The ends may come in reverse, as for a hairpin from measure 5 back to measure 3. They are
    // swapped for this search only; the graphic keeps them as given.
    const int32_t below = forward ? calcStepsBelowInScore(x1, m1, x2, m2, gStaff, score)
                                  : calcStepsBelowInScore(x2, m2, x1, m1, gStaff, score);
    const auto steps = static_cast<float>(below);
    // The second point is raised by the opening. With both staves at y1 = 100, a staffSpace of 5,
    // -6 steps and a crescWidth of 2, the heights are 70 and 70 + 10 = 80.
    hairpin->setCoords(x1, chooserRangeY(*staves.first, steps), x2, chooserRangeY(*staves.last, steps) + opening);
    hairpin->setSteps(below);
    // The second point counts its steps on its own staff, which a hairpin
    // answers only once it knows itself split.
    hairpin->setStaffAssoc2(staves.last);
    // The order of the measures decides the split kind: a first point in the earlier measure gives
    // SplitCresc, one in the later measure SplitDecresc.
    if (staves.first != staves.last)
        hairpin->setIsSplit(m1 < m2 ? LMGraphics::SplitCresc : LMGraphics::SplitDecresc);
    hairpin->countSteps2();
    if (staves.first == staves.last) {
        hairpin->setCrescMidY(hairpin->y1());
    } else {
        // For a split hairpin the middle height is taken on the last staff at the same step,
        // because the first point's height belongs to another system.
        hairpin->setCrescMidY(chooserRangeY(*staves.last, steps));
        hairpin->setSplitCrescCoords();
        score.addSplitGraphic(*hairpin);
    }
    chooserGraphicsLook(*hairpin, m_lineSettings);
    if (!chooserRangeFile(hairpin, score))
        return nullptr;
    return hairpin;
}

namespace {

// The lines, trills and octavas: both ends at the same step of their staves.
std::shared_ptr<LMGraphics> chooserRangeLevelLine(int32_t code, int32_t steps, int32_t splitKind, float x1, int32_t m1,
    float x2, int32_t m2, int32_t gStaff, ScoreView& score)
{
    // Builds the line without filing it, so that callers can still set its look. Each must pass
    // the result to chooserRangeFile, and null means that a staff was missing at one end.
    const ChooserRangeStaves staves = chooserRangeStaves(m1, m2, gStaff, score);
    auto line = std::make_shared<LMGraphics>(code);
    if (!chooserRangeSetUp(*line, code, x1, m1, x2, m2, staves, score))
        return nullptr;
    line->setCoords(x1, chooserRangeY(*staves.first, static_cast<float>(steps)), x2,
        chooserRangeY(*staves.last, static_cast<float>(steps)));
    // The steps are stored directly and not counted back from the heights, which were worked out
    // from these same steps just above.
    line->setSteps(steps);
    line->setSteps2(steps);
    chooserRangeSplit(*line, staves, splitKind, score);
    return line;
}

constexpr int32_t chooserRangeLineSteps = 15;
constexpr int32_t chooserRangeBassoSteps = -6;

}  // namespace

std::shared_ptr<LMGraphics> Chooser::createOctavaInScore(
    float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score)
{
    auto line = chooserRangeLevelLine(LMGraphics::octavaCode, chooserRangeLineSteps, LMGraphics::SplitOctava, x1, m1,
        x2, m2, gStaff, score);
    // Null comes back both when the line could not be built and when its measure was not found;
    // the test on line keeps a null pointer out of chooserRangeFile.
    return line && chooserRangeFile(line, score) ? line : nullptr;
}

std::shared_ptr<LMGraphics> Chooser::createOctavaBassoInScore(
    float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score)
{
    auto line = chooserRangeLevelLine(LMGraphics::octavaBassoCode, chooserRangeBassoSteps,
        LMGraphics::SplitOctavaBasso, x1, m1, x2, m2, gStaff, score);
    return line && chooserRangeFile(line, score) ? line : nullptr;
}

std::shared_ptr<LMGraphics> Chooser::createTrillInScore(
    float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score)
{
    auto line = chooserRangeLevelLine(
        LMGraphics::trillCode, chooserRangeLineSteps, LMGraphics::SplitTrill, x1, m1, x2, m2, gStaff, score);
    return line && chooserRangeFile(line, score) ? line : nullptr;
}

std::shared_ptr<LMGraphics> Chooser::createLineInScore(
    float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score)
{
    return createLineInScore(x1, m1, x2, m2, gStaff, m_lineSettings.getLineType(), m_lineSettings.isSolidOrDashed(), score);
}

// Line type and dash come from the arguments, while width and colour still come from the current
// line settings.
std::shared_ptr<LMGraphics> Chooser::createLineInScore(float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff,
    int32_t lineType, int32_t dashKind, ScoreView& score)
{
    auto line = chooserRangeLevelLine(LMGraphics::horizontalLineCode, chooserRangeLineSteps, LMGraphics::SplitLine,
        x1, m1, x2, m2, gStaff, score);
    if (!line)
        return nullptr;
    line->setLineWidth(m_lineSettings.lineWidth());
    line->setLineColor(m_lineSettings.lineColor());
    line->setTheLineType(lineType);
    line->setIsDottedLine(dashKind);
    return chooserRangeFile(line, score) ? line : nullptr;
}

std::shared_ptr<LMGraphics> Chooser::createPedalInScoreWithType(
    float x1, int32_t m1, float x2, int32_t m2, int32_t gStaff, ScoreView& score, int32_t lineType)
{
    constexpr float pedalWidth = 0.75f;
    // The pedal line lies 2 steps under the clear position: a clear position of -7 puts it at -9.
    // If the measures come in reverse, the search returns the preference, and the line lies 2
    // steps under that.
    const int32_t steps = calcStepsBelowInScore(x1, m1, x2, m2, gStaff, score) - 2;
    auto line = chooserRangeLevelLine(
        LMGraphics::horizontalLineCode, steps, LMGraphics::SplitLine, x1, m1, x2, m2, gStaff, score);
    if (!line)
        return nullptr;
    line->setLineWidth(pedalWidth);
    line->setLineColor(m_lineSettings.lineColor());
    line->setTheLineType(lineType);
    // A pedal line is solid with a fixed width whatever the line settings say; only its colour
    // follows them.
    line->setIsDottedLine(0);
    return chooserRangeFile(line, score) ? line : nullptr;
}

}  // namespace tessarel
