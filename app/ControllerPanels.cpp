// The application controller's panel toggles: the panel-button row, the
// show operations behind it and the small actions next to them.
#include "app/Controller.h"
#include "app/NotationActions.h"

#include "document/score/ScoreView.h"

namespace tessarel {
namespace {

// The two values of whatFlag that toggleTool switches between.
constexpr int32_t panelsInsertMode = 0;
constexpr int32_t panelsSelectMode = 2;
constexpr int midiSetupCell = 3;

// The cell turned on runs the show operation; turned off, the panel only
// goes out of sight (the cell already reads off).
template <typename Show>
void runToggle(PanelHost* panels, bool cellOn, ShellPanel panel, Show show)
{
    // The show operation is passed in because panels differ in what they do before they appear.
    // Hiding needs a host and an existing panel, so turning a cell off never brings a panel into
    // being.
    if (cellOn)
        show();
    else if (panels != nullptr && panels->panelExists(panel))
        panels->hidePanel(panel);
}

}  // namespace

// The pattern of the toggles below: the lambda is called, if at all, before runToggle returns, so
// capturing this does not outlive the call.
void Controller::toggleKeyboard(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::Keyboard, [this] { clavier(); });
}

void Controller::toggleLyrics(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::LyricPanel, [this] { lyricPanel(); });
}

void Controller::toggleMidi(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::MidiSetup, [this] { showMidiSetupPanel(); });
}

void Controller::togglePreferences(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::Preferences, [this] { prefsPanel(); });
}

void Controller::toggleCommandList(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::CommandList, [this] { showCommandList(); });
}

void Controller::toggleCopyTypes(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::CopyTypes, [this] { showCopyTypesPanel(); });
}

void Controller::toggleTextLibrary(bool cellOn)
{
    // The show step here is togglePanel itself, not an operation of the panel's own.
    runToggle(m_panels, cellOn, ShellPanel::TextLibrary, [this] { togglePanel(ShellPanel::TextLibrary); });
}

void Controller::toggleGuido(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::GmnPanel, [this] { showGuidoPanel(); });
}

void Controller::togglePanic(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::PanicPanel, [this] { showPanicPanel(); });
}

void Controller::toggleOverview(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::Overview, [this] { showOverview(); });
}

void Controller::toggleRecorder(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::MidiRecorder, [this] { recorderPanel(); });
}

void Controller::toggleExtractPanel(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::Extraction, [this] { extractPanel(); });
}

void Controller::toggleDocSizePanel(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::DocSize, [this] { showDocSizePanel(); });
}

void Controller::toggleSpacingPanel(bool cellOn)
{
    runToggle(m_panels, cellOn, ShellPanel::Spacing, [this] { showSpacingPanel(); });
}

// The cell state is ignored: on and off both lead to showImageLibrary, and nothing is hidden here.
void Controller::toggleImageLibrary(bool)
{
    showImageLibrary();
}

// Goes through the shared editor of the notation actions; without a main score nothing happens.
void Controller::alignVertical()
{
    if (ScoreView* score = scoreView())
        notationActions().editor().editAlignVertical(*score);
}

void Controller::alignHorizontal()
{
    if (ScoreView* score = scoreView())
        notationActions().editor().editAlignHorizontal(*score);
}

void Controller::closeMidiSetup()
{
    if (m_panels != nullptr && m_panels->panelExists(ShellPanel::MidiSetup))
        m_panels->hidePanel(ShellPanel::MidiSetup);
    // In toggleMidi the cell has already changed when the panel goes, but a close that starts
    // elsewhere must clear it here. This is done even if there was no panel to hide, so the cell
    // cannot stay lit.
    setToolbarCell(midiSetupCell, 0);
}

void Controller::toggleTool()
{
    // Insert mode goes to select; every other mode goes to insert. So 0 becomes 2, 2 becomes 0,
    // and a 1 would also become 0.
    if (ScoreView* main = scoreView())
        main->setWhatFlag(main->whatFlag() == panelsInsertMode ? panelsSelectMode : panelsInsertMode);
}

}  // namespace tessarel
