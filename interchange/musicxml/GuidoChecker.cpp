/*
 * Reorders the opening tags of each voice in place. For every sequence, checkSequence clears the
 * state left by the previous one, lets scan record tags until the first note stops it, then
 * rebuilds the child list from those records. m_firstTags says which tag of each kind to keep, and
 * m_orderMap marks the tags to lift out of their old places.
 */
#include "interchange/musicxml/GuidoChecker.h"

#include <iterator>
#include <vector>

namespace tessarel {

namespace {

// The number is both the kind and its rank in the output; 0 means leave alone. Names must match
// exactly, so "\repeatBeginBar" is 0 and stays put.
int guidoCheckerKind(const GuidoElement& element)
{
    if (!element.isTag())
        return 0;
    if (element.fName == "\\clef")
        return 1;
    if (element.fName == "\\key")
        return 2;
    if (element.fName == "\\meter")
        return 3;
    if (element.fName == "\\repeatBegin")
        return 4;
    return 0;
}

// Whether a tag's range holds a note or chord, at any depth.
bool guidoCheckerRangeHoldsNote(const GuidoElement& tag)
{
    // An explicit stack replaces recursion; the visiting order is irrelevant, since one hit
    // settles the answer.
    std::vector<const GuidoElement*> pending {&tag};
    while (!pending.empty()) {
        const GuidoElement* element = pending.back();
        pending.pop_back();
        for (const GuidoElementPtr& member : element->fElements) {
            if (member->isNote() || member->isChord())
                return true;
            if (member->isTag())
                pending.push_back(member.get());
        }
    }
    return false;
}

} // namespace

void GuidoChecker::check(const GuidoElementPtr& scoreChord)
{
    for (const GuidoElementPtr& child : scoreChord->fElements) {
        if (child->isSequence())
            checkSequence(*child);
    }
}

void GuidoChecker::scan(const GuidoElementPtr& element)
{
    if (element->isNote()) {
        m_stop = true;
        return;
    }
    if (element->isChord()) {
        m_stop = true;
        for (const GuidoElementPtr& member : element->fElements)
            scan(member);
        return;
    }
    // A note in a tag's range (a rest under a fermata) is the voice's first
    // note all the same: a clef after it is a change, which must stay.
    if (element->isTag() && guidoCheckerRangeHoldsNote(*element)) {
        m_stop = true;
        return;
    }
    const int kind = guidoCheckerKind(*element);
    if (kind == 0)
        return;
    // Only the first tag of a kind is kept here, while m_orderMap below takes the later ones too,
    // which is how they come to be dropped.
    if (m_firstTags.find(kind) == m_firstTags.end())
        m_firstTags[kind] = element;
    if (m_orderMap.find(element.get()) == m_orderMap.end())
        m_orderMap[element.get()] = ++m_order;
}

void GuidoChecker::checkSequence(GuidoElement& sequence)
{
    m_stop = false;
    m_order = 0;
    // Without these clears, an earlier voice's clef could be inserted into this one.
    m_orderMap.clear();
    m_firstTags.clear();
    for (const GuidoElementPtr& child : sequence.fElements) {
        scan(child);
        if (m_stop)
            break;
    }
    std::vector<GuidoElementPtr>& children = sequence.fElements;
    std::size_t position = 0;
    while (position < children.size() && m_orderMap.find(children[position].get()) == m_orderMap.end())
        ++position;
    // No child was recorded, so the voice stays as it is.
    if (position == children.size())
        return;
    // Children before the first recorded tag keep their places.
    std::vector<GuidoElementPtr> result(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(position));
    for (int kind = 1; kind <= 4; ++kind) {
        auto found = m_firstTags.find(kind);
        if (found != m_firstTags.end())
            result.push_back(found->second);
    }
    // Unrecorded children follow in their old order. For example, meter, title, clef, second
    // meter, note becomes clef, meter, title, note.
    for (std::size_t index = position; index < children.size(); ++index) {
        if (m_orderMap.find(children[index].get()) == m_orderMap.end())
            result.push_back(children[index]);
    }
    children = std::move(result);
}

} // namespace tessarel
