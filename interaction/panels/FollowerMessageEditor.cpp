#include "interaction/panels/FollowerMessageEditor.h"

#include <cstdio>

#include "document/checks/ObjectInformation.h"
#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "editing/commands/Editor.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

bool isFollowed(const LMImage& image)
{
    const int32_t code = image.routineCode();
    return isAnyNote(code) || isAnyRest(code) || code == FollowerMessageEditor::hookCode;
}

std::string formatted(const char* format, auto... values)
{
    char line[128];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

} // namespace

void FollowerMessageEditor::showAntescofoPanel()
{
    m_currentAnte.reset();
    m_visible = !m_visible;
}

std::shared_ptr<LMImage> FollowerMessageEditor::getNextAnte(const LMImage* after, const ScoreView* score)
{
    if (score == nullptr)
        return nullptr;
    bool passed = after == nullptr;
    for (const auto& image : score->editList()) {
        if (!image || !isFollowed(*image))
            continue;
        if (passed)
            return image;
        if (image.get() == after)
            passed = true;
    }
    return nullptr;
}

void FollowerMessageEditor::nextAntescofo(ScoreView* score)
{
    std::shared_ptr<LMImage> next = getNextAnte(m_currentAnte.get(), score);
    if (score != nullptr)
        Editor::setRedrawMeasuresInScore(score->editList(), *score);
    if (next == nullptr)
        return;
    m_imageText = std::string(ObjectInformation::imageType(next->routineCode()));
    m_beatValue = next->beatPos() + 1.0f;
    if (const auto* note = dynamic_cast<const LMNote*>(next.get()); note != nullptr && note->hasAntescofoData())
        m_followerText = note->antescofoData();
    else if (const auto* rest = dynamic_cast<const LMRest*>(next.get()); rest != nullptr && rest->hasAntescofoData())
        m_followerText = rest->antescofoData();
    m_basicText = generateAntescofoMessage(*next, *score);
    m_currentAnte = std::move(next);
}

std::string FollowerMessageEditor::generateAntescofoMessage(const LMImage& image, const ScoreView& score)
{
    std::string line;
    const int32_t cents = StaffRouting::playbackTransAt(score, image.voiceNum() / 3) * 100;
    if (const auto* note = dynamic_cast<const LMNote*>(&image); note != nullptr && isAnyNote(image.routineCode())) {
        if (note->noteDuration() > 0.0f && !note->isMuted()) {
            const LMNote* target = note->startsGliss() ? note->glissTo().get() : nullptr;
            const int32_t start = cents + note->antescofoPitch();
            if (target != nullptr && target->keyNote() != note->keyNote()) {
                const int32_t middle = start + static_cast<int32_t>(
                    static_cast<float>((cents + target->antescofoPitch()) - start) * 0.5f);
                const float duration = score.calcDurFromToInScore(
                    note->measureNum(), note->beatPos(), target->measureNum(), target->beatPos());
                line = formatted("MULTI ( %d %d ) %f", start, middle, static_cast<double>(duration));
            } else {
                line = formatted("%d %f", start, static_cast<double>(note->fullDuration()));
            }
        }
    } else if (const auto* rest = dynamic_cast<const LMRest*>(&image); rest != nullptr) {
        line = formatted("0 %f", static_cast<double>(rest->noteDuration()));
    }
    if (image.routineCode() == hookCode)
        line += "HOOK 0 0.01";
    return line;
}

void FollowerMessageEditor::clearControls()
{
    m_followerText.clear();
    m_basicText.clear();
    m_imageText = "Nothing";
    m_beatValue = 0.0f;
}

void FollowerMessageEditor::clearAntescofo()
{
    clearControls();
    m_currentAnte.reset();
}

void FollowerMessageEditor::saveAntescofo(ScoreView* score)
{
    if (m_currentAnte != nullptr && !m_followerText.empty()) {
        bool stored = false;
        if (auto* note = dynamic_cast<LMNote*>(m_currentAnte.get())) {
            note->setAntescofoData(m_followerText);
            note->setHasAntescofoData(true);
            stored = true;
        } else if (auto* rest = dynamic_cast<LMRest*>(m_currentAnte.get())) {
            rest->setAntescofoData(m_followerText);
            rest->setHasAntescofoData(true);
            stored = true;
        }
        // The text is part of the score from now on.
        if (stored && score != nullptr)
            score->markChanged();
        clearControls();
    }
    nextAntescofo(score);
}

} // namespace tessarel
