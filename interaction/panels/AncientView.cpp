/*
 * Composes one early note and enters copies of it into a score through a Chooser. The send methods
 * and tieCypherNotes change the composed note and call the redisplay callback, while the tuplet
 * switches only set flags that enterCypher reads. After an entry startNewNote replaces the
 * composed note, carrying over its degree, its pitch and the duration kind chosen last. The
 * conversions, undo and redo act on the score handed in, with the shared CypherView helpers, and
 * leave the composed note alone.
 */
#include "interaction/panels/AncientView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/panels/CypherView.h"
#include "model/notes/AncientStruct.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/LMAncient.h"
#include "platform/SystemLog.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr int32_t ancientViewRoutineCode = 486;

}  // namespace

// The note made here is only replaced by another new one, so the send and enter methods use it
// without a null test.
AncientView::AncientView(std::function<void()> redisplay)
    : m_redisplay(std::move(redisplay))
    , m_mainAncient(std::make_shared<AncientStruct>())
{
    m_mainAncient->setScaleDegree(1);
    m_mainAncient->setPitch(AncientStruct::pitchFromScale(1));
}

void AncientView::redisplay() const
{
    if (m_redisplay)
        m_redisplay();
}

void AncientView::sendPitchNumber(int32_t degree)
{
    if (degree < 0 || degree > AncientStruct::lastDegree)
        return;
    // The one table of the glyphs' keys, shared with conversion from Western notes.
    m_mainAncient->setScaleDegree(degree);
    m_mainAncient->setPitch(AncientStruct::pitchFromScale(degree));
    redisplay();
}

void AncientView::sendDurationTagValue(int32_t kind)
{
    if (kind < 0 || kind > CypherStruct::lastType)
        return;
    m_durationTag = kind;
    m_mainAncient->setNoteType(kind);
    redisplay();
}

void AncientView::sendCircle(int32_t circle)
{
    m_mainAncient->setCircleType(circle);
    redisplay();
}

void AncientView::sendAddition(int32_t addition)
{
    m_mainAncient->setAddition(addition);
    redisplay();
}

void AncientView::sendAccidentalTagValue(int32_t accidental)
{
    m_mainAncient->setAncientAccidental(accidental);
    redisplay();
}

void AncientView::tieCypherNotes(int32_t value)
{
    systemLog("tieCypherNotes\n");
    if (value == 0 || value == 1)
        m_mainAncient->setHasTie(value == 1);
    redisplay();
}

// Switching off leaves the quintuplet flag as it was. The flag outlives an entry: startNewNote
// does not clear it, so the following notes get 3:2 as well until the switch changes.
void AncientView::doTriplet(bool on)
{
    m_triplet = on;
    if (on)
        m_quintuplet = false;
}

void AncientView::doQuintuplet(bool on)
{
    m_quintuplet = on;
    if (on)
        m_triplet = false;
}

// Digits reach only degrees 0 to 9; higher ones have to come through sendPitchNumber. Return (13)
// and Enter (3) count as used even without a score, when enterCypher enters nothing.
bool AncientView::passKeyStroke(char16_t key, Chooser& chooser, ScoreView* score)
{
    if (key == 13 || key == 3) {
        enterCypher(chooser, score);
        return true;
    }
    if (key >= u'0' && key <= u'9') {
        sendPitchNumber(static_cast<int32_t>(key - u'0'));
        return true;
    }
    return false;
}

// The kind is clamped before it indexes the table. Only addition 1 lengthens the note, by a fixed
// quarter rather than in proportion: a kind of 0.5 quarters comes out as 1.5.
float AncientView::enteredDuration() const
{
    const int32_t kind = std::clamp(m_mainAncient->noteType(), 0, CypherStruct::lastType);
    float duration = CypherStruct::noteDurationArray[static_cast<std::size_t>(kind)];
    if (m_mainAncient->addition() == 1)
        duration += 1.0f;
    return duration;
}

std::pair<int32_t, int32_t> AncientView::tupletRatio() const
{
    if (m_triplet)
        return {3, 2};
    if (m_quintuplet)
        return {5, 4};
    return {1, 1};
}

std::shared_ptr<LMAncient> AncientView::enterCypher(Chooser& chooser, ScoreView* score)
{
    if (score == nullptr)
        return nullptr;
    const std::shared_ptr<AncientStruct> copy = m_mainAncient->copyWithZone();
    const auto [value, inTimeOf] = tupletRatio();
    auto entered = chooser.enterAncient(*copy, enteredDuration(), value, inTimeOf, *score);
    // Runs whatever the chooser answered, so circle, addition, accidental and tie go back to a new
    // note's defaults even when null comes back.
    startNewNote(*copy);
    return entered;
}

