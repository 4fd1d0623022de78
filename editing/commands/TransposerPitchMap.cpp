// The pitch map of the transposition panel: pitch classes read from two text
// fields, the shorter way between each pair, and the notes of a selection moved
// from one class to the other.
#include <array>
#include <optional>
#include <set>
#include <utility>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/commands/Transposer.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

// Indexed by semitones, 0 to 11: a distance of 3 semitones is 19 dorvels. An octave has no entry,
// so mapDorvels answers 0 for 12.
constexpr std::array<int32_t, 12> transposerPitchMapDorvels {0, 7, 12, 19, 24, 31, 36, 43, 50, 55, 62, 67};
constexpr int32_t transposerPitchMapDoubleSharp = 2;
constexpr int32_t transposerPitchMapDoubleFlat = -2;

// One character is one class, so ten and eleven need a letter: "10" reads as class 1 and then
// class 0. Capital letters and separators give nothing and are skipped by the reader.
std::optional<int32_t> transposerPitchMapClass(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character == 'a' || character == 't')
        return 10;
    if (character == 'b' || character == 'e')
        return 11;
    return std::nullopt;
}

// False when the text lists more classes than the list holds.
bool transposerPitchMapRead(std::string_view text, Transposer::PitchClassList& list)
{
    // Counts classes, not characters, so separators take no place and the two fields pair up by
    // the order of their classes alone.
    std::size_t next = 0;
    for (const char character : text) {
        const std::optional<int32_t> pitchClass = transposerPitchMapClass(character);
        if (!pitchClass)
            continue;
        // Tested only when a further class turns up, so trailing separators after a full list
        // still fit. The places filled so far stay filled; parseMaps empties them.
        if (next == list.size())
            return false;
        list[next++] = *pitchClass;
    }
    return true;
}

LMNote* transposerPitchMapNote(const std::shared_ptr<LMImage>& image)
{
    if (!image || !isAnyNote(image->routineCode()))
        return nullptr;
    return dynamic_cast<LMNote*>(image.get());
}

// The remainder takes the sign of the value in C++, hence the second step: -3 gives -3, then 9,
// and stays 9; 5 gives 17 and comes back to 5.
int32_t transposerPitchMapModulo(int32_t value)
{
    return ((value % 12) + 12) % 12;
}

// The list and every other note of the measures its notes stand in: a moved
// note shows or hides the accidentals of its neighbours, which undo gives back.
std::vector<std::shared_ptr<LMImage>> transposerPitchMapRecorded(
    const std::vector<std::shared_ptr<LMImage>>& list, ScoreView& score)
{
    std::vector<std::shared_ptr<LMImage>> recorded = list;
    // Holds what is already recorded, so that a neighbour which is itself in the list, or is met
    // twice, is not added again.
    std::set<const LMImage*> held;
    std::set<std::pair<int32_t, int32_t>> measures;
    for (const auto& image : list) {
        if (!image)
            continue;
        held.insert(image.get());
        if (transposerPitchMapNote(image) != nullptr)
            measures.insert({image->voiceNum(), image->measureNum()});
    }
    // The note test comes first, so only notes enter the set; insert then reports whether the
    // image is new.
    const auto keep = [&](const std::shared_ptr<LMImage>& image) {
        if (transposerPitchMapNote(image) != nullptr && held.insert(image.get()).second)
            recorded.push_back(image);
    };
    for (const auto& [voice, index] : measures) {
        const Measure* measure = score.measureMaster().measureAt(voice, index);
        if (measure == nullptr)
            continue;
        for (const auto& image : measure->noteList()) {
            // A chord is opened into its members, which are recorded one by one; its own state is
            // kept by transposerPitchMapKeepChords.
            if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
                for (const auto& member : chord->noteList())
                    keep(member);
            } else {
                keep(image);
            }
        }
    }
    return recorded;
}

// A moved member measures its chord again (extent, stem, members' shifts and
// tie sides); each step of the record gives the chord's state of its side back.
void transposerPitchMapKeepChords(const std::vector<std::shared_ptr<LMImage>>& recorded, Undoer& undoer)
{
    UndoRecord* record = undoer.undoObject();
    if (record == nullptr)
        return;
    std::set<const LMChord*> kept;
    for (const auto& image : recorded) {
        const LMNote* note = transposerPitchMapNote(image);
        auto* chord = note != nullptr ? dynamic_cast<LMChord*>(note->chord()) : nullptr;
        // Several recorded notes can share a chord; the set lets its state be stored once.
        if (chord == nullptr || !kept.insert(chord).second)
            continue;
        record->keepChordState(
            {std::static_pointer_cast<LMChord>(chord->shared_from_this()), Undoer::chordStateOf(*chord)});
    }
}

}  // namespace

Transposer::PitchClassList Transposer::emptyMap()
{
    PitchClassList list;
    list.fill(noClass);
    return list;
}

int32_t Transposer::mapDorvels(int32_t semitones)
{
    if (semitones < 0 || semitones >= static_cast<int32_t>(transposerPitchMapDorvels.size()))
        return 0;
    return transposerPitchMapDorvels[static_cast<std::size_t>(semitones)];
}

