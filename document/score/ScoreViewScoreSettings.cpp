// Per-score settings other parts read and change: mute and solo per staff,
// sound-module output codes, the measure-number format and the spatial flag,
// pasted x offsets of lines and dynamics turned into beat positions, and the
// notes lyric extenders run to.
#include "document/score/ScoreView.h"

#include <algorithm>

#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/measures/MeasureNumber.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"

namespace tessarel {

namespace {

// Guards the indexing of the mute and solo arrays, which are read with an unsigned index that a
// negative staff would turn into a huge one.
bool scoreViewScoreSettingsStaffInRange(int32_t staff)
{
    return staff >= 0 && staff < ScoreView::maxStaves;
}

// Below this beat a dynamic counts as standing before the first beat.
constexpr float scoreViewScoreSettingsFirstBeatSlack = 0.065f;
// Objects with this code are shifted by adjustLineOffsets like lines, but have no second point to
// move there.
constexpr int32_t scoreViewScoreSettingsMeasureText = 102;

// Visits the objects in place while looping over each measure's own list, so the visitor may
// change an object but must not add to or remove from the lists.
template <class Visit>
void scoreViewScoreSettingsEachObject(const MeasureMaster& store, Visit visit)
{
    for (const auto& voice : store.voiceList())
        for (const auto& measure : voice)
            if (measure)
                for (const auto& image : measure->noteList())
                    visit(*image);
}

}  // namespace

namespace {

enum class ScoreViewScoreSettingsToggle { Mute, Solo };

// The staff's mute or solo toggle on every system of a page takes the state;
// a toggle that changes is redrawn.
void scoreViewScoreSettingsSetToggles(
    ScoreView& score, const Page& page, int32_t staff, ScoreViewScoreSettingsToggle which, bool on)
{
    for (const auto& system : page.systemList()) {
        const auto& buttons =
            which == ScoreViewScoreSettingsToggle::Mute ? system->muteButtons() : system->soloButtons();
        for (const auto& button : buttons) {
            // The tag ties a button to its staff. A button already in the wanted state is passed
            // over, which also spares its redraw.
            if (!button || button->tag() != staff || button->isOn() == on)
                continue;
            button->setOn(on);
            score.setNeedsDisplayInRect({button->x(), button->y(), button->width(), button->height()});
        }
    }
}

}  // namespace

// Changes only the buttons drawn on this page, not the stored mute state; setMuteTrackTo and
// updateMuteSoloButtonsOn keep the two in step. A page index out of range does nothing.
void ScoreView::setMuteTrackOnPageTo(int32_t staff, int32_t page, bool on)
{
    if (page >= 0 && static_cast<std::size_t>(page) < m_pageList.size() && m_pageList[static_cast<std::size_t>(page)])
        scoreViewScoreSettingsSetToggles(
            *this, *m_pageList[static_cast<std::size_t>(page)], staff, ScoreViewScoreSettingsToggle::Mute, on);
}

void ScoreView::setSoloTrackOnPageTo(int32_t staff, int32_t page, bool on)
{
    if (page >= 0 && static_cast<std::size_t>(page) < m_pageList.size() && m_pageList[static_cast<std::size_t>(page)])
        scoreViewScoreSettingsSetToggles(
            *this, *m_pageList[static_cast<std::size_t>(page)], staff, ScoreViewScoreSettingsToggle::Solo, on);
}

// Stores the state first, then brings the buttons on every page into line with it. Muting a soloed
// staff takes its solo away, while unmuting leaves solo as it was.
void ScoreView::setMuteTrackTo(int32_t staff, bool on)
{
    if (!scoreViewScoreSettingsStaffInRange(staff))
        return;
    const auto s = static_cast<std::size_t>(staff);
    m_muteTracks[s] = on ? 1 : 0;
    // A staff is never muted and soloed at once.
    const bool unsolo = on && m_soloTracks[s] == 1;
    // The old solo state was read into a local above, because the page loop still needs it after
    // this reset to know whether solo buttons must go off.
    if (unsolo)
        m_soloTracks[s] = 0;
    for (int32_t page = 0; page < static_cast<int32_t>(m_pageList.size()); ++page) {
        setMuteTrackOnPageTo(staff, page, on);
        if (unsolo)
            setSoloTrackOnPageTo(staff, page, false);
    }
}

// Mirrors setMuteTrackTo with the roles swapped: soloing a muted staff unmutes it, and ending a
// solo does not bring the mute back.
void ScoreView::setSoloTrackTo(int32_t staff, bool on)
{
    if (!scoreViewScoreSettingsStaffInRange(staff))
        return;
    const auto s = static_cast<std::size_t>(staff);
    m_soloTracks[s] = on ? 1 : 0;
    const bool unmute = on && m_muteTracks[s] == 1;
    if (unmute)
        m_muteTracks[s] = 0;
    for (int32_t page = 0; page < static_cast<int32_t>(m_pageList.size()); ++page) {
        setSoloTrackOnPageTo(staff, page, on);
        if (unmute)
            setMuteTrackOnPageTo(staff, page, false);
    }
}

// Carries the stored states over to one page's buttons. It only switches buttons on, so it suits a
// page whose buttons are still off; switching off goes through setMuteTrackTo and setSoloTrackTo.
void ScoreView::updateMuteSoloButtonsOn(int32_t page)
{
    for (int32_t staff = 0; staff < maxStaves; ++staff) {
        const auto s = static_cast<std::size_t>(staff);
        if (m_soloTracks[s] == 1)
            setSoloTrackOnPageTo(staff, page, true);
        if (m_muteTracks[s] == 1)
            setMuteTrackOnPageTo(staff, page, true);
    }
}

bool ScoreView::muteIsOnStaff(int32_t staff) const
{
    return scoreViewScoreSettingsStaffInRange(staff) && m_muteTracks[static_cast<std::size_t>(staff)] == 1;
}

bool ScoreView::soloIsOnStaff(int32_t staff) const
{
    return scoreViewScoreSettingsStaffInRange(staff) && m_soloTracks[static_cast<std::size_t>(staff)] == 1;
}

// Modules 0 to 16 each get a bit of their own: 0 gives 1, 3 gives 8 and 16 gives 65536. Module 17
// has a fixed code instead, and any other number gets 4, the same code as module 2.
int32_t ScoreView::convertToOutcode(int32_t module)
{
    constexpr int32_t lastModule = 17;
    // Files store 130072 for the last module; playback reads it back the same.
    constexpr int32_t lastModuleCode = 130072;
    constexpr int32_t unknownModuleCode = 4;
    if (module >= 0 && module < lastModule)
        return 1 << module;
    return module == lastModule ? lastModuleCode : unknownModuleCode;
}

// Gives the middle of the measure's share of the page, with all measures taken as equally wide. On
// a page of measures 10 to 14, measure 12 gives (2 + 0.5) / 5 = 0.5.
float ScoreView::measurePortion(int32_t page, int32_t measure) const
{
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageList.size())
        return 0.0f;
    const Page& on = *m_pageList[static_cast<std::size_t>(page)];
    const int32_t first = on.firstMeasure();
    const int32_t last = on.lastMeasure();
    // This also covers a page whose last measure lies before its first: no measure passes, so the
    // division below never meets a zero count.
    if (measure < first || measure > last)
        return 0.0f;
    return (static_cast<float>(measure - first) + 0.5f) / static_cast<float>(last - first + 1);
}

