// A note-bound slur across archiving, paste and undo: the saved ids of its notes,
// relinking, removal and re-insertion, copies and both archive forms.
#include <algorithm>
#include <string>

#include "model/core/ArchiveContext.h"
#include "model/core/SavedIds.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/LMChord.h"
#include "platform/SystemLog.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

LMNote* smartSlurNoteOf(const std::shared_ptr<LMImage>& image)
{
    if (image == nullptr || !isAnyNote(image->routineCode()))
        return nullptr;
    return dynamic_cast<LMNote*>(image.get());
}

// The chord of the list one of whose notes answers the test, else nullptr.
template <class Test>
LMChord* smartSlurChordHolding(const std::shared_ptr<LMImage>& image, Test test)
{
    auto* chord = dynamic_cast<LMChord*>(image.get());
    if (chord == nullptr)
        return nullptr;
    for (const auto& member : chord->noteList())
        if (member != nullptr && test(*member))
            return chord;
    return nullptr;
}

}  // namespace

// ---- Saved ids ----------------------------------------------------------------------------------------

void LMSmartSlur::createSaveNotes()
{
    const int32_t activity = ArchiveContext::current().activity;
    const bool byFirstNote = activity == CutCopyDelete || activity == PartExtraction;
    for (const LMNote* entry : m_noteList) {
        const auto* chord = dynamic_cast<const LMChord*>(entry);
        if (byFirstNote && chord != nullptr && !chord->noteList().empty() && chord->noteList().front() != nullptr)
            m_saveNotes.emplace_back(chord->noteList().front()->imageID());
        else
            m_saveNotes.emplace_back(entry->imageID());
    }
}

void LMSmartSlur::doSaveNotes()
{
    m_saveNotes.clear();
    for (const LMNote* entry : m_noteList)
        m_saveNotes.emplace_back(entry->imageID());
}

void LMSmartSlur::appendAndLink(LMNote* note)
{
    if (std::find(m_noteList.begin(), m_noteList.end(), note) == m_noteList.end())
        m_noteList.push_back(note);
    note->setSlur(self());
}

void LMSmartSlur::rebuildNoteList()
{
    for (const auto& entry : m_saveNotes) {
        if (!entry) {
            systemLog("CORRUPTED SLUR IN MEASURE " + std::to_string(measureNum() + 1));
            if (score() != nullptr)
                score()->flashError();
            continue;
        }
        LMImage* found = score() != nullptr ? score()->findImageWithID(*entry, measureNum(), voiceNum()) : nullptr;
        auto* note = found != nullptr && isAnyNote(found->routineCode()) ? dynamic_cast<LMNote*>(found) : nullptr;
        if (note == nullptr) {
            systemLog("NO SMART SLUR FOUND");
            if (score() != nullptr)
                score()->flashError();
            continue;
        }
        appendAndLink(note);
    }
}

void LMSmartSlur::findAllSavedNotesInListWithID(std::span<const std::shared_ptr<LMImage>> list, int32_t id)
{
    // Several pasted objects may carry one saved id (a note and the chord made of
    // it); each is taken once, so a second pass over the same paste adds nothing.
    for (const auto& image : list) {
        if (LMNote* note = smartSlurNoteOf(image); note != nullptr && note->saveID() == id) {
            appendAndLink(note);
            continue;
        }
        if (LMChord* chord = smartSlurChordHolding(image, [id](const LMNote& n) { return n.saveID() == id; })) {
            for (const auto& member : chord->noteList())
                if (member != nullptr && std::find(m_noteList.begin(), m_noteList.end(), member.get()) == m_noteList.end())
                    appendAndLink(member.get());
            chord->setSlur(self());
        }
    }
}

LMNote* LMSmartSlur::findSavedNoteInListWithID(std::span<const std::shared_ptr<LMImage>> list, int32_t id)
{
    for (const auto& image : list) {
        if (LMNote* note = smartSlurNoteOf(image); note != nullptr && note->saveID() == id)
            return note;
        if (LMChord* chord = smartSlurChordHolding(image, [id](const LMNote& n) { return n.saveID() == id; }))
            return chord;
    }
    return nullptr;
}

LMNote* LMSmartSlur::findSavedNoteInListWithIDAndScore(
    std::span<const std::shared_ptr<LMImage>> list, int32_t id, const Score* score)
{
    for (const auto& image : list) {
        if (image == nullptr || image->score() != score)
            continue;
        if (LMNote* note = smartSlurNoteOf(image); note != nullptr && note->saveID() == id)
            return note;
        if (LMChord* chord = smartSlurChordHolding(
                image, [id, score](const LMNote& n) { return n.saveID() == id && n.score() == score; }))
            return chord;
    }
    return nullptr;
}