// Both maps are emptied first, so places beyond a shorter field hold noClass. If either field is
// too long both are emptied again, and no half-read pair is left for findPC. When both are too
// long the message names the from field.
bool Transposer::parseMaps(std::string_view from, std::string_view to, std::string* message)
{
    m_mapFrom = emptyMap();
    m_mapTo = emptyMap();
    const bool fromFits = transposerPitchMapRead(from, m_mapFrom);
    const bool toFits = transposerPitchMapRead(to, m_mapTo);
    if (fromFits && toFits)
        return true;
    m_mapFrom = emptyMap();
    m_mapTo = emptyMap();
    if (message != nullptr)
        *message = "A pitch map pairs at most 13 pitch classes; the " + std::string(fromFits ? "to" : "from")
            + " field lists more.";
    return false;
}

// The first match wins: a class listed twice in the from field uses its first pair only.
int32_t Transposer::findPC(int32_t pitchClass) const
{
    for (std::size_t i = 0; i < mapSize; ++i)
        if (m_mapFrom[i] == pitchClass)
            return static_cast<int32_t>(i);
    return -1;
}

// Writes 1 for down and 0 for up, as doPitchMap reads them. A refused text leaves the row
// untouched, and a place lacking either class keeps the value it had.
bool Transposer::setDirections(
    std::string_view from, std::string_view to, DirectionRow& directions, std::string* message)
{
    if (!parseMaps(from, to, message))
        return false;
    for (std::size_t i = 0; i < mapSize; ++i) {
        if (m_mapFrom[i] == noClass || m_mapTo[i] == noClass)
            continue;
        const int32_t down = transposerPitchMapModulo(m_mapFrom[i] - m_mapTo[i]);
        const int32_t up = transposerPitchMapModulo(m_mapTo[i] - m_mapFrom[i]);
        // From 0 to 7 is 5 down and 7 up, giving 1; from 0 to 4 is 8 down and 4 up, giving 0. A
        // tie, such as 0 to 6, goes down.
        directions[i] = down <= up ? 1 : 0;
    }
    return true;
}

bool Transposer::doPitchMap(std::string_view from, std::string_view to, const DirectionRow& directions,
    const std::vector<std::shared_ptr<LMImage>>& list, ScoreView& score, std::string* message)
{
    // Parsed before the undoer is touched, so a refused map changes neither the record nor the
    // notes.
    if (!parseMaps(from, to, message))
        return false;
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageMoved);
    undoer.emptyCopyList();
    // Notes and chord states must be saved before the loop below moves anything, or undo would
    // give back the moved state.
    const std::vector<std::shared_ptr<LMImage>> recorded = transposerPitchMapRecorded(list, score);
    undoer.saveList(recorded);
    transposerPitchMapKeepChords(recorded, undoer);
    Editor::setEraseRectInScore(list, score);
    for (const auto& image : list) {
        LMNote* note = transposerPitchMapNote(image);
        if (note == nullptr)
            continue;
        const int32_t pitchClass = transposerPitchMapModulo(note->keyNote());
        const int32_t pair = findPC(pitchClass);
        // A class that is not listed, or has no partner in the to field, leaves its note as it is.
        if (pair == -1 || m_mapTo[static_cast<std::size_t>(pair)] == noClass)
            continue;
        const int32_t distance = m_mapTo[static_cast<std::size_t>(pair)] - pitchClass;
        int32_t interval = 0;
        // The distance runs from -11 to 11 and is turned into semitones in the chosen direction.
        // From 11 to 2 it is -9: up gives 3 semitones, 19 dorvels; down gives 9 semitones, -55
        // dorvels. Equal classes give 0 either way.
        if (directions[static_cast<std::size_t>(pair)] == 0)
            interval = mapDorvels(distance < 0 ? distance + 12 : distance);
        else
            interval = -mapDorvels(distance > 0 ? 12 - distance : -distance);
        transposeByInterval(*note, interval);
        // The speller is optional and runs before the accidental is tested, so a double accidental
        // it leaves is respelled too.
        if (m_blackKeySpeller)
            m_blackKeySpeller(*note);
        // A double accidental is spelled again on its enharmonic neighbour.
        if (note->accidental() == transposerPitchMapDoubleSharp)
            transposeByInterval(*note, 2);
        else if (note->accidental() == transposerPitchMapDoubleFlat)
            transposeByInterval(*note, -2);
    }
    // A second pass, because a chord can only be ordered and measured once all its listed members
    // have their new pitches.
    for (const auto& image : list) {
        LMNote* note = transposerPitchMapNote(image);
        if (note == nullptr)
            continue;
        // What the beam test looks at: the chord for a chord member, otherwise the note itself.
        LMImage* standing = note;
        if (auto* chord = dynamic_cast<LMChord*>(note->chord())) {
            // A member mapped on its own may have passed another: the chord
            // stands high to low again once every listed note has moved.
            chord->orderNotes();
            chord->recalcChord();
            standing = chord;
        }
        const BeamMember member(standing);
        if (member.isUsable() && member.isBeamed() && member.isFirstNote() && member.beam())
            member.beam()->adjustAllStems();
    }
    Editor::setRedrawMeasuresInScore(list, score);
    // True means the maps were accepted, even if no note in the list matched a pair.
    return true;
}

}  // namespace tessarel
