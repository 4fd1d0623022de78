#include "interchange/musicxml/GuidoElement.h"

#include <algorithm>
#include <sstream>

#include "platform/SideBySide.h"

namespace tessarel {

namespace {

// The pool open on this thread (none: null).
thread_local std::pmr::memory_resource* guidoElementPoolOpen = nullptr;

// The first block holds a small score's tree; each next one is larger by half
// again, so a large score's tree takes a few dozen.
constexpr std::size_t guidoElementPoolFirstBlock = 64 * 1024;

} // namespace

GuidoElement::Pool::Pool()
    : m_memory(guidoElementPoolFirstBlock, std::pmr::new_delete_resource())
    , m_outer(guidoElementPoolOpen)
    , m_opened(true)
{
    guidoElementPoolOpen = &m_memory;
}

GuidoElement::Pool::Pool(Unopened)
    : m_memory(guidoElementPoolFirstBlock, std::pmr::new_delete_resource()), m_outer(nullptr), m_opened(false)
{
}

GuidoElement::Pool::~Pool()
{
    if (m_opened)
        guidoElementPoolOpen = m_outer;
}

GuidoElement::Pool::Open::Open(Pool& pool) : m_outer(guidoElementPoolOpen)
{
    guidoElementPoolOpen = &pool.m_memory;
}

GuidoElement::Pool::Open::~Open()
{
    guidoElementPoolOpen = m_outer;
}

std::pmr::memory_resource* GuidoElement::Pool::current()
{
    return guidoElementPoolOpen != nullptr ? guidoElementPoolOpen : std::pmr::new_delete_resource();
}

GuidoParamPtr newGuidoParam(std::string value, bool quote)
{
    return GuidoElement::Pool::make<GuidoParam>(std::move(value), quote);
}

GuidoParamPtr newGuidoParam(long number, bool quote)
{
    return GuidoElement::Pool::make<GuidoParam>(number, quote);
}

std::size_t GuidoElement::add(GuidoElementPtr element)
{
    fElements.push_back(std::move(element));
    return fElements.size() - 1;
}

std::size_t GuidoElement::add(GuidoParamPtr param)
{
    fParams.push_back(std::move(param));
    return fParams.size() - 1;
}

template <class ChildWriter>
void GuidoElement::printAround(std::ostream& out, ChildWriter writeChild) const
{
    out << fName;
    if (!fParams.empty()) {
        out << "<";
        for (std::size_t index = 0; index < fParams.size(); ++index) {
            if (index > 0)
                out << ", ";
            if (fParams[index]->fQuote)
                out << '"' << fParams[index]->fValue << '"';
            else
                out << fParams[index]->fValue;
        }
        out << ">";
    }
    if (!fElements.empty()) {
        out << fStartList;
        // In a chord, notes and sequences are the members and are separated
        // by commas. A tag after a note belongs to that note only when it has
        // no parameters (the reader takes a tag with parameters after a note
        // only as a range): one with parameters, as a microtone or
        // articulation range or a later member's lyric, opens the next member.
        // A tag whose range holds a member is that member.
        bool noteSeen = false;
        bool sequenceSeen = false;
        for (const GuidoElementPtr& child : fElements) {
            if (m_kind == Kind::Chord) {
                const bool opensMember = child->fName == "\\alterBegin" || child->fName == "\\articulation" ||
                                         (child->isTag() && !child->fParams.empty());
                if (noteSeen && opensMember) {
                    out << ", ";
                    noteSeen = false;
                }
                if (child->isNote()) {
                    out << (noteSeen ? ", " : " ");
                    noteSeen = true;
                } else if (child->isSequence()) {
                    out << (sequenceSeen ? ", " : " ");
                    sequenceSeen = true;
                } else {
                    out << " ";
                }
            } else {
                out << " ";
            }
            writeChild(*child);
            // A range around a member (a fingering) is that member.
            if (m_kind == Kind::Chord && child->isTag() && !child->fElements.empty())
                noteSeen = true;
        }
        out << fEndList;
    }
    if (m_kind == Kind::Sequence)
        out << "\n";
}

void GuidoElement::print(std::ostream& out) const
{
    printAround(out, [&out](const GuidoElement& child) { child.print(out); });
}

std::string GuidoElement::text(std::size_t threads) const
{
    // Printing reads the tree and writes only its own stream, so the
    // children's texts can be made apart; the separators between them are
    // this element's, written in order as print writes them.
    std::vector<std::string> texts(fElements.size());
    SideBySide::forEachPart(threads, fElements.size(), [&](std::size_t k) {
        std::ostringstream out;
        fElements[k]->print(out);
        texts[k] = std::move(out).str();
    });
    std::ostringstream out;
    std::size_t written = 0;
    printAround(out, [&](const GuidoElement&) { out << texts[written++]; });
    return std::move(out).str();
}

std::ostream& operator<<(std::ostream& out, const GuidoElementPtr& element)
{
    element->print(out);
    return out;
}

} // namespace tessarel
