#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "interchange/musicxml/GuidoParam.h"

namespace tessarel {

class GuidoElement;
using GuidoElementPtr = std::shared_ptr<GuidoElement>;

// One element of the GMN tree the MusicXML import builds before printing it as
// text: a plain text (a comment line), a note (GuidoNote), a sequence
// ‘[ ... ]’, a chord ‘{ ... }’ or a tag ‘\name<params>( ... )’. Children and
// parameters are shared references: the voice checker holds a tag in two
// places while it moves it, and identity is what it compares.
class GuidoElement {
public:
    enum class Kind { Plain, Note, Sequence, Chord, Tag };

    // A plain element printed as its text.
    explicit GuidoElement(std::string text) : GuidoElement(Kind::Plain, std::move(text), "", "") {}
    virtual ~GuidoElement() = default;

    static GuidoElementPtr newElement(std::string text) { return std::make_shared<GuidoElement>(std::move(text)); }
    static GuidoElementPtr newSeq() { return GuidoElementPtr(new GuidoElement(Kind::Sequence, "", "[", " ]")); }
    static GuidoElementPtr newChord() { return GuidoElementPtr(new GuidoElement(Kind::Chord, "", "{", " }")); }
    // A tag named without its backslash ("clef" prints as ‘\clef’).
    static GuidoElementPtr newTag(const std::string& name)
    {
        return GuidoElementPtr(new GuidoElement(Kind::Tag, "\\" + name, "(", ")"));
    }

    Kind kind() const { return m_kind; }
    bool isNote() const { return m_kind == Kind::Note; }
    bool isSequence() const { return m_kind == Kind::Sequence; }
    bool isChord() const { return m_kind == Kind::Chord; }
    bool isTag() const { return m_kind == Kind::Tag; }

    // Appends a child or a parameter; returns its index.
    std::size_t add(GuidoElementPtr element);
    std::size_t add(GuidoParamPtr param);

    // The element and its descendants as GMN text.
    void print(std::ostream& out) const;

    std::string fName;
    std::string fStartList;
    std::string fEndList;
    std::vector<GuidoElementPtr> fElements;
    std::vector<GuidoParamPtr> fParams;

protected:
    GuidoElement(Kind kind, std::string name, std::string startList, std::string endList)
        : fName(std::move(name)), fStartList(std::move(startList)), fEndList(std::move(endList)), m_kind(kind)
    {
    }

private:
    Kind m_kind;
};

std::ostream& operator<<(std::ostream& out, const GuidoElementPtr& element);

} // namespace tessarel
