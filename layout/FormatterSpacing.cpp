// Beat spacing: the beats of a system weighed by their onsets and widths,
// justified together, then written into the measures' spines.
#include <algorithm>
#include <cmath>
#include <span>

#include "layout/Formatter.h"
#include "layout/SystemFitter.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The accidental code of a natural, which takes no room before its beat.
constexpr int32_t formatterNaturalCode = 0;

// Where an object's width goes in the measure: the beat it starts in, or
// none for a position outside the measure (imports and the network can send
// any value; the tables hold only the measure's own beats).
int32_t formatterBeatOf(float position, int32_t beats)
{
    if (!(position >= 0.0f) || !(position < static_cast<float>(beats))) {
        return -1;
    }
    return static_cast<int32_t>(position);
}

float formatterImageSize(const LayoutContext& context) { return context.score.currentImageSize(); }

}  // namespace

float Formatter::compressionOf(const LayoutContext& context) { return context.preferences.getCompressionFactor(); }

bool Formatter::isRigid(const LayoutContext& context) { return compressionOf(context) >= 3.2f; }

float Formatter::logWeight(float weight, float compression)
{
    float value = weight * compression;
    const int32_t whole = rblog2(value, compression);
    return static_cast<float>(whole) + value;
}

float Formatter::onsetWeight(int32_t onsets)
{
    switch (onsets) {
    case 0:
        return 1.0f;
    case 1:
        return 1.75f;
    case 2:
        return 2.425f;
    default:
        return static_cast<float>(onsets);
    }
}

void Formatter::prepareMeasureTables(std::size_t beats)
{
    m_formatArray.assign(beats, 0);
    m_formatDistArray.assign(beats, 0.0f);
    m_counterArray.assign(beats, 0);
    m_minDistArray.assign(beats, 0.0f);
}

void Formatter::countVoices(const LayoutContext& context, int32_t measure, int32_t beats, bool firstOnly)
{
    prepareMeasureTables(static_cast<std::size_t>(std::max(beats, 0)));
    if (beats <= 0 || measure < 0) {
        return;
    }
    const bool graphic = context.preferences.shouldCountGraphicNotes();
    for (const auto& voice : context.score.voices()) {
        if (static_cast<std::size_t>(measure) >= voice.size() || !voice[static_cast<std::size_t>(measure)]) {
            continue;
        }
        std::fill(m_counterArray.begin(), m_counterArray.end(), 0);
        std::fill(m_minDistArray.begin(), m_minDistArray.end(), 0.0f);
        float previous = -1.0f;
        for (const auto& image : voice[static_cast<std::size_t>(measure)]->noteList()) {
            const int32_t code = image->routineCode();
            if (!(isANoteOrRestOrCypher(code) || (graphic && isAnyNoteOrRestOrCypher(code)))) {
                m_syllablesSeen = m_syllablesSeen || isALyric(code);
                continue;
            }
            const float position = image->beatPos();
            if (firstOnly && position == previous) {
                continue;
            }
            previous = position;
            const int32_t b = formatterBeatOf(position, beats);
            if (b < 0) {
                continue;
            }
            const auto at = static_cast<std::size_t>(b);
            ++m_counterArray[at];
            const auto width = static_cast<float>(spacingRect(*image).width);
            const auto* note = isAnyNote(code) ? static_cast<const LMNote*>(image.get()) : nullptr;
            const float accidental = note != nullptr ? note->accidentalWidth() : 0.0f;
            if (b == 0) {
                m_minDistArray[at] += width - accidental;
            } else if (note != nullptr && position == std::trunc(position) && note->accOn() &&
                       note->accidental() != formatterNaturalCode) {
                // The accidental stands before the beat: the beat before makes its room.
                m_minDistArray[at - 1] += accidental;
                m_minDistArray[at] += width - accidental;
            } else {
                m_minDistArray[at] += width;
            }
        }
        for (std::size_t t = 0; t < m_counterArray.size(); ++t) {
            m_formatArray[t] = std::max(m_formatArray[t], m_counterArray[t]);
            m_formatDistArray[t] = std::max(m_formatDistArray[t], m_minDistArray[t]);
        }
    }
}

