/*
 * Turns the notation panes' commands into calls on the controller's notation actions. Apart from
 * spacingDistance and the two panel toggles, every method asks the controller for its
 * NotationActions at the moment of the call and runs one method there, passing its arguments on
 * unchanged. No range is checked and no result is kept here, so limits on tags, counts and offsets
 * have to be enforced by the caller or by NotationActions.
 */
#include "app/AppNotationCommands.h"

#include "app/Controller.h"
#include "app/NotationActions.h"

namespace tessarel {

// The actions object is fetched anew for each command and never cached, so this class needs no
// update if the controller's answer changes.
void AppNotationCommands::forceAccidental()
{
    m_controller.notationActions().forceAccidental();
}

void AppNotationCommands::unforceAccidental()
{
    m_controller.notationActions().unforceAccidental();
}

void AppNotationCommands::forceSharpsFlats()
{
    m_controller.notationActions().forceSharpsFlats();
}

void AppNotationCommands::showAccidental()
{
    m_controller.notationActions().showAccidental();
}

void AppNotationCommands::hideAccidental()
{
    m_controller.notationActions().hideAccidental();
}

void AppNotationCommands::toggleAccBrackets()
{
    m_controller.notationActions().toggleAccBrackets();
}

void AppNotationCommands::toggleFicta()
{
    m_controller.notationActions().toggleFicta();
}

// The value keeps its sign and size on the way through; nothing is clamped here.
void AppNotationCommands::shiftAccidental(int32_t value)
{
    m_controller.notationActions().shiftAccidental(value);
}

void AppNotationCommands::enharmonic(int32_t direction)
{
    m_controller.notationActions().enharmonic(direction);
}

void AppNotationCommands::addThisAccidental(int32_t tag)
{
    m_controller.notationActions().addThisAccidental(tag);
}

// The chooser is lent for this call only, and no reference to it stays in this object. Kind,
// placement and offset are all plain integers, so their order is the only thing that tells them
// apart.
void AppNotationCommands::addArticulation(int32_t kind, int32_t placement, int32_t offset, Chooser& chooser)
{
    m_controller.notationActions().addArticulation(kind, placement, offset, chooser);
}

// Takes the placement and offset in the same order as addArticulation, but without a kind or a
// chooser.
void AppNotationCommands::changeArtPosition(int32_t placement, int32_t offset)
{
    m_controller.notationActions().changeArtPosition(placement, offset);
}

void AppNotationCommands::clearArticulation()
{
    m_controller.notationActions().clearArticulation();
}

void AppNotationCommands::changeArticHeight(int32_t tag)
{
    m_controller.notationActions().changeArticHeight(tag);
}

void AppNotationCommands::changeRhythm(int32_t tag)
{
    m_controller.notationActions().changeRhythm(tag);
}

void AppNotationCommands::changeNotehead(int32_t tag)
{
    m_controller.notationActions().changeNotehead(tag);
}

void AppNotationCommands::toggleNotehead()
{
    m_controller.notationActions().toggleNotehead();
}

void AppNotationCommands::changeDot(int32_t tag)
{
    m_controller.notationActions().changeDot(tag);
}

void AppNotationCommands::addTremolo(int32_t tag)
{
    m_controller.notationActions().addTremolo(tag);
}

void AppNotationCommands::forceTremolo(int32_t tag)
{
    m_controller.notationActions().forceTremolo(tag);
}

void AppNotationCommands::adjustTremolo(int32_t tag)
{
    m_controller.notationActions().adjustTremolo(tag);
}

void AppNotationCommands::removeTremolo()
{
    m_controller.notationActions().removeTremolo();
}

// The duration is a float and not a tag as in changeRhythm, so fractional values reach the actions
// without rounding.
void AppNotationCommands::alterNoteDuration(float duration)
{
    m_controller.notationActions().alterNoteDuration(duration);
}

void AppNotationCommands::createFeatheredBeams(int32_t featherType)
{
    m_controller.notationActions().createFeatheredBeams(featherType);
}

void AppNotationCommands::clearAllFeatheredBeams()
{
    m_controller.notationActions().clearAllFeatheredBeams();
}

void AppNotationCommands::slurNotes()
{
    m_controller.notationActions().slurNotes();
}

void AppNotationCommands::tieNotes()
{
    m_controller.notationActions().tieNotes();
}

void AppNotationCommands::untieNotes()
{
    m_controller.notationActions().untieNotes();
}

void AppNotationCommands::tieGroups()
{
    m_controller.notationActions().tieGroups();
}

void AppNotationCommands::swallowTie()
{
    m_controller.notationActions().swallowTie();
}

void AppNotationCommands::mergeNotes()
{
    m_controller.notationActions().mergeNotes();
}

void AppNotationCommands::flipTie()
{
    m_controller.notationActions().flipTie();
}

void AppNotationCommands::makeTiesDashed()
{
    m_controller.notationActions().makeTiesDashed();
}

void AppNotationCommands::makeTiesSolid()
{
    m_controller.notationActions().makeTiesSolid();
}

// The three tie offsets are the only commands here whose names differ from the NotationActions
// methods they call: this one runs offsetStartNote, so search for that name when tracing it.
void AppNotationCommands::offsetTieStart(int32_t tag)
{
    m_controller.notationActions().offsetStartNote(tag);
}

// Runs offsetEndNote, the counterpart of offsetStartNote.
void AppNotationCommands::offsetTieEnd(int32_t tag)
{
    m_controller.notationActions().offsetEndNote(tag);
}

// Runs offsetHeight, which carries no mention of ties in its name.
void AppNotationCommands::offsetTieHeight(int32_t amount)
{
    m_controller.notationActions().offsetHeight(amount);
}

// The inspector is passed whole by const reference, so the actions can read its settings but not
// write them back through it.
void AppNotationCommands::doGraphics(const GraphicsInspector& inspector)
{
    m_controller.notationActions().doGraphics(inspector);
}

void AppNotationCommands::changeLineType(const GraphicsInspector& inspector)
{
    m_controller.notationActions().changeLineType(inspector);
}

void AppNotationCommands::doLineWidth(const GraphicsInspector& inspector)
{
    m_controller.notationActions().doLineWidth(inspector);
}

void AppNotationCommands::setImageColour(const Colour& colour)
{
    m_controller.notationActions().setImageColour(colour);
}

void AppNotationCommands::restoreImageColour()
{
    m_controller.notationActions().restoreImageColour();
}

void AppNotationCommands::bringToFront()
{
    m_controller.notationActions().bringToFront();
}

void AppNotationCommands::sendToBack()
{
    m_controller.notationActions().sendToBack();
}

void AppNotationCommands::makeTextLarger()
{
    m_controller.notationActions().makeTextLarger();
}

void AppNotationCommands::makeTextSmaller()
{
    m_controller.notationActions().makeTextSmaller();
}

// The edit commands come from the caller, since this class holds only the controller; they must
// stay valid until the call returns.
void AppNotationCommands::fillAcross(int32_t count, EditCommands& commands)
{
    m_controller.notationActions().fillAcross(count, commands);
}

void AppNotationCommands::fillDown(int32_t count, EditCommands& commands)
{
    m_controller.notationActions().fillDown(count, commands);
}

// Numerator comes first: 3 and 4 give three over four, and swapping them would compile and give
// four over three. A zero denominator is not stopped here.
void AppNotationCommands::createPartialMeasure(int32_t numerator, int32_t denominator, bool exclude)
{
    m_controller.notationActions().createPartialMeasure(numerator, denominator, exclude);
}

// Calls a static function, so the result depends on the class and the slider and not on an actions
// object fetched from the controller. Despite its name, setSpacingDistance is used here for the
// distance it returns.
float AppNotationCommands::spacingDistance(float slider) const
{
    return NotationActions::setSpacingDistance(slider);
}

// Expects a distance, not a slider position: nothing is converted here, so a slider value has to
// go through spacingDistance first.
void AppNotationCommands::changeSpacing(int32_t type, int32_t where, float distance)
{
    m_controller.notationActions().changeSpacing(type, where, distance);
}

// Which and direction are neighbouring integers, so a swap would go unnoticed by the compiler.
// Clear is handed on as a flag together with the other arguments, and this method does not branch
// on it.
void AppNotationCommands::shiftImages(
    bool clear, int32_t which, int32_t direction, float distance, EditCommands& commands)
{
    m_controller.notationActions().shiftImages(clear, which, direction, distance, commands);
}

void AppNotationCommands::hideThisStaffOnly()
{
    m_controller.notationActions().hideThisStaffOnly();
}

void AppNotationCommands::clearStaffTypes()
{
    m_controller.notationActions().clearStaffTypes();
}

// Runs the same NotationActions method as AppNotationTransposition::doTranspose, so a change there
// affects both routes.
void AppNotationCommands::doTranspose()
{
    m_controller.notationActions().doTranspose();
}

// Goes to the controller directly, not to the notation actions. Only a show call is made, so
// whether a second use closes the panel is decided inside showCypherPanel.
void AppNotationCommands::toggleNumberedNotationPanel()
{
    m_controller.showCypherPanel();
}

// Works like the numbered notation toggle, through showAncientChinesePanel.
void AppNotationCommands::toggleEarlyNotationPanel()
{
    m_controller.showAncientChinesePanel();
}

}  // namespace tessarel
