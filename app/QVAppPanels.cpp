// The floating panels: each registered with the way it is made, and the accessors of those made on
// first use.
#include "app/QVApp.h"
#include "app/AppShellAdapters.h"
#include "app/AppStructureHosts.h"

#include "app/DocumentController.h"
#include "app/Extracter.h"
#include "app/MeasureActions.h"
#include "interaction/window/FileDialogs.h"
#include "app/NotationActions.h"
#include "app/PartActions.h"
#include "document/score/ScoreView.h"
#include "interaction/display/PageDisplay.h"
#include "platform/graphics/FontManager.h"
#include "platform/text/RichText.h"
#include "settings/MeasurementUnits.h"
#include "settings/Preferences.h"
#include "settings/TextFontChoices.h"
#include "views/CommandListPanel.h"
#include "views/InfoPanel.h"
#include "views/InspectorWindow.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/panels/AncientPanel.h"
#include "views/panels/CopyTypesPanel.h"
#include "views/panels/CypherPanel.h"
#include "views/panels/DocSizePanel.h"
#include "views/panels/ErrorCheckPanel.h"
#include "views/panels/ExtendedNotesPanel.h"
#include "views/panels/ExtractPanel.h"
#include "views/panels/GmnOptionsPanel.h"
#include "views/panels/ImageLibraryPanel.h"
#include "views/panels/LumoraPanel.h"
#include "views/panels/LutePanel.h"
#include "views/panels/LyricPanel.h"
#include "views/panels/MeterMapPanel.h"
#include "views/panels/ObjectInfoPanel.h"
#include "views/panels/OverviewPanel.h"
#include "views/panels/PagePreviewWindow.h"
#include "views/panels/PanicPanel.h"
#include "views/panels/PartCleanupPanel.h"
#include "views/panels/PreferencesPanel.h"
#include "views/panels/SpacingPanel.h"
#include "views/panels/TextLibraryPanel.h"

#include <QAbstractButton>
#include <QPushButton>

