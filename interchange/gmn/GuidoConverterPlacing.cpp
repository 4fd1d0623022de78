// Placing the imported objects: the exact paste into the score, the ties,
// beams and slurs of the gathered groups, the tidying after it, the tempo map,
// and the meter arithmetic the layout handlers share.
#include "interchange/gmn/GuidoConverter.h"
#include "interchange/PlacedGroup.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorPaste.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "layout/ObjectReplacer.h"
#include "layout/SignClearance.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletData.h"
#include "model/beams/TupletMember.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMRest.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/NoteCast.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/Pasteboard.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// The exact paste reads no pasteboard: the import hands it its list.
class GuidoNoPasteboard : public Pasteboard {
public:
    void declareTypes(const std::vector<std::string>&) override {}
    bool setData(std::string_view, std::vector<std::uint8_t>) override { return false; }
    std::vector<std::string> types() const override { return {}; }
    std::optional<std::vector<std::uint8_t>> dataForType(std::string_view) const override { return std::nullopt; }
    std::uint64_t changeCount() const override { return 0; }
};

using GuidoImageList = std::vector<std::shared_ptr<LMImage>>;

// The ratio and played length of a placed note, chord or rest; ratio 1 in 1 for anything else.
struct GuidoEvent {
    int32_t tuplet = 1;
    int32_t inTimeOf = 1;
    float duration = 0.0f;
};

GuidoEvent guidoEventOf(const LMImage& image)
{
    // Most events are plain notes: they are not asked for the other kinds.
    if (typeid(image) == typeid(LMNote)) {
        const auto& note = static_cast<const LMNote&>(image);
        return {note.tuplet(), note.inTimeOf(), note.noteDuration()};
    }
    if (const auto* chord = dynamic_cast<const LMChord*>(&image); chord != nullptr && !chord->noteList().empty()) {
        const LMNote& first = *chord->noteList().front();
        return {first.tuplet(), first.inTimeOf(), first.noteDuration()};
    }
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return {note->tuplet(), note->inTimeOf(), note->noteDuration()};
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return {rest->tuplet(), rest->inTimeOf(), rest->noteDuration()};
    return {};
}

// An arpeggio was measured on the notes at its chord's time as they were
// built: in their staff's first clef, and with the notes of other staves, whose
// steps count from other lines. Placed, the notes took the clef in force at
// their place (a change to the treble clef on the piano's lower staff), and the
// line takes the steps of the notes at its time on its own staff.
void guidoFitArpeggios(const GuidoImageList& list)
{
    using Place = std::pair<const LMStaff*, float>;
    std::vector<LMGraphics*> lines;
    for (const auto& image : list)
        if (image->routineCode() == LMGraphics::arpeggioCode && image->staffAssoc() != nullptr)
            lines.push_back(static_cast<LMGraphics*>(image.get()));
    if (lines.empty())
        return;
    std::map<Place, std::pair<int32_t, int32_t>> ranges;
    for (const auto& image : list) {
        if (!isAnyNote(image->routineCode()) || image->staffAssoc() == nullptr)
            continue;
        const auto [at, added] = ranges.try_emplace(Place {image->staffAssoc(), image->pasteOffset()},
            image->steps(), image->steps());
        if (!added) {
            at->second.first = std::min(at->second.first, image->steps());
            at->second.second = std::max(at->second.second, image->steps());
        }
    }
    for (LMGraphics* line : lines) {
        const auto found = ranges.find(Place {line->staffAssoc(), line->pasteOffset()});
        if (found == ranges.end())
            continue;
        const auto [from, to] = GuidoConverter::arpeggioSteps(found->second.first, found->second.second);
        line->setSteps(from);
        line->setSteps2(to);
        line->adjustToStaff();
    }
}

