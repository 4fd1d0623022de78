// Archives of the measure-number and page-number labels and of their owners.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/Coder.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Gives the round-trip and owner tests one label to archive. It has no score or measure info yet,
// so it can be archived alone or handed to a MeasureInfo.
std::shared_ptr<MeasureNumber> sampleMeasureNumber()
{
    auto label = std::make_shared<MeasureNumber>();
    label->setImageFrameStyle(2);
    label->setPosition(1);
    label->setDistance(5);
    // The three flags combine to 28, which is what where() must return after reading.
    label->setWhere(MeasureNumber::aboveEveryStaff | MeasureNumber::aboveStaff1 | MeasureNumber::aboveStaff2, 3, 4);
    label->setHOffset(-2);
    label->setNumber(75);
    label->setMNumberTypeTo(1);
    label->setIsVisible(false);
    return label;
}

std::shared_ptr<PageNumber> samplePageNumber()
{
    auto number = std::make_shared<PageNumber>();
    number->setPageNumberData(PageNumber::bottomCorner, 3, 20.0f, 30.5f);
    number->setIsVisible(false);
    return number;
}

// The result of each round trip is checked in two ways: by archiving it again and comparing bytes,
// and by asking for single values. The second check matters because a field the writer left out
// would be missing from both archives, and their bytes would still match.
TEST(NumberLabelArchive, BothFormsReadBackWhatWasWritten)
{
    const auto label = sampleMeasureNumber();
    const auto page = samplePageNumber();
    struct Form {
        const char* name;
        std::shared_ptr<MeasureNumber> label;
        std::shared_ptr<PageNumber> page;
    };
    // The round trips run here, before the loop, so a null result is reported there under the name
    // of its form.
    const std::vector<Form> forms = {
        {"typed", typedRoundTrip(label), typedRoundTrip(page)},
        {"keyed", keyedRoundTrip(label), keyedRoundTrip(page)},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Stops the test before a null pointer is dereferenced below.
        ASSERT_TRUE(form.label);
        ASSERT_TRUE(form.page);
        // Writing what was read again gives the same bytes, so every archived field
        // (the stored texts included) came back.
        EXPECT_EQ(typedArchive(form.label, saving), typedArchive(label, saving));
        EXPECT_EQ(keyedArchive(form.label), keyedArchive(label));
        EXPECT_EQ(typedArchive(form.page, saving), typedArchive(page, saving));
        EXPECT_EQ(keyedArchive(form.page), keyedArchive(page));
        EXPECT_EQ(form.label->actualNumber(), 75);
        EXPECT_EQ(form.label->mNumberType(), 1);
        EXPECT_EQ(form.label->where(), 28);
        EXPECT_EQ(form.label->hOffset(), -2);
        EXPECT_FALSE(form.label->isVisible());
        // Unlinked until their owners link them: the fixed widths without a font.
        EXPECT_EQ(form.label->score(), nullptr);
        EXPECT_EQ(form.label->mInfo(), nullptr);
        EXPECT_EQ(form.label->numWidth(), 12.0f);
        EXPECT_EQ(form.page->pLoc(), PageNumber::bottomCorner);
        EXPECT_EQ(form.page->pCorner(), 3);
        EXPECT_FALSE(form.page->isVisible());
        EXPECT_EQ(form.page->numWidth(), 24.0f);
    }
}

// A measure-number record as an older version wrote it: the groups a version
// did not have yet are left out.
class OlderMeasureNumber : public Archivable {
public:
    // The version picks the groups that encodeWithCoder writes; it is not itself part of the
    // record.
    explicit OlderMeasureNumber(int32_t version) : m_version(version) {}
    // Writing under this class name makes the reader build a real MeasureNumber from the bytes, so
    // initWithCoder has nothing to do here.
    std::string_view archiveClassName() const override { return "MeasureNumber"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // The first, third and fourth integers come back in the test below as style() 1, where() 3
        // and distance() 4.
        coder.encodeValuesOfObjCTypes("iiii", int32_t {1}, int32_t {0}, int32_t {3}, int32_t {4});
        // The text takes a fixed six bytes, so "42" is padded with zeros.
        const std::array<char, 6> text {'4', '2', '\0', '\0', '\0', '\0'};
        coder.encodeArrayOfObjCType("c", std::span<const char>(text));
        // The groups carry no names and are told apart by position, so they must stay in this
        // order. A record of version 153 ends before this one; 154 adds above1 3, above2 4 and the
        // horizontal offset -2.
        if (m_version > 153) {
            coder.encodeValuesOfObjCTypes("iii", int32_t {3}, int32_t {4}, int32_t {-2});
        }
        if (m_version > 209) {
            // The number 7 and the number type 1. From version 210 on, this 7 is expected in place
            // of the 42 in the text.
            coder.encodeValuesOfObjCTypes("ii", int32_t {7}, int32_t {1});
        }
        if (m_version > 255) {
            // Zero hides the label, the opposite of what records up to version 255 must read back
            // as.
            coder.encodeValuesOfObjCTypes("c", char {0});
        }
    }

private:
    int32_t m_version;
};

