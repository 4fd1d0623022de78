#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/ClassDescription.h"
#include "platform/archive/FieldLayout.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

// Archived class name -> version, superclass name and a factory making the C++
// object that decodes it. Every chain ends at the root class "NSObject" (version 0,
// no factory), which is registered from the start, as are the platform value
// classes (strings, arrays, dictionaries, data, numbers, colours, fonts,
// attributed strings). Main thread only.
class ClassRegistry {
public:
    using Factory = std::function<ArchivablePtr()>;

    ClassRegistry();

    // A registry holding only the root class, which reads every object generically.
    static ClassRegistry rootClassOnly();

    // The registry coders use unless given another one.
    static ClassRegistry& shared();

    // Replaces an earlier registration of the same name. The superclass must be
    // registered before the chain is used; a root class passes an empty superclass.
    void registerClass(std::string name, std::int32_t version, std::string superclassName, Factory factory);

    template <class T>
    void registerClass(std::string name, std::int32_t version, std::string superclassName)
    {
        registerClass(std::move(name), version, std::move(superclassName), [] { return std::make_shared<T>(); });
    }

    bool contains(std::string_view name) const;
    std::optional<std::int32_t> version(std::string_view name) const;
    // A new object for the class, or null when the class is unknown or has no factory.
    ArchivablePtr create(std::string_view name) const;
    // The factory itself, for a reader making many objects of a class (null as
    // create's answer would be); it lives as long as the registry.
    const Factory* factory(std::string_view name) const;
    // The class chain written for name; ArchiveError when it or a superclass is
    // not registered or the chain loops.
    ClassDescriptionPtr describe(std::string_view name) const;

    // The layout of a class's own groups, for naming them when an archive is shown;
    // null for a class whose fields are not declared in a table. Made on first
    // asking: building every class's table at registration (a hundred of them, their
    // code spread over the program) cost a process that only reads a score most of
    // its start, for names only a dump shows.
    using LayoutMaker = FieldLayout (*)();
    void setFieldLayout(std::string_view name, LayoutMaker make);
    const FieldLayout* fieldLayout(std::string_view name) const;

private:
    struct Entry {
        std::int32_t version = 0;
        std::string superclassName;
        Factory factory;
    };

    std::map<std::string, Entry, std::less<>> m_classes;
    mutable std::map<std::string, ClassDescriptionPtr, std::less<>> m_descriptions;
    // A large archive's lists are encoded on several threads, each asking for
    // descriptions: the cache above is filled under this. A copy of the registry
    // takes a lock of its own.
    struct DescriptionsLock {
        std::mutex mutex;
        DescriptionsLock() = default;
        DescriptionsLock(const DescriptionsLock&) {}
        DescriptionsLock& operator=(const DescriptionsLock&) { return *this; }
    };
    mutable DescriptionsLock m_descriptionsLock;
    std::map<std::string, LayoutMaker, std::less<>> m_layoutMakers;
    // Filled under the lock above; a map's entries stay where they are, so a
    // pointer handed out holds until that class's layout is set again.
    mutable std::map<std::string, FieldLayout, std::less<>> m_layouts;
};

} // namespace tessarel
