/*
 * Turns a set-up into template bytes and back, as a typed stream of integers, reals, 20-byte label
 * slots and label lists. The stream carries no field names, so writing and reading must walk the
 * same fields in the same order; a change on one side needs its match on the other. Reading also
 * accepts older layouts: the first integer decides which fields follow and how many rows they
 * have. Fields go into a copy that replaces the caller's set-up only once the whole body is
 * accepted, and the file functions wrap this with disk access.
 */
#include "settings/SetupTemplate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/AtomicFile.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "settings/SetupController.h"

namespace tessarel {

namespace {

// Width of a stored label in bytes. Writer and reader share it, and templates already stored hold
// slots of this width, so another value would no longer match them.
constexpr std::size_t setupTemplateSlot = 20;
using SetupTemplateSlot = std::array<char, setupTemplateSlot>;

// A value outside its range: the template is refused as a whole.
class SetupTemplateRange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends typed items in call order. It refers to the set-up without copying it, so the set-up
// must outlive this object; only the label lists are fetched through that reference, the other
// values arrive as arguments.
class SetupTemplateOut {
public:
    explicit SetupTemplateOut(const SetupController& setup) : m_setup(setup) {}

    void integer(int32_t value) { m_writer.encodeValueOfObjCType("i", value); }
    void real(float value) { m_writer.encodeValueOfObjCType("f", value); }
    // Writes zero-filled slots that keep the label places of older layouts in the stream, while
    // the labels themselves go out through list. Each slot is an array of its own because the
    // reader takes them one at a time: 80 staff rows and 79 gap rows make 159 arrays.
    void emptySlots(int32_t count)
    {
        const SetupTemplateSlot empty {};
        for (int32_t slot = 0; slot < count; ++slot)
            m_writer.encodeArrayOfObjCType<char>("c", std::span<const char>(empty));
    }
    // The getter comes in as a member pointer, so one loop serves all four label columns. Blank
    // labels are stored too, which keeps a label's position in the array equal to its staff or gap
    // index.
    void list(int32_t rows, std::string (SetupController::*label)(int32_t) const)
    {
        std::vector<ArchivablePtr> strings;
        for (int32_t row = 0; row < rows; ++row)
            strings.push_back(std::make_shared<ArchivedString>((m_setup.*label)(row)));
        const ArchivablePtr array = std::make_shared<ArchivedArray>(std::move(strings), "NSMutableArray");
        m_writer.encodeObject(array);
    }
    void reals(std::span<const float> values) { m_writer.encodeArrayOfObjCType<float>("f", values); }
    std::vector<std::uint8_t> take() { return m_writer.takeData(); }

private:
    const SetupController& m_setup;
    TypedStreamWriter m_writer;
};

// Takes items in stream order and throws on a value it refuses, so the body below can pass results
// straight to the setters.
class SetupTemplateIn {
public:
    explicit SetupTemplateIn(std::span<const std::uint8_t> bytes) : m_reader(bytes) {}

