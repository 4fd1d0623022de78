#include "interchange/musicxml/GuidoElement.h"

namespace tessarel {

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

void GuidoElement::print(std::ostream& out) const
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
        // by commas; a microtone or articulation range after a note opens a
        // new member of its own.
        bool noteSeen = false;
        bool sequenceSeen = false;
        for (const GuidoElementPtr& child : fElements) {
            if (m_kind == Kind::Chord) {
                if (noteSeen && (child->fName == "\\alterBegin" || child->fName == "\\articulation")) {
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
            child->print(out);
        }
        out << fEndList;
    }
    if (m_kind == Kind::Sequence)
        out << "\n";
}

std::ostream& operator<<(std::ostream& out, const GuidoElementPtr& element)
{
    element->print(out);
    return out;
}

} // namespace tessarel