namespace tessarel {

namespace {

// Points in the preferences' unit; inches when the stored unit is none.
double qvAppPointsPerUnit(const Preferences& preferences)
{
    // The stored number is used as an array index, so it has to be checked before the cast; a
    // negative value turned into size_t would become a huge index.
    const int32_t unit = preferences.measurementUnit();
    return isMeasurementUnit(unit) ? measureDiv[static_cast<std::size_t>(unit)] : measureDiv[0];
}

}  // namespace

// Fills the registry with panel factories and connects the controller to the panels, calling the
// other register methods for their groups. The controller and the registry must exist beforehand,
// since both are used at once. The notation, structure and adapter hosts are read inside the
// factories, so they are needed only by the time a panel is made.
void QVApp::registerPanels()
{
    m_panels->registerPanel(ShellPanel::InfoPanel, [] { return static_cast<QWidget*>(new InfoPanel(Controller::infoVersion, Controller::fileVersion)); });
    registerSelectionPanels();
    m_panels->registerPanel(ShellPanel::CommandList, [this] {
        // The list gets the number of commands and a function that gives their texts, so it holds
        // no table of its own. The chosen tag comes back through the signal and goes to
        // passCommand.
        auto* list = new CommandListPanel(Controller::commandCount, &Controller::commandText);
        connect(list, &CommandListPanel::commandChosen, this,
            [this](int tag, bool hide) { m_controller->passCommand(tag, hide); });
        return static_cast<QWidget*>(list);
    });
    m_panels->registerPanel(ShellPanel::Preferences, [this] {
        const auto fontExists = [](const FontSpec& font) {
            // A font without a size, 0 or less, is looked up at 12, so it is not reported missing
            // just for that; a size of 9.5 is looked up as it is. Only whether a font was found
            // matters, and the font itself is discarded.
            return FontManager::shared().fontNamed(font.name, font.size > 0.0f ? font.size : 12.0).has_value();
        };
        auto* panel = new PreferencesPanel(m_controller->getPreferences(), fontExists, m_defaults.get());
        panel->setDrawer(m_controller->drawer());
        connect(panel, &PreferencesPanel::saveFailed, this,
            [this](const QString& message) { m_documents->dialogs().showAlert(message.toStdString()); });
        connect(panel, &PreferencesPanel::hotButtonPressed, this, [this, panel](int tag) {
            // The panel has two hot buttons that can be armed. Any tag other than 129 takes the
            // second one, so a third button would need its own case here.
            QAbstractButton* button = tag == 129 ? panel->hotButton129() : panel->hotButton132();
            armHotButton(tag, button);
        });
        // The music font: the drawing service loads it and every window draws in it.
        connect(panel, &PreferencesPanel::musicFontChosen, this, [this](int font) {
            // A refused font ends the handler before any window is touched, so the pages go on
            // showing the font they had.
            if (!m_controller->notationActions().setDefaultFont(font))
                return;
            // The font is shared, so all windows are redrawn and not only the main one. The cache
            // is flushed before the refresh; otherwise the page could be painted again from
            // drawings made in the old font. A window without a display is still refreshed.
            for (ScoreWindow* window : m_windows) {
                if (window->display() != nullptr)
                    window->display()->flushCache();
                window->refresh();
            }
        });
        // The automatic matrix acts on the main score at once; without one it changes nothing.
        connect(panel, &PreferencesPanel::autoSettingChanged, this, [this](int tag, bool on) {
            ScoreView* main = m_controller->scoreView();
            if (main == nullptr)
                return;
            if (tag == 0)
                main->setAutoBeam(on);
            else if (tag == 1)
                main->setAutoFormat(on);
            else if (tag == 2) {
                // Only this setting needs a redraw here. With tag 1, for example, setAutoFormat is
                // called and no window is touched, while tag 2 also empties the cache, repaints
                // and updates the controls. Tags other than 0, 1 and 2 do nothing.
                main->setShowButtons(on);
                if (ScoreWindow* window = windowOf(main)) {
                    window->display()->flushCache();
                    window->refresh();
                    // The buttons item is retitled to match.
                    updateControls(*window);
                }
            }
        });
        return static_cast<QWidget*>(panel);
    });
    // The preferences' own commands the hot buttons name: the panel is made
    // when needed, so a command works before it was first shown.
    using PrefsAction = void (PreferencesPanel::*)();
    // The first entry spells out the pair type and the others take it over. To add a command, give
    // its name and a PreferencesPanel method that takes no arguments and returns nothing.
    for (const auto& [command, action] : {std::pair<std::string_view, PrefsAction> {"savePreferences:",
             &PreferencesPanel::savePreferences},
             {"changePreferences:", &PreferencesPanel::changePreferences},
             {"changeCrescThickness:", &PreferencesPanel::changeCrescThickness},
             {"associateToStaff:", &PreferencesPanel::associateToStaff}}) {
        // The capture action = action makes a copy owned by the lambda; older C++ standards do not
        // let a lambda capture a structured binding by its plain name. The copy is also needed
        // because the loop variable is gone when the command fires.
        m_controller->commandRouter().setWindowCommand(command, [this, action = action](const CommandRouter::Call&) {
            if (auto* prefs = qobject_cast<PreferencesPanel*>(m_panels->ensure(ShellPanel::Preferences)))
                (prefs->*action)();
        });
    }
    m_panels->registerPanel(ShellPanel::GmnPanel, [this] {
        return static_cast<QWidget*>(new GmnOptionsPanel(m_controller->getPreferences().gmnOptions()));
    });
    m_panels->registerPanel(ShellPanel::ImageLibrary,
        [this] { return static_cast<QWidget*>(new ImageLibraryPanel(m_notation->mainScore)); });
    m_panels->registerPanel(ShellPanel::TextLibrary,
        [this] { return static_cast<QWidget*>(new TextLibraryPanel(m_shellAdapters->libraryTexts)); });
    m_panels->registerPanel(ShellPanel::LyricPanel, [this] { return static_cast<QWidget*>(new LyricPanel(m_notation->lyrics)); });
    m_panels->registerPanel(
        ShellPanel::CopyTypes, [this] { return static_cast<QWidget*>(new CopyTypesPanel(m_notation->copyTypes)); });
    registerSoundPanels();
    m_panels->registerPanel(ShellPanel::ImageInfo, [this] {
        // The panel gets a function and not a list, so it reads the edit list of whichever score
        // is main when it asks. Without a score it gets an empty list, which it must be able to
        // show.
        return static_cast<QWidget*>(new ObjectInfoPanel([this] {
            const ScoreView* main = m_controller->scoreView();
            return main != nullptr ? main->editList() : ObjectInformation::ImageList {};
        }));
    });
    m_panels->registerPanel(ShellPanel::ErrorCheck, [this] {
        return static_cast<QWidget*>(new ErrorCheckPanel([this] { return static_cast<const ScoreView*>(m_controller->scoreView()); },
            [this](const RichText& report) {
                // With no folder in the preferences the log goes to ".", the working directory of
                // the process, so saving always has a directory to name.
                const std::string& folder = m_controller->getPreferences().currentDirectory();
                m_documents->saveErrorLog(report, folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder));
            }));
    });
    registerTransportPanel();
    m_panels->registerPanel(ShellPanel::Overview, [this] {
        auto* panel = new OverviewPanel([this] { return m_controller->scoreView(); },
            [this](ScoreView* score) { return windowOf(score); });
        panel->overView()->setDrawer(&m_controller->drawer());
        return static_cast<QWidget*>(panel);
    });
    m_panels->registerPanel(ShellPanel::Spacing, [this] {
        return static_cast<QWidget*>(new SpacingPanel(m_structureHosts->layout, [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        }));
    });
    m_panels->registerPanel(ShellPanel::ExtendedNotes, [this] {
        return static_cast<QWidget*>(
            new ExtendedNotesPanel(m_notation->mainScore, m_controller->extendedNoteController(), [this] {
                if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                    window->refresh();
            }));
    });
    m_panels->registerPanel(ShellPanel::DocSize, [this] {
        DocSizePanel::Handlers handlers;
        // An empty optional tells the panel that there is no page to measure, which a size of 0 by
        // 0 could not say clearly.
        handlers.pageSize = [this]() -> std::optional<Size> {
            const ScoreView* main = m_controller->scoreView();
            if (main == nullptr)
                return std::nullopt;
            return Size {main->docRect().width, main->docRect().height};
        };
        handlers.pointsPerUnit = [this] { return qvAppPointsPerUnit(m_controller->getPreferences()); };
        handlers.apply = [this](const std::string& width, const std::string& height) {
            // The unit is read again at each use, so changing it in the preferences takes effect
            // without making the panel anew. Width and height arrive as typed text and are
            // converted by the controller with this factor; the window is redrawn only when the
            // controller reports a change.
            const double unit = qvAppPointsPerUnit(m_controller->getPreferences());
            if (m_controller->changeDocSize(width, height, unit))
                if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                    window->refresh();
        };
        return static_cast<QWidget*>(new DocSizePanel(std::move(handlers)));
    });
    m_panels->registerPanel(ShellPanel::PanicPanel, [this] {
        return static_cast<QWidget*>(new PanicPanel(m_structureHosts->measures, [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        }));
    });
    m_controller->setOverviewUpdater([this](ScoreView* score) {
        // Uses panel and not ensure, so a score update does not itself create the overview. Given
        // a score, the view is rebuilt for it; given null, the existing view is only asked to
        // repaint.
        if (auto* panel = qobject_cast<OverviewPanel*>(m_panels->panel(ShellPanel::Overview)))
            score != nullptr ? panel->overView()->updateView(score) : panel->overView()->update();
    });
    m_panels->registerPanel(ShellPanel::Extraction, [this] {
        // The panel edits the extracter's own controls. doExtract takes no arguments, so those
        // shared controls are how the choices made in the panel reach it.
        return static_cast<QWidget*>(new ExtractPanel(
            m_controller->extracter().controls(), [this] { m_controller->extracter().doExtract(); }));
    });
    m_panels->registerPanel(ShellPanel::PartCleanup,
        [this] { return static_cast<QWidget*>(new PartCleanupPanel(m_structureHosts->parts)); });
    registerEntryPanels();
    m_panels->registerPanel(ShellPanel::MeterMap, [this] {
        return static_cast<QWidget*>(new MeterMapPanel(m_structureHosts->signatures, [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        }));
    });
    m_panels->registerPanel(ShellPanel::LumoraPanel, [this] {
        return static_cast<QWidget*>(new LumoraPanel(m_notation->lumoraTools, [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
            // Comes after the redraw and outside the test, so the main window is asked for even
            // when no score window was found to refresh.
            m_controller->activateMainWindow();
        }));
    });
    // The edit inspector is the shell's own window, made after the first paint.
    m_controller->notationActions().setInspectorHooks({
        [this] { return m_editPanel != nullptr && m_editPanel->isVisible(); },
        [this] {
            // Must come first, as it makes m_editPanel when it does not exist yet. The raise after
            // show matters when the inspector is already visible behind another window. The
            // visibility and hide hooks test for null instead, so asking about or hiding the
            // inspector never creates it.
            ensureInspectors();
            m_editPanel->show();
            m_editPanel->raise();
        },
        [this] {
            if (m_editPanel != nullptr)
                m_editPanel->hide();
        },
    });
}

