/*
 * Maps archived class names to a version, a superclass name and a factory, and builds from them
 * the linked class chains that archives carry. The constructor enters the platform's classes;
 * later registrations add to them or replace them. Chains and field layouts are made on first
 * request and kept, under a lock, because several threads may ask for them. The class table itself
 * is changed without that lock, so registration has to be over before other threads ask.
 */
#include "platform/archive/ClassRegistry.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedAttributedString.h"
#include "platform/archive/ArchivedColor.h"
#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedDictionary.h"
#include "platform/archive/ArchivedFont.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"

#include <utility>
#include <vector>

namespace tessarel {

ClassRegistry::ClassRegistry()
{
    // The empty superclass name is what ends the walk in describe, and the null factory is why
    // create answers null for this class.
    registerClass("NSObject", 0, "", nullptr);

    // The platform value classes, with the versions the platform writes.
    registerClass("NSString", 1, "NSObject", [] { return std::make_shared<ArchivedString>("", "NSString"); });
    registerClass("NSMutableString", 1, "NSString",
                  [] { return std::make_shared<ArchivedString>("", "NSMutableString"); });
    registerClass("NSData", 0, "NSObject", [] { return std::make_shared<ArchivedData>(std::vector<std::uint8_t>(), "NSData"); });
    registerClass("NSMutableData", 0, "NSData",
                  [] { return std::make_shared<ArchivedData>(std::vector<std::uint8_t>(), "NSMutableData"); });
    // name + 2 skips the NS, so NSArray gives NSMutableArray, whose superclass is NSArray. The
    // first factory may hold the bare pointer, since it points at a literal; the mutable name is a
    // local string, so its factory keeps a copy.
    for (const char* name : {"NSArray", "NSSet"}) {
        std::string mutableName = std::string("NSMutable") + (name + 2);
        registerClass(name, 0, "NSObject", [name] { return std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>(), name); });
        registerClass(mutableName, 0, name,
                      [mutableName] { return std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>(), mutableName); });
    }
    registerClass("NSDictionary", 0, "NSObject", [] {
        return std::make_shared<ArchivedDictionary>(std::vector<ArchivedDictionary::Entry>(), "NSDictionary");
    });
    registerClass("NSMutableDictionary", 0, "NSDictionary", [] {
        return std::make_shared<ArchivedDictionary>(std::vector<ArchivedDictionary::Entry>(), "NSMutableDictionary");
    });
    registerClass("NSValue", 0, "NSObject", [] { return std::make_shared<ArchivedValue>("", ValueGroup(), "NSValue"); });
    registerClass("NSNumber", 0, "NSValue", [] { return std::make_shared<ArchivedValue>("", ValueGroup(), "NSNumber"); });
    registerClass<ArchivedColor>("NSColor", 0, "NSObject");
    registerClass<ArchivedFont>("NSFont", 30, "NSObject");
    registerClass("NSAttributedString", 0, "NSObject",
                  [] { return std::make_shared<ArchivedAttributedString>("NSAttributedString"); });
    registerClass("NSMutableAttributedString", 0, "NSAttributedString",
                  [] { return std::make_shared<ArchivedAttributedString>("NSMutableAttributedString"); });
}

ClassRegistry ClassRegistry::rootClassOnly()
{
    ClassRegistry registry;
    // Nothing has been described yet, so no cached chain can still mention the classes erased
    // here.
    std::erase_if(registry.m_classes, [](const auto& entry) { return entry.first != "NSObject"; });
    return registry;
}

ClassRegistry& ClassRegistry::shared()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(std::string name, std::int32_t version, std::string superclassName, Factory factory)
{
    m_classes[std::move(name)] = Entry{version, std::move(superclassName), std::move(factory)};
    // A cached chain holds copies of its superclasses' names and versions, so a new NSString entry
    // would also make the chain of NSMutableString stale. Chains already handed out live on,
    // unchanged, through their shared pointers.
    m_descriptions.clear();
}

bool ClassRegistry::contains(std::string_view name) const
{
    return m_classes.find(name) != m_classes.end();
}

std::optional<std::int32_t> ClassRegistry::version(std::string_view name) const
{
    auto found = m_classes.find(name);
    if (found == m_classes.end())
        return std::nullopt;
    return found->second.version;
}

const ClassRegistry::Factory* ClassRegistry::factory(std::string_view name) const
{
    auto found = m_classes.find(name);
    return found == m_classes.end() || !found->second.factory ? nullptr : &found->second.factory;
}

ArchivablePtr ClassRegistry::create(std::string_view name) const
{
    auto found = m_classes.find(name);
    if (found == m_classes.end() || !found->second.factory)
        return nullptr;
    return found->second.factory();
}

ClassDescriptionPtr ClassRegistry::describe(std::string_view name) const
{
    const std::lock_guard lock(m_descriptionsLock.mutex);
    if (auto cached = m_descriptions.find(name); cached != m_descriptions.end())
        return cached->second;

    std::vector<std::pair<std::string, const Entry*>> chain;
    std::string current(name);
    while (!current.empty()) {
        auto found = m_classes.find(current);
        if (found == m_classes.end())
            throw ArchiveError("class " + current + " is not registered for archiving");
        // If A names B as its superclass and B names A, describing A collects A and B and then
        // meets A again; without this test the walk would never end.
        for (const auto& link : chain)
            if (link.first == current)
                throw ArchiveError("class chain of " + std::string(name) + " loops at " + current);
        chain.emplace_back(current, &found->second);
        current = found->second.superclassName;
    }

    ClassDescriptionPtr superclass;
    // Built from the root down, since each link points at a superclass that must already exist:
    // for NSMutableString first NSObject, then NSString, then NSMutableString itself, which is
    // left in superclass as the answer.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        auto description = std::make_shared<ClassDescription>();
        description->name = link->first;
        description->version = link->second->version;
        description->superclass = superclass;
        superclass = description;
    }
    // Only the name asked for is cached. Describing NSString later makes new objects rather than
    // sharing those in NSMutableString's chain, so equal descriptions may lie at different
    // addresses. A throw above leaves nothing cached.
    m_descriptions.emplace(std::string(name), superclass);
    return superclass;
}

void ClassRegistry::setFieldLayout(std::string_view name, LayoutMaker make)
{
    const std::lock_guard lock(m_descriptionsLock.mutex);
    m_layoutMakers.insert_or_assign(std::string(name), make);
    // One made from an earlier maker is not this one's.
    if (const auto made = m_layouts.find(name); made != m_layouts.end())
        m_layouts.erase(made);
}

const FieldLayout* ClassRegistry::fieldLayout(std::string_view name) const
{
    const std::lock_guard lock(m_descriptionsLock.mutex);
    if (const auto made = m_layouts.find(name); made != m_layouts.end())
        return &made->second;
    const auto maker = m_layoutMakers.find(name);
    if (maker == m_layoutMakers.end() || maker->second == nullptr)
        return nullptr;
    // The maker runs with the lock held, and std::mutex is not recursive, so a maker must not ask
    // this registry for a description or a layout.
    return &m_layouts.emplace(std::string(name), maker->second()).first->second;
}

} // namespace tessarel