// Tuplets from the notes' own ratios: runs of events of one voice and measure
// sharing a ratio, each closed when it fills the ratio's span (in-time-of
// written values of its first event). A run that overfills or breaks off
// before its span is full stays without a tuplet.
void guidoFormTupletsOnBeat(const GuidoImageList& placed, Editor& editor)
{
    std::vector<LMImage*> run;
    GuidoEvent runEvent;
    float filled = 0.0f;
    float span = 0.0f;
    const auto close = [&] {
        if (run.size() > 1 && std::abs(filled - span) < 0.01f)
            editor.forceTupletDataOn(TupletData(runEvent.tuplet, runEvent.inTimeOf, 0, 0, 0.0f, 0.0f, 0), run);
        run.clear();
        filled = 0.0f;
    };
    for (const auto& image : placed) {
        if (!image || image->staffAssoc() == nullptr)
            continue;
        const GuidoEvent event = guidoEventOf(*image);
        const bool ratio = event.tuplet > 1 && event.inTimeOf >= 1 && event.duration > 0.0f;
        if (!run.empty()
            && (!ratio || event.tuplet != runEvent.tuplet || event.inTimeOf != runEvent.inTimeOf
                || image->voiceNum() != run.front()->voiceNum() || image->measureNum() != run.front()->measureNum()))
            close();
        if (!ratio)
            continue;
        if (run.empty()) {
            runEvent = event;
            const float written = event.duration * static_cast<float>(event.tuplet) / static_cast<float>(event.inTimeOf);
            span = written * static_cast<float>(event.inTimeOf);
        }
        run.push_back(image.get());
        filled += event.duration;
        if (filled > span - 0.01f)
            close();
    }
    close();
}

// The ratio a described group takes. A tag that gave no ratio (GUIDO's
// \tuplet<"-3-">(c/12 d e) writes it in the durations) leaves the group the
// ratio of its first event, so the durations stay as written; on notes written
// without one, the number the format shows over as many (three quarters marked
// 3); with neither, no tuplet: a bracket marked 1 is nothing anyone wrote. An
// inner tuplet's notes carry both levels' ratio in one, which is not its own.
std::optional<TupletData> guidoDescribedTuplet(
    const TupletData& description, int32_t shown, const LMImage& first, bool nested)
{
    if (description.tupletValue() != 1 || description.inTimeOf() != 1)
        return description;
    const GuidoEvent own = guidoEventOf(first);
    if (!nested && own.tuplet > 1 && own.inTimeOf >= 1)
        return TupletData(own.tuplet, own.inTimeOf, description.hasBracket(), description.hasRatio(), description.dy1(),
            description.dy2(), description.aboveOrBelow());
    if (shown > 1)
        return TupletData(shown, shown, description.hasBracket(), 1, description.dy1(), description.dy2(),
            description.aboveOrBelow());
    return std::nullopt;
}

// Groups paired in order with the descriptions the tuplet tags gave; a group
// without one gets none. Bare only: the notes' own ratios placed the tuplets
// already; a group they made a tuplet of takes only its description's look, and
// a group of notes written without a ratio its described number.
void guidoForceTuplets(const std::vector<GuidoImageList>& groups, const std::vector<TupletData>& descriptions,
    const std::vector<int32_t>& shown, const std::unordered_map<const LMImage*, std::shared_ptr<LMImage>>& chords,
    Editor& editor, bool nested, bool bareOnly = false)
{
    if (groups.size() != descriptions.size())
        systemLog(nested ? "The nested tuplet data is not aligned properly" : "The tuplet data is not aligned properly");
    for (std::size_t k = 0; k < groups.size() && k < descriptions.size(); ++k) {
        const GuidoImageList members = placedGroup(groups[k], chords);
        if (members.size() < 2)
            continue;
        if (bareOnly) {
            // The notes' ratios made its tuplet: it takes the look described.
            if (const auto& made = TupletMember(members.front().get()).tupletImage(1)) {
                made->takeLookOf(descriptions[k]);
                continue;
            }
            if (guidoEventOf(*members.front()).tuplet > 1)
                continue;
        }
        const std::optional<TupletData> data
            = guidoDescribedTuplet(descriptions[k], k < shown.size() ? shown[k] : 0, *members.front(), nested);
        if (!data)
            continue;
        std::vector<LMImage*> events;
        for (const auto& image : members)
            events.push_back(image.get());
        if (nested)
            editor.forceNestedTupletDataOn(*data, events);
        else
            editor.forceTupletDataOn(*data, events);
    }
}

// Where the exact paste starts: the entry measure and the beat in it.
struct GuidoPasteOrigin {
    int32_t measure = 0;
    float offset = 0.0f;
};

GuidoPasteOrigin guidoPasteOrigin(const ScoreView& score)
{
    const int32_t measure = score.entryContext().cMeasure();
    const MeasureInfo* info = score.measureInfo(measure);
    return {measure, info != nullptr ? info->realBeat(score.entryContext().beatCounter()) : 0.0f};
}