    int32_t integer()
    {
        int32_t value = 0;
        m_reader.decodeValueOfObjCType("i", value);
        return value;
    }
    // Both bounds are accepted values. The field name opens the message, as in "The beat unit 6 is
    // out of range."
    int32_t integerIn(int32_t low, int32_t high, const char* what)
    {
        const int32_t value = integer();
        if (value < low || value > high)
            throw SetupTemplateRange(std::string(what) + " " + std::to_string(value) + " is out of range.");
        return value;
    }
    bool flag() { return integer() != 0; }
    float real()
    {
        float value = 0.0f;
        m_reader.decodeValueOfObjCType("f", value);
        // A NaN or an infinity is stopped here, before it can enter the page and distance
        // arithmetic.
        if (!std::isfinite(value))
            throw SetupTemplateRange("A length is not a number.");
        return value;
    }
    // A slot without a terminating zero is its 20 bytes.
    std::string slot()
    {
        SetupTemplateSlot bytes {};
        m_reader.decodeArrayOfObjCType<char>("c", std::span<char>(bytes));
        const auto end = std::find(bytes.begin(), bytes.end(), '\0');
        return std::string(bytes.begin(), end);
    }
    std::vector<std::string> list()
    {
        const ArchivablePtr object = m_reader.decodeObject();
        // The cast gives null for an absent object as well as for one of another class, so both
        // are refused. The number of strings is left to the caller to reconcile.
        const auto* array = dynamic_cast<const ArchivedArray*>(object.get());
        if (array == nullptr)
            throw SetupTemplateRange("A label list is missing.");
        std::vector<std::string> strings;
        for (const ArchivablePtr& entry : array->objects())
            strings.push_back(ArchivedString::textOf(entry));
        return strings;
    }
    void reals(std::span<float> values)
    {
        m_reader.decodeArrayOfObjCType<float>("f", values);
        for (float value : values)
            if (!std::isfinite(value))
                throw SetupTemplateRange("A distance is not a number.");
    }
    void releaseObjects() { m_reader.releaseDecodedObjects(); }

private:
    TypedStreamReader m_reader;
};

// Reads one template into the set-up given, which may be left half filled when an item is refused;
// the caller therefore passes a copy. Rows that an older layout does not cover keep what the copy
// already held.
void setupTemplateReadBody(SetupTemplateIn& in, SetupController& setup)
{
    // Lengths are stored in measurement units, but the unit itself is not, so they are scaled by
    // the unit of the receiving set-up. At 72 points per unit a stored 8.5 becomes 612 points.
    const float perUnit = setup.pointsPerUnit();
    int32_t paper = 0;
    int32_t orientation = 0;
    int32_t reduction = 100;
    // Either a layout tag or, in the first layout, the page count itself. That layout has no paper
    // fields, so row 0, orientation 0 and 100 percent stand in for them.
    const int32_t first = in.integer();
    int32_t version = 1;
    if (first >= SetupTemplate::tagBase + 2 && first <= SetupTemplate::tagBase + SetupTemplate::currentVersion) {
        version = first - SetupTemplate::tagBase;
        paper = in.integerIn(0, SetupController::paperRows - 1, "The paper");
        if (SetupController::isPaperSeparator(paper))
            throw SetupTemplateRange("The paper is a separator.");
        // The reduction precedes the orientation in the stream, the order in which write puts them
        // out.
        reduction = in.integerIn(2, 10000, "The print reduction");
        orientation = in.integerIn(0, 1, "The orientation");
        setup.setPages(in.integer());
    } else {
        setup.setPages(first);
    }
    // Each length is read in its own statement because C++ leaves the evaluation order of function
    // arguments open; reading inside the setter calls could swap width with height or one margin
    // with another.
    const float width = in.real() * perUnit;
    const float height = in.real() * perUnit;
    const float top = in.real() * perUnit;
    const float bottom = in.real() * perUnit;
    const float left = in.real() * perUnit;
    const float right = in.real() * perUnit;
    setup.setPageSize(width, height);
    setup.setMargins(top, bottom, left, right);
    in.integer(); // the point size is always 24
    setup.setMeasuresPerSystem(in.integer());
    setup.setStavesPerSystem(in.integer());
    setup.setSystemsPerPage(in.integer());
    const int32_t numerator = in.integer();
    const int32_t denominator = in.integerIn(0, 5, "The beat unit");
    // The stream holds the beat unit as an index while setMeter takes the unit itself, so 4 only
    // fills the argument and the next line sets the real value. A stored index of 3 means an
    // eighth.
    setup.setMeter(numerator, 4);
    setup.setDenominatorIndex(denominator);
    setup.setKeySignature(in.integer());
    setup.setBarlineType(in.integerIn(0, 5, "The barline scheme"));
    setup.setBraceType(in.integerIn(0, 5, "The brace scheme"));

    // The current layout covers 80 staves and 56 group types, the older ones 40 and 28. These
    // counts decide how many integers are consumed, so a wrong one would shift everything after
    // it.
    const bool current = version == SetupTemplate::currentVersion;
    const int32_t staves = current ? SetupController::maxStaves : 40;
    const int32_t typed = current ? SetupController::typeControls : 28;
    for (int32_t staff = 0; staff < staves; ++staff)
        setup.setClefChoice(staff, in.integerIn(0, SetupController::extraClefChoice, "A clef choice"));
    for (int32_t group = 0; group < typed; ++group)
        setup.setBraceTypeEntry(group, in.integer());
    for (int32_t group = 0; group < typed; ++group)
        setup.setBarlineTypeEntry(group, in.integer());

    // Both flags are read before either is applied, since the two may not be on together. If a
    // template has both on, entire system wins.
    const bool eachStaff = in.flag();
    const bool entireSystem = in.flag();
    setup.setEachStaff(eachStaff && !entireSystem);
    setup.setEntireSystem(entireSystem);
    // The three counts appear a second time, in reverse order, and these later values replace the
    // earlier ones.
    setup.setSystemsPerPage(in.integer());
    setup.setStavesPerSystem(in.integer());
    setup.setMeasuresPerSystem(in.integer());
    const float systemDistance = in.real();
    const float staffDistance = in.real();
    setup.setSystemSpacingLines(systemDistance);
    setup.setStaffSpacingLines(staffDistance);

    const int32_t labelRows = current ? SetupController::mainLabelRows : 40;
    const int32_t betweenRows = current ? SetupController::secondLabelRows : 39;
    // Versions 6 and later keep their labels in the lists; the slots are read past.
    const bool slotsHold = version <= 5 || current;
    // A slot is decoded even when its text is dropped, because that is what moves the reader on to
    // the next field.
    for (int32_t row = 0; row < labelRows; ++row) {
        std::string text = in.slot();
        if (slotsHold)
            setup.transferMainLabel(row, std::move(text));
    }
    for (int32_t row = 0; row < betweenRows; ++row) {
        std::string text = in.slot();
        if (slotsHold)
            setup.transferSecondaryLabel(row, std::move(text));
    }
    // Two entries make a group, so this is 160 entries for 80 groups now and 80 entries for 40
    // groups before. Brace and barline entries alternate in the stream.
    const int32_t groupEntries = current ? SetupController::groupEntries : SetupController::groupEntries / 2;
    for (int32_t entry = 0; entry < groupEntries; ++entry) {
        setup.setBraceDataEntry(entry, in.integerIn(0, SetupController::maxStaves, "A brace group entry"));
        setup.setBarlineDataEntry(entry, in.integerIn(0, SetupController::maxStaves, "A barline group entry"));
    }
    setup.setHasSystemDividers(in.flag());
    if (version >= 3)
        setup.setExtraClef(
            in.integerIn(SetupController::noExtraClef, SetupController::lastExtraClef, "The extra clef"));
    // These slots hold the abbreviated labels in layouts 4 and 5 only; later layouts carry them in
    // the lists below.
    if (version >= 4) {
        for (int32_t row = 0; row < labelRows; ++row) {
            std::string text = in.slot();
            if (version <= 5)
                setup.transferThirdLabel(row, std::move(text));
        }
        for (int32_t row = 0; row < betweenRows; ++row) {
            std::string text = in.slot();
            if (version <= 5)
                setup.transferFourthLabel(row, std::move(text));
        }
        setup.setUseAbbreviatedStaffLabels(in.flag());
        setup.setIndentFirstSystem(in.flag());
    }
    if (version >= 5)
        setup.setSpatialScore(in.flag());
    if (version >= 6) {
        using Transfer = void (SetupController::*)(int32_t, std::string);
        // The order must match the four list calls in write. Even columns are labels by staff and
        // odd ones labels by gap, which is how the row count is picked below.
        const std::array<Transfer, 4> columns {&SetupController::transferMainLabel,
            &SetupController::transferSecondaryLabel, &SetupController::transferThirdLabel,
            &SetupController::transferFourthLabel};
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const int32_t rows = column % 2 == 0 ? labelRows : betweenRows;
            std::vector<std::string> strings = in.list();
            // The loop runs over the rows, not the strings: a short list blanks the remaining
            // labels and surplus strings are ignored.
            for (int32_t row = 0; row < rows; ++row) {
                const auto index = static_cast<std::size_t>(row);
                (setup.*columns[column])(row, index < strings.size() ? std::move(strings[index]) : std::string());
            }
        }
    }
    const int32_t gaps = current ? SetupController::customGaps : 38;
    // Layouts before 7 store no separate gaps, so each gap covered takes the common staff
    // distance.
    if (version >= 7) {
        std::vector<float> distances(static_cast<std::size_t>(gaps));
        in.reals(distances);
        for (int32_t gap = 0; gap < gaps; ++gap)
            setup.setStaffSpacingLinesBelow(gap, distances[static_cast<std::size_t>(gap)]);
    } else {
        for (int32_t gap = 0; gap < gaps; ++gap)
            setup.setStaffSpacingLinesBelow(gap, staffDistance);
    }

