#pragma once

// Helpers both forms of the score file use to turn the document's lists,
// strings and fonts into archived objects and back, checking what they read.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/LabelFont.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedFont.h"

namespace tessarel {

struct ScoreDocumentFields;

// The field being read, named in errors.
class ScoreArchiveItem {
public:
    void at(std::string name) { m_name = std::move(name); }
    void done() { m_name = "after the last field"; }
    const std::string& name() const { return m_name; }

private:
    std::string m_name = "version";
};

std::shared_ptr<ArchivedFont> scoreArchiveFont(const LabelFont& font);

template <class T>
std::shared_ptr<ArchivedArray> scoreArchiveList(const std::vector<std::shared_ptr<T>>& objects)
{
    return std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>(objects.begin(), objects.end()), "NSMutableArray");
}

std::shared_ptr<ArchivedArray> scoreArchiveStringList(const std::vector<std::string>& texts);

// A string object's text; "" for nil. Any other object is a damaged field.
std::string scoreArchiveString(const ArchivablePtr& object, std::string_view what);
// The texts of a list of strings; empty for nil.
std::vector<std::string> scoreArchiveStrings(const ArchivablePtr& object, std::string_view what);

// The members of a list that must all be Ts (nil members stay null); empty for nil.
template <class T>
std::vector<std::shared_ptr<T>> scoreArchiveObjects(const ArchivablePtr& object, std::string_view what)
{
    std::vector<std::shared_ptr<T>> result;
    if (!object)
        return result;
    const auto* list = dynamic_cast<const ArchivedArray*>(object.get());
    if (list == nullptr)
        throw ArchiveError(std::string(what) + " is not a list");
    result.reserve(list->objects().size());
    for (const ArchivablePtr& member : list->objects()) {
        auto typed = std::dynamic_pointer_cast<T>(member);
        if (member && !typed)
            throw ArchiveError(std::string(what) + " holds an object of class " +
                               std::string(member->archiveClassName()) + " where another was expected");
        result.push_back(std::move(typed));
    }
    return result;
}

// The follower library's type list of files that had none: the number 0 once
// for every entry of the code list.
ArchivablePtr scoreArchiveZeroTypes(const ArchivablePtr& codeList);

// Label lists of files before they were kept: 80 first and third labels, 79
// second and fourth, each its text up to the first zero byte.
void scoreArchiveLabelsFromRecords(ScoreDocumentFields& fields);

}  // namespace tessarel
