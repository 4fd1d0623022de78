/*
 * Declares the adapter that lets panes and menus depend on NotationCommands alone while the
 * controller does the work. The object carries no notation state of its own, only the controller
 * reference, so instances made on the same controller are interchangeable. A new command needs a
 * declaration in the base interface, an override here and a forwarding body in the source file.
 */
#pragma once

#include "views/panels/NotationCommands.h"

namespace tessarel {

class Controller;

// The notation panes' and the Notes menu's commands, run by the controller's
// notation actions on the main score.
class AppNotationCommands final : public NotationCommands {
public:
    // Only binds the reference and calls nothing on the controller, so this object can be built
    // before the notation actions are needed.
    explicit AppNotationCommands(Controller& controller) : m_controller(controller) { }

    void forceAccidental() override;
    void unforceAccidental() override;
    void forceSharpsFlats() override;
    void showAccidental() override;
    void hideAccidental() override;
    void toggleAccBrackets() override;
    void toggleFicta() override;
    void shiftAccidental(int32_t value) override;
    void enharmonic(int32_t direction) override;
    void addThisAccidental(int32_t tag) override;

    // The chooser is a non-const reference: the caller must supply one, and the actions may change
    // it.
    void addArticulation(int32_t kind, int32_t placement, int32_t offset, Chooser& chooser) override;
    void changeArtPosition(int32_t placement, int32_t offset) override;
    void clearArticulation() override;
    void changeArticHeight(int32_t tag) override;

    void changeRhythm(int32_t tag) override;
    void changeNotehead(int32_t tag) override;
    void toggleNotehead() override;
    void changeDot(int32_t tag) override;
    void addTremolo(int32_t tag) override;
    void forceTremolo(int32_t tag) override;
    void adjustTremolo(int32_t tag) override;
    void removeTremolo() override;
    void alterNoteDuration(float duration) override;
    void createFeatheredBeams(int32_t featherType) override;
    void clearAllFeatheredBeams() override;
    void slurNotes() override;
    void tieNotes() override;
    void untieNotes() override;
    void tieGroups() override;
    void swallowTie() override;
    void mergeNotes() override;
    void flipTie() override;
    void makeTiesDashed() override;
    void makeTiesSolid() override;
    // The tie offsets take a tag for either end but an amount for the height, so the arguments are
    // not interchangeable even though the types match.
    void offsetTieStart(int32_t tag) override;
    void offsetTieEnd(int32_t tag) override;
    void offsetTieHeight(int32_t amount) override;

    void doGraphics(const GraphicsInspector& inspector) override;
    void changeLineType(const GraphicsInspector& inspector) override;
    void doLineWidth(const GraphicsInspector& inspector) override;
    void setImageColour(const Colour& colour) override;
    void restoreImageColour() override;
    void bringToFront() override;
    void sendToBack() override;
    void makeTextLarger() override;
    void makeTextSmaller() override;

    // Both fills and shiftImages need the caller's edit commands, which are borrowed for the call
    // and never owned here.
    void fillAcross(int32_t count, EditCommands& commands) override;
    void fillDown(int32_t count, EditCommands& commands) override;
    void createPartialMeasure(int32_t numerator, int32_t denominator, bool exclude) override;
    // Const and free of side effects in this object, so a pane can convert a slider position
    // before it calls changeSpacing.
    float spacingDistance(float slider) const override;
    void changeSpacing(int32_t type, int32_t where, float distance) override;
    void shiftImages(bool clear, int32_t which, int32_t direction, float distance, EditCommands& commands) override;
    void hideThisStaffOnly() override;
    void clearStaffTypes() override;

    void doTranspose() override;
    void toggleNumberedNotationPanel() override;
    void toggleEarlyNotationPanel() override;

private:
    // Not owned. The controller must live at least as long as this object, since each command but
    // spacingDistance goes through it.
    Controller& m_controller;
};

}  // namespace tessarel
