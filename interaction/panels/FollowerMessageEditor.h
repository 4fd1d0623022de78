#pragma once

#include <memory>
#include <string>

namespace tessarel {

class LMImage;
class ScoreView;

// The follower message editor without the toolkit: it walks through the
// notes, rests and hook objects of the selection one at a time, showing each
// one's kind, beat and stored follower text with the line the outside score
// follower would read for it ("6200 1.000000" for a note of 6000 cents a
// whole beat long on a staff transposed by 2, "0 0.500000" for a rest of half
// a beat, "HOOK 0 0.01" for a hook), and stores an edited text on the object
// before going on.
class FollowerMessageEditor {
public:
    static constexpr int32_t hookCode = 460;

    // Hides a visible editor, else shows it; forgets the object shown.
    void showAntescofoPanel();
    bool isVisible() const { return m_visible; }

    // The object of the selection after `after` (the first for none) among
    // notes, rests and hooks; none when there is none or `after` is not selected.
    static std::shared_ptr<LMImage> getNextAnte(const LMImage* after, const ScoreView* score);
    // The next object becomes the one shown; at the end nothing changes.
    void nextAntescofo(ScoreView* score);
    // The line for an object; empty for a note of no length or muted, and for
    // other kinds.
    static std::string generateAntescofoMessage(const LMImage& image, const ScoreView& score);
    void clearAntescofo();
    // Stores the text typed on the object shown (when there is text and an
    // object) and goes on to the next.
    void saveAntescofo(ScoreView* score);

    // The controls: kind name, beat (from 1), the follower text and the line.
    const std::string& antescofoImageOutlet() const { return m_imageText; }
    float antescofoBeatOutlet() const { return m_beatValue; }
    const std::string& antescofoTextOutlet() const { return m_followerText; }
    void setFollowerText(std::string text) { m_followerText = std::move(text); }
    const std::string& antescofoBasicOutlet() const { return m_basicText; }
    const std::shared_ptr<LMImage>& currentAnte() const { return m_currentAnte; }

private:
    void clearControls();

    bool m_visible = false;
    std::shared_ptr<LMImage> m_currentAnte;
    std::string m_imageText;
    float m_beatValue = 0.0f;
    std::string m_followerText;
    std::string m_basicText;
};

} // namespace tessarel