    // The paper row, orientation and reduction decide the page: the stored page
    // size gives way to the page-size rule.
    setup.setPaperOrientation(orientation);
    setup.setPrintReduction(static_cast<float>(reduction));
    // Comes last so that the page-size rule runs with the paper, orientation and reduction all in
    // place; only this result is checked. A 612 by 792 paper at 50 percent gives a page of 1224 by
    // 1584. The custom row's size is not in the stream, so it comes from the receiving set-up.
    if (!setup.setPaperSelection(paper))
        throw SetupTemplateRange("The paper has no size.");
    // Has to wait until the extra clef is known, because staves with choice 8 take their code from
    // it and it is stored after the choices.
    setup.transferAllClefs();
    setup.setSystemSpacingLines(systemDistance);
    setup.setStaffSpacingLines(staffDistance);
}

}  // namespace

// Puts out the current layout only, whatever layout the set-up was once read from.
std::vector<std::uint8_t> SetupTemplate::write(const SetupController& setup)
{
    SetupTemplateOut out(setup);
    const float perUnit = setup.pointsPerUnit();
    out.integer(tagBase + currentVersion);
    out.integer(setup.paperSelection());
    out.integer(setup.printReduction());
    out.integer(setup.paperOrientation());
    out.integer(setup.pages());
    // Margins go out as distances from the edges, not as the coordinates tMargin and rMargin give,
    // since the reader hands them to setMargins.
    out.real(setup.pageWidth() / perUnit);
    out.real(setup.pageHeight() / perUnit);
    out.real(setup.topMarginDistance() / perUnit);
    out.real(setup.bMargin() / perUnit);
    out.real(setup.lMargin() / perUnit);
    out.real(setup.rightMarginDistance() / perUnit);
    out.integer(static_cast<int32_t>(SetupController::ptSize()));
    out.integer(setup.measuresPerSystem());
    out.integer(setup.stavesPerSystem());
    out.integer(setup.systemsPerPage());
    out.integer(setup.typedNumerator());
    out.integer(setup.denominatorIndex());
    out.integer(setup.keySignature());
    out.integer(setup.barlineType());
    out.integer(setup.braceType());
    for (int32_t staff = 0; staff < SetupController::maxStaves; ++staff)
        out.integer(setup.clefChoice(staff));
    for (int32_t group = 0; group < SetupController::typeControls; ++group)
        out.integer(setup.getBraceTypeAt(group));
    for (int32_t group = 0; group < SetupController::typeControls; ++group)
        out.integer(setup.getBarlineTypeAt(group));
    out.integer(setup.eachStaff() ? 1 : 0);
    out.integer(setup.entireSystem() ? 1 : 0);
    // Repeats the counts written above; the reader expects both places and keeps these.
    out.integer(setup.systemsPerPage());
    out.integer(setup.stavesPerSystem());
    out.integer(setup.measuresPerSystem());
    out.real(setup.systemDistance());
    out.real(setup.staffDistance());
    out.emptySlots(SetupController::mainLabelRows + SetupController::secondLabelRows);
    for (int32_t entry = 0; entry < SetupController::groupEntries; ++entry) {
        out.integer(setup.getBraceDataAt(entry));
        out.integer(setup.getBarlineDataAt(entry));
    }
    out.integer(setup.hasSystemDividers() ? 1 : 0);
    out.integer(setup.extraClef());
    out.emptySlots(SetupController::mainLabelRows + SetupController::secondLabelRows);
    out.integer(setup.shouldUseAbbreviatedStaffLabels() ? 1 : 0);
    out.integer(setup.shouldIndentFirstSystem() ? 1 : 0);
    out.integer(setup.isSpatialScore() ? 1 : 0);
    out.list(SetupController::mainLabelRows, &SetupController::getMainStringAt);
    out.list(SetupController::secondLabelRows, &SetupController::getSecondStringAt);
    out.list(SetupController::mainLabelRows, &SetupController::getAbbreviatedMainStringAt);
    out.list(SetupController::secondLabelRows, &SetupController::getAbbreviatedSecondStringAt);
    std::array<float, SetupController::customGaps> distances {};
    // Takes the unrounded gap: staffSpacingBelow would turn 7.25 into 7 and the template would
    // lose the quarter.
    for (int32_t gap = 0; gap < SetupController::customGaps; ++gap)
        distances[static_cast<std::size_t>(gap)] = setup.customStaffDistance(gap);
    out.reals(distances);
    return out.take();
}