TEST(NumberLabelArchive, OlderMeasureNumbersGetTheDefaultsOfTheirVersion)
{
    // The rows stand in pairs on either side of a gate: 153 and 154 for above1, above2 and the
    // offset, 209 and 210 for number and type, 255 and 256 for visibility.
    struct Case {
        int32_t version;
        int32_t above1, above2, hOffset;
        int32_t actualNumber, mNumberType;
        bool visible;
    };
    // The stored text is "42"; versions up to 209 take the number from it.
    const std::vector<Case> cases = {
        {153, 0, 0, 0, 42, 0, true},
        {154, 3, 4, -2, 42, 0, true},
        {209, 3, 4, -2, 42, 0, true},
        {210, 3, 4, -2, 7, 1, true},
        {255, 3, 4, -2, 7, 1, true},
        {256, 3, 4, -2, 7, 1, false},
    };
    // The keyed form carries every group; the same gates apply to it.
    auto keyedSource = std::make_shared<MeasureNumber>();
    keyedSource->setImageFrameStyle(1);
    keyedSource->setDistance(4);
    // The first 3 is the same value as the third integer of the typed record, so both forms share
    // one expected where().
    keyedSource->setWhere(3, 3, 4);
    keyedSource->setHOffset(-2);
    keyedSource->setNumber(7);
    keyedSource->setMNumberTypeTo(1);
    keyedSource->setIsVisible(false);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        // Filled in by readOlder; it must be 77 after short and long records alike.
        int32_t tag = 0;
        const auto typed = readOlder<MeasureNumber>(std::make_shared<OlderMeasureNumber>(row.version), row.version, tag);
        EXPECT_EQ(tag, 77);
        // The source is the same in each row, with its later groups filled in. Reading at 153 must
        // therefore pass over the stored 3, 4 and -2 and give zeros.
        const auto keyed = keyedRoundTrip(keyedSource, row.version);
        for (const auto& label : {typed, keyed}) {
            ASSERT_TRUE(label);
            EXPECT_EQ(label->style(), 1);
            EXPECT_EQ(label->where(), 3);
            EXPECT_EQ(label->distance(), 4);
            EXPECT_EQ(label->above1(), row.above1);
            EXPECT_EQ(label->above2(), row.above2);
            EXPECT_EQ(label->hOffset(), row.hOffset);
            EXPECT_EQ(label->isVisible(), row.visible);
            EXPECT_EQ(label->mNumberType(), row.mNumberType);
        }
        // Checked outside the loop because the two forms store different texts. At 209 the typed
        // record gives 42 from its text, at 210 it gives 7 from the number group.
        EXPECT_EQ(typed->actualNumber(), row.actualNumber);
        // The keyed record's text and number are both 7.
        EXPECT_EQ(keyed->actualNumber(), 7);
    }
}

// A page-number record as files before version 57 hold it: no visibility flag.
class OlderPageNumber : public Archivable {
public:
    // False gives the record of version 56, which ends after the text; true adds the flag of
    // version 57.
    explicit OlderPageNumber(bool withVisibility) : m_withVisibility(withVisibility) {}
    std::string_view archiveClassName() const override { return "PageNumber"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // The third float, 756, is the one yPos() must return.
        coder.encodeValuesOfObjCTypes("ffffii", 30.0f, 20.0f, 756.0f, 500.0f, int32_t {1}, int32_t {0});
        const std::array<char, 4> text {'9', '\0', '\0', '\0'};
        coder.encodeArrayOfObjCType("c", std::span<const char>(text));
        if (m_withVisibility) {
            // Zero means hidden, so a reader that fell back to the visible default at version 57
            // would fail the test.
            coder.encodeValuesOfObjCTypes("c", char {0});
        }
    }

private:
    bool m_withVisibility;
};