// Goes through ensure, as the lute and Lumora accessors below do, so merely asking makes the
// panel. Use these where the panel is needed, not to find out whether it exists.
CopyTypesPanel* QVApp::copyTypesPanel()
{
    return qobject_cast<CopyTypesPanel*>(m_panels->ensure(ShellPanel::CopyTypes));
}

LutePanel* QVApp::lutePanel()
{
    return qobject_cast<LutePanel*>(m_panels->ensure(ShellPanel::LutePanel));
}

LumoraPanel* QVApp::lumoraPanel()
{
    return qobject_cast<LumoraPanel*>(m_panels->ensure(ShellPanel::LumoraPanel));
}

// Returns null until the panel has been made and, like the two accessors after it, also while
// there is no registry, so callers have to test the result. Asking has no side effect.
CypherPanel* QVApp::cypherPanel() const
{
    return m_panels != nullptr ? qobject_cast<CypherPanel*>(m_panels->panel(ShellPanel::CypherPanel)) : nullptr;
}

AncientPanel* QVApp::ancientChinesePanel() const
{
    return m_panels != nullptr ? qobject_cast<AncientPanel*>(m_panels->panel(ShellPanel::AncientPanel)) : nullptr;
}

QWidget* QVApp::spatialPanel() const
{
    return m_panels != nullptr ? m_panels->panel(ShellPanel::SpatialScore) : nullptr;
}

void QVApp::displayPreview()
{
    // The window is made on the first call and used again afterwards. The score, the drawer and
    // the display are passed on each call, so it follows the score that is main now; the display
    // is null when that score has no window.
    if (m_previewWindow == nullptr)
        m_previewWindow = new PagePreviewWindow();
    ScoreWindow* shown = windowOf(m_controller->scoreView());
    m_previewWindow->displayPreview(m_controller->scoreView(), &m_controller->drawer(),
        shown != nullptr ? shown->display() : nullptr);
}

void QVApp::showImageInfoPanel()
{
    // Works as a toggle: a visible panel is hidden and nothing else happens.
    if (m_panels->isPanelVisible(ShellPanel::ImageInfo)) {
        m_panels->hidePanel(ShellPanel::ImageInfo);
        return;
    }
    m_panels->showPanel(ShellPanel::ImageInfo);
    // The panel is looked up after showPanel, because on the first use it does not exist before
    // that. It then starts from the first object each time it is opened, not where it was left.
    if (auto* panel = qobject_cast<ObjectInfoPanel*>(m_panels->panel(ShellPanel::ImageInfo)))
        panel->getFirstImage();
}

}  // namespace tessarel