// Only formats 0 and 1 swap. Any other format stays, yet is still handed to every measure number,
// so they all end up agreeing with the setting.
void ScoreView::toggleMeasureNumberFormat()
{
    int32_t& format = m_measureNumberSettings.format;
    if (format == 0)
        format = 1;
    else if (format == 1)
        format = 0;
    for (const auto& info : mInfoList())
        if (info && info->measureNumber())
            info->measureNumber()->setMeasureNumberFormat(format);
}

// Turning the flag off leaves the tempo and the measure number settings as they are; the earlier
// values are not kept here.
void ScoreView::changeSpatialScore(bool spatial)
{
    m_spatialScore = spatial;
    if (!spatial)
        return;
    // Spatial scores count time in seconds from 0.
    m_scoreTempo = 60.0f;
    // At tempo 60 a beat lasts one second, and the numbering starts at 0 to match.
    m_measureNumberSettings.format = 1;
    m_measureNumberSettings.startMeasureNumber = 0;
}

// Moves each pasted object by its offset, then derives the beat from the new x, so x1 must change
// before the beat lookup. Objects with a zero offset are left alone.
void ScoreView::adjustLineOffsets()
{
    scoreViewScoreSettingsEachObject(*m_measureMaster, [this](LMImage& image) {
        const int32_t code = image.routineCode();
        const bool line = code == LMGraphics::horizontalLineCode || code == LMGraphics::lineCode;
        if ((!line && code != scoreViewScoreSettingsMeasureText) || image.xOffset() == 0.0f)
            return;
        image.setx1(image.x1() + image.xOffset());
        image.setBeatPos(getBeatPosFromXInMeasure(image.x1(), image.measureNum()));
        // Clearing the offset marks the object as done. The fill method keeps its value, so this
        // zero is also what stops a second call from adding the second point's offset again.
        image.setXOffset(0.0f);
        if (auto* graphic = line ? dynamic_cast<LMGraphics*>(&image) : nullptr; graphic && graphic->fillMethod() != 0) {
            // A pasted line keeps its second point's offset in the fill method.
            graphic->setx2(graphic->x2() + static_cast<float>(graphic->fillMethod()));
            graphic->setBeatPos2(getBeatPosFromXInMeasure(graphic->x2(), graphic->measureNum2()));
        }
        // Called for its effect, not its result: measuring the object again stores its area at the
        // new place.
        image.getExtendedEraseRect();
    });
}

