// A score's whole document traded with another score's: a change to the
// score's structure runs on a copy read from the score's own bytes, and its
// undo and redo trade the original and the changed documents back and forth.
#include "document/score/ScoreView.h"

#include <algorithm>
#include <set>
#include <utility>

#include "document/playback/TrackDrawer.h"
#include "model/measures/MeasureMaster.h"
#include "model/text/LMText.h"

namespace tessarel {

void ScoreView::tradeDocumentWith(ScoreView& other, bool linkIncoming)
{
    using std::swap;
    const int32_t highestID = std::max(m_masterID, other.m_masterID);
    // What the file holds.
    swap(m_fields, other.m_fields);
    swap(m_docRect, other.m_docRect);
    swap(m_pageNumberFont, other.m_pageNumberFont);
    swap(m_measureNumberSettings, other.m_measureNumberSettings);
    swap(m_scoreSetup, other.m_scoreSetup);
    swap(m_currentImageSize, other.m_currentImageSize);
    swap(m_verseLeading, other.m_verseLeading);
    swap(m_scoreTempo, other.m_scoreTempo);
    swap(m_globalStaffCounter, other.m_globalStaffCounter);
    swap(m_startPageNumber, other.m_startPageNumber);
    swap(m_drawButtons, other.m_drawButtons);
    swap(m_autoBeamOn, other.m_autoBeamOn);
    swap(m_autoAdjust, other.m_autoAdjust);
    swap(m_barlineSetup, other.m_barlineSetup);
    swap(m_braceSetup, other.m_braceSetup);
    swap(m_tempoMap, other.m_tempoMap);
    swap(m_setupFont, other.m_setupFont);
    swap(m_measureMaster, other.m_measureMaster);
    swap(m_staffDataList, other.m_staffDataList);
    swap(m_pageList, other.m_pageList);
    swap(m_headerList, other.m_headerList);
    swap(m_customKeySig, other.m_customKeySig);
    swap(m_customStaff, other.m_customStaff);
    swap(m_spatialScore, other.m_spatialScore);
    swap(m_isLumoraScore, other.m_isLumoraScore);
    swap(m_autoCautionaryTimeSig, other.m_autoCautionaryTimeSig);
    swap(m_autoCautionaryKeySig, other.m_autoCautionaryKeySig);
    swap(m_crescLocked, other.m_crescLocked);
    swap(m_morvinLock, other.m_morvinLock);
    // What reading and linking the file built beside it.
    swap(m_textList, other.m_textList);
    swap(m_titleList, other.m_titleList);
    swap(m_tupletList, other.m_tupletList);
    swap(m_lyricList, other.m_lyricList);
    swap(m_bpfList, other.m_bpfList);
    swap(m_splitGraphicList, other.m_splitGraphicList);
    swap(m_smartSlurList, other.m_smartSlurList);
    swap(m_smartSlurIndex, other.m_smartSlurIndex);
    swap(m_smartSlurSweepAt, other.m_smartSlurSweepAt);
    m_masterID = highestID;
    other.m_masterID = highestID;
    // The selection and the handles a click kept name objects that left.
    m_editList.clear();
    m_marksBeforeFind.clear();
    other.m_editList.clear();
    other.m_marksBeforeFind.clear();
    m_timeline.reset();
    other.m_timeline.reset();
    layoutChanged();
    other.layoutChanged();

    if (linkIncoming) {
        // Linking lists each lyric again beside the list the reading made.
        m_measureMaster->setQVScore(this);
        linkAllObjects();
        std::set<const LMImage*> lyrics;
        std::erase_if(m_lyricList, [&lyrics](const std::weak_ptr<LMImage>& entry) {
            const auto lyric = entry.lock();
            return !lyric || !lyrics.insert(lyric.get()).second;
        });
        for (const auto& header : m_headerList)
            if (header)
                header->setQVScore(this);
    }
    trackDrawer().localTransferMidiSettings();

    const auto pages = static_cast<int32_t>(m_pageList.size());
    m_cPage = std::clamp(m_cPage, 0, std::max(pages - 1, 0));
    m_cMeasure = std::clamp(m_cMeasure, 0, std::max(m_measureMaster->measureCount() - 1, 0));
    m_durationsNeedUpdating = true;
    rebuildTempoMap();
    clearCache();
    markChanged();
}

}  // namespace tessarel
