#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "layout/LayoutContext.h"
#include "model/pages/MSpine.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Controller;
class LMImage;
class LMLyric;
class Measure;
class Page;
class System;

// The layout engine: gives every beat of a system its width from what the
// beats hold, justifies the system, pushes colliding notes and syllables apart
// and re-places the objects. One formatter serves the application; every
// entry point takes the context of the score it formats.
//
// Entry points come in pairs: the plain one acts only while automatic
// formatting is on, the one named force... always acts. Locked systems keep
// their spacing except under the ...ToEnd variants, which stretch a system to
// its full width.
//
// The spacing tables are members sized to the system and measure being
// counted; they grow when a larger one comes and are reused afterwards, so
// formatting after an edit allocates nothing.
class Formatter {
public:
    explicit Formatter(Controller* controller = nullptr) : m_controller(controller) { }

    Controller* controller() const { return m_controller; }
    void setController(Controller* controller) { m_controller = controller; }

    // ---- Choices of the layout commands -------------------------------------------
    // 0: the current page alone takes the systems-per-page count; 1: it and every
    // later page.
    int32_t sysWrapType() const { return m_sysWrapType; }
    void setSysWrapType(int32_t type) { m_sysWrapType = type; }
    int32_t staffType() const { return m_staffType; }
    void setThisStaff(int32_t type) { m_staffType = type; }
    int32_t clefType() const { return m_clefType; }
    void setThisClef(int32_t clef) { m_clefType = clef; }
    int32_t braceItem() const { return m_braceItem; }
    void setBrace(int32_t item) { m_braceItem = item; }
    int32_t barlineItem() const { return m_barlineItem; }
    void setTheBarline(int32_t item) { m_barlineItem = item; }

    // ---- Pages and scores -------------------------------------------------------------
    void formatAllPages(const LayoutContext& context);
    void formatAllPagesInScore(const LayoutContext& context) { formatAllPages(context); }
    // Scores built from network messages: only with automatic formatting on.
    void formatAllOMPages(const LayoutContext& context);
    void formatPage(const LayoutContext& context, Page& page);
    void forceFormatPage(const LayoutContext& context, Page& page);
    void formatPageToEnd(const LayoutContext& context, Page& page);
    void forceFormatPageToEnd(const LayoutContext& context, Page& page);

    // ---- Runs of systems ----------------------------------------------------------------
    // The systems of the current page from an index to its end, then every later page.
    void forceFormatSystemsFrom(const LayoutContext& context, Page& current, int32_t index);
    void formatSystemsFrom(const LayoutContext& context, Page& current, int32_t index);
    void forceFormatSystemsToEndFrom(const LayoutContext& context, Page& current, int32_t index);
    void formatSystemsToEndFrom(const LayoutContext& context, Page& current, int32_t index);
    // The current page's systems from an index, without the redraw.
    void formatSystemsNoRefreshFrom(const LayoutContext& context, Page& current, int32_t index);
    // a through b in score order; the walk ends early when the score runs out of
    // systems, and b is then not formatted.
    void forceFormatSystemsFromTo(const LayoutContext& context, System& a, const System& b);
    // a up to but not including b.
    void forceFormatSystemsFromUpTo(const LayoutContext& context, System& a, const System& b);

    // ---- One system -----------------------------------------------------------------------
    void formatTheSystem(const LayoutContext& context, System& system);
    void singleFormatSystem(const LayoutContext& context, System& system);
    void forceFormatSystem(const LayoutContext& context, System& system);
    void formatSystemToEnd(const LayoutContext& context, System& system);
    void singleFormatSystemToEnd(const LayoutContext& context, System& system);
    void forceFormatSystemToEnd(const LayoutContext& context, System& system);
    void formatSystemNoRefresh(const LayoutContext& context, System& system);
    // Every measure keeps its width; only the beats inside it are spaced again.
    void formatMeasuresWithinSystem(const LayoutContext& context, System& system);
    // The score's last system, when its music at its own spacing fills less
    // than raggedLastShare of the line (and less than raggedAboveShare of the
    // system above at its own spacing), keeps that spacing from the left
    // instead of being spread over the line, as a printed last line is left
    // ragged; a longer last system keeps its last barline. Answers whether the
    // system was left ragged. Imports and new scores end with it; the
    // formatters of the editor's commands keep or fill the line as before,
    // so that a command's undo gives back the line it had.
    bool formatShortLastSystem(const LayoutContext& context);
    // Whether the system holds the score's last measure.
    static bool isLastSystemOfScore(const LayoutContext& context, const System& system);
    // Whether the system's last barline stands short of the end of its line
    // (a last system left ragged), by more than a barline set once reads
    // back off.
    static bool endsShortOfLine(const System& system);

