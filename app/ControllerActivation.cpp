// The application's activation and the background score that keeps outside
// input working while another program is in front; the small queries other
// subsystems put to the controller.
#include "app/Controller.h"

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "document/follower/GFWDController.h"
#include "editing/GFWDNoteController.h"
#include "interaction/panels/ExtendedNoteController.h"

namespace tessarel {

// Chooses the score that scoreOrBackgroundScore will hand out while another program is in front. A
// playing score, a missing host or the background preference being off leaves both background
// fields as they were.
void Controller::applicationDidResignActive()
{
    if (m_playingScore != nullptr || m_host == nullptr)
        return;
    if (!runMidiInBackground())
        return;
    // The last score window of the list ends as the background score.
    for (ScoreView* score : m_host->scoreWindowScores()) {
        if (score == nullptr)
            continue;
        m_backgroundScore = score;
        // Set only beside a real score, so a list that is empty or holds only nulls never turns
        // background running on.
        m_runningInBackground = true;
    }
}

// Undoes applicationDidResignActive. While a score plays it returns early, so the background score
// is kept and the keyboard player is not started.
void Controller::applicationDidBecomeActive()
{
    if (m_playingScore != nullptr)
        return;
    m_backgroundScore = nullptr;
    m_runningInBackground = false;
    // A nonzero m_midiProc skips the start, so activating again does not start a second player.
    if (m_midiProc == 0 && m_startKeyboardPlayer)
        m_startKeyboardPlayer();
}

ScoreView* Controller::lastScore() const
{
    if (m_host == nullptr)
        return nullptr;
    // The first non-null entry wins here, whereas the background score is the last: with windows A
    // and B, this gives A and the background score is B.
    for (ScoreView* score : m_host->scoreWindowScores())
        if (score != nullptr)
            return score;
    return nullptr;
}

ScoreView* Controller::scoreOrBackgroundScore() const
{
    if (m_runningInBackground && m_backgroundScore != nullptr)
        return m_backgroundScore;
    return lastScore();
}

// Maps tag 1 to accidental 8 and tag -1 to accidental 9. Another tag, or no main score, returns
// false before an edit is made.
bool Controller::doQuarterSharpNatural(int32_t tag)
{
    constexpr int32_t quarterSharp = 8;
    constexpr int32_t quarterNatural = 9;
    ScoreView* main = scoreView();
    if (main == nullptr || (tag != 1 && tag != -1))
        return false;
    Editor editor;
    editor.editAddAccidental(tag == 1 ? quarterSharp : quarterNatural, *main);
    return true;
}

ExtendedNoteController& Controller::extendedNoteController()
{
    if (!m_extendedNotes)
        m_extendedNotes = std::make_unique<ExtendedNoteController>();
    return *m_extendedNotes;
}

GFWDController* Controller::gfwdController()
{
    if (!m_gfwdController)
        m_gfwdController = std::make_unique<GFWDController>();
    return m_gfwdController.get();
}

GFWDNoteController& Controller::gfwdNoteController()
{
    if (!m_gfwdNoteController)
        m_gfwdNoteController = std::make_unique<GFWDNoteController>();
    return *m_gfwdNoteController;
}

}  // namespace tessarel