// The onset of the note a grace note or grace chord ornaments, if the import made it.
const float* guidoGraceMainOnset(const LMImage& image, const GuidoImportState& state)
{
    if (!isAGraceNote(image.routineCode()))
        return nullptr;
    const LMImage* key = &image;
    if (const auto* chord = dynamic_cast<const LMChord*>(&image); chord != nullptr && !chord->noteList().empty())
        key = chord->noteList().front().get();
    const auto found = state.graceMainOnsets.find(key);
    return found != state.graceMainOnsets.end() ? &found->second : nullptr;
}

const LMImage* guidoGraceKey(const LMImage& image)
{
    if (const auto* chord = dynamic_cast<const LMChord*>(&image); chord != nullptr && !chord->noteList().empty())
        return chord->noteList().front().get();
    return &image;
}

// Grace notes stay in the measure of the note they ornament. The exact paste
// moves every grace note within 0.95 of a measure's end into the next
// measure: right for those before a measure's first note, which it puts just
// before that note, wrong for those before a later note of the measure and
// for those closing a measure after its last note. The grace notes wait until
// the other objects stand in their measures, then guidoPlaceGraces places them.
GuidoImageList guidoSetGracesAside(const GuidoImageList& chorded, const GuidoImportState& state, GuidoImageList& graces)
{
    GuidoImageList others;
    others.reserve(chorded.size());
    for (const auto& image : chorded)
        (image && guidoGraceMainOnset(*image, state) != nullptr ? graces : others).push_back(image);
    return others;
}

void guidoPlaceGraces(const GuidoImageList& graces, const GuidoPasteOrigin& origin, const GuidoImportState& state,
    Editor& editor, EditorPaste& paste, ScoreView& score)
{
    const int32_t staffShift = score.staffNumber();
    GuidoImageList beforeFirstNotes;
    for (const auto& image : graces) {
        const float main = *guidoGraceMainOnset(*image, state);
        int32_t measure = origin.measure;
        float x = 0.0f;
        if (state.trailingGraces.count(guidoGraceKey(*image)) != 0) {
            // After the measure's last note, before its barline.
            x = editor.calcNewPosWith(measure, image->pasteOffset() + origin.offset, score);
        } else {
            const float mainX = editor.calcNewPosWith(measure, main + origin.offset, score);
            // Before the first note of the music no measure comes earlier
            // for the exact paste to move them from: they stand just before
            // the note, in its measure, as before any measure's first note.
            if (!(mainX > 0.001f) && image->pasteOffset() + origin.offset >= 0.0f) {
                beforeFirstNotes.push_back(image);
                continue;
            }
            // Just before the main note, in its measure.
            x = mainX - (main - image->pasteOffset());
        }
        if (measure >= 0)
            paste.directInsertImageAtOnInScore(image, measure, image->saveStaffNum() + staffShift, x, score);
    }
    if (!beforeFirstNotes.empty())
        paste.exactPasteImagesInScore(beforeFirstNotes, score);
}

// Marks, texts and signs standing after the last note of the music (a voice's
// last tag after its last note): the exact paste would put them at the start
// of a measure after the last, which the music never fills. They stay in the
// last measure, at its end.
GuidoImageList guidoSetTrailingAside(const GuidoImageList& others, double extent, GuidoImageList& trailing)
{
    GuidoImageList kept;
    kept.reserve(others.size());
    for (const auto& image : others) {
        const bool after = image && !isAnyNoteOrRest(image->routineCode())
            && static_cast<double>(image->pasteOffset()) >= extent - 1e-3;
        (after ? trailing : kept).push_back(image);
    }
    return kept;
}

void guidoPlaceTrailing(const GuidoImageList& trailing, const GuidoPasteOrigin& origin, Editor& editor,
    EditorPaste& paste, ScoreView& score)
{
    const int32_t last = score.measureMaster().measureCount() - 1;
    if (last < 0)
        return;
    const float start = editor.calcDurFromToInScore(0, 0.0f, last, 0.0f, score);
    const int32_t staffShift = score.staffNumber();
    for (const auto& image : trailing)
        paste.directInsertImageAtOnInScore(
            image, last, image->saveStaffNum() + staffShift, image->pasteOffset() + origin.offset - start, score);
}