    // ---- Beat spacing (FormatterSpacing.cpp) -----------------------------------------------
    // Counts the system's measures into the system tables and justifies them to
    // the system's available width.
    void countSystemDensity(const LayoutContext& context, System& system);
    // Counts one measure into the system tables from beat p on; answers its
    // onsets (the busiest voice's, beat by beat, summed).
    int32_t countNotesStartingAt(const LayoutContext& context, int32_t measure, int32_t first);
    // The counted widths into the spine of the system's index-th measure.
    void formatAllBeatsUsingIndex(const LayoutContext& context, int32_t measure, int32_t index);
    // The beats inside one measure, the measure keeping its width.
    void formatBeatsInMeasure(const LayoutContext& context, int32_t measure);
    // The local count: every counted object, also one starting with the one before.
    int32_t countNotes(const LayoutContext& context, int32_t measure);
    // One measure by itself, from the local count (beat widths by their objects,
    // or by onsets in the old form).
    void formatAllBeats(const LayoutContext& context, int32_t measure);
    void oldFormatAllBeats(const LayoutContext& context, int32_t measure);
    static bool isNewBeatPos(int32_t count, float position) { return !(position == 0.0f && count > 0); }

    // The log weight of a beat weight u under compression c: integer and
    // fraction of log_c(u c), 1 up to c, 20 from c^19.
    static float logWeight(float weight, float compression);
    // A beat's weight from the onsets of the busiest voice.
    static float onsetWeight(int32_t onsets);
    // Justifies beat widths to the available width, raising each to its minimum
    // and taking the excess back from the beats with room to spare. Public so
    // the rule can be checked on its own figures.
    // The ends of tuplet brackets and the areas of beam groups and brackets of
    // the system, from where their events stand; formatting ends with it and a
    // file being read is measured by it.
    static void placeNoteGroups(const LayoutContext& context, const System& system);
    static void justifyWidths(std::vector<float>& widths, const std::vector<float>& minimums, float available);
    // After the justification: when a beat would end below its minimum once the
    // widths are stretched to the available width, every such beat is held at
    // its minimum and the others share what is left in proportion to their
    // widths; widths that keep their minimums stay as they are. Minimums that
    // add up to more than the room are all scaled down alike.
    static void keepMinimums(std::vector<float>& widths, const std::vector<float>& minimums, float available);

    // What the last system count left (for checks and the layout queries).
    const std::vector<float>& globalBeatDistanceArray() const { return m_globalBeatDistanceArray; }
    const std::vector<float>& globalMinDistanceArray() const { return m_globalMinDistanceArray; }
    const std::vector<int32_t>& measureIndexArray() const { return m_measureIndexArray; }

    // ---- Signatures (FormatterSignatures.cpp) ----------------------------------------------------
    // Puts the first beat of every measure that a clef or signatures open
    // signatureGap staff spaces after them (after its widest accidental), the
    // measure keeping its barline; in a measure that begins a repeat the sign
    // before the first beat stands repeatGap after them; a measure that opens
    // no system gets back the usual room a first beat closer to its barline
    // lacks. Re-places the system's objects and answers true when a beat moved.
    bool clearSignatures(const LayoutContext& context, System& system);
    // Air between the signatures and the first beat's leftmost symbol, in staff spaces.
    static constexpr float signatureGap = 1.25f;
    // Air between the signatures (or the barline) and a begin-repeat sign after them.
    static constexpr float repeatGap = 0.75f;
    // From the signatures to the head of a note whose tie arrives from the
    // system before, in staff spaces: half a space of air, then a tie of two
    // and a half spaces at least.
    static constexpr float continuedTieRoom = 3.25f;