LMNote* LMSmartSlur::findNoteInListWithID(std::span<const std::shared_ptr<LMImage>> list, int32_t id)
{
    for (const auto& image : list) {
        if (LMNote* note = smartSlurNoteOf(image); note != nullptr && note->imageID() == id)
            return note;
        if (LMChord* chord = smartSlurChordHolding(image, [id](const LMNote& n) { return n.imageID() == id; }))
            return chord;
    }
    return nullptr;
}

LMNote* LMSmartSlur::findNoteInListWithIDAndScore(
    std::span<const std::shared_ptr<LMImage>> list, int32_t id, const Score* score)
{
    for (const auto& image : list) {
        if (image == nullptr || image->score() != score)
            continue;
        if (LMNote* note = smartSlurNoteOf(image); note != nullptr && note->imageID() == id)
            return note;
        if (LMChord* chord = smartSlurChordHolding(
                image, [id, score](const LMNote& n) { return n.imageID() == id && n.score() == score; }))
            return chord;
    }
    return nullptr;
}

LMSmartSlur* LMSmartSlur::rebuildNoteListFrom(std::span<const std::shared_ptr<LMImage>> list)
{
    for (const auto& entry : m_saveNotes)
        if (entry)
            findAllSavedNotesInListWithID(list, *entry);
    if (m_noteList.size() <= 1)
        return nullptr;
    calcCoords();
    return this;
}

LMSmartSlur* LMSmartSlur::rebuildNoteListFromInScore(
    std::span<const std::shared_ptr<LMImage>> list, const Score* score)
{
    for (const auto& entry : m_saveNotes)
        if (entry)
            if (LMNote* found = findSavedNoteInListWithIDAndScore(list, *entry, score))
                appendAndLink(found);
    if (m_noteList.size() <= 1)
        return nullptr;
    calcCoords();
    return this;
}

LMSmartSlur* LMSmartSlur::rebuildNoteListIncludingChordsFrom(std::span<const std::shared_ptr<LMImage>> list)
{
    for (const auto& entry : m_saveNotes) {
        if (!entry)
            continue;
        for (const auto& image : list) {
            if (LMNote* note = smartSlurNoteOf(image); note != nullptr && note->imageID() == *entry) {
                appendAndLink(note);
                continue;
            }
            const int32_t id = *entry;
            if (LMChord* chord = smartSlurChordHolding(image, [id](const LMNote& n) { return n.imageID() == id; })) {
                for (const auto& member : chord->noteList())
                    if (member != nullptr)
                        appendAndLink(member.get());
                chord->setSlur(self());
            }
        }
    }
    if (m_noteList.size() <= 1)
        return nullptr;
    calcCoords();
    return this;
}

// ---- Undo, redo and removal ---------------------------------------------------------------------------

void LMSmartSlur::reconnectNotes()
{
    for (LMNote* note : m_noteList)
        if (note->hasSlur() && note->slurObject() != nullptr)
            note->setWasInSlur(note->slurObject());
    for (LMNote* note : m_noteList)
        note->setSlur(self());
    calcCoords();
}

void LMSmartSlur::addNoteInRedo(LMNote* note)
{
    if (note == nullptr)
        return;
    if (std::find(m_noteList.begin(), m_noteList.end(), note) == m_noteList.end())
        insertNoteInList(note);
    note->setSlur(self());
    calcCoords();
}

void LMSmartSlur::removeNoteFromSlur(LMNote* note)
{
    if (note == nullptr || !note->hasSlur() || note->slurObject() == nullptr)
        return;
    note->setWasInSlur(note->slurObject());
    note->clearSlur();
    std::erase(m_noteList, note);
    calcCoords();
}

void LMSmartSlur::removeNoteFromSlurNoRecalc(LMNote* note)
{
    if (note == nullptr || !note->hasSlur() || note->slurObject() == nullptr)
        return;
    // The note may be the slur's last owner: the slur lives to the end.
    const std::shared_ptr<LMSmartSlur> held = note->slurObject();
    note->clearSlur();
    std::erase(m_noteList, note);
}

