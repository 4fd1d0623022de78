#pragma once

#include <memory>
#include <string_view>

namespace tessarel {

class Coder;
struct ClassDescription;

// Base of every class that archives itself. A class writes itself once against
// Coder; the coder decides whether that becomes a typed stream or a keyed archive
// (allowsKeyedCoding() tells the class which form it is in).
//
// Decoding creates the object through ClassRegistry first and registers it
// before initWithCoder runs, so objects that refer back to an object still being
// decoded receive the same instance.
class Archivable {
public:
    virtual ~Archivable() = default;

    // The class name written to the archive (the archiving class, which may be a
    // superclass name such as "NSMutableArray"). It must be registered in the
    // ClassRegistry the coder uses.
    virtual std::string_view archiveClassName() const = 0;

    virtual void encodeWithCoder(Coder& coder) = 0;
    virtual void initWithCoder(Coder& coder) = 0;

    // Drops the references this object holds to other archived objects, so that
    // a decoded graph with cycles can be let go. Classes holding objects override it.
    virtual void releaseReferences() {}

    // Whether this object only carries values through an archive (arrays,
    // dictionaries, strings, numbers, data, unknown classes' fields): letting
    // it go frees its own memory and lets go of its members, and touches
    // nothing else, so a reader may let it go on another thread once every
    // member is held elsewhere.
    virtual bool isArchivedValue() const { return false; }

    // Objects that carry their own class chain (classes read from an archive
    // without a registered C++ class) answer it here; registered classes answer null.
    virtual const ClassDescription* archivedClassDescription() const { return nullptr; }
};

using ArchivablePtr = std::shared_ptr<Archivable>;

} // namespace tessarel