// The offset counts from the start of the measure here, not from the old x1 as in
// adjustLineOffsets. Call it while the offsets still hold their pasted values, since a zero offset
// is not skipped.
void ScoreView::adjustDynamicOffsets()
{
    scoreViewScoreSettingsEachObject(*m_measureMaster, [this](LMImage& image) {
        if (!isADynamic(image.routineCode()))
            return;
        const System* system = findSystemFromMeasure(image.measureNum());
        if (system == nullptr)
            return;
        constexpr float nudge = 4.0f;
        // With the measure starting at 100 and an offset of 20, the dynamic lands at 124.
        image.setx1(system->startOfMeasure(image.measureNum()) + image.xOffset() + nudge);
        float beat = getBeatPosFromXInMeasure(image.x1(), image.measureNum());
        if (beat < scoreViewScoreSettingsFirstBeatSlack) {
            // A dynamic this close to the start is pulled onto the first beat: x and beat are set
            // together so that they agree. Without a spine only the beat becomes 0.
            if (const MSpine* spine = spineFromMeasure(image.measureNum()); spine != nullptr)
                image.setx1(spine->realFirstBeatPos());
            beat = 0.0f;
        }
        image.setBeatPos(beat);
        image.setXOffset(0.0f);
        image.getExtendedEraseRect();
    });
}

}  // namespace tessarel

namespace tessarel {

// Looks in the lyric's own voice, first after its beat and then measure by measure, and returns
// null when no later note exists. The result may lie beyond the first note found, since ties are
// followed to their end.
LMNote* ScoreView::findLyricNoteAfter(const LMLyric& lyric) const
{
    const auto& allVoices = voices();
    if (lyric.voiceNum() < 0 || static_cast<std::size_t>(lyric.voiceNum()) >= allVoices.size())
        return nullptr;
    const auto& voice = allVoices[static_cast<std::size_t>(lyric.voiceNum())];
    LMNote* found = nullptr;
    for (auto m = static_cast<std::size_t>(std::max(lyric.measureNum(), 0)); m < voice.size() && found == nullptr; ++m) {
        if (!voice[m])
            continue;
        // In later measures a note on the first beat counts.
        const float after = static_cast<int32_t>(m) == lyric.measureNum() ? lyric.beatPos() : -0.01f;
        found = dynamic_cast<LMNote*>(voice[m]->nextNoteAfter(after).get());
    }
    // A tie chain is held to its last note; a chain that closes on itself ends.
    for (int32_t guard = 0; found != nullptr && found->startsTie() && found->tiedTo() && guard < 10000; ++guard)
        found = found->tiedTo().get();
    return found;
}

// Points every lyric extender at its note afresh. A lyric with no later note is given null as its
// target.
void ScoreView::adjustAllLyrics()
{
    scoreViewScoreSettingsEachObject(*m_measureMaster, [this](LMImage& image) {
        // The code is read before the type test, the costlier check.
        if (image.routineCode() != RoutineCode::Lyric)
            return;
        auto* lyric = dynamic_cast<LMLyric*>(&image);
        if (lyric != nullptr && lyric->hasUnderscore())
            lyric->setUnderscoreTo(findLyricNoteAfter(*lyric));
    });
}

}  // namespace tessarel