int32_t Formatter::onsetTotal(int32_t beats) const
{
    int32_t total = 0;
    for (int32_t t = 0; t < beats && static_cast<std::size_t>(t) < m_formatArray.size(); ++t) {
        total += m_formatArray[static_cast<std::size_t>(t)];
    }
    return total;
}

int32_t Formatter::countNotesStartingAt(const LayoutContext& context, int32_t measure, int32_t first)
{
    const MeasureInfo* info = context.score.measureInfo(measure);
    const int32_t beats = info != nullptr ? std::max(info->numBeats(), 0) : 0;
    countVoices(context, measure, beats, true);
    const int32_t total = onsetTotal(beats);
    const auto end = static_cast<std::size_t>(first) + static_cast<std::size_t>(beats);
    if (m_globalBeatDistanceArray.size() < end) {
        m_globalBeatDistanceArray.resize(end, 0.0f);
        m_globalMinDistanceArray.resize(end, 0.0f);
    }
    const MSpine* spine = context.score.spineFromMeasure(measure);
    const float imageSize = formatterImageSize(context);
    const float compression = compressionOf(context);
    const float formatter = info != nullptr ? info->beatFormatter() : 1.0f;
    for (int32_t t = 0; t < beats; ++t) {
        float width = 0.0f;
        if (spine != nullptr && spine->compressionFactor() > 0) {
            // One beat of a multi-measure rest shares the room of one measure among k.
            width = imageSize * 0.75f * 1.5f / static_cast<float>(spine->compressionFactor());
        } else {
            const float weight = total < 2 ? 1.0f / static_cast<float>(beats)
                                           : onsetWeight(m_formatArray[static_cast<std::size_t>(t)]);
            width = formatter * logWeight(weight, compression) * imageSize * 0.75f;
        }
        const auto at = static_cast<std::size_t>(first + t);
        m_globalBeatDistanceArray[at] = width;
        m_globalMinDistanceArray[at] = m_formatDistArray[static_cast<std::size_t>(t)];
    }
    return total;
}

void Formatter::justifyWidths(std::vector<float>& widths, const std::vector<float>& minimums, float available)
{
    const std::size_t count = std::min(widths.size(), minimums.size());
    if (count == 0) {
        return;
    }
    const std::span<float> w(widths.data(), count);
    const std::span<const float> least(minimums.data(), count);
    float s1 = 0.0f;
    for (const float width : w) {
        s1 += width;
    }
    if (!(s1 > 0.0f)) {
        return;
    }
    float s2 = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        w[i] = std::max(w[i] * available / s1, least[i]);
        s2 += w[i];
    }
    for (float& width : w) {
        width = width * available / s2;
    }
    const double excess = static_cast<double>(s2) - static_cast<double>(available);
    if (excess <= 4.0) {
        return;
    }
    // Crowded beats (little room to spare) give up least: each class by how much
    // of its width its minimum takes.
    enum : unsigned char { untouched, classA, classB, classC };
    int32_t nA = 0;
    int32_t nB = 0;
    int32_t nC = 0;
    const auto classOf = [&](std::size_t i) {
        if (least[i] == 0.0f) {
            return classA;
        }
        const float ratio = least[i] / w[i];
        if (ratio < 0.25f) {
            return classB;
        }
        if (ratio < 0.5f) {
            return classA;
        }
        if (ratio < 0.85f) {
            return classC;
        }
        return untouched;
    };
    for (std::size_t i = 0; i < count; ++i) {
        switch (classOf(i)) {
        case classA:
            ++nA;
            break;
        case classB:
            ++nB;
            break;
        case classC:
            ++nC;
            break;
        default:
            break;
        }
    }
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    if (nA > 0 && nB > 0 && nC > 0) {
        a = 0.15;
        b = 0.75;
        c = 0.10;
    } else if (nA > 0 && nB > 0) {
        a = 0.25;
        b = 0.75;
    } else if (nB > 0 && nC > 0) {
        b = 0.75;
        c = 0.25;
    } else if (nA > 0 && nC > 0) {
        a = 0.6;
        c = 0.4;
    } else if (nB > 0) {
        b = 1.0;
    } else if (nA > 0) {
        a = 1.0;
    } else if (nC > 0) {
        c = 1.0;
    }
    const auto share = [&](double portion, int32_t n) {
        return n > 0 ? static_cast<float>(portion * excess / static_cast<double>(n)) : 0.0f;
    };
    const float shareA = share(a, nA);
    const float shareB = share(b, nB);
    const float shareC = share(c, nC);
    for (std::size_t i = 0; i < count; ++i) {
        if (least[i] <= 0.0f) {
            continue;
        }
        float s = 0.0f;
        switch (classOf(i)) {
        case classA:
            s = shareA;
            break;
        case classB:
            s = shareB;
            break;
        case classC:
            s = shareC;
            break;
        default:
            continue;
        }
        // Never below the least width: a share larger than the beat would
        // otherwise leave it negative.
        w[i] = std::max(w[i] - s, leastBeatWidth);
    }
}