// The notes, rests and chords that stood in the measures and voices a paste
// reached: its beams and tuplets may take them in (a pasted note joining one
// of them as a chord), so its record keeps how they stood and its undo gives
// that back, its redo how the grouping left them. The chords the paste made
// or joined, and what it placed, its record keeps already.
void guidoKeepStandingStates(const GuidoImageList& pasted, ScoreView& score)
{
    Undoer& undoer = score.undoer();
    const UndoRecord* record = undoer.undoObject();
    if (record == nullptr)
        return;
    std::set<std::pair<int32_t, int32_t>> places;
    for (const auto& image : pasted)
        if (image && image->staffAssoc() != nullptr)
            places.emplace(image->voiceNum(), image->measureNum());
    std::vector<LMImage*> standing;
    for (const auto& [voice, measure] : places) {
        const Measure* held = score.measureMaster().measureAt(voice, measure);
        if (held == nullptr)
            continue;
        for (const auto& image : held->noteList()) {
            if (!image || !isAnyNoteOrRest(image->routineCode()) || record->holdsImage(*image))
                continue;
            if (const auto* chord = dynamic_cast<const LMChord*>(image.get()); chord != nullptr && record->keepsChord(*chord))
                continue;
            standing.push_back(image.get());
        }
    }
    undoer.keepTupletLinks(standing);
    undoer.keepBeamStates(standing);
}

}  // namespace

bool GuidoConverter::isAnyNote(int32_t code)
{
    return (code >= 64 && code <= 73) || (code >= 164 && code <= 173) || (code >= 364 && code <= 372)
        || (code >= 384 && code <= 393);
}

bool GuidoConverter::isAnyRest(int32_t code)
{
    return (code >= 80 && code <= 89) || (code >= 310 && code <= 316);
}

int32_t GuidoConverter::thirtyMap(int32_t denominator)
{
    switch (denominator) {
    case 1: return 32;
    case 2: return 16;
    case 4: return 8;
    case 8: return 4;
    case 16: return 2;
    case 32: return 1;
    default: return 4;
    }
}

int32_t GuidoConverter::meterFromCode(int32_t numerators, int32_t denominators)
{
    static constexpr int32_t places[] = {102400000, 2560000, 64000, 1600, 40, 1};
    int32_t total = 0;
    for (const int32_t place : places) {
        const int32_t numerator = numerators / place;
        const int32_t denominator = denominators / place;
        numerators %= place;
        denominators %= place;
        if (numerator != 0)
            total += numerator * thirtyMap(denominator);
    }
    return total;
}

namespace {

// The first voice's tempo table, ended by its first empty entry, with the
// tempi other voices play unseen where it has none: at a place of their own,
// each once, and only where the tempo changes there.
std::vector<GuidoImportState::TempoEntry> guidoTempoTable(const GuidoImportState& state)
{
    using Entry = GuidoImportState::TempoEntry;
    std::vector<Entry> table;
    for (const Entry& entry : state.tStruct) {
        if (entry.tempo == 0)
            break;
        table.push_back(entry);
    }
    std::vector<Entry> heard = state.heardTempi;
    std::stable_sort(heard.begin(), heard.end(), [](const Entry& a, const Entry& b) { return a.position < b.position; });
    constexpr float samePlace = 1.0f / 64.0f;
    std::size_t dropped = 0;
    for (const Entry& entry : heard) {
        const auto place = std::lower_bound(table.begin(), table.end(), entry.position - samePlace,
            [](const Entry& held, float position) { return held.position < position; });
        if (place != table.end() && place->position <= entry.position + samePlace)
            continue;
        if (place != table.begin() && std::prev(place)->tempo == entry.tempo && std::prev(place)->note == entry.note)
            continue;
        if (table.size() >= GuidoImportState::tempoEntries) {
            ++dropped;
            continue;
        }
        table.insert(place, entry);
    }
    if (dropped > 0)
        systemLog("import: " + std::to_string(dropped) + " tempi of later voices find no room in the tempo map");
    return table;
}

}  // namespace