// At 56 the typed record has no flag and the keyed one holds a flag that must be ignored, so both
// read as visible. At 57 the flag counts and both read as hidden.
TEST(NumberLabelArchive, PageNumbersBeforeVersion57AreVisible)
{
    const auto hidden = samplePageNumber();
    for (const int32_t version : {56, 57}) {
        SCOPED_TRACE(version);
        // Serves twice: its negation picks the layout to write, and it is the expected visibility,
        // true at 56 and false at 57.
        const bool old = version < PageNumber::visibilityVersion;
        int32_t tag = 0;
        const auto typed = readOlder<PageNumber>(std::make_shared<OlderPageNumber>(!old), version, tag);
        ASSERT_TRUE(typed);
        EXPECT_EQ(tag, 77);
        EXPECT_EQ(typed->isVisible(), old);
        EXPECT_EQ(typed->pLoc(), PageNumber::topCentre);
        EXPECT_EQ(typed->yPos(), 756.0f);
        const auto keyed = keyedRoundTrip(hidden, version);
        ASSERT_TRUE(keyed);
        EXPECT_EQ(keyed->isVisible(), old);
    }
    // Archives of other operations always carry the flag.
    const auto pasted = typedRoundTrip(hidden, pasting, pasting);
    ASSERT_TRUE(pasted);
    EXPECT_FALSE(pasted->isVisible());
}

// The labels are read as part of their owners, compared with the originals, and then linked by
// calling linkObjects on the owner, which has to give each label both its score and its owner.
TEST(NumberLabelArchive, OwnersReadBackTheirLabelsAndLinkThem)
{
    // Declared before the owners and labels that will point to it, so it is destroyed after them.
    ScoreView score;
    // Together with the page number 4 set below, a start page of 1 gives the displayed number 5.
    score.setStartPageNumber(1);
    auto info = std::make_shared<MeasureInfo>();
    info->setTimeSig(4, 4);
    info->setMeasureNum(3);
    info->setMeasureNumber(sampleMeasureNumber());
    auto page = std::make_shared<Page>();
    page->setPageNumber(4);
    page->setPNumber(samplePageNumber());

    struct Form {
        const char* name;
        std::shared_ptr<MeasureInfo> info;
        std::shared_ptr<Page> page;
    };
    const std::vector<Form> forms = {
        {"typed", typedRoundTrip(info), typedRoundTrip(page)},
        {"keyed", keyedRoundTrip(info), keyedRoundTrip(page)},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        ASSERT_TRUE(form.info);
        ASSERT_TRUE(form.page);
        const auto label = form.info->measureNumber();
        ASSERT_TRUE(label);
        // Done before linking, so it compares the label just as its owner read it.
        EXPECT_EQ(typedArchive(label, saving), typedArchive(info->measureNumber(), saving));
        form.info->linkObjects(&score);
        EXPECT_EQ(label->score(), &score);
        EXPECT_EQ(label->mInfo(), form.info.get());
        // An unlinked label has the fixed width 12. Once linked it must be at least one and a half
        // times the font size, which would be 18 for a 12-point font.
        EXPECT_GE(label->numWidth(), 1.5f * score.measureNumberSettings().font.size);

        const auto number = form.page->pNumber();
        ASSERT_TRUE(number);
        EXPECT_EQ(typedArchive(number, saving), typedArchive(page->pNumber(), saving));
        form.page->linkObjects(&score);
        EXPECT_EQ(number->score(), &score);
        EXPECT_EQ(number->page(), form.page.get());
        EXPECT_EQ(number->displayedNumber(), 5);
        // The width follows the font only once the number's data is next set.
        EXPECT_EQ(number->numWidth(), 24.0f);
    }
}

// A page record of a damaged file: a layout button where the page number belongs.
class PageWithForeignNumber : public Archivable {
public:
    // The borrowed class name sends these bytes to the reader of Page.
    std::string_view archiveClassName() const override { return "Page"; }
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        coder.encodeValuesOfObjCTypes("iiiffffff", int32_t {0}, int32_t {0}, int32_t {0}, 792.0f, 612.0f, 720.0f,
            72.0f, 54.0f, 576.0f);
        // Four empty object places come before that of the page number, so the button written next
        // lands in it.
        for (int i = 0; i < 4; ++i) {
            coder.encodeObject(nullptr);
        }
        coder.encodeObject(std::make_shared<LayoutButton>(LayoutButton::Kind::Staff, 1, 2, 3, 4, 5));
        // The rest of the record is still written, so that reading does not simply run out of
        // bytes after the button.
        coder.encodeObject(nullptr);
        coder.encodeValueOfObjCType("c", char {0});
    }
};

TEST(NumberLabelArchive, AnotherObjectInThePageNumberPlaceIsAnError)
{
    EXPECT_THROW(readTypedArchive(typedArchive(std::make_shared<PageWithForeignNumber>(), saving), readingScore(353)),
        ArchiveError);
}

}  // namespace
}  // namespace tessarel