void Formatter::keepMinimums(std::vector<float>& widths, const std::vector<float>& minimums, float available)
{
    const std::size_t count = std::min(widths.size(), minimums.size());
    if (count == 0 || !(available > 0.0f)) {
        return;
    }
    const std::span<float> w(widths.data(), count);
    const std::span<const float> least(minimums.data(), count);
    double sum = 0.0;
    double leastSum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += static_cast<double>(w[i]);
        leastSum += static_cast<double>(std::max(least[i], 0.0f));
    }
    if (!(sum > 0.0)) {
        return;
    }
    // The stretch to the line scales every width alike (within rounding).
    const double room = static_cast<double>(available);
    const auto isShort = [&](std::size_t i, double scale) {
        return static_cast<double>(w[i]) * scale < static_cast<double>(least[i]) - 0.01;
    };
    bool anyShort = false;
    for (std::size_t i = 0; i < count && !anyShort; ++i) {
        anyShort = isShort(i, room / sum);
    }
    if (!anyShort) {
        return;
    }
    if (leastSum >= room) {
        for (std::size_t i = 0; i < count; ++i) {
            w[i] = static_cast<float>(static_cast<double>(std::max(least[i], 0.0f)) * room / leastSum);
        }
        return;
    }
    // Beats held at their minimum give up nothing, so the others' share shrinks
    // with every beat held, and a beat once short stays short: each round
    // holds the beats the share leaves short, until it holds no more (each
    // round holds one more at least: no more rounds than beats).
    double scale = room / sum;
    for (std::size_t held = 0, round = 0; round <= count; ++round) {
        double heldRoom = 0.0;
        double free = 0.0;
        std::size_t holding = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (isShort(i, scale)) {
                heldRoom += static_cast<double>(least[i]);
                ++holding;
            } else {
                free += static_cast<double>(w[i]);
            }
        }
        if (holding == held) {
            break;
        }
        held = holding;
        scale = free > 0.0 ? (room - heldRoom) / free : 0.0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        w[i] = isShort(i, scale) ? least[i] : static_cast<float>(static_cast<double>(w[i]) * scale);
    }
}

float Formatter::beatRoomOf(const System& system) const
{
    const LMStaff* top = system.topStaff();
    if (top == nullptr) {
        return 0.0f;
    }
    const float end = m_lineEnd >= 0.0f ? m_lineEnd : top->x2() - (system.tsWidth() + system.ksWidth());
    float room = end - top->x1() - system.fixedWidth();
    for (const auto& spine : system.systemSpine()) {
        room -= spine->firstBeatPos();
    }
    return room;
}

