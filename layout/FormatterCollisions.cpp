// Collision fixing: after spacing, an object that overlaps the one before it in
// its voice moves its beat point right. Rectangles are those from before the
// check: the fixes only move spacing points, and each shifts what follows it.
#include "layout/Formatter.h"

#include <algorithm>
#include <cmath>

#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMLyric.h"
#include "model/signs/LMMoveableClef.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

Measure* formatterMeasureOf(const std::vector<std::shared_ptr<Measure>>& voice, int32_t measure)
{
    if (measure < 0 || static_cast<std::size_t>(measure) >= voice.size()) {
        return nullptr;
    }
    return voice[static_cast<std::size_t>(measure)].get();
}

// Keeps the re-placing of one measure's check to the voice it walks (see
// Formatter::FixReplacing): a voice reached after a fix is re-placed before it
// is read, and the column once when the check ends. Within the formatter's
// rounds, a column whose objects all land by their own place alone (notes and
// chords) is not re-placed after each fix at all: what the check reads is
// placed just before it reads it, since nothing else looks at the column
// until the check ends and places it whole.
class FormatterVoiceReplacing {
public:
    // withBounds: the column's objects get their bounds when the check ends, as a
    // check called alone must leave them; within the formatter's rounds their
    // places alone, and the refresh after the rounds gives the bounds.
    FormatterVoiceReplacing(const LayoutContext& context, int32_t measure, Formatter::FixReplacing replacing,
        bool withBounds = true)
        : m_context(context)
        , m_measure(measure)
        , m_withBounds(withBounds)
        , m_spine(replacing == Formatter::FixReplacing::VoiceThenColumn ? context.score.spineFromMeasure(measure)
                                                                         : nullptr)
    {
        if (m_spine != nullptr) {
            m_spine->beginCheck();
        }
    }
    FormatterVoiceReplacing(const FormatterVoiceReplacing&) = delete;
    FormatterVoiceReplacing& operator=(const FormatterVoiceReplacing&) = delete;
    ~FormatterVoiceReplacing() { finish(); }

    // Before the check reads the voice's measure.
    void walk(Measure& voice)
    {
        if (m_spine == nullptr) {
            return;
        }
        if (!m_walked) {
            // Asked once the check walks at all: the lyric check passes most columns by.
            m_placesOnRead = !m_withBounds && columnPlacesAlone();
            m_walked = true;
        }
        if (m_placesOnRead) {
            // A hidden measure is never placed, as placeImagesOnSpine() leaves it.
            m_voicePlaced = !voice.hidden();
            return;
        }
        if (m_spine->columnMoved()) {
            // finish() re-places the column in full.
            voice.placeImagesOnSpine();
        }
        m_spine->replaceOnly(&voice);
    }

    // Before the check reads an object of the voice it walks.
    void read(LMImage& image) const
    {
        if (m_placesOnRead && m_voicePlaced && m_spine->columnMoved()) {
            image.placeOnSpine();
        }
    }

