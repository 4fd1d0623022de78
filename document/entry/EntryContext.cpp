/*
 * Moves the entry cursor without range checks and drops what a two-piece note or rest left.
 */
#include "document/entry/EntryContext.h"

#include "model/core/LMImage.h"

namespace tessarel {

void EntryContext::setCursor(int32_t measure, float beat)
{
    m_cMeasure = measure;
    m_beatCounter = beat;
}

void EntryContext::clearPieces()
{
    m_remainingDuration = 0.0f;
    m_pasteImage.reset();
}

}  // namespace tessarel
