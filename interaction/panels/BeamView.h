#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class LMBeam;
class LMImage;
class ScoreView;

// What the beam shape editor reaches of the program: the selection's beam
// groups in turn, the main score, and the main window.
class BeamViewHost {
public:
    virtual ~BeamViewHost() = default;
    // The beam of the next selected first note of a group after the group
    // `after` (the first for null); null at the end, without wrapping.
    virtual LMBeam* nextBeam(const LMBeam* after) = 0;
    virtual ScoreView* scoreView() = 0;
    // The main window becomes key and comes to the front.
    virtual void activateMainWindow() = 0;
    // The main score's page view drops its edit rectangle.
    virtual void removeEditRect() = 0;
};

// The beam shape editor, without the toolkit. It shows one beam group of the
// main score at a time (the current beam, taken in turn from the selection) as
// a row of up to 14 stems: a field per gap holds how many beams cross between
// two neighbouring notes, a field per note the beam count of a partial beam
// there and a button its side. Change rewrites the group's runs from the
// fields, Straighten levels the group; each is one undo step and moves on to
// the next selected group. Counts are held to 0-8 however they arrive.
class BeamView {
public:
    static constexpr int32_t gapFields = 13;
    static constexpr int32_t noteFields = 14;
    static constexpr int32_t maxBeamCount = 8;

    void setController(BeamViewHost* controller) { m_controller = controller; }
    // Run after every change the view shows.
    void setRedisplay(std::function<void()> redisplay) { m_redisplay = std::move(redisplay); }

    // ---- The fields ----
    int32_t mainBeams(int32_t gap) const;
    void setMainBeams(int32_t gap, int32_t count);
    int32_t shortBeams(int32_t note) const;
    void setShortBeams(int32_t note, int32_t count);
    // On: the partial beam at the note points right, towards the next note.
    bool directionButtons(int32_t note) const;
    void setDirectionButtons(int32_t note, bool right);
    bool isGapEnabled(int32_t gap) const;
    bool isPartialEnabled(int32_t note) const;

    LMBeam* lastBeam() const;
    int32_t maxNotes() const { return m_maxNotes; }

    // ---- Actions ----
    void fillArrayFrom(LMBeam* beam);
    void loadNextBeam();
    void changeBeam();
    void straightenBeam();
    void clearBeam();
    void doClear();
    void clear();
    void clearArrays();
    void clearLastBeam();
    void setNumNotes(int32_t count);
    void displayBeam() { redisplay(); }
    void updateBeam() { redisplay(); }

    // ---- The group rewritten from the fields, levelled ----
    void alterBeam(LMBeam* beam) const;
    static void fixBeam(LMBeam* beam);
    static void checkBeamSize(LMBeam& beam, int32_t run);
    static void reduceBeamSize(LMBeam& beam, int32_t count);

    // ---- The picture, in view points with y upwards ----
    struct Line {
        Point from;
        Point to;
        // A stem's line width, or a beam's thickness.
        double width = 1.0;
        bool beam = false;
        friend bool operator==(const Line&, const Line&) = default;
    };
    std::vector<Line> picture() const;
    void draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    static void shortBeam(std::vector<Line>& lines, double x, double y, int32_t count, int32_t side);
    void redisplay() const;
    // Moves on after an edit: the next group shown, or none.
    void showNext(LMBeam* done);
    void leaveEditMode();

    BeamViewHost* m_controller = nullptr;
    std::function<void()> m_redisplay;
    std::array<int32_t, gapFields> m_mainBeams {};
    std::array<int32_t, noteFields> m_shortBeams {};
    std::array<bool, noteFields> m_directions {true};
    // The current group; it may leave the score while shown.
    std::weak_ptr<LMImage> m_lastBeam;
    int32_t m_maxNotes = 0;
};

}  // namespace tessarel