void LMSmartSlur::removeSlur()
{
    const std::shared_ptr<LMSmartSlur> me = self();
    for (LMNote* note : m_noteList) {
        std::shared_ptr<LMSmartSlur> before = note->wasInSlur();
        if (before != nullptr && before != me) {
            before->insertNoteInList(note);
            note->setSlur(before);
        } else {
            note->clearSlur();
        }
        note->setWasInSlur(me);
    }
}

void LMSmartSlur::linkObjects(Score* score)
{
    LMImage::linkObjects(score);
    if (nextSlur() != nullptr)
        nextSlur()->linkObjects(score, this);
    if (score != nullptr)
        score->addSlurToScore(*this);
}

void LMSmartSlur::preRelease()
{
    // Undo keeps copies that share the notes of the live slur: a copy lets go
    // only of notes that still name it, never of the live slur's links.
    for (LMNote* note : m_noteList)
        if (note->slurObject().get() == this)
            note->clearSlur();
    m_noteList.clear();
    m_noteList.shrink_to_fit();
    LMSlurPiece::preRelease();
}

// ---- Copy and archive -----------------------------------------------------------------------------------

std::shared_ptr<LMImage> LMSmartSlur::copyWithZone() const
{
    auto copy = std::make_shared<LMSmartSlur>();
    copyDataTo(*copy);
    return copy;
}

void LMSmartSlur::copyDataTo(LMImage& target) const
{
    LMSlur::copyDataTo(target);
    auto* slur = dynamic_cast<LMSmartSlur*>(&target);
    if (slur == nullptr)
        return;
    copyPieceDataTo(*slur);
    slur->m_noteList.insert(slur->m_noteList.end(), m_noteList.begin(), m_noteList.end());
    slur->m_forceDirection = m_forceDirection;
    slur->m_direction = m_direction;
}

const FieldTable<LMSmartSlur>& LMSmartSlur::archiveFields()
{
    using F = FieldsOf<LMSmartSlur>;
    using S = LMSmartSlur;
    static const FieldTable<LMSmartSlur> table {"smart slur",
        {
            F::custom(
                 0, "offsetData", [](S& slur, Coder& coder) { slur.encodeOffsetRecord(coder); },
                 [](S& slur, Coder& coder) { slur.decodeOffsetRecord(coder); },
                 [](S& slur, Coder& coder) { slur.encodeOffsetKeys(coder); },
                 [](S& slur, Coder& coder) { slur.decodeOffsetKeys(coder); },
                 [](const S& from, S& to) { to.m_offsetData = from.m_offsetData; })
                .typedAs("{ffffff}", {"offsetData_x1", "offsetData_y1", "offsetData_x2", "offsetData_y2",
                                         "offsetData_x3", "offsetData_y3"}),
            F::integer<&S::m_direction>(1, "direction", 1),
            F::integer<&S::m_forceDirection>(1, "forceDirection"),
            F::objectVia(
                2, "saveNotes", [](const S& slur) { return saved_ids::arrayOf(slur.m_saveNotes); },
                [](S& slur, const ArchivablePtr& value) { slur.m_saveNotes = saved_ids::idsOf(value, "slur record"); }),
            F::real<&S::m_offsetDataX4>(3, "offsetDataX4"),
            F::real<&S::m_offsetDataY4>(3, "offsetDataY4"),
            F::real<&S::m_offsetDataX5>(3, "offsetDataX5"),
            F::real<&S::m_offsetDataY5>(3, "offsetDataY5"),
            // The keyed form carries no chain: the next reshaping rebuilds it.
            F::custom(
                 4, "nextSlur", [](S& slur, Coder& coder) { slur.encodeChain(coder); },
                 [](S& slur, Coder& coder) { slur.decodeChain(coder); }, [](S&, Coder&) {}, [](S&, Coder&) {})
                .typedAs("@", {"nextSlur"}),
        },
        {0, 0, 0, innerOffsetsSince, 0}};
    return table;
}

void LMSmartSlur::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMSmartSlur>("LMSmartSlur", 0, "LMSlur");
    registry.setFieldLayout("LMSmartSlur", [] { return archiveFields().layout(); });
}

void LMSmartSlur::encodeWithCoder(Coder& coder)
{
    LMSlur::encodeWithCoder(coder);
    m_saveNotes.clear();
    createSaveNotes();
    archiveFields().encode(*this, coder);
}

void LMSmartSlur::initWithCoder(Coder& coder)
{
    LMSlur::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    m_noteList.clear();
    m_noteList.reserve(2);
}

}  // namespace tessarel
