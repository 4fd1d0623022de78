#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "playback/RemoteCommandHost.h"

namespace tessarel {

class Chooser;
class Editor;
class PageDisplay;
class RemoteDisplay;
class ScoreView;

// The remote commands carried out on the program's current score: notes,
// rests, dynamics, lyrics and texts entered at their time through object
// entry, notes named by their external id edited as the user would edit them,
// and the display commands on the score's window. What the score alone cannot
// do (the transport, the window, the network output, the follower monitor)
// goes to hooks the application gives; a missing hook does nothing.
class RemoteCommandTarget final : public RemoteCommandHost {
public:
    struct Hooks {
        // The controller's current score (the background score while the
        // program runs in the background), null for none.
        std::function<ScoreView*()> targetScore;
        // The score's page display and window display, null for none.
        std::function<PageDisplay*(ScoreView&)> pageDisplay;
        std::function<RemoteDisplay*(ScoreView&)> remoteDisplay;
        // A text on a network output channel (1-16) of the score.
        std::function<void(const std::string&, int32_t, ScoreView&)> sendNetMessage;
        std::function<bool()> playerPaused;
        std::function<void(bool)> externalPause;
        std::function<void(int32_t)> jumpToMeasure;
        std::function<void()> stopPlay;
        std::function<void(bool, ScoreView&)> setAlignment;
        std::function<FollowerMonitor*()> followerMonitor;
    };

    RemoteCommandTarget(Chooser& chooser, Editor& editor, Hooks hooks);

    bool hasTargetScore() const override;
    int32_t staffCount() const override;
    double scoreLength() const override;
    double lastMeasureLength() const override;

    void networkNote(const NetworkNote& note, bool durationBar, const NoteColour& colour) override;
    void networkRest(const NetworkNote& note) override;
    void networkNote2(const NetworkNote& note, int32_t graceKind, bool colourFromVelocity) override;
    void networkGraceRest(const NetworkNote& note) override;
    void addDynamic(const NetworkNote& note) override;
    void addLyricNote(float start, float length, const std::string& text) override;
    void addExternalText(float position, int32_t staff, const std::string& text) override;

    void removeDastreID(std::span<const int32_t> ids) override;
    void selectDastreID(std::span<const int32_t> ids) override;
    void transposeDastreID(int32_t interval, std::span<const int32_t> ids) override;
    void slurDastreID(std::span<const int32_t> ids) override;
    bool retrieveSelection() override;
    // "/qvpid 0" and the id of each selected note or rest that has one.
    static std::string selectionIdMessage(const ScoreView& score);

    bool playerPaused() const override;
    void externalPause(bool pause) override;
    void jumpToMeasure(int32_t measure) override;
    void stopPlay() override;
    void goToMeasure(int32_t measure) override;

    void displayCommand(std::string_view command, double value) override;
    void setAlignment(bool on) override;
    void setShowButtons(bool shown) override;

    FollowerMonitor* followerMonitor() override;

private:
    ScoreView* score() const;

    Chooser& m_chooser;
    Editor& m_editor;
    Hooks m_hooks;
};

} // namespace tessarel
