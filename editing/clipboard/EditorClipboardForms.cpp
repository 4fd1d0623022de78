// The performance of a copied selection, for the MIDI file form of Copy All.
#include "editing/clipboard/EditorClipboard.h"

#include <filesystem>

#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "editing/commands/Editor.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMTab.h"
#include "model/signs/LMPatchChange.h"
#include "platform/RoutineCodes.h"
#include "document/playback/Player.h"

namespace tessarel {

// Times count from the first note found in the selection, so the music starts at 0 wherever it
// stood in the score. Without such a note the answer is null, and the player has not been touched.
std::shared_ptr<RBScore> EditorClipboard::buildScoreWith(
    const ImageList& list, ScoreView& score, Player& player, float tempo)
{
    std::vector<LMImage*> raw;
    raw.reserve(list.size());
    for (const std::shared_ptr<LMImage>& image : list)
        raw.push_back(image.get());
    const LMImage* first = Editor::findFirstNote(raw);
    if (first == nullptr)
        return nullptr;
    player.initializeScore(tempo, std::filesystem::path(score.scoreName()).filename().string());
    // The file's first track is part 0, and a file whose part 0 is empty
    // carries no other track: the selection's tempo opens it.
    player.addTempoChangeAt(tempo, 0.0f);
    // The loop covers every voice of the score, not just those in the selection, so the voices are
    // ready before the first event is added.
    const int32_t voices = score.measureMaster().voiceCount();
    for (int32_t voice = 0; voice < voices; ++voice)
        player.setupVoice(voice, score);

    for (const std::shared_ptr<LMImage>& image : list) {
        const int32_t code = image->routineCode();
        if (!isAnyNoteOrLuteCharOrPChange(code))
            continue;
        // The first note gets 0 outright; the others get the length from its measure and beat to
        // their own. An object whose length comes back negative is dropped, so no event is timed
        // before 0.
        const float start = image.get() == first
            ? 0.0f
            : m_editor.countDurFromToInScore(first->measureNum(), first->beatPos(), *image, score);
        if (start < 0.0f)
            continue;
        const int32_t voice = image->voiceNum();
        // Integer division turns the voice into its staff: with 4 voices to a staff, voice 6 would
        // lie on staff 1. The transposition is added to pitches; patch and bank numbers go out
        // unchanged.
        const int32_t transposition = StaffRouting::playbackTransAt(score, voice / ScoreView::voicesPerStaff);
        const auto addNote = [&](const LMNote& note) {
            const float duration = note.midiDuration(false);
            if (duration > 0.0f && !note.isMuted())
                player.addANoteAtInVoiceInScore(
                    note, transposition + note.keyNote(), note.velocity(), duration, start, voice, score);
        };
        // Chords are tested before single notes and sound member by member at the chord's own
        // start; a muted member drops out without silencing the others.
        if (const auto* chord = dynamic_cast<const LMChord*>(image.get()); chord != nullptr && isAChord(code)) {
            for (const std::shared_ptr<LMNote>& member : chord->noteList())
                addNote(*member);
        } else if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr && isAnyNote(code)) {
            addNote(*note);
        } else if (const auto* lute = dynamic_cast<const LMLute*>(image.get())) {
            // Only the lute characters that stand for a pitch sound.
            if (lute->luteType() == 2 && lute->midiDuration() > 0.0f)
                player.addANoteAtInVoiceInScore(
                    *lute, transposition + lute->lutePitch(), 64, lute->midiDuration(), start, voice, score);
        } else if (const auto* tab = dynamic_cast<const LMTab*>(image.get())) {
            if (tab->midiDuration() > 0.0f)
                player.addANoteAtInVoiceInScore(
                    *tab, transposition + tab->lutePitch(), 64, tab->midiDuration(), start, voice, score);
        } else if (const auto* change = dynamic_cast<const LMPatchChange*>(image.get())) {
            // One class serves both changes, so the routine code decides how the number is sent.
            if (code == RoutineCode::ProgramChange)
                player.sendPatchChangeInVoiceAt(change->patchNumber(), voice, start);
            else if (code == RoutineCode::BankChange)
                player.sendBankChangeInVoiceAt(change->patchNumber(), voice, start);
        }
    }
    // Events were added in list order, which need not be time order, so the sorting waits for the
    // last one.
    player.sortScore();
    return player.getScore();
}

}  // namespace tessarel