void Formatter::countSystemDensity(const LayoutContext& context, System& system)
{
    const float available = system.availableWidth();
    SystemFitter(context).rebuildSystemSpineExceptIndent(system);
    m_measureIndexArray.clear();
    if (system.firstMeasure() > system.lastMeasure()) {
        m_measureIndexArray.push_back(0);
        m_measureIndexArray.push_back(-1);
        m_globalBeatDistanceArray.clear();
        m_globalMinDistanceArray.clear();
        return;
    }
    // Besides the line, a short last system is measured against the system
    // above at its own spacing when that is shorter than the line (a new
    // score's empty measures), so that a last line like the lines above fills
    // the line as they do. A system above that is wider than the line is
    // measured as the line. Left ragged, the last system is spaced as loosely
    // as the beats of the system above stand, against their own spacing.
    float reference = available;
    float looser = 1.0f;
    if (m_raggedAllowed) {
        if (const System* above = context.score.prevSystem(&system); above != nullptr && above->mInSystem() > 0) {
            m_globalBeatDistanceArray.clear();
            m_globalMinDistanceArray.clear();
            int32_t q = 0;
            for (int32_t m = above->firstMeasure(); m <= above->lastMeasure(); ++m) {
                countNotesStartingAt(context, m, q);
                const MeasureInfo* info = context.score.measureInfo(m);
                q += info != nullptr ? std::max(info->numBeats(), 0) : 0;
            }
            const float natural = naturalWidth();
            if (natural > 0.0f) {
                reference = std::min(reference, natural);
                // From each measure's first beat to its barline: the room the
                // justification gave the beats above.
                float spread = 0.0f;
                for (const auto& spine : above->systemSpine())
                    spread += spine->getBeatPos(static_cast<float>(spine->numBeats())) - spine->getBeatPos(0.0f);
                looser = std::max(1.0f, spread / natural);
            }
        }
    }
    m_globalBeatDistanceArray.clear();
    m_globalMinDistanceArray.clear();
    m_syllablesSeen = false;
    int32_t p = 0;
    for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
        countNotesStartingAt(context, m, p);
        m_measureIndexArray.push_back(p);
        const MeasureInfo* info = context.score.measureInfo(m);
        p += info != nullptr ? std::max(info->numBeats(), 0) : 0;
    }
    m_measureIndexArray.push_back(p);
    m_measureIndexArray.push_back(-1);
    m_globalBeatDistanceArray.resize(static_cast<std::size_t>(p));
    m_globalMinDistanceArray.resize(static_cast<std::size_t>(p));
    if (p == 0) {
        return;
    }
    // Only sung text needs the room counted past the notes: a system without a
    // syllable is spaced by its notes alone, as it always was.
    m_sung = m_syllablesSeen;
    if (m_sung) {
        countSyllables(context, system);
        countLastOnsets(context, system);
    }
    float room = available;
    if (m_raggedAllowed) {
        const float ragged = raggedRoomOf(available, reference, looser);
        m_ragged = ragged >= 0.0f;
        if (m_ragged)
            room = ragged;
    }
    justifyWidths(m_globalBeatDistanceArray, m_globalMinDistanceArray, room);
    // A ragged system is not stretched afterwards: its beats have the room
    // they take, each at least what its syllables need.
    if (m_sung && m_ragged) {
        const std::size_t beats = std::min(m_globalBeatDistanceArray.size(), m_globalMinDistanceArray.size());
        for (std::size_t i = 0; i < beats; ++i)
            m_globalBeatDistanceArray[i] = std::max(m_globalBeatDistanceArray[i], m_globalMinDistanceArray[i]);
    } else if (m_sung) {
        keepMinimums(m_globalBeatDistanceArray, m_globalMinDistanceArray, beatRoomOf(system));
    }
}