void GuidoConverter::parseTempoStruct(const GuidoImportState& state, ScoreView& score)
{
    const std::vector<GuidoImportState::TempoEntry> table = guidoTempoTable(state);
    if (table.empty() || table[0].position < -1.0f)
        return;
    std::vector<TempoMap::Row> rows;
    Editor editor;
    // The first mark opens the score only when it stands in the first
    // measure (as a tempo text there sets the initial tempo); one standing
    // later changes the tempo there, and the music before it keeps the
    // score's initial tempo.
    int32_t firstMeasure = 0;
    editor.calcNewPosApproxWith(firstMeasure, table[0].position, score);
    std::size_t first = 0;
    if (firstMeasure == 0) {
        rows.push_back({1, 1.0f, static_cast<float>(table[0].tempo), table[0].note});
        first = 1;
    } else {
        rows.push_back(score.tempoMap().initial());
    }
    for (std::size_t i = first; i < table.size(); ++i) {
        const GuidoImportState::TempoEntry& entry = table[i];
        if (i > 0 && entry.position < table[i - 1].position)
            break;
        int32_t measure = 0;
        const float remainder = editor.calcNewPosApproxWith(measure, entry.position, score);
        if (measure < 0)
            break;
        rows.push_back({measure + 1, remainder + 1.0f, static_cast<float>(entry.tempo), entry.note});
    }
    TempoMap& map = score.tempoMap();
    map.setRows(rows);
    // A score whose file gives its tempo plays at that tempo, by Play as by
    // its MIDI file, whatever the transport's tempo field says.
    if (map.rows() != TempoMap().rows())
        map.setOn(true);
}

void GuidoConverter::checkSingleVoice(Measure& measure)
{
    for (const auto& image : measure.noteList()) {
        auto* note = image ? noteCast(*image) : nullptr;
        if (note == nullptr || !isAnyNote(note->routineCode()) || note->chord() != nullptr || !note->tiedTo())
            continue;
        if (note->direction() == note->tieDirection())
            note->flipTie();
    }
}

void GuidoConverter::checkVoicesInScore(ScoreView& score)
{
    const MeasureMaster& store = score.measureMaster();
    const int32_t voices = store.voiceCount();
    const auto notesIn = [](const Measure* measure) {
        if (measure == nullptr)
            return std::size_t {0};
        return static_cast<std::size_t>(std::count_if(measure->noteList().begin(), measure->noteList().end(),
            [](const auto& image) { return image && isAnyNote(image->routineCode()); }));
    };
    for (int32_t m = 0; m < store.measureCount(); ++m) {
        for (int32_t base = 0; base + 2 < voices; base += ScoreView::voicesPerStaff) {
            Measure* first = store.measureAt(base, m);
            Measure* second = store.measureAt(base + 1, m);
            const std::size_t a = notesIn(first);
            const std::size_t b = notesIn(second);
            const std::size_t c = notesIn(store.measureAt(base + 2, m));
            if (a > 0 && b == 0 && c == 0)
                checkSingleVoice(*first);
            else if (a == 0 && b > 0 && c == 0)
                checkSingleVoice(*second);
        }
    }
}

namespace {

// The notes a sequence moved to a neighbouring staff stand in its own voice,
// pasted on its staff: each goes to the staff it is drawn on, its pitch kept,
// as the editor's change of staff leaves its voice. A chord all of whose notes
// moved goes whole; one whose notes stand on both staves keeps its place and
// each moved note stands on the other staff, as a chord across staves does.
void guidoDrawOnCrossStaves(GuidoImportState& state, ScoreView& score)
{
    std::map<const LMNote*, int32_t> moved;
    for (const auto& crossing : state.crossStaffNotes)
        moved.emplace(crossing.note.get(), crossing.movedVoice / 3);
    const auto targetOf = [&score](const LMImage& placed, int32_t staff) -> LMStaff* {
        const System* system = score.findSystemFromMeasure(placed.measureNum());
        if (system == nullptr || staff < 0 || staff >= static_cast<int32_t>(system->staffList().size()))
            return nullptr;
        return system->staffList()[static_cast<std::size_t>(staff)].get();
    };
    for (const auto& crossing : state.crossStaffNotes) {
        const std::shared_ptr<LMNote>& note = crossing.note;
        const int32_t staff = crossing.movedVoice / 3;
        LMNote* chord = note->chord();
        LMNote* placed = chord != nullptr ? chord : note.get();
        if (placed->staffAssoc() == nullptr)
            continue;
        LMStaff* target = targetOf(*placed, staff);
        if (target == nullptr || note->staffAssoc() == target)
            continue;
        if (const auto* members = chord != nullptr ? dynamic_cast<LMChord*>(chord) : nullptr) {
            const bool whole = std::all_of(members->noteList().begin(), members->noteList().end(),
                [&moved, staff](const auto& member) {
                    const auto found = moved.find(member.get());
                    return found != moved.end() && found->second == staff;
                });
            if (!whole) {
                note->setStaffAssocOnly(target);
                EditorPaste::recalcPlacedNote(*placed, score, false);
                continue;
            }
        }
        placed->setStaffAssoc(target);
        EditorPaste::recalcPlacedNote(*placed, score, false);
        placed->adjustToStaff();
    }
    state.crossStaffNotes.clear();
    for (const auto& [rest, staff] : state.crossStaffRests) {
        if (rest->staffAssoc() == nullptr)
            continue;
        LMStaff* target = targetOf(*rest, staff);
        if (target == nullptr || rest->staffAssoc() == target)
            continue;
        rest->setStaffAssoc(target);
        rest->adjustToStaff();
    }
    state.crossStaffRests.clear();
}

}  // namespace

