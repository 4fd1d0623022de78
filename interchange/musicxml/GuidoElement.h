#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <ostream>
#include <string>
#include <utility>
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
    // Only the element's own makers name it (the pooled making needs the
    // constructor public).
    struct Maker {
        explicit Maker() = default;
    };

public:
    enum class Kind { Plain, Note, Sequence, Chord, Tag };

    // The memory the element tree of one conversion is made in. A large
    // score's tree holds an element for every note, tag and parameter, each
    // with its shared count: taken from the general heap one by one, and given
    // back one by one when the tree goes, they cost more than converting them.
    // While a pool is open on a thread, the elements and parameters made there
    // come from its blocks, handed out in order and given back all at once when
    // the pool closes; elsewhere they come from the heap as any object does.
    //
    // A pool is opened around a whole conversion and must outlive every element
    // made while it was open: the tree, the converter holding parts of it, and
    // anything else keeping an element.
    class Pool {
    public:
        // Opens the pool on this thread until it goes.
        Pool();
        // A pool for another thread, which opens it there with Open.
        struct Unopened {
            explicit Unopened() = default;
        };
        explicit Pool(Unopened);
        ~Pool();
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;

        // An unopened pool open on this thread while it lasts; one thread at a
        // time makes elements in a pool.
        class Open {
        public:
            explicit Open(Pool& pool);
            ~Open();
            Open(const Open&) = delete;
            Open& operator=(const Open&) = delete;

        private:
            std::pmr::memory_resource* m_outer;
        };

        // A shared object (with its count) from the innermost pool open on this
        // thread, or from the heap.
        template <class T, class... Arguments>
        static std::shared_ptr<T> make(Arguments&&... arguments)
        {
            return std::allocate_shared<T>(
                std::pmr::polymorphic_allocator<T>(current()), std::forward<Arguments>(arguments)...);
        }

    private:
        static std::pmr::memory_resource* current();

        std::pmr::monotonic_buffer_resource m_memory;
        std::pmr::memory_resource* m_outer;
        bool m_opened;
    };

    // A plain element printed as its text.
    explicit GuidoElement(std::string text) : GuidoElement(Kind::Plain, std::move(text), "", "") {}
    GuidoElement(Maker, Kind kind, std::string name, const char* startList, const char* endList)
        : GuidoElement(kind, std::move(name), startList, endList)
    {
    }
    virtual ~GuidoElement() = default;

    static GuidoElementPtr newElement(std::string text) { return Pool::make<GuidoElement>(std::move(text)); }
    static GuidoElementPtr newSeq() { return Pool::make<GuidoElement>(Maker(), Kind::Sequence, "", "[", " ]"); }
    static GuidoElementPtr newChord() { return Pool::make<GuidoElement>(Maker(), Kind::Chord, "", "{", " }"); }
    // A tag named without its backslash ("clef" prints as ‘\clef’).
    static GuidoElementPtr newTag(const std::string& name)
    {
        std::string text;
        text.reserve(name.size() + 1);
        text += '\\';
        text += name;
        return Pool::make<GuidoElement>(Maker(), Kind::Tag, std::move(text), "(", ")");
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
    // The same text, its children's made side by side on up to that many
    // threads (this one among them) and joined in their order.
    std::string text(std::size_t threads) const;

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
    // The element's own text, each child written by `child` where it stands.
    template <class ChildWriter>
    void printAround(std::ostream& out, ChildWriter child) const;

    Kind m_kind;
};

std::ostream& operator<<(std::ostream& out, const GuidoElementPtr& element);

} // namespace tessarel