    // ---- Collisions (FormatterCollisions.cpp) --------------------------------------------------
    void checkCollisions(const LayoutContext& context, int32_t measure);
    // Moves the beat of a clef change right until the clef stands clear of the
    // music before it: the rectangle of what stands at the earlier beat position.
    void clearClefChange(const LayoutContext& context, const Rect& before, float beforePosition, const LMImage& image);
    void checkLyricCollisons(const LayoutContext& context, int32_t measure);
    static float gapBetween(const LMLyric& before, const LMLyric& after);
    void checkLocalCollisions(const LayoutContext& context, int32_t measure);
    static int32_t firstNoteOrRest(const std::vector<std::shared_ptr<LMImage>>& list);
    static int32_t firstLyric(const std::vector<std::shared_ptr<LMImage>>& list);
    static void fixCollisionOfBy(const LayoutContext& context, const LMImage& image, float dx);
    static void fixLocalCollisionOfBy(const LayoutContext& context, const LMImage& image, float dx)
    {
        fixCollisionOfBy(context, image, dx);
    }

    // The room an object takes on its line: its image rectangle, for notes
    // widened to their dots and flags, which would otherwise touch the next head.
    static Rect spacingRect(const LMImage& image);

    // How a collision fix re-places the objects of its measure. A fix moves
    // spacing points; the checks then read the rectangles of the voice they walk,
    // so after each fix only that voice is re-placed, and every voice once when
    // the measure's check ends (a voice checked later is re-placed before it is
    // read). Re-placing every voice after every fix draws the same pages in time
    // quadratic in staves: it is kept as the reference the tests compare with.
    enum class FixReplacing { VoiceThenColumn, EveryVoiceAfterEachFix };
    FixReplacing fixReplacing() const { return m_fixReplacing; }
    void setFixReplacing(FixReplacing replacing) { m_fixReplacing = replacing; }

    // Gaps kept by the collision checks.
    static constexpr float noteGap = 2.0f;
    static constexpr float lyricGap = 4.0f;
    // Between the syllables of one word, a share of the staff's size: a hyphen
    // with room on either side.
    static constexpr float hyphenRoomShare = 0.35f;
    // The least width a beat keeps when the excess is taken back.
    static constexpr float leastBeatWidth = 4.0f;
    // The share of its line under which the score's last system at its own
    // spacing is left ragged, as engravers leave it: two measures after a
    // line of three stay short, three of four fill the line.
    static constexpr float raggedLastShare = 0.6f;
    // The share of the system above at its own spacing (of the line, when
    // that one is longer) from which the last system fills the line all the
    // same: spaced as loosely as the line above, it would take this much of
    // the line. A new score's last line of empty measures, as long as the
    // lines above, fills the line as they do.
    static constexpr float raggedAboveShare = 0.75f;

private:
    enum class Justify { ToLastBarline, ToFullWidth };
    enum class Redraw { Refresh, RecalcImages };
    enum class Spacing { System, WithinMeasures };
    struct Pipeline {
        bool testsLock = true;
        bool needsAutoFormat = false;
        Justify justify = Justify::ToLastBarline;
        // The score's last system, when short, ends where its own spacing
        // ends (the justification above applies otherwise).
        bool raggedWhenShort = false;
        Spacing spacing = Spacing::System;
        Redraw redraw = Redraw::Refresh;
    };
    void formatSystem(const LayoutContext& context, System& system, const Pipeline& pipeline);
    // What an object of a measure draws right of the x its beat position
    // stands at: the measure may move its beats, the objects keep their reach.
    struct Reach {
        float position = 0.0f;
        float right = 0.0f;
    };
    static void reachesOf(const LayoutContext& context, const MSpine& spine, std::vector<Reach>& reaches);
    // How far the farthest of them ends past the measure's barline (below 0
    // when all end before it).
    static float farthestReach(const MSpine& spine, const std::vector<Reach>& reaches);
    // The redraw of the system formatters. Whether several pages show side by
    // side or the system is on the current page only chose between two names
    // of one operation (refreshSingleSystem did the same), so the formatter
    // keeps one: measure rectangles, objects, and the system marked for drawing.
    static void refreshSystem(const LayoutContext& context, System& system);
    // Moves an object dx further from the reference position before it in its
    // measure (the fix, topped up for what the barline's keeping took back).
    void pushApart(const LayoutContext& context, float from, const LMImage& image, float dx);
    // The same between two beat positions of a measure: the later one moves.
    void pushApart(const LayoutContext& context, int32_t measure, float from, float to, float dx);
    // The syllable each verse was last compared with in the lyric check.
    struct VerseReference {
        int32_t verse = 0;
        Rect rect;
        const LMLyric* lyric = nullptr;
        int32_t measure = 0;
        float position = 0.0f;
    };
    std::vector<VerseReference> m_verseReferences;
    static constexpr int32_t collisionRounds = 6;
    // Within the rounds: the system's last measure, its spacing before the
    // first fix in it, how far its music reached past the barline then, and
    // what its objects draw right of their beat positions.
    int32_t m_roundsLastMeasure = -1;
    std::optional<MSpine::Spacing> m_lastMeasureBeforeFixes;
    float m_reachBeforeFixes = 0.0f;
    std::vector<Reach> m_reaches;
    // Fixes made by the current round of collision checks.
    int32_t m_fixes = 0;
    FixReplacing m_fixReplacing = FixReplacing::VoiceThenColumn;
    // True while formatSystem runs its collision rounds: the refresh after them
    // gives every object its bounds, so a check need only place the objects it moves.
    bool m_boundsAfterRounds = false;
    // Within the rounds, by measure of the system: whether a check placed the
    // measure's whole column, all objects that land by their own place alone,
    // on beats no fix has moved since. The round's closing placement passes
    // such a column by, since placing it again would put everything where it is.
    std::vector<bool> m_columnPlaced;
    int32_t m_roundsFirstMeasure = 0;
    void setColumnPlaced(int32_t measure, bool placed);
    // Every voice of the system on its beats, but the columns a check placed.
    void placeColumnsLeft(const System& system);
    // Sizes the measure tables to n beats (growing only) and clears them.
    void prepareMeasureTables(std::size_t beats);
    // Counts every voice's measure into the measure tables; firstOnly skips an
    // object starting with the one before.
    void countVoices(const LayoutContext& context, int32_t measure, int32_t beats, bool firstOnly);
    int32_t onsetTotal(int32_t beats) const;
    // Raises the system's minimum beat widths to the room its syllables take:
    // each verse of a voice is a line of its own, its syllables kept apart from
    // the next one sung (across barlines too) and the last one inside the
    // system's last barline.
    void countSyllables(const LayoutContext& context, const System& system);
    // Raises the minimums of the system's last beats so that the last note or
    // rest of every voice ends inside the system's last barline.
    void countLastOnsets(const LayoutContext& context, const System& system);
    // Raises the minimums of the beats between two system beat positions so
    // that the room between them holds the given points.
    void keepRoomBetween(float room, float from, float to);
    static float compressionOf(const LayoutContext& context);
    static bool isRigid(const LayoutContext& context);

