/*
 * Sorts an image once, on construction, into note, chord, rest or Lumora rest, and then passes
 * each question on to the typed pointer that was set. A chord sets both m_note and m_chord;
 * otherwise at most one typed pointer is set, so the differing order in which the methods test
 * them does not change the answer. An image of another kind leaves them null and gets neutral
 * answers. The view holds plain pointers, so it must not outlive its image.
 */
#include "model/beams/TupletMember.h"

#include "model/core/Utilities.h"

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

// tupletImage returns a reference, so its empty answer needs an object that outlives the call; the
// static gives one lasting null pointer to refer to.
const std::shared_ptr<LMTuplet>& noTupletMemberTuplet()
{
    static const std::shared_ptr<LMTuplet> none;
    return none;
}

const std::shared_ptr<LMBeam>& noTupletMemberBeam()
{
    static const std::shared_ptr<LMBeam> none;
    return none;
}

}  // namespace

TupletMember::TupletMember(LMImage* image) : m_image(image)
{
    if (image == nullptr)
        return;
    // As for a beam's member: a note that is no chord is told by its code alone
    // (every object of a note's code is a note), without the type queries a
    // select-all's conversion asks some ten times a note.
    const int32_t code = image->routineCode();
    // A chord's code is kept out of this shortcut because the early return would leave m_chord
    // null.
    if (isAnyNote(code) && !isAChord(code)) {
        m_note = static_cast<LMNote*>(image);
        return;
    }
    // A rest's code tells the family and the cast confirms it, before the
    // query for a note, which a rest fails only after walking its classes.
    if (isAnyRest(code)) {
        m_rest = dynamic_cast<LMRest*>(image);
        // A failed cast does not end the search: the image goes on to the note query and, last, to
        // the Lumora rest.
        if (m_rest != nullptr)
            return;
    }
    m_note = dynamic_cast<LMNote*>(image);
    // A chord is a note: only a note can be one.
    m_chord = m_note != nullptr ? dynamic_cast<LMChord*>(m_note) : nullptr;
    if (m_note == nullptr)
        m_rest = dynamic_cast<LMRest*>(image);
    if (m_note == nullptr && m_rest == nullptr)
        m_lumoraRest = dynamic_cast<LMLumoraRest*>(image);
}

int32_t TupletMember::tuplet() const
{
    if (m_note != nullptr)
        return m_note->tuplet();
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->tuplet();
    // An image of no known kind answers 1 here and in inTimeOf, which makes a ratio of 1 to 1.
    return m_rest != nullptr ? m_rest->tuplet() : 1;
}

int32_t TupletMember::inTimeOf() const
{
    if (m_note != nullptr)
        return m_note->inTimeOf();
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->inTimeOf();
    return m_rest != nullptr ? m_rest->inTimeOf() : 1;
}

// Level 2 picks the second link, and any other value counts as the first. A Lumora rest has no
// second link, so it answers the shared null pointer there.
const std::shared_ptr<LMTuplet>& TupletMember::tupletImage(int32_t level) const
{
    if (m_note != nullptr)
        return level == 2 ? m_note->tupletImage2() : m_note->tupletImage();
    if (m_rest != nullptr)
        return level == 2 ? m_rest->tupletImage2() : m_rest->tupletImage();
    if (m_lumoraRest != nullptr && level != 2)
        return m_lumoraRest->tupletImage();
    return noTupletMemberTuplet();
}

// A level 2 link for a Lumora rest is ignored, which agrees with the null that tupletImage(2)
// gives for it. The method can be const because it changes the image and not this view.
void TupletMember::setTupletImage(int32_t level, const std::shared_ptr<LMTuplet>& tuplet) const
{
    // A chord's setters pass the link on to its notes.
    if (m_note != nullptr) {
        if (level == 2)
            m_note->setTupletImage2(tuplet);
        else
            m_note->setTupletImage(tuplet);
    } else if (m_rest != nullptr) {
        if (level == 2)
            m_rest->setTupletImage2(tuplet);
        else
            m_rest->setTupletImage(tuplet);
    } else if (m_lumoraRest != nullptr && level != 2) {
        m_lumoraRest->setTupletImage(tuplet);
    }
}

bool TupletMember::drawsTuplet(int32_t level) const
{
    if (m_note != nullptr)
        return level == 2 ? m_note->drawsTuplet2() : m_note->drawsTuplet();
    if (m_rest != nullptr)
        return level == 2 ? m_rest->drawsTuplet2() : m_rest->drawsTuplet();
    // Asked about level 2, a Lumora rest answers false without being queried.
    return m_lumoraRest != nullptr && level != 2 && m_lumoraRest->drawsTuplet();
}

void TupletMember::setDrawsTuplet(int32_t level, bool draws) const
{
    if (m_note != nullptr) {
        if (level == 2)
            m_note->setDrawsTuplet2(draws);
        else
            m_note->setDrawsTuplet(draws);
    } else if (m_rest != nullptr) {
        if (level == 2)
            m_rest->setDrawsTuplet2(draws);
        else
            m_rest->setDrawsTuplet(draws);
    } else if (m_lumoraRest != nullptr && level != 2) {
        m_lumoraRest->setDrawsTuplet(draws);
    }
}

float TupletMember::noteDuration() const
{
    if (m_note != nullptr)
        return m_note->noteDuration();
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->noteDuration();
    // An image of no known kind has duration 0, so it adds nothing to a sum over members.
    return m_rest != nullptr ? m_rest->noteDuration() : 0.0f;
}

int32_t TupletMember::direction() const
{
    if (m_note != nullptr)
        return m_note->direction();
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->direction();
    return m_rest != nullptr ? m_rest->direction() : 1;
}

const std::shared_ptr<LMBeam>& TupletMember::beam() const
{
    if (m_note != nullptr)
        return m_note->beam();
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->beam();
    // The fallback refers to the lasting null pointer, so a caller can test the beam without
    // asking for the kind first.
    return m_rest != nullptr ? m_rest->beam() : noTupletMemberBeam();
}

bool TupletMember::isBeamed() const
{
    if (m_note != nullptr)
        return m_note->isBeamed();
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->isBeamed();
    return m_rest != nullptr && m_rest->isBeamed();
}

// Only a note takes the music font into account. The fallback to x1 reads m_image itself, so
// stemPos, leftEdge and rightEdge need an image that is not null, while the queries above also
// answer for a null one.
float TupletMember::stemPos(int32_t musicFont) const
{
    if (m_note != nullptr)
        return m_note->stemPos(musicFont);
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->stemPos();
    return m_rest != nullptr ? m_rest->stemPos() : m_image->x1();
}

float TupletMember::leftEdge() const
{
    if (m_note != nullptr)
        return m_note->leftEdge();
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->leftEdge();
    return m_rest != nullptr ? m_rest->leftEdge() : m_image->x1();
}

float TupletMember::rightEdge() const
{
    if (m_note != nullptr)
        return m_note->rightEdge();
    if (m_lumoraRest != nullptr)
        return m_lumoraRest->rightEdge();
    // Both edges of an image of no known kind fall on x1, which gives it no width.
    return m_rest != nullptr ? m_rest->rightEdge() : m_image->x1();
}

}  // namespace tessarel