float Formatter::naturalWidth() const
{
    float natural = 0.0f;
    const std::size_t beats = std::min(m_globalBeatDistanceArray.size(), m_globalMinDistanceArray.size());
    // A beat held at its minimum gets a point more: its place is rounded to
    // a whole point, and what it holds must not touch the next one.
    for (std::size_t i = 0; i < beats; ++i) {
        const float least = m_globalMinDistanceArray[i];
        natural += least >= m_globalBeatDistanceArray[i] ? least + 1.0f : m_globalBeatDistanceArray[i];
    }
    return natural;
}

float Formatter::raggedRoomOf(float available, float reference, float looser) const
{
    if (!(available > 0.0f))
        return -1.0f;
    const float natural = naturalWidth();
    // Filled, a system under that share of the line would stand far looser
    // than the lines above it; one nearly as long as the system above at its
    // own spacing fills the line as that one does.
    if (!(natural > 0.0f) || natural >= raggedLastShare * available || natural >= raggedAboveShare * reference)
        return -1.0f;
    // As loose as the line above, which its justification stretched from its
    // own spacing to the line: the reader meets the same density on both.
    return std::min(natural * std::max(looser, 1.0f), available);
}

void Formatter::keepRoomBetween(float room, float from, float to)
{
    if (!(room > 0.0f) || !(to > from)) {
        return;
    }
    // Inside a beat the spine places positions in proportion to it: every beat
    // the room spans needs the room's share of a whole beat, whatever else it holds.
    const float perBeat = room / (to - from);
    const auto beats = static_cast<int32_t>(m_globalMinDistanceArray.size());
    for (auto k = static_cast<int32_t>(from); k < beats && static_cast<float>(k) < to; ++k) {
        float& least = m_globalMinDistanceArray[static_cast<std::size_t>(k)];
        least = std::max(least, perBeat);
    }
}

void Formatter::countSyllables(const LayoutContext& context, const System& system)
{
    const std::size_t beats = m_globalMinDistanceArray.size();
    const int32_t measures = system.lastMeasure() - system.firstMeasure() + 1;
    if (beats == 0 || measures <= 0 || m_measureIndexArray.size() < static_cast<std::size_t>(measures) + 1) {
        return;
    }
    const auto each = [&](const std::vector<std::shared_ptr<Measure>>& voice, auto&& visit) {
        for (int32_t i = 0; i < measures; ++i) {
            const auto m = static_cast<std::size_t>(system.firstMeasure() + i);
            if (m >= voice.size() || !voice[m] || voice[m]->hidden()) {
                continue;
            }
            const int32_t base = m_measureIndexArray[static_cast<std::size_t>(i)];
            const int32_t count = m_measureIndexArray[static_cast<std::size_t>(i) + 1] - base;
            for (const auto& image : voice[m]->noteList()) {
                if (!isALyric(image->routineCode())) {
                    continue;
                }
                const auto* lyric = dynamic_cast<const LMLyric*>(image.get());
                if (lyric != nullptr && formatterBeatOf(lyric->beatPos(), count) >= 0) {
                    visit(*lyric, i, static_cast<float>(base) + lyric->beatPos());
                }
            }
        }
    };
    for (const auto& voice : context.score.voices()) {
        m_verses.clear();
        each(voice, [&](const LMLyric& lyric, int32_t, float) {
            if (std::find(m_verses.begin(), m_verses.end(), lyric.verse()) == m_verses.end()) {
                m_verses.push_back(lyric.verse());
            }
        });
        for (const int32_t verse : m_verses) {
            const LMLyric* previous = nullptr;
            int32_t previousMeasure = 0;
            float previousAt = 0.0f;
            // From a syllable's spacing point to its right and left ends.
            const auto right = [](const LMLyric& s) { return s.sWidth() / 2.0f + s.xOffset(); };
            const auto left = [](const LMLyric& s) { return s.sWidth() / 2.0f - s.xOffset(); };
            each(voice, [&](const LMLyric& lyric, int32_t measure, float at) {
                if (lyric.verse() != verse) {
                    return;
                }
                if (previous != nullptr) {
                    float room = right(*previous) + gapBetween(*previous, lyric) + left(lyric);
                    // The room before the first beat of every measure between them
                    // is there already.
                    for (int32_t k = previousMeasure + 1; k <= measure; ++k) {
                        if (const MSpine* spine = context.score.spineFromMeasure(system.firstMeasure() + k)) {
                            room -= spine->firstBeatPos();
                        }
                    }
                    keepRoomBetween(room, previousAt, at);
                }
                previous = &lyric;
                previousMeasure = measure;
                previousAt = at;
            });
            if (previous != nullptr) {
                // The last one ends inside the system, some air before its barline.
                keepRoomBetween(right(*previous) + lyricGap / 2.0f, previousAt, static_cast<float>(beats));
            }
        }
    }
}