    // The room the system's beats have once it is stretched: to the x the
    // pipeline stretches it to (the full width outside a pipeline), less the
    // signatures and the room before every measure's first beat, which the
    // stretch keeps.
    float beatRoomOf(const System& system) const;
    // Where the pipeline formatting a system stretches it; below 0 outside one.
    float m_lineEnd = -1.0f;
    // Set by the pipeline when the system may end where its own spacing ends;
    // m_ragged says whether the count found it short enough to.
    bool m_raggedAllowed = false;
    bool m_ragged = false;
    // The room the counted widths take, each raised to its minimum: the
    // system's width at its own spacing.
    float naturalWidth() const;
    // The room of a short last system at its own spacing, stretched by
    // `looser` (as the beats of the system above were stretched from their
    // own spacing); a negative value when the system takes raggedLastShare of
    // the line or raggedAboveShare of the reference width or more.
    float raggedRoomOf(float available, float reference, float looser) const;

    Controller* m_controller = nullptr;
    int32_t m_sysWrapType = 0;
    int32_t m_staffType = 0;
    int32_t m_clefType = 0;
    int32_t m_braceItem = 0;
    int32_t m_barlineItem = 0;

    // System tables: one entry per beat of the system, measure after measure,
    // and per measure the place of its first beat (then the total and -1).
    std::vector<float> m_globalBeatDistanceArray;
    std::vector<float> m_globalMinDistanceArray;
    std::vector<int32_t> m_measureIndexArray;
    // Measure tables: one entry per beat of the measure being counted.
    std::vector<int32_t> m_formatArray;
    std::vector<float> m_formatDistArray;
    std::vector<int32_t> m_counterArray;
    std::vector<float> m_minDistArray;
    std::vector<float> m_calcArray;
    std::vector<float> m_beatDistanceArray;
    // The verses of the voice being counted.
    std::vector<int32_t> m_verses;
    // Whether the measures counted so far hold a syllable, and whether the
    // system being formatted does (its syllables were given room).
    bool m_syllablesSeen = false;
    bool m_sung = false;
};

}  // namespace tessarel