std::shared_ptr<LMAncient> AncientView::enterRest(Chooser& chooser, ScoreView* score)
{
    if (score == nullptr)
        return nullptr;
    // The rest's changes are made on the copy only. startNewNote is then given the composed note
    // itself, so the next note keeps the degree and pitch chosen before the rest instead of taking
    // the rest degree.
    const std::shared_ptr<AncientStruct> copy = m_mainAncient->copyWithZone();
    copy->setAddition(0);
    copy->setHasTie(false);
    copy->setPitch(0);
    copy->setScaleDegree(AncientStruct::restDegree);
    auto entered = chooser.enterAncient(*copy, 1.0f, 1, 1, *score);
    startNewNote(*m_mainAncient);
    return entered;
}

// enterRest passes the composed note itself, so entered may be the object m_mainAncient owns. Its
// degree and pitch must be read before the new note is moved in, which can destroy the old one.
// Forgetting the saved image makes the next loadFromScore search without a previous note.
void AncientView::startNewNote(const AncientStruct& entered)
{
    auto fresh = std::make_shared<AncientStruct>();
    fresh->setNoteType(m_durationTag);
    fresh->setScaleDegree(entered.scaleDegree());
    fresh->setPitch(entered.pitch());
    m_mainAncient = std::move(fresh);
    m_savedImage.reset();
    redisplay();
}

void AncientView::loadFromScore(ScoreView* score)
{
    if (score == nullptr)
        return;
    m_savedImage = CypherView::nextInSelection(*score, m_savedImage, ancientViewRoutineCode);
    systemLog("loadFromScore\n");
}

void AncientView::drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    constexpr float size = 64.0f;
    constexpr float origin = 56.0f;
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setStrokeColor(Color {0.8f, 0.0f, 0.0f, 1.0f});
    drawer.drawLineWithWidth(canvas, 0.0f, origin, 200.0f, origin, 1.5f);
    drawer.drawLineWithWidth(canvas, origin, 0.0f, origin, 200.0f, 1.5f);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    if (!m_mainAncient)
        return;
    // The score's tie mark reaches for the next barline; the panel has its own.
    const std::shared_ptr<AncientStruct> shown = m_mainAncient->copyWithZone();
    shown->setHasTie(false);
    LMAncient figure;
    figure.setPointSize(size);
    const DrawContext context {canvas, drawer, bounds};
    figure.drawMainAncient(context, *shown, origin, origin);
    // The composed note is asked, since the copy has lost its tie. The glyph lands at x 56 + 80 =
    // 136 and y 56 - 57.6 = -1.6, at size 96.
    if (m_mainAncient->hasTie())
        drawer.placeAncientGlyphAt(canvas, "uni0092", origin + 1.25f * size, origin - 0.9f * size, 1.5f * size);
}

void AncientView::returnToScore() { systemLog("returnToScore\n"); }

namespace {

// A conversion says its name in the log, as the panel's actions do, and runs
// on the selection as one undo step; without a score it converts nothing.
template <typename Convert>
Editor::NotationConversion ancientViewConversion(std::string_view name, ScoreView* score, Convert convert)
{
    systemLog(std::string(name) + "\n");
    Editor::NotationConversion result;
    if (score == nullptr)
        return result;
    // A copy is taken, so the conversion walks a fixed list even if the score's own selection
    // changes during the step.
    const Editor::ImageList selection = score->editList();
    Editor editor;
    CypherView::asOneStep(*score, [&] { result = convert(editor, selection, *score); });
    return result;
}

}  // namespace

Editor::NotationConversion AncientView::convertToAncient(ScoreView* score)
{
    return ancientViewConversion("convertToAncient", score,
        [](Editor& editor, const Editor::ImageList& selection, ScoreView& on) { return editor.convertToAncient(selection, on); });
}

Editor::NotationConversion AncientView::convertToWestern(Chooser& chooser, ScoreView* score)
{
    return ancientViewConversion("convertToWestern", score, [&](Editor& editor, const Editor::ImageList& selection, ScoreView& on) {
        return editor.convertToWesternFromAncient(selection, chooser, on);
    });
}

Editor::NotationConversion AncientView::convertToCypher(Chooser& chooser, ScoreView* score)
{
    return ancientViewConversion("convertToCypher", score, [&](Editor& editor, const Editor::ImageList& selection, ScoreView& on) {
        return editor.convertToCyperFromAncient(selection, chooser, on);
    });
}

bool AncientView::doUndo(ScoreView* score)
{
    systemLog("doUndo\n");
    return CypherView::doUndo(score);
}

bool AncientView::doRedo(ScoreView* score)
{
    systemLog("doRedo\n");
    return CypherView::doRedo(score);
}

// Floor drops the part of a beat already passed: measure 0, beat 2.5 gives fields 1 and 3.
void AncientView::passCursorPosition(int32_t measure, float beat)
{
    m_measureField = measure + 1;
    m_beatField = static_cast<int32_t>(std::floor(beat)) + 1;
}

}  // namespace tessarel