void Formatter::countLastOnsets(const LayoutContext& context, const System& system)
{
    const int32_t last = system.lastMeasure();
    const int32_t index = last - system.firstMeasure();
    const MSpine* spine = context.score.spineFromMeasure(last);
    if (spine == nullptr || index < 0 || static_cast<std::size_t>(index) + 1 >= m_measureIndexArray.size()) {
        return;
    }
    const int32_t base = m_measureIndexArray[static_cast<std::size_t>(index)];
    const int32_t beats = m_measureIndexArray[static_cast<std::size_t>(index) + 1] - base;
    const float lineEnd = static_cast<float>(m_globalMinDistanceArray.size());
    for (const auto& voice : context.score.voices()) {
        const auto m = static_cast<std::size_t>(last);
        if (m >= voice.size() || !voice[m] || voice[m]->hidden()) {
            continue;
        }
        const LMImage* lastOnset = nullptr;
        for (const auto& image : voice[m]->noteList()) {
            const int32_t code = image->routineCode();
            if (isANoteOrRestOrCypher(code) && isAnyNoteOrRestNotWhole(code) &&
                formatterBeatOf(image->beatPos(), beats) >= 0 &&
                (lastOnset == nullptr || image->beatPos() >= lastOnset->beatPos())) {
                lastOnset = image.get();
            }
        }
        if (lastOnset != nullptr) {
            // From where its beat position stands to the right end of what it draws.
            const Rect rect = spacingRect(*lastOnset);
            const float anchor = spine->staffX1() + spine->getBeatPos(lastOnset->beatPos());
            const float right = static_cast<float>(rect.x + rect.width) - anchor;
            keepRoomBetween(right + noteGap, static_cast<float>(base) + lastOnset->beatPos(), lineEnd);
        }
    }
}

void Formatter::formatAllBeatsUsingIndex(const LayoutContext& context, int32_t measure, int32_t index)
{
    MSpine* spine = context.score.spineFromMeasure(measure);
    if (spine == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_measureIndexArray.size()) {
        return;
    }
    const int32_t base = m_measureIndexArray[static_cast<std::size_t>(index)];
    if (base < 0) {
        return;
    }
    const float rigid =
        context.score.measureInfo(measure) != nullptr ? context.score.measureInfo(measure)->rigidBeatFormatter() : 1.0f;
    const bool rigidSpacing = isRigid(context);
    const float imageSize = formatterImageSize(context);
    for (int32_t j = 0; j < spine->numBeats(); ++j) {
        const auto at = static_cast<std::size_t>(base + j);
        if (!rigidSpacing && at >= m_globalBeatDistanceArray.size()) {
            break;
        }
        spine->changeBeatSize(j, rigidSpacing ? rigid * imageSize * 0.75f * 2.0f : m_globalBeatDistanceArray[at]);
    }
}

int32_t Formatter::countNotes(const LayoutContext& context, int32_t measure)
{
    const MeasureInfo* info = context.score.measureInfo(measure);
    const int32_t beats = info != nullptr ? std::max(info->numBeats(), 0) : 0;
    countVoices(context, measure, beats, false);
    m_beatDistanceArray.assign(m_formatDistArray.begin(), m_formatDistArray.end());
    return onsetTotal(beats);
}

