#include "document/follower/GFWDController.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "document/score/ScoreView.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMText.h"
#include "platform/AtomicFile.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

namespace {

    const std::vector<ArchivablePtr>* archivedObjects(const ArchivablePtr& list)
    {
        const auto* array = dynamic_cast<const ArchivedArray*>(list.get());
        return array != nullptr ? &array->objects() : nullptr;
    }

    std::string archivedText(const std::vector<ArchivablePtr>* list, std::size_t index)
    {
        return list != nullptr && index < list->size() ? ArchivedString::textOf((*list)[index]) : std::string();
    }

    int32_t archivedType(const std::vector<ArchivablePtr>* list, std::size_t index)
    {
        if (list == nullptr || index >= list->size())
            return GFWDController::GroupType;
        const auto* number = dynamic_cast<const ArchivedValue*>((*list)[index].get());
        if (number == nullptr)
            return GFWDController::GroupType;
        const std::int64_t value = number->isRealNumber() ? static_cast<std::int64_t>(number->doubleValue())
                                                          : number->int64Value();
        return static_cast<int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    }

    std::vector<std::string_view> splitLines(std::string_view text)
    {
        std::vector<std::string_view> lines;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) {
                lines.push_back(text.substr(start));
                return lines;
            }
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

}  // namespace

void GFWDController::changed() const
{
    if (m_changed)
        m_changed();
}

void GFWDController::focus(int32_t row, Focus what) const
{
    if (m_focus)
        m_focus(row, what);
}

void GFWDController::setDataCount(int32_t count)
{
    m_lastRow = std::clamp(count, 0, rowCount());
    changed();
}

std::optional<std::string> GFWDController::nameAt(int32_t index) const
{
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(index)].name;
}

std::optional<std::string> GFWDController::codeAt(int32_t index) const
{
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    return m_rows[static_cast<std::size_t>(index)].code;
}

int32_t GFWDController::typeAt(int32_t index) const
{
    if (index < 0 || index >= rowCount())
        return GroupType;
    return m_rows[static_cast<std::size_t>(index)].type;
}

void GFWDController::setNameAt(int32_t index, std::string name)
{
    if (index < 0 || index >= rowCount())
        return;
    m_rows[static_cast<std::size_t>(index)].name = std::move(name);
}

void GFWDController::setCodeAt(int32_t index, std::string code)
{
    if (index < 0 || index >= rowCount())
        return;
    m_rows[static_cast<std::size_t>(index)].code = std::move(code);
}

std::optional<std::string_view> GFWDController::typeWord(int32_t type)
{
    switch (type) {
    case GroupType: return "GFWD";
    case LoopType: return "LFWD";
    case MacroType: return "MACRO";
    case FunctionType: return "FUN";
    default: return std::nullopt;
    }
}

std::string_view GFWDController::newNameOf(int32_t type)
{
    switch (type) {
    case LoopType: return "newLFWD";
    case MacroType: return "macro";
    case FunctionType: return "func";
    default: return "newGFWD";
    }
}

int32_t GFWDController::insertNewModule(int32_t type)
{
    m_rows.push_back(Row {{}, {}, type});
    changed();
    return rowCount() - 1;
}

void GFWDController::clear()
{
    for (Row& row : m_rows) {
        row.name.clear();
        row.code.clear();
    }
    m_lastRow = 0;
    changed();
}

int32_t GFWDController::nextEntryRow(int32_t type)
{
    if (m_lastRow >= rowCount())
        m_rows.push_back(Row {});
    const int32_t row = m_lastRow;
    m_rows[static_cast<std::size_t>(row)].type = type;
    return row;
}

int32_t GFWDController::addEntry(int32_t type)
{
    const int32_t row = nextEntryRow(type);
    m_rows[static_cast<std::size_t>(row)].name = std::string(newNameOf(type));
    ++m_lastRow;
    changed();
    focus(row, Focus::Name);
    return row;
}

int32_t GFWDController::loadNewWith(std::string_view name, int32_t type)
{
    const int32_t found = alreadyExists(name);
    if (found >= 0) {
        focus(found, Focus::CodeEnd);
        return found;
    }
    const int32_t row = nextEntryRow(type);
    m_rows[static_cast<std::size_t>(row)].name = std::string(name);
    ++m_lastRow;
    changed();
    focus(row, Focus::CodeStart);
    return row;
}

void GFWDController::appendNewGFWD(std::string_view name, std::string_view code, int32_t type)
{
    if (alreadyExists(name) != -1)
        return;
    const int32_t row = nextEntryRow(type);
    Row& entry = m_rows[static_cast<std::size_t>(row)];
    entry.name = std::string(name);
    entry.code = std::string(code);
    ++m_lastRow;
    changed();
}

int32_t GFWDController::alreadyExists(std::string_view name) const
{
    for (int32_t i = 0; i < m_lastRow && i < rowCount(); ++i)
        if (m_rows[static_cast<std::size_t>(i)].name == name)
            return i;
    return -1;
}

std::optional<std::string> GFWDController::findCodeWithName(std::string_view name) const
{
    for (const Row& row : m_rows)
        if (row.name == name)
            return row.code;
    return std::nullopt;
}

void GFWDController::updateCodeWithNameWith(std::string_view name, std::string_view code)
{
    const int32_t row = alreadyExists(name);
    if (row < 0)
        return;
    m_rows[static_cast<std::size_t>(row)].code = std::string(code);
    changed();
}

