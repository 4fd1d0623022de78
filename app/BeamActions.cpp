/*
 * Turns menu and panel commands into single editor calls on the main score. Every method wraps its
 * call in a lambda and hands it to runOnMainScore, which supplies the editor and the score, so the
 * class holds nothing but the controller.
 */
#include "app/BeamActions.h"

#include "app/MainScoreCommand.h"

namespace tessarel {

void BeamActions::extendBeam(int32_t tag)
{
    // The tag is turned into a side by the editor's own mapping, not by the -1 test that
    // setBeamFlag makes.
    runOnMainScore(m_controller,
        [tag](Editor& editor, ScoreView& score) { editor.extendBeam(Editor::beamExtensionSide(tag), score); });
}

void BeamActions::clearExtendBeam()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.clearExtendBeam(score); });
}

void BeamActions::setBeamFlag(int32_t tag)
{
    runOnMainScore(m_controller, [tag](Editor& editor, ScoreView& score) {
        // Only -1 means left here; 40001, which extendBeam takes as left, moves the flags right.
        editor.setBeamFlagWith(tag == -1 ? Editor::BeamSide::Left : Editor::BeamSide::Right, score);
    });
}

void BeamActions::extendBothFlags(int32_t tag)
{
    runOnMainScore(m_controller, [tag](Editor& editor, ScoreView& score) { editor.extendBothFlags(tag, score); });
}

void BeamActions::clearBeamFlag()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.clearBeamFlag(score); });
}

void BeamActions::createTremoloBeam(int32_t tremoloMatrixTag)
{
    runOnMainScore(m_controller, [tremoloMatrixTag](Editor& editor, ScoreView& score) {
        // Matrix tags count from 0 and beams from 1: tag 0 gives one beam, tag 2 gives three.
        editor.createTremoloBeams(score.editList(), tremoloMatrixTag + 1, score);
    });
}

void BeamActions::clearTremoloBeam()
{
    runOnMainScore(
        m_controller, [](Editor& editor, ScoreView& score) { editor.clearTremoloBeamsFrom(score.editList(), score); });
}

void BeamActions::offsetTremStartNote(int32_t tag)
{
    runOnMainScore(m_controller, [tag](Editor& editor, ScoreView& score) { editor.offsetTremStartNote(tag, score); });
}

void BeamActions::offsetTremEndNote(int32_t tag)
{
    runOnMainScore(m_controller, [tag](Editor& editor, ScoreView& score) { editor.offsetTremEndNote(tag, score); });
}

void BeamActions::resetTuplet(int32_t tuplet, int32_t inTimeOf)
{
    // The leading 1 picks the outer tuplets; resetNestedTuplet passes 2 and is otherwise the same
    // call.
    runOnMainScore(m_controller,
        [tuplet, inTimeOf](Editor& editor, ScoreView& score) { editor.resetTuplet(1, tuplet, inTimeOf, score); });
}

void BeamActions::resetNestedTuplet(int32_t tuplet, int32_t inTimeOf)
{
    runOnMainScore(m_controller,
        [tuplet, inTimeOf](Editor& editor, ScoreView& score) { editor.resetTuplet(2, tuplet, inTimeOf, score); });
}

void BeamActions::showDurationBar()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.showDurationBar(score); });
}

}  // namespace tessarel
