#pragma once

#include <memory>

#include "document/ScoreEditing.h"
#include "editing/undo/Undoer.h"

namespace tessarel {

class Editor;

// What the editor keeps for one score document: its undo list and the editor that
// answers the document's time questions, made on first use because it keeps running
// measure totals between questions.
class ScoreEditingParts final : public ScoreEditing {
public:
    ScoreEditingParts(ScoreView& score, ProgramServices* services);
    ~ScoreEditingParts() override;

    Undoer& undoer() override { return m_undoer; }
    void setServices(ProgramServices* services) override { m_undoer.setController(services); }
    void keepSpineBeats(int32_t measure) override { m_undoer.keepSpineBeats(measure); }
    void keepClearedMark(const std::shared_ptr<LMImage>& image, uint64_t mask) override
    {
        m_undoer.keepClearedMark(image, mask);
    }
    void keepClearedArea(const std::shared_ptr<LMImage>& image, const Rect& before) override
    {
        m_undoer.keepClearedArea(image, before);
    }

    float calcXPositionStartingAt(int32_t& measure, float beat, float duration, const Score& score) override;
    float calcDurFromTo(int32_t m1, float b1, int32_t m2, float b2, const Score& score) override;
    int32_t noteTypeFromDuration(float quarters) const override;
    int32_t restTypeFromDuration(float quarters) const override;

private:
    Editor& editor();

    Undoer m_undoer;
    std::unique_ptr<Editor> m_editor;
};

}  // namespace tessarel
