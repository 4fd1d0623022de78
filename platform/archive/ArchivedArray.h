#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/ObjectListView.h"

#include <memory>
#include <string>
#include <vector>

namespace tessarel {

// The platform's ordered collections: NSArray and NSMutableArray, and the sets
// NSSet and NSMutableSet (whose order is kept as read).
class ArchivedArray : public Archivable {
public:
    explicit ArchivedArray(std::vector<ArchivablePtr> objects = {}, std::string className = "NSArray");

    // An array of a list it does not copy, for a list that is written or copied
    // as soon as the array is made (a field table's getter): it is written
    // straight from the list, and copied only when its objects are asked for.
    // The list must outlive every use of the array.
    template <class T>
    static std::shared_ptr<ArchivedArray> borrowing(const std::vector<std::shared_ptr<T>>& list, std::string className)
    {
        auto array = std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>(), std::move(className));
        array->m_borrowed = ObjectListView::of(list);
        return array;
    }

    std::string_view archiveClassName() const override { return m_className; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override
    {
        m_borrowed = {};
        m_objects.clear();
    }

    const std::vector<ArchivablePtr>& objects() const
    {
        takeBorrowed();
        return m_objects;
    }
    std::vector<ArchivablePtr>& objects()
    {
        takeBorrowed();
        return m_objects;
    }
    bool isSet() const;

private:
    // A borrowed list becomes the array's own at the first ask for its objects.
    void takeBorrowed() const
    {
        if (m_borrowed.list != nullptr)
            copyBorrowed();
    }
    void copyBorrowed() const;
    // The entries, borrowed or the array's own.
    ObjectListView entries() const;

    std::string m_className;
    // Filled from m_borrowed when asked for (see borrowing).
    mutable std::vector<ArchivablePtr> m_objects;
    mutable ObjectListView m_borrowed;
};

} // namespace tessarel