float GFWDController::calculateDurationOf(std::string_view name) const
{
    const auto code = findCodeWithName(name);
    return code ? durationOf(*code) : 0.0f;
}

float GFWDController::durationOf(std::string_view code)
{
    float sum = 0.0f;
    for (const std::string_view line : splitLines(code))
        if (const auto delay = LMFwdText::leadingNumber(line))
            sum += *delay;
    return sum;
}

bool GFWDController::lockTypedText(ScoreView& score, LMText& text)
{
    const int32_t mode = score.whatFlag();
    if (mode != groupTextMode && mode != loopTextMode)
        return false;
    score.lockThisObject(text);
    if (mode == groupTextMode)
        loadNewGFWDWith(text.string());
    else
        loadNewLFWDWith(text.string());
    score.setWhatFlag(selectMode);
    // Locked, the text now lasts as long as its entry (or its loop) says.
    if (auto* timed = dynamic_cast<LMFwdText*>(&text))
        timed->forceRedraw();
    return true;
}

bool GFWDController::swallowsSpace(const ScoreView& score)
{
    return score.whatFlag() == groupTextMode || score.whatFlag() == loopTextMode;
}

void GFWDController::syncWithScore(const FollowerLibrary& library)
{
    const auto* names = archivedObjects(library.nameList);
    const auto* codes = archivedObjects(library.codeList);
    const auto* types = archivedObjects(library.typeList);
    // A damaged record claims no more entries than its lists hold.
    std::size_t count = static_cast<std::size_t>(std::max(library.dataCount, 0));
    count = std::min(count, names != nullptr ? names->size() : 0);
    for (std::size_t i = 0; i < count; ++i) {
        const int32_t type = archivedType(types, i);
        if (i >= m_rows.size())
            m_rows.push_back(Row {});
        m_rows[i] = Row {archivedText(names, i), archivedText(codes, i), type};
    }
    for (std::size_t i = count; i < m_rows.size(); ++i) {
        m_rows[i].name.clear();
        m_rows[i].code.clear();
    }
    m_lastRow = static_cast<int32_t>(count);
    changed();
}

FollowerLibrary GFWDController::scoreLibrary() const
{
    std::vector<ArchivablePtr> names;
    std::vector<ArchivablePtr> codes;
    std::vector<ArchivablePtr> types;
    for (int32_t i = 0; i < m_lastRow && i < rowCount(); ++i) {
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        names.push_back(std::make_shared<ArchivedString>(row.name));
        codes.push_back(std::make_shared<ArchivedString>(row.code));
        types.push_back(ArchivedValue::numberWithInt(row.type));
    }
    FollowerLibrary library;
    library.dataCount = static_cast<int32_t>(names.size());
    library.nameList = std::make_shared<ArchivedArray>(std::move(names), "NSMutableArray");
    library.codeList = std::make_shared<ArchivedArray>(std::move(codes), "NSMutableArray");
    library.typeList = std::make_shared<ArchivedArray>(std::move(types), "NSMutableArray");
    return library;
}

std::string GFWDController::libraryText() const
{
    std::string text(header);
    text += '\n';
    for (int32_t i = 0; i < m_lastRow && i < rowCount(); ++i) {
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        if (const auto word = typeWord(row.type)) {
            text += *word;
            text += '\n';
        }
        text += row.name;
        text += "\n{\n";
        text += row.code;
        text += "\n}\n";
    }
    return text;
}

bool GFWDController::saveLibrary(const std::filesystem::path& path, std::string* error) const
{
    const std::string text = libraryText();
    AtomicFile file(path);
    if (!file.open() || !file.write(text.data(), text.size()) || !file.commit()) {
        if (error != nullptr)
            *error = file.error();
        return false;
    }
    return true;
}

bool GFWDController::readGFWDLibrary(const std::filesystem::path& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr)
            *error = "could not open " + path.string();
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error != nullptr)
            *error = "could not read " + path.string();
        return false;
    }
    return readGFWDLibraryText(bytes, error);
}

bool GFWDController::readGFWDLibraryText(std::string_view bytes, std::string* error)
{
    // Libraries are saved as UTF-8, so codes with accented names read back.
    const std::vector<std::string_view> lines = isValidUtf8(bytes) ? splitLines(bytes) : std::vector<std::string_view> {};
    const bool typed = !lines.empty() && lines.front() == header;
    if (lines.empty() || (!typed && lines.front() != oldHeader)) {
        if (error != nullptr)
            *error = std::string(unreadableMessage);
        return false;
    }
    const std::size_t n = lines.size();
    std::size_t i = 1;
    while (i < n) {
        int32_t type = GroupType;
        std::size_t at = i;
        if (typed) {
            const std::string_view word = lines[at];
            type = word == "MACRO" ? MacroType : word == "LFWD" ? LoopType : word == "FUN" ? FunctionType : GroupType;
            ++at;
        }
        if (at >= n)
            break;
        const std::string_view name = lines[at++];
        while (at < n && lines[at] != "{")
            ++at;
        // The line after the brace is the first code line whatever it holds;
        // a block needs it and its closing brace after it.
        if (at + 1 >= n)
            break;
        ++at;
        std::string code(lines[at++]);
        while (at < n && lines[at] != "}") {
            code += '\n';
            code += lines[at++];
        }
        if (at >= n)
            break;
        appendNewGFWD(name, code, type);
        i = at + 1;
    }
    return true;
}

}  // namespace tessarel
