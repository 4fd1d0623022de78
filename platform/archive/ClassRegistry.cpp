#include "platform/archive/ClassRegistry.h"

#include "platform/archive/ArchiveError.h"

#include <utility>
#include <vector>

namespace tessarel {

ClassRegistry::ClassRegistry()
{
    registerClass("NSObject", 0, "", nullptr);
}

ClassRegistry& ClassRegistry::shared()
{
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(std::string name, std::int32_t version, std::string superclassName, Factory factory)
{
    m_classes[std::move(name)] = Entry{version, std::move(superclassName), std::move(factory)};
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

ArchivablePtr ClassRegistry::create(std::string_view name) const
{
    auto found = m_classes.find(name);
    if (found == m_classes.end() || !found->second.factory)
        return nullptr;
    return found->second.factory();
}

ClassDescriptionPtr ClassRegistry::describe(std::string_view name) const
{
    if (auto cached = m_descriptions.find(name); cached != m_descriptions.end())
        return cached->second;

    std::vector<std::pair<std::string, const Entry*>> chain;
    std::string current(name);
    while (!current.empty()) {
        auto found = m_classes.find(current);
        if (found == m_classes.end())
            throw ArchiveError("class " + current + " is not registered for archiving");
        for (const auto& link : chain)
            if (link.first == current)
                throw ArchiveError("class chain of " + std::string(name) + " loops at " + current);
        chain.emplace_back(current, &found->second);
        current = found->second.superclassName;
    }

    ClassDescriptionPtr superclass;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        auto description = std::make_shared<ClassDescription>();
        description->name = link->first;
        description->version = link->second->version;
        description->superclass = superclass;
        superclass = description;
    }
    m_descriptions.emplace(std::string(name), superclass);
    return superclass;
}

} // namespace tessarel