void Formatter::formatBeatsInMeasure(const LayoutContext& context, int32_t measure)
{
    MSpine* spine = context.score.spineFromMeasure(measure);
    const MeasureInfo* info = context.score.measureInfo(measure);
    if (spine == nullptr || info == nullptr) {
        return;
    }
    const int32_t total = countNotes(context, measure);
    const float measureWidth = spine->mWidth();
    const int32_t beats = std::min(spine->numBeats(), std::max(info->numBeats(), 0));
    if (beats < 1) {
        spine->resetAllBeats();
        return;
    }
    const float imageSize = formatterImageSize(context);
    const float compression = compressionOf(context);
    m_calcArray.assign(static_cast<std::size_t>(beats), 0.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < beats; ++i) {
        const auto at = static_cast<std::size_t>(i);
        float width = 0.0f;
        if (isRigid(context)) {
            width = info->rigidBeatFormatter() * imageSize * 0.75f * 2.0f;
        } else if (total >= 2) {
            width = info->beatFormatter() * logWeight(onsetWeight(m_formatArray[at]), compression) * imageSize * 0.75f;
        } else {
            width = info->beatFormatter() * imageSize * 0.75f;
        }
        m_calcArray[at] = width;
        sum += width;
    }
    if (sum > 0.0f) {
        for (int32_t i = 0; i < beats; ++i) {
            spine->changeBeatSize(i, m_calcArray[static_cast<std::size_t>(i)] / sum * measureWidth);
        }
    }
    spine->resetAllBeats();
}

void Formatter::formatAllBeats(const LayoutContext& context, int32_t measure)
{
    MSpine* spine = context.score.spineFromMeasure(measure);
    const MeasureInfo* info = context.score.measureInfo(measure);
    if (spine == nullptr || info == nullptr) {
        return;
    }
    const int32_t total = countNotes(context, measure);
    const int32_t beats = std::min(spine->numBeats(), static_cast<int32_t>(m_beatDistanceArray.size()));
    const float imageSize = formatterImageSize(context);
    const float compression = compressionOf(context);
    float previous = 0.25f;
    for (int32_t i = 0; i < beats; ++i) {
        float width = 0.0f;
        if (isRigid(context)) {
            width = info->rigidBeatFormatter() * imageSize * 0.75f * 2.0f;
        } else if (total < 2) {
            previous = logWeight(previous, compression);
            width = info->beatFormatter() * previous * imageSize * 0.75f;
        } else {
            width = std::max(m_beatDistanceArray[static_cast<std::size_t>(i)], leastBeatWidth);
        }
        spine->changeBeatSize(i, width);
    }
    spine->resetAllBeats();
}

void Formatter::oldFormatAllBeats(const LayoutContext& context, int32_t measure)
{
    MSpine* spine = context.score.spineFromMeasure(measure);
    const MeasureInfo* info = context.score.measureInfo(measure);
    if (spine == nullptr || info == nullptr) {
        return;
    }
    const int32_t total = countNotes(context, measure);
    const int32_t beats = std::min(spine->numBeats(), static_cast<int32_t>(m_formatArray.size()));
    const float imageSize = formatterImageSize(context);
    const float compression = compressionOf(context);
    float previous = 0.25f;
    for (int32_t i = 0; i < beats; ++i) {
        float width = 0.0f;
        if (isRigid(context)) {
            width = info->rigidBeatFormatter() * imageSize * 0.75f * 2.0f;
        } else if (total < 2) {
            previous = logWeight(previous, compression);
            width = info->beatFormatter() * previous * imageSize * 0.75f;
        } else {
            width = info->beatFormatter() * logWeight(onsetWeight(m_formatArray[static_cast<std::size_t>(i)]), compression) *
                    imageSize * 0.75f;
        }
        spine->changeBeatSize(i, width);
    }
    spine->resetAllBeats();
}

}  // namespace tessarel