// Returns false with the reason in error, which may be null, when the archive or a value is
// refused. Exceptions of other types pass through to the caller; the set-up is unchanged in that
// case too.
bool SetupTemplate::read(std::span<const std::uint8_t> bytes, SetupController& setup, std::string* error)
{
    SetupController copy = setup;
    std::string reason;
    try {
        SetupTemplateIn in(bytes);
        try {
            // The inner try releases the decoded objects on failure as well, then rethrows so that
            // the outer handlers can pick the message.
            setupTemplateReadBody(in, copy);
        } catch (...) {
            in.releaseObjects();
            throw;
        }
        in.releaseObjects();
    } catch (const ArchiveError& failure) {
        reason = failure.what();
    } catch (const SetupTemplateRange& failure) {
        reason = failure.what();
    }
    if (!reason.empty()) {
        if (error != nullptr)
            *error = std::string(couldNotOpen) + " " + reason;
        return false;
    }
    setup = std::move(copy);
    return true;
}

bool SetupTemplate::readFile(const std::filesystem::path& path, SetupController& setup, std::string* error)
{
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    std::ifstream file(path, std::ios::binary);
    // The size is checked before the contents are loaded. When file_size fails it returns the
    // largest possible number, so the message tests for failure first; otherwise a missing file
    // would be reported as too large.
    if (failure || size > largestFile || !file) {
        if (error != nullptr)
            *error = std::string(couldNotOpen) + (failure || !file ? " It cannot be read." : " It is too large.");
        return false;
    }
    const std::vector<std::uint8_t> bytes {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return read(bytes, setup, error);
}

// The template is built completely in memory before AtomicFile receives it.
bool SetupTemplate::writeFile(const std::filesystem::path& path, const SetupController& setup, std::string* error)
{
    return AtomicFile::writeFile(path, write(setup), error);
}

}  // namespace tessarel