    // True when it placed the whole column of objects that land by their own
    // place alone.
    bool finish()
    {
        if (m_spine == nullptr) {
            return false;
        }
        m_spine->endCheck();
        const bool placedAlone = m_placesOnRead && m_spine->columnMoved();
        if (m_spine->columnMoved()) {
            if (m_withBounds) {
                m_spine->replaceColumn();
            } else {
                for (const auto& voice : m_context.score.voices()) {
                    if (Measure* in = formatterMeasureOf(voice, m_measure)) {
                        in->placeImagesOnSpine();
                    }
                }
            }
            m_spine->clearColumnMoved();
        }
        m_spine = nullptr;
        return placedAlone;
    }

private:
    bool columnPlacesAlone() const
    {
        for (const auto& voice : m_context.score.voices()) {
            if (const Measure* in = formatterMeasureOf(voice, m_measure)) {
                for (const auto& image : in->noteList()) {
                    if (!image->placesOnSpineAlone()) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    const LayoutContext& m_context;
    int32_t m_measure;
    bool m_withBounds;
    MSpine* m_spine;
    bool m_walked = false;
    bool m_placesOnRead = false;
    bool m_voicePlaced = false;
};

// Inside a beat the object's own spacing point moves; it has one from now on,
// so what stands before it in the beat stays where it was.
void formatterFixOn(MSpine& spine, const LMImage& image, float dx)
{
    spine.createBeatPoint(image.beatPos());
    spine.changeLocalBeatPoint(image.beatPos(), dx);
}

// How far a fix may move the beat position it is asked for. The measure keeps
// its barline, so every other beat of it gives up an equal share of the move
// (MSpine::changeLocalBeatPoint): a share wider than the narrowest of them
// would turn that beat back on itself, its points passing the next beat's,
// and the checks reading places from that measure would ask for more at every
// fix, the positions running off without end. Where the music cannot fit its
// measure the fixes stop once the narrowest beat has nothing left to give: the
// objects stand closer than their gap, in order, inside the measure. A measure
// of one beat only moves points within it; no fix asks for more than its width.
// That bounds every sum of units a fix makes (BeatPoint::addUnits and the
// beat's own length) by the measure's units, which the spacing then scales back
// to the beat's width: no sum comes near the 32 bits the units are kept in.
float formatterRoomFor(const MSpine& spine, float position)
{
    const int32_t beats = spine.numBeats();
    if (beats < 1 || !(position >= 0.0f) || position > static_cast<float>(beats)) {
        return 0.0f;
    }
    const auto index = static_cast<int32_t>(std::trunc(position));
    // Inside a beat that beat grows; at a beat's start the one before it does.
    const int32_t grown = position == static_cast<float>(index) ? index - 1 : index;
    if (grown < 0) {
        return 0.0f;
    }
    // Each beat keeps the unit that rounding its ends to whole units can take off either end.
    const float kept = 2.0f * spine.unitSize();
    float narrowest = spine.mWidth();
    for (int32_t k = 0; k < beats; ++k) {
        if (k != grown) {
            narrowest = std::min(narrowest, spine.getBeatPos(static_cast<float>(k + 1)) -
                                                spine.getBeatPos(static_cast<float>(k)));
        }
    }
    return std::max(0.0f, (beats > 1 ? static_cast<float>(beats) : 1.0f) * (narrowest - kept));
}

// The limit is kept in single precision before the comparison, as the spacing is.
float formatterLimitAfter(const Rect& reference, float gap)
{
    return static_cast<float>(reference.x + reference.width + static_cast<double>(gap));
}

}  // namespace

Rect Formatter::spacingRect(const LMImage& image)
{
    Rect rect = image.getImageRect();
    if (!isAnyNote(image.routineCode())) {
        return rect;
    }
    const auto& note = static_cast<const LMNote&>(image);
    const float size = note.pointSize();
    double right = rect.x + rect.width;
    if (note.dotted() > 0) {
        // As the dots are drawn: past the head, one dot distance each.
        right = std::max(right, static_cast<double>(note.x1() + 0.35f * size +
                                                    0.14f * size * static_cast<float>(std::max(note.dotHor(), 0)) +
                                                    static_cast<float>(note.dotted()) * size / 7.0f));
    }
    const int32_t code = note.routineCode();
    if (note.stemOn() && !note.isBeamed() && code >= LMNote::eighthCode && code <= LMNote::hundredTwentyEighthCode &&
        note.direction() == 1) {
        // A flag hangs right of an up stem.
        right = std::max(right, static_cast<double>(note.x1() + 0.6f * size));
    }
    rect.width = right - rect.x;
    return rect;
}

int32_t Formatter::firstNoteOrRest(const std::vector<std::shared_ptr<LMImage>>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (isAnyNoteOrRestNotWhole(list[i]->routineCode())) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t Formatter::firstLyric(const std::vector<std::shared_ptr<LMImage>>& list)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (isALyric(list[i]->routineCode())) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void Formatter::fixCollisionOfBy(const LayoutContext& context, const LMImage& image, float dx)
{
    if (MSpine* spine = context.score.spineFromMeasure(image.measureNum())) {
        formatterFixOn(*spine, image, dx);
    }
}

void Formatter::pushApart(const LayoutContext& context, float from, const LMImage& image, float dx)
{
    pushApart(context, image.measureNum(), from, image.beatPos(), dx);
}

void Formatter::pushApart(const LayoutContext& context, int32_t measure, float from, float to, float dx)
{
    MSpine* spine = context.score.spineFromMeasure(measure);
    if (spine == nullptr) {
        return;
    }
    const auto distance = [&] { return spine->getBeatPos(to) - spine->getBeatPos(from); };
    const auto fix = [&](float by) {
        spine->createBeatPoint(to);
        by = std::min(by, formatterRoomFor(*spine, to));
        if (by > 0.0f) {
            spine->changeLocalBeatPoint(to, by);
        }
    };
    if (m_boundsAfterRounds && measure == m_roundsLastMeasure && !m_lastMeasureBeforeFixes) {
        // Kept in case the fixes push the system's end (see formatSystem), on
        // a line with words or without: a crowded one's last flag would
        // otherwise stand on its barline.
        reachesOf(context, *spine, m_reaches);
        m_reachBeforeFixes = farthestReach(*spine, m_reaches);
        m_lastMeasureBeforeFixes = spine->spacing();
    }
    const float before = distance();
    const float wanted = before + dx;
    // A fix moves the measure's beats and the start of the next measure.
    setColumnPlaced(measure, false);
    setColumnPlaced(measure + 1, false);
    fix(dx);
    // The measure keeps its barline, so every beat gives up a share of the room,
    // the one between the two objects too: top up what that share took.
    // (The distance is measured again only after a fix has moved the beats.)
    float now = distance();
    for (int32_t round = 0; round < 4; ++round) {
        const float missing = wanted - now;
        if (!(missing > 0.02f)) {
            break;
        }
        fix(missing);
        now = distance();
    }
    // An object that cannot move (at the first beat) does not ask for another round.
    if (now > before + 0.01f) {
        ++m_fixes;
    }
}

void Formatter::clearClefChange(
    const LayoutContext& context, const Rect& before, float beforePosition, const LMImage& image)
{
    // A clef change inside the measure stands before the music of its beat
    // (drawn clear of it): its beat moves right until the clef also clears the
    // music before it. One at the measure's end stands before the barline in
    // the last beat's room, the beats having no point there to move.
    const auto* clef = dynamic_cast<const LMMoveableClef*>(&image);
    if (clef == nullptr || !(image.beatPos() > beforePosition)) {
        return;
    }
    const float ps = clef->staffAssoc() != nullptr ? clef->staffAssoc()->pointSize() : clef->pointSize();
    const float limit = formatterLimitAfter(before, LMMoveableClef::clearShare * ps);
    if (clef->inkLeft() < limit) {
        pushApart(context, beforePosition, image, limit - clef->inkLeft());
    }
}

void Formatter::checkCollisions(const LayoutContext& context, int32_t measure)
{
    const bool graphic = context.preferences.shouldCountGraphicNotes();
    FormatterVoiceReplacing replacing(context, measure, m_fixReplacing, !m_boundsAfterRounds);
    for (const auto& voice : context.score.voices()) {
        Measure* in = formatterMeasureOf(voice, measure);
        if (in == nullptr || in->noteList().size() < 2) {
            continue;
        }
        const auto& list = in->noteList();
        const int32_t first = firstNoteOrRest(list);
        if (first < 0) {
            continue;
        }
        replacing.walk(*in);
        replacing.read(*list[static_cast<std::size_t>(first)]);
        Rect reference = spacingRect(*list[static_cast<std::size_t>(first)]);
        float previous = list[static_cast<std::size_t>(first)]->beatPos();
        float referencePosition = previous;
        // What stands at the beat before the reference's: a clef change filed
        // after the notes of its own beat clears the music before that beat.
        Rect before = reference;
        float beforePosition = referencePosition;
        for (std::size_t i = static_cast<std::size_t>(first) + 1; i < list.size(); ++i) {
            LMImage& image = *list[i];
            const int32_t code = image.routineCode();
            if (isAMoveableClef(code)) {
                replacing.read(image);
                const bool sameBeat = !(image.beatPos() > referencePosition);
                clearClefChange(context, sameBeat ? before : reference, sameBeat ? beforePosition : referencePosition, image);
                continue;
            }
            if (!isAnyNoteOrRestNotWhole(code) || !(isANoteOrRestOrCypher(code) || (graphic && isAGraceImage(code)))) {
                continue;
            }
            if (image.beatPos() == previous) {
                continue;
            }
            const float limit = formatterLimitAfter(reference, noteGap);
            replacing.read(image);
            const Rect rect = spacingRect(image);
            before = reference;
            beforePosition = referencePosition;
            reference = rect;
            if (static_cast<float>(rect.x) < limit) {
                pushApart(context, referencePosition, image, limit - static_cast<float>(rect.x));
            }
            previous = image.beatPos();
            referencePosition = previous;
        }
    }
    if (replacing.finish()) {
        setColumnPlaced(measure, true);
    }
}

void Formatter::checkLocalCollisions(const LayoutContext& context, int32_t measure)
{
    const bool graphic = context.preferences.shouldCountGraphicNotes();
    FormatterVoiceReplacing replacing(context, measure, m_fixReplacing, !m_boundsAfterRounds);
    for (const auto& voice : context.score.voices()) {
        Measure* in = formatterMeasureOf(voice, measure);
        if (in == nullptr || in->noteList().size() < 2) {
            continue;
        }
        const auto& list = in->noteList();
        const int32_t first = firstNoteOrRest(list);
        if (first < 0) {
            continue;
        }
        replacing.walk(*in);
        replacing.read(*list[static_cast<std::size_t>(first)]);
        Rect reference = spacingRect(*list[static_cast<std::size_t>(first)]);
        float referencePosition = list[static_cast<std::size_t>(first)]->beatPos();
        Rect before = reference;
        float beforePosition = referencePosition;
        for (std::size_t i = static_cast<std::size_t>(first) + 1; i < list.size(); ++i) {
            LMImage& image = *list[i];
            const int32_t code = image.routineCode();
            if (isAMoveableClef(code)) {
                replacing.read(image);
                const bool sameBeat = !(image.beatPos() > referencePosition);
                clearClefChange(context, sameBeat ? before : reference, sameBeat ? beforePosition : referencePosition, image);
                continue;
            }
            if (!isAnyNoteOrRestNotWhole(code) || !(isANoteOrRest(code) || (graphic && isAnyGraceNote(code)))) {
                continue;
            }
            const float limit = formatterLimitAfter(reference, noteGap);
            replacing.read(image);
            const Rect rect = spacingRect(image);
            if (image.beatPos() > referencePosition) {
                before = reference;
                beforePosition = referencePosition;
            }
            reference = rect;
            if (static_cast<float>(rect.x) < limit) {
                pushApart(context, referencePosition, image, limit - static_cast<float>(rect.x));
            }
            referencePosition = image.beatPos();
        }
    }
    if (replacing.finish()) {
        setColumnPlaced(measure, true);
    }
}

float Formatter::gapBetween(const LMLyric& before, const LMLyric& after)
{
    // Two syllables of one word keep room for the hyphen between them: the
    // hyphen is left out where they stand closer than a quarter of the staff.
    if (before.hasDash() && before.dashTo() == &after) {
        return std::max(lyricGap, hyphenRoomShare * before.pointSize());
    }
    return lyricGap;
}

void Formatter::checkLyricCollisons(const LayoutContext& context, int32_t measure)
{
    FormatterVoiceReplacing replacing(context, measure, m_fixReplacing, !m_boundsAfterRounds);
    const MSpine* spine = context.score.spineFromMeasure(measure);
    const MSpine* previousSpine = measure > 0 ? context.score.spineFromMeasure(measure - 1) : nullptr;
    // The measure before, when it stands on the same system: its last syllable
    // of each verse is sung just before this measure's first.
    const bool afterOnSystem = spine != nullptr && previousSpine != nullptr && spine->system() != nullptr &&
                               previousSpine->system() == spine->system();
    const auto syllableAt = [](const std::shared_ptr<LMImage>& image) {
        return isALyric(image->routineCode()) ? dynamic_cast<const LMLyric*>(image.get()) : nullptr;
    };
    for (const auto& voice : context.score.voices()) {
        Measure* in = formatterMeasureOf(voice, measure);
        if (in == nullptr || in->noteList().empty() || firstLyric(in->noteList()) < 0) {
            continue;
        }
        replacing.walk(*in);
        // Each verse is a line of its own: a syllable keeps its distance from the
        // one before it in its verse, whatever the other verses put between them.
        m_verseReferences.clear();
        const auto referenceOf = [&](int32_t verse) -> VerseReference* {
            for (VerseReference& reference : m_verseReferences) {
                if (reference.verse == verse) {
                    return &reference;
                }
            }
            return nullptr;
        };
        const auto keep = [&](const LMLyric& lyric, int32_t at) {
            const VerseReference made {lyric.verse(), lyric.getImageRect(), &lyric, at, lyric.beatPos()};
            if (VerseReference* reference = referenceOf(lyric.verse())) {
                *reference = made;
            } else {
                m_verseReferences.push_back(made);
            }
        };
        if (const Measure* before = afterOnSystem ? formatterMeasureOf(voice, measure - 1) : nullptr;
            before != nullptr && !before->hidden()) {
            for (const auto& image : before->noteList()) {
                if (const LMLyric* lyric = syllableAt(image)) {
                    keep(*lyric, measure - 1);
                }
            }
        }
        for (const auto& image : in->noteList()) {
            const LMLyric* syllable = syllableAt(image);
            if (syllable == nullptr) {
                continue;
            }
            const LMLyric& lyric = *syllable;
            if (const VerseReference* reference = referenceOf(lyric.verse())) {
                const float limit = formatterLimitAfter(reference->rect, gapBetween(*reference->lyric, lyric));
                const Rect rect = lyric.getImageRect();
                if (static_cast<float>(rect.x) < limit) {
                    const float dx = limit - static_cast<float>(rect.x);
                    if (reference->measure == measure) {
                        pushApart(context, reference->position, lyric, dx);
                    } else if (lyric.beatPos() > 0.0f) {
                        pushApart(context, 0.0f, lyric, dx);
                    } else if (previousSpine != nullptr) {
                        // Nothing moves the first beat of a measure: the syllable
                        // before the barline makes the room, its measure's last
                        // beat growing, the barline kept.
                        pushApart(context, measure - 1, reference->position,
                            static_cast<float>(previousSpine->numBeats()), dx);
                    }
                }
            }
            keep(lyric, measure);
        }
    }
}

}  // namespace tessarel