bool GuidoConverter::pasteGuido(ScoreView& score)
{
    GuidoImportState& state = *m_state;
    score.undoer().setUndoType(UndoKind::paste);
    bool placed = true;
    if (!state.guidoList.empty()) {
        Editor editor;
        Chooser chooser;
        GuidoNoPasteboard board;
        EditorPaste paste(editor, chooser, board);
        if (m_options.guidoDataType == 1) {
            placed = paste.pasteImages(state.guidoList, score).pasted;
        } else {
            GuidoImageList chorded;
            chorded.reserve(state.guidoList.size());
            EditorPaste::buildChords(state.guidoList, chorded);
            GuidoImageList graces;
            GuidoImageList trailing;
            GuidoImageList others = guidoSetGracesAside(chorded, state, graces);
            // A paste lands where the cursor stands, inside music that goes on.
            if (!state.guidoType)
                others = guidoSetTrailingAside(others, state.extent, trailing);
            const GuidoPasteOrigin origin = guidoPasteOrigin(score);
            const EditorPaste::Outcome outcome = paste.exactPasteImagesInScore(others, score);
            placed = outcome.pasted;
            guidoPlaceGraces(graces, origin, state, editor, paste, score);
            guidoPlaceTrailing(trailing, origin, editor, paste, score);
            guidoDrawOnCrossStaves(state, score);
            if (state.guidoType)
                guidoKeepStandingStates(state.guidoList, score);
            // A chord was built before its notes stood on a staff, in the order
            // the text gave them: it takes its members' order, main note and
            // sides again from where they now stand.
            // One type test per placed object: the chords are gathered once, for
            // their settling here and for the groups below.
            std::unordered_map<const LMImage*, std::shared_ptr<LMImage>> chords;
            std::vector<LMChord*> chordsInOrder;
            for (const auto& image : chorded)
                if (auto* chord = kindCast<LMChord>(image.get()); chord != nullptr) {
                    chords.emplace(image.get(), image);
                    chordsInOrder.push_back(chord);
                }
            for (LMChord* chord : chordsInOrder)
                if (chord->staffAssoc() != nullptr) {
                    chord->sortNotes();
                    chord->recalcChord();
                }
            guidoFitArpeggios(state.guidoList);
            if (state.stemDataSet)
                EditorPaste::resetStemsFromData(chorded);
            else
                EditorPaste::resetStems(chorded);
            for (auto& [list, ties] : state.masterTieList)
                for (auto& group : ties) {
                    GuidoImageList notes;
                    for (const auto& image : group)
                        if (image && image->staffAssoc() != nullptr)
                            notes.push_back(image);
                    if (notes.size() > 1)
                        editor.doForceTies(notes);
                    group.clear();
                }
            // The beams and tuplets below are part of the paste: what they
            // change of the music that stood is kept above, and the paste's
            // undo takes out only what it placed.
            if (state.guidoType && state.beamList.size() <= 1)
                editor.beamOnBeatUsingInScore(chorded, score, nullptr, nullptr);
            for (auto& group : state.beamList) {
                const GuidoImageList members = placedGroup(group, chords);
                if (members.size() > 1 && Editor::checkValidBeam(members, score)) {
                    if (state.stemDataSet)
                        editor.doFixedSingleBeamWith(members, score);
                    else
                        editor.doVariableSingleBeamWith(members, score);
                }
                group.clear();
            }
            // One described tuplet or none: tuplets come from the notes'
            // ratios; with more, each group takes its own description. A
            // nested tuplet is always described: the ratios of its notes mix
            // both levels, so no run of equal ratios fills the outer span.
            if (state.tupletList.size() <= 1 && state.nestedTupletList.empty()) {
                guidoFormTupletsOnBeat(chorded, editor);
                // The one described group, when its notes carry no ratio of their
                // own: the number its format shows (three quarters marked 3).
                guidoForceTuplets(state.tupletList, state.tupletDataList, state.tupletShownList, chords, editor, false,
                    true);
            } else {
                guidoForceTuplets(state.tupletList, state.tupletDataList, state.tupletShownList, chords, editor, false);
                guidoForceTuplets(
                    state.nestedTupletList, state.nestedTupletDataList, state.nestedTupletShownList, chords, editor, true);
            }
            for (std::size_t k = 0; k < state.slurList.size(); ++k) {
                const GuidoImageList members = placedGroup(state.slurList[k], chords);
                if (members.size() > 1) {
                    if (k < state.slurDataList.size())
                        editor.doSmartSlurWithAndData(members, state.slurDataList[k], score);
                    else
                        editor.doSmartSlurWith(members, score);
                }
                state.slurList[k].clear();
            }
            for (auto& groups : state.glissList)
                for (auto& group : groups) {
                    GuidoImageList notes;
                    for (const auto& image : group)
                        if (image && image->staffAssoc() != nullptr)
                            notes.push_back(image);
                    if (notes.size() > 1)
                        Editor::createGlissFrom(notes);
                    group.clear();
                }
            for (std::size_t k = 0; k < state.tremoloList.size(); ++k) {
                const GuidoImageList members = placedGroup(state.tremoloList[k], chords);
                if (members.size() == 2) {
                    const int32_t strokes = k < state.tremoloNumberList.size() ? state.tremoloNumberList[k] : 3;
                    editor.createFingeredTremFromWithNum(members, strokes, score);
                }
            }
        }
    }
    state.beamList.clear();
    state.slurList.clear();
    state.masterTieList.clear();
    // Hairpins open on their middle line.
    for (const auto& image : state.guidoList)
        if (image && image->routineCode() == 145)
            if (auto* line = dynamic_cast<LMGraphics*>(image.get()))
                line->calcDefaultMid();
    state.tupletList.clear();
    state.tupletDataList.clear();
    state.tupletShownList.clear();
    state.nestedTupletList.clear();
    state.nestedTupletDataList.clear();
    state.nestedTupletShownList.clear();
    state.slurDataList.clear();
    for (auto& groups : state.glissList)
        groups.clear();
    state.tremoloList.clear();
    state.tremoloNumberList.clear();
    state.graceMainOnsets.clear();
    state.trailingGraces.clear();
    state.pendingGraces.clear();
    // Accidentals show against the key and the measure's earlier notes only
    // once the notes stand in their measures.
    // The list runs measure by measure in each part: a measure just added is
    // not looked up again for its every object.
    std::set<int32_t> measures;
    std::optional<int32_t> lastAdded;
    for (const auto& image : state.guidoList)
        if (image && image->staffAssoc() != nullptr && image->measureNum() != lastAdded) {
            lastAdded = image->measureNum();
            measures.insert(*lastAdded);
        }
    const ObjectReplacer replacer(LayoutContext::of(score));
    for (const int32_t measure : measures)
        replacer.recalcAccidentalsInMeasure(measure);
    Editor::setRedrawMeasuresInScore(state.guidoList, score);
    // Each measure covers what it holds once stems, beams and marks are
    // settled, as its undo and redo measure it.
    for (const int32_t measure : measures)
        if (MeasureInfo* info = score.measureInfo(measure))
            info->recalcMeasureRect();
    score.adjustAllLyrics();
    checkVoicesInScore(score);
    if (state.guidoType) {
        // A paste lays out only the measures it touched, as any paste does,
        // and leaves the tempo map alone: its undo then gives the score back
        // exactly as it was.
        return placed;
    }
    Formatter formatter;
    const LayoutContext context = LayoutContext::of(score);
    formatter.formatAllPages(context);
    formatter.formatShortLastSystem(context);
    score.adjustLineOffsets();
    // The heights the file gave (or the import guessed from the pitches) are
    // looked at against what the pages now draw.
    const SignClearance clearance(context);
    clearance.raiseLyricLinesOverVersesAbove();
    clearance.clearLyricLines(state.lyricsBelowAllInk);
    clearance.clearTexts(score.textList());
    clearance.clearVoltas();
    pastePageText();
    settleHeaderTexts();
    parseTempoStruct(state, score);
    applyWrittenRepeats(state, score);
    return placed;
}

}  // namespace tessarel
