/*
 * Makes the text and MIDI forms of a copied selection, on request: addMakersTo stores closures in
 * the clipboard's makers, and each does its conversion when it is called with a list.
 */
#include "app/ClipboardTextForms.h"

#include "document/score/ScoreView.h"
#include "model/core/ArchiveContext.h"
#include "playback/RBScore.h"

namespace tessarel {

// The second service reads m_building through this at every call, so it answers with whichever
// score midiFileOf is building at the time, and null otherwise.
ClipboardTextForms::ClipboardTextForms()
    : m_player(Player::Services {
          [] { return static_cast<int>(Activity::SavingScore); },
          [this] { return m_building; },
          nullptr,
      })
{
}

std::vector<std::uint8_t> ClipboardTextForms::midiFileOf(
    const EditorClipboard::ImageList& list, ScoreView& score, EditorClipboard& clipboard, float tempo)
{
    // Set before the build so that the player can ask for the score, and cleared afterwards so
    // that no pointer to it is kept.
    m_building = &score;
    const std::shared_ptr<RBScore> performance = clipboard.buildScoreWith(list, score, m_player, tempo);
    m_building = nullptr;
    std::vector<std::uint8_t> midi;
    if (performance != nullptr)
        performance->writeMidifileStream(midi);
    return midi;
}

void ClipboardTextForms::addMakersTo(EditorClipboard::FormMakers& makers, ScoreView& score,
    EditorClipboard& clipboard, std::function<float()> tempo)
{
    ScoreView* shown = &score;
    EditorClipboard* copying = &clipboard;
    makers.qlist = [this, shown](const EditorClipboard::ImageList& list) {
        std::string text;
        m_converter.pasteQListTo(list, text, *shown);
        return text;
    };
    makers.midiFile = [this, shown, copying, tempo = std::move(tempo)](const EditorClipboard::ImageList& list) {
        // The tempo is read at copy time; an empty function falls back to the score's own.
        return midiFileOf(list, *shown, *copying, tempo ? tempo() : shown->scoreTempo());
    };
    makers.gmn = [this, shown](const EditorClipboard::ImageList& list) {
        std::string text;
        m_converter.pasteGuidoTo(list, text, *shown);
        return text;
    };
}

}  // namespace tessarel
