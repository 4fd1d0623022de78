// The typed form of the score file, and what both forms share: the version
// check, the object lists and the common ending of reading.
#include "document/files/ScoreViewArchive.h"

#include <algorithm>
#include <cstring>

#include "document/files/ArchivedPrintInfo.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreViewArchiveSupport.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/ClefType.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/StaffData.h"
#include "model/text/LMText.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedFont.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

// Advice that the next object's items depth down may be decoded on other
// threads, on the terms every score reader gives them.
void scoreViewDecodeItemsAhead(Coder& coder, std::size_t depth)
{
    // The advice holds for the next object only, so the call belongs directly before the
    // decodeObject it is meant for. depth counts the levels of lists down to the items:
    // decodeTyped passes 2 for the measure master, whose voices are lists inside a list, and 1 for
    // the plain list of pages.
    const ScoreArchiveAheadTerms terms = scoreArchiveAheadTerms();
    coder.decodeNestedItemsAhead(depth, terms.within, terms.asRead);
}

// Versions in which value groups first took their present form.
enum ScoreViewVersion : int32_t {
    // Most of these are the first version whose files hold a group, tested with >=. The two
    // Times32 names and soundMessageBig are tested with <= instead: they are the last version
    // whose sound messages still need converting. The numbers describe files already written, so
    // changing one makes decodeTyped read a group that is not there, or pass over one that is, and
    // every value after it is then taken from the wrong place.
    meterCodes = 153,
    numberPlaces = 154,
    windowFrameKept = 193,
    tempoControl120 = 200,
    tempoMap40 = 201,
    midiBanksKept = 202,
    midiPanKept = 203,
    volumeAndNames = 208,
    soundMessages = 209,
    perfControl48 = 211,
    networkKept = 214,
    extraLabels = 241,
    soundFontNameKept = 244,
    remotePathsKept = 245,
    lumoraFlag = 247,
    soundMessagesTimes32 = 256,
    soundFontList = 258,
    metronomeKept = 260,
    customKeySigsKept = 262,
    tempoTables360 = 265,
    followerLibrary = 270,
    followerTypes = 272,
    spatialFlag = 274,
    labelLists = 282,
    dlsBanksKept = 286,
    customStavesKept = 285,
    soundMessages2Times32 = 288,
    pageScaleKept = 289,
    tempoNoteMapKept = 291,
    cautionaries = 297,
    staffSpacings38 = 299,
    soundMessageBig = 302,
    noteHeads16 = 307,
    noteHeads48 = 308,
    firstMeasureFlag = 309,
    scoreNameKept = 310,
    eightyStaves = 330,
    autoPageKept = 334,
    quickScoreKept = 340,
    noteHeads240 = 351,
};

constexpr std::size_t scoreViewOldStaves = 40;
// The type strings of the old blocks spell this size out as 800c, which is 40 labels of 20 bytes.
// The arrays below are decoded against those strings, so the constant and the strings have to
// agree.
constexpr std::size_t scoreViewOldLabelBytes = scoreViewOldStaves * LMStaff::legacyLabelSize;

template <class T, std::size_t N>
std::span<T> scoreViewFirst(std::array<T, N>& values, std::size_t count)
{
    // The count is cut to the array's size, so the span cannot reach past its end. Entries after
    // the count are not touched: a 40-staff file read into an 80-entry array fills slots 0 to 39
    // and leaves in 40 to 79 what initVars put there.
    return std::span<T>(values.data(), std::min(count, N));
}

template <class T, std::size_t N>
std::span<const T> scoreViewAll(const std::array<T, N>& values)
{
    // The writer's counterpart of scoreViewFirst: the current version stores arrays at their full
    // length, so no count is taken.
    return std::span<const T>(values.data(), N);
}

// The 40-staff custom block of files before 80 staves: its 40 groups are the
// set-up's; its labels fill the first 40 slots.
void scoreViewReadOldCustomBlock(Coder& coder, ScoreView& score)
{
    // The labels arrive as packed bytes and go through these buffers, while the brace and barline
    // groups are decoded straight into the set-up, whose arrays have the old block's sizes: 40
    // types, and 80 data values at two a staff. The custom block's moreBrace and moreBarline
    // arrays, which hold the staves past the fortieth, are not written here.
    std::array<char, scoreViewOldLabelBytes> first {};
    std::array<char, scoreViewOldLabelBytes> second {};
    Score::BarlineSetup& bars = score.barlineSetup();
    Score::BraceSetup& braces = score.braceSetup();
    coder.decodeValuesOfObjCTypes("{cc[800c][800c][40i][40i][80i][80i]}",
        std::tie(bars.wholeSystem, bars.eachStaff, first, second, braces.type, bars.type, braces.data, bars.data));
    CustomBlock& custom = score.scoreSetup().cCustomBlock;
    scoreArchiveSetLabels(custom.firstLabels, first);
    scoreArchiveSetLabels(custom.secondLabels, second);
}

void scoreViewReadOldCustomBlockExtra(Coder& coder, CustomBlockExtra& block)
{
    // Used for versions 241 to 329, which have the third and fourth labels but only 40 staves of
    // them. As in the block above, the bytes are read into buffers first and then spread over the
    // first 40 label slots.
    std::array<char, scoreViewOldLabelBytes> third {};
    std::array<char, scoreViewOldLabelBytes> fourth {};
    coder.decodeValuesOfObjCTypes(
        "{cc[800c][800c]}", std::tie(block.indentFirstSystem, block.useAbbreviatedLabels, third, fourth));
    scoreArchiveSetLabels(block.thirdLabels, third);
    scoreArchiveSetLabels(block.fourthLabels, fourth);
}

std::array<ArchivablePtr, 16> scoreViewStringObjects(const std::array<std::string, 16>& texts)
{
    std::array<ArchivablePtr, 16> objects;
    // An empty text is still written as a string object, not as null, so the group holds sixteen
    // objects whatever the score has set.
    for (std::size_t k = 0; k < texts.size(); ++k)
        objects[k] = std::make_shared<ArchivedString>(texts[k]);
    return objects;
}

void scoreViewReadStrings(Coder& coder, std::array<std::string, 16>& texts, std::string_view what)
{
    std::array<ArchivablePtr, 16> objects;
    // The sixteen objects are one group in the stream and are read together; only then is each
    // turned into text. The slot is the index, so the order in the file decides which text belongs
    // to which entry.
    coder.decodeValuesOfObjCTypes("[16@]", objects);
    for (std::size_t k = 0; k < texts.size(); ++k)
        texts[k] = scoreArchiveString(objects[k], what);
}

}  // namespace

ScoreViewArchive::ScoreViewArchive() = default;

// Only the address is kept. The score stays the caller's and has to outlive the encoding, and its
// fields are read when the coder calls encodeWithCoder, not here.
ScoreViewArchive::ScoreViewArchive(ScoreView& score) : m_writing(&score) {}

ScoreViewArchive::~ScoreViewArchive() = default;

// Hands the score over once: the move leaves m_read empty, so a second call answers null, as does
// a call when nothing was read. Linking waits until here instead of ending initWithCoder, which
// lets the caller run it while the reader is letting go of its own values.
std::unique_ptr<ScoreView> ScoreViewArchive::takeScore()
{
    if (m_read) {
        // Linked in the context it was read in, as when the reading linked it.
        ArchiveContextScope reading(m_readContext);
        // Linking comes before the move, so if it throws the score still belongs to this archive
        // and goes with it.
        finishReadingScore(*m_read, m_readContext.readVersion);
    }
    return std::move(m_read);
}

void ScoreViewArchive::releaseReferences()
{
    // Drops a score that was read but not taken. After takeScore there is nothing left to drop,
    // and the score being written is not owned, so it is left alone.
    m_read.reset();
}

void ScoreViewArchive::registerClass(ClassRegistry& registry)
{
    // Files know this object by the name "ScoreView", not by the C++ class name. The 0 is the
    // class's own version and stays apart from the score's format version, which is the first
    // value inside the object.
    registry.registerClass<ScoreViewArchive>("ScoreView", 0, "NSObject");
}

void checkScoreVersion(int32_t version)
{
    // Both limits are themselves accepted. The check has to come before any other field is read,
    // because the version decides which values follow; a layout that is not known would be read as
    // the wrong fields rather than be noticed.
    if (version < ScoreViewArchive::oldestReadableVersion)
        throw ArchiveError("the score's format version " + std::to_string(version) + " is older than " +
                           std::to_string(ScoreViewArchive::oldestReadableVersion) +
                           ", the oldest this program reads");
    if (version > currentFileVersion)
        throw ArchiveError("the score's format version " + std::to_string(version) + " is newer than " +
                           std::to_string(currentFileVersion) + ", the newest this program reads");
}

void ScoreViewArchive::encodeWithCoder(Coder& coder)
{
    // An archive without a score to write, such as one that was filled by reading, is refused with
    // an error that ScoreFile::save turns into its message.
    if (m_writing == nullptr)
        throw ArchiveError("no score to write");
    ScoreView& score = *m_writing;
    // The coder decides the form, not the archive, so the same object serves both kinds of file.
    if (coder.allowsKeyedCoding())
        encodeKeyed(coder, score);
    else
        encodeTyped(coder, score);
}

void ScoreViewArchive::initWithCoder(Coder& coder)
{
    // The score is built in a local and stored in m_read only at the very end. A fault on the way
    // destroys the half-read score, and takeScore never sees it.
    auto score = std::make_unique<ScoreView>();
    // What the file does not set is a new score's.
    score->initVars();
    // The version comes first in both forms, since nothing after it can be read without it.
    int32_t version = 0;
    if (coder.allowsKeyedCoding())
        version = coder.decodeIntForKey("version");
    else
        coder.decodeValueOfObjCType("i", version);
    checkScoreVersion(version);
    // Nested objects read the version of this file, and only while it is read.
    const ArchiveContext outer = ArchiveContext::current();
    // Replaces the context set by the caller, which could only name the current version because
    // the file's was not yet known. With a file of version 300, nested objects see 300 from here
    // on. The last flag is set for a keyed file and is otherwise passed on from the outer context.
    const ArchiveContext context {ReadingScore, version, coder.allowsKeyedCoding() || outer.importFromIPad};
    ArchiveContextScope reading(context);
    score->setReadVersion(version);
    try {
        if (coder.allowsKeyedCoding())
            decodeKeyed(coder, *score, version);
        else
            decodeTyped(coder, *score, version);
    } catch (const ArchiveError& error) {
        // Names the field of the document being read, as well as the fault.
        throw ArchiveError("score field " + m_item.name() + " (file version " + std::to_string(version) +
                               "): " + error.message(),
            error.offset());
    }
    m_read = std::move(score);
    // Kept because the scope above ends with this method, while takeScore links the score later
    // and has to do so under the same version and flag.
    m_readContext = context;
}

// The typed stream holds no field names: a value is known only by its place. The order and the
// type strings here must match what decodeTyped reads for currentFileVersion, one for one. A new
// field therefore needs a higher currentFileVersion, a new version constant and a matching test in
// decodeTyped, so that files already written are still read as they were laid out.
void ScoreViewArchive::encodeTyped(Coder& coder, ScoreView& score)
{
    ScoreDocumentFields& f = score.fields();
    Score::MeasureNumberSettings& numbers = score.measureNumberSettings();
    ScoreSetup& setup = score.scoreSetup();
    SetupBlock& b = setup.cBlock;
    CustomBlock& custom = setup.cCustomBlock;
    CustomBlockExtra& extra = setup.cCustomBlockExtra;
    Score::BarlineSetup& bars = score.barlineSetup();
    Score::BraceSetup& braces = score.braceSetup();

    int32_t version = currentFileVersion;
    coder.encodeValueOfObjCType("i", version);
    coder.encodeRect(scoreArchiveRect(score.docRect()));
    coder.encodeObject(std::make_shared<ArchivedPrintInfo>(f.printInfo));
    coder.encodeObject(scoreArchiveFont(score.pageNumberFont()));
    coder.encodeObject(scoreArchiveFont(numbers.font));
    float imageSize = score.currentImageSize();
    float leading = score.verseLeading();
    float tempo = score.scoreTempo();
    coder.encodeValuesOfObjCTypes("ffff", setup.labelOffset, imageSize, leading, tempo);
    int32_t staffCounter = score.globalStaffCounter();
    int32_t startPage = score.startPageNumber();
    int32_t masterID = score.masterID();
    // The reader ignores this count, but the value has to stay: it is the second of the eleven
    // integers of its group, and leaving it out would shift the nine after it.
    int32_t voices = ScoreView::voicesPerStaff;
    coder.encodeValuesOfObjCTypes("iiiiiiiiiii", f.cVerse, voices, staffCounter, numbers.type, numbers.every,
        numbers.position, numbers.style, numbers.distance, numbers.startMeasureNumber, startPage, masterID);
    bool drawButtons = score.shouldDrawButtons();
    bool autoBeam = score.autoBeamOn();
    bool autoAdjust = score.autoAdjust();
    coder.encodeValuesOfObjCTypes(
        "cccccc", numbers.above, numbers.below, f.cacheing, autoBeam, autoAdjust, drawButtons);
    // The lists are given names because std::tie binds references and takes no temporaries. The
    // group has 19 members: eight integers, nine floats and these two objects.
    ArchivablePtr keySigTypes = scoreArchiveList(b.keySigTypes);
    ArchivablePtr clefTypes = scoreArchiveList(b.clefTypes);
    coder.encodeValuesOfObjCTypes("{iiiiiiiifffffffff@@}",
        std::tie(b.numBeats, b.typeBeats, b.systemsPerPage, b.stavesPerSystem, b.measuresPerSystem, b.barlineType,
            b.braceType, b.pages, b.staffSpacing, b.systemSpacing, b.tMargin, b.bMargin, b.rMargin, b.lMargin,
            b.pageWidth, b.pageHeight, b.ptSize, keySigTypes, clefTypes));
    // Each label block is 1600 bytes, 80 staves of 20 bytes, twice the old block's 800.
    ScoreArchiveLabelBlock first = scoreArchiveLabelBlock(custom.firstLabels);
    ScoreArchiveLabelBlock second = scoreArchiveLabelBlock(custom.secondLabels);
    // In memory the first 40 staves' types and the later 40 live in two places, the brace or
    // barline set-up and the custom block. The file has them as one run, so they are joined here
    // and taken apart again by scoreArchiveSplit: 40 + 40 types make [80i], and 80 + 80 data
    // values make [160i].
    auto braceType = scoreArchiveJoin(braces.type, custom.moreBraceTypes);
    auto barlineType = scoreArchiveJoin(bars.type, custom.moreBarlineTypes);
    auto braceData = scoreArchiveJoin(braces.data, custom.moreBraceData);
    auto barlineData = scoreArchiveJoin(bars.data, custom.moreBarlineData);
    coder.encodeValuesOfObjCTypes("{cc[1600c][1600c][80i][80i][160i][160i]}",
        std::tie(bars.wholeSystem, bars.eachStaff, first, second, braceType, barlineType, braceData, barlineData));
    // The order of this list is the order in the file. Banks and pan come last because files
    // before versions 202 and 203 end the run earlier.
    for (const auto* values : {&f.midiChannels, &f.midiTranspose, &f.midiPatches, &f.midiBanks, &f.midiPan})
        coder.encodeArrayOfObjCType("i", scoreViewAll(*values));
    PercussionMap& map = f.percMap;
    coder.encodeValuesOfObjCTypes(
        "{iiiii[13i]}", std::tie(map.channel, map.bank, map.set, map.reserved, map.active, map.data));
    coder.encodeArrayOfObjCType("i", scoreViewAll(f.midiVolume));
    coder.encodeArrayOfObjCType("c", scoreViewAll(f.qtInstrument));
    coder.encodeArrayOfObjCType("c", scoreViewAll(f.qtSynth));
    coder.encodeArrayOfObjCType("i", scoreViewAll(f.soundMessageData));
    coder.encodeArrayOfObjCType("i", scoreViewAll(f.networkChannel));
    coder.encodeValuesOfObjCTypes("[16@]", scoreViewStringObjects(f.ipAddress));
    coder.encodeArrayOfObjCType("i", scoreViewAll(f.ipPort));
    coder.encodeArrayOfObjCType("i", scoreViewAll(f.dlsBanks));
    coder.encodeArrayOfObjCType("i", scoreViewAll(f.perfControl));
    coder.encodeValueOfObjCType("c", f.perfMapOn);
    ScoreArchiveTempoControl tempoControl {};
    ScoreArchiveTempoNotes tempoNotes {};
    // Splits the tempo map into two tables that are written far apart. The control values go out
    // next, while tempoNotes waits until after the page scale, where version 291 first put it.
    scoreArchiveTempoTables(score.tempoMap(), tempoControl, tempoNotes);
    coder.encodeArrayOfObjCType("f", scoreViewAll(tempoControl));
    const ScoreArchiveTempoKinds tempoKinds = scoreArchiveTempoKinds(score.tempoMap(), f.tempoMap);
    coder.encodeArrayOfObjCType("i", scoreViewAll(tempoKinds));
    bool tempoMapOn = score.tempoMap().isOn();
    coder.encodeValueOfObjCType("c", tempoMapOn);
    coder.encodeValueOfObjCType("c", setup.hasSystemDividers);
    coder.encodeValuesOfObjCTypes("ii", setup.cBlockEncodeNum, setup.cBlockEncodeDenom);
    coder.encodeValuesOfObjCTypes("iiii", numbers.code, numbers.above1, numbers.above2, numbers.hOffset);
    ScoreArchiveLabelBlock third = scoreArchiveLabelBlock(extra.thirdLabels);
    ScoreArchiveLabelBlock fourth = scoreArchiveLabelBlock(extra.fourthLabels);
    coder.encodeValuesOfObjCTypes(
        "{cc[1600c][1600c]}", std::tie(extra.indentFirstSystem, extra.useAbbreviatedLabels, third, fourth));
    // A score without a set-up font writes a null object, which the reader turns back into no
    // font.
    coder.encodeObject(score.setupFont() ? scoreArchiveFont(*score.setupFont()) : nullptr);
    coder.encodeObject(score.measureMasterPtr());
    coder.encodeObject(scoreArchiveList(score.staffDataList()));
    coder.encodeObject(scoreArchiveList(f.pageViewList));
    coder.encodeObject(scoreArchiveList(score.pageList()));
    coder.encodeObject(scoreArchiveList(score.headerList()));
    coder.encodeRect(f.windowFrame);
    coder.encodeObject(std::make_shared<ArchivedString>(f.soundFontName));
    coder.encodeValuesOfObjCTypes("[16@]", scoreViewStringObjects(f.remotePath));
    coder.encodeValueOfObjCType("c", f.isLumoraScore);
    coder.encodeObject(scoreArchiveStringList(f.soundFontArray));
    coder.encodeValueOfObjCType("c", f.metronomeOn);
    coder.encodeObject(score.customKeySig(1));
    coder.encodeObject(score.customKeySig(2));
    FollowerLibrary& library = f.gfwdData;
    coder.encodeValuesOfObjCTypes(
        "{i@@@}", std::tie(library.dataCount, library.nameList, library.codeList, library.typeList));
    // Written as a number of one byte; the reader takes anything but 0 as true.
    const auto spatial = static_cast<int8_t>(score.spatialScore() ? 1 : 0);
    coder.encodeValuesOfObjCTypes("ci", spatial, numbers.format);
    // The reader goes through the same four lists in the same order; nothing in the stream tells
    // one from another.
    for (const auto* list :
        {&setup.mainStrings, &setup.secondStrings, &setup.mainAbbrevStrings, &setup.secondAbbrevStrings})
        coder.encodeObject(scoreArchiveStringList(*list));
    // Custom staves are numbered from 1. All four places are written whether or not a staff is
    // set, because the reader always takes four objects.
    for (int32_t number = 1; number <= 4; ++number)
        coder.encodeObject(score.customStaff(number));
    coder.encodeValueOfObjCType("f", f.pageScale);
    coder.encodeArrayOfObjCType("i", scoreViewAll(tempoNotes));
    bool cautionaryTimeSig = score.autoCautionaryTimeSig();
    bool cautionaryKeySig = score.autoCautionaryKeySig();
    coder.encodeValuesOfObjCTypes("cc", cautionaryTimeSig, cautionaryKeySig);
    coder.encodeArrayOfObjCType("f", scoreViewAll(setup.cCustomStaffSpacing));
    // Empty slots are written as well, so that a head's place in the file is its slot number. The
    // reader expects 240 of them from version 351 on.
    for (const ArchivablePtr& head : f.scoreHeads)
        coder.encodeObject(head);
    coder.encodeValueOfObjCType("c", numbers.showFirstMeasure);
    coder.encodeObject(std::make_shared<ArchivedString>(score.scoreName()));
    const bool crescLock = score.isCrescLocked();
    const bool beamLock = score.morvinLock();
    coder.encodeValuesOfObjCTypes("ccc", f.autoPage, crescLock, beamLock);
    coder.encodeObject(f.quickScoreData);
}

// Reads the fields in the order encodeTyped writes them, leaving out what the file's version did
// not have yet. A group that is left out must consume nothing from the stream, and then either
// gets a default or conversion here or keeps the value initVars gave it. Reading one value too
// many or too few would misplace all that follow.
void ScoreViewArchive::decodeTyped(Coder& coder, ScoreView& score, int32_t version)
{
    ScoreDocumentFields& f = score.fields();
    Score::MeasureNumberSettings& numbers = score.measureNumberSettings();
    ScoreSetup& setup = score.scoreSetup();
    CustomBlock& custom = setup.cCustomBlock;
    CustomBlockExtra& extra = setup.cCustomBlockExtra;
    const bool eighty = version >= eightyStaves;
    // The number of staves the file's arrays hold, used below wherever an array has entries for
    // each staff. Versions before 330 hold 40.
    const std::size_t staves = eighty ? ScoreDocumentFields::staves : scoreViewOldStaves;
    ScoreArchiveItem& item = m_item;

    // Names the field about to be read, so the call has to come before the read: when a fault is
    // thrown, initWithCoder puts this name in the error message.
    item.at("docRect");
    score.setScoreFrame(scoreArchiveRect(coder.decodeRect()));
    item.at("printInfo");
    // A null object leaves the new score's print settings as they are. The two fonts below are
    // treated the same way.
    if (const auto print = coder.decodeObjectOfClass<ArchivedPrintInfo>())
        score.createPrintInfoFromData(print->record());
    item.at("pageNumberFont");
    if (const auto font = coder.decodeObjectOfClass<ArchivedFont>())
        score.setPageNumberFont({font->name(), font->size()});
    item.at("measureNumberFont");
    if (const auto font = coder.decodeObjectOfClass<ArchivedFont>())
        numbers.font = {font->name(), font->size()};
    item.at("labelOffset group");
    float imageSize = 0.0f;
    float leading = 0.0f;
    float tempo = 0.0f;
    coder.decodeValuesOfObjCTypes("ffff", setup.labelOffset, imageSize, leading, tempo);
    score.setCurrentImageSize(imageSize);
    score.setVerseLeading(leading);
    score.setScoreTempo(tempo);
    item.at("cVerse group");
    int32_t staffCounter = 0;
    int32_t startPage = 0;
    int32_t masterID = 0;
    // Every score has three voices a staff; the file's count is not used.
    int32_t voices = 0;
    coder.decodeValuesOfObjCTypes("iiiiiiiiiii", f.cVerse, voices, staffCounter, numbers.type, numbers.every,
        numbers.position, numbers.style, numbers.distance, numbers.startMeasureNumber, startPage, masterID);
    score.setGlobalStaffCounter(staffCounter);
    // The lower limit is negative, so a score may count its measures from below zero. The first
    // page number is held to the same limits.
    numbers.startMeasureNumber = scoreArchiveBounded(
        numbers.startMeasureNumber, -scoreArchiveNumberLimit, scoreArchiveNumberLimit, "the first measure number");
    score.setStartPageNumber(
        scoreArchiveBounded(startPage, -scoreArchiveNumberLimit, scoreArchiveNumberLimit, "the first page number"));
    score.setMasterID(scoreArchiveBounded(masterID, -1, scoreArchiveMasterIDLimit, "the last image id"));
    item.at("measureNumberAbove group");
    bool drawButtons = false;
    bool autoBeam = false;
    bool autoAdjust = false;
    coder.decodeValuesOfObjCTypes(
        "cccccc", numbers.above, numbers.below, f.cacheing, autoBeam, autoAdjust, drawButtons);
    score.setShouldDrawButtons(drawButtons);
    score.setAutoBeam(autoBeam);
    score.setAutoFormat(autoAdjust);
    item.at("cBlock");
    {
        // Read into a block of its own and moved into the score only when complete, with its two
        // lists turned from archived objects into typed ones.
        SetupBlock b;
        ArchivablePtr keySigTypes;
        ArchivablePtr clefTypes;
        coder.decodeValuesOfObjCTypes("{iiiiiiiifffffffff@@}",
            std::tie(b.numBeats, b.typeBeats, b.systemsPerPage, b.stavesPerSystem, b.measuresPerSystem, b.barlineType,
                b.braceType, b.pages, b.staffSpacing, b.systemSpacing, b.tMargin, b.bMargin, b.rMargin, b.lMargin,
                b.pageWidth, b.pageHeight, b.ptSize, keySigTypes, clefTypes));
        b.keySigTypes = scoreArchiveObjects<KeySigType>(keySigTypes, "cBlock.keySigTypes");
        b.clefTypes = scoreArchiveObjects<ClefType>(clefTypes, "cBlock.clefTypes");
        score.setSetupBlock(std::move(b));
    }
    // Taken from the score, since the local block has been moved away. Older versions need it
    // further down: its meter stands in for the encoded one before version 153, and its staff
    // spacing for the custom spacings before version 299.
    const SetupBlock& b = score.setupBlock();
    item.at("cCustomBlock");
    if (eighty) {
        Score::BarlineSetup& bars = score.barlineSetup();
        Score::BraceSetup& braces = score.braceSetup();
        ScoreArchiveLabelBlock first {};
        ScoreArchiveLabelBlock second {};
        std::array<int32_t, CustomBlock::labelCount> braceType {};
        std::array<int32_t, CustomBlock::labelCount> barlineType {};
        std::array<int32_t, 2 * CustomBlock::labelCount> braceData {};
        std::array<int32_t, 2 * CustomBlock::labelCount> barlineData {};
        coder.decodeValuesOfObjCTypes("{cc[1600c][1600c][80i][80i][160i][160i]}",
            std::tie(bars.wholeSystem, bars.eachStaff, first, second, braceType, barlineType, braceData, barlineData));
        scoreArchiveSetLabels(custom.firstLabels, first);
        scoreArchiveSetLabels(custom.secondLabels, second);
        // The reverse of the writer's joining: the first part goes to the brace or barline set-up
        // and the rest to the custom block.
        scoreArchiveSplit(braceType, braces.type, custom.moreBraceTypes);
        scoreArchiveSplit(barlineType, bars.type, custom.moreBarlineTypes);
        scoreArchiveSplit(braceData, braces.data, custom.moreBraceData);
        scoreArchiveSplit(barlineData, bars.data, custom.moreBarlineData);
    } else {
        scoreViewReadOldCustomBlock(coder, score);
    }
    item.at("midiChannels");
    // For a 40-staff file this fills the first 40 entries, and the later staves keep the new
    // score's channels. The other arrays read with the staves count work the same way.
    coder.decodeArrayOfObjCType("i", scoreViewFirst(f.midiChannels, staves));
    item.at("midiTranspose");
    coder.decodeArrayOfObjCType("i", scoreViewFirst(f.midiTranspose, staves));
    item.at("midiPatches");
    coder.decodeArrayOfObjCType("i", scoreViewFirst(f.midiPatches, staves));
    item.at("midiBanks");
    if (version >= midiBanksKept)
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.midiBanks, staves));
    else
        f.initMidiBanks();
    item.at("midiPan");
    if (version >= midiPanKept)
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.midiPan, staves));
    else
        f.initMidiPan();
    item.at("percMap");
    PercussionMap& map = f.percMap;
    // The percussion map came in the same version as the pan values, 203, and so shares their
    // constant.
    if (version >= midiPanKept)
        coder.decodeValuesOfObjCTypes(
            "{iiiii[13i]}", std::tie(map.channel, map.bank, map.set, map.reserved, map.active, map.data));
    else
        map.initPercussionMap();
    item.at("midiVolume");
    if (version >= volumeAndNames) {
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.midiVolume, staves));
        item.at("qtInstrument");
        // The names are one flat run of characters with nameBytes for each staff, so a 40-staff
        // file holds 40 * nameBytes of them.
        coder.decodeArrayOfObjCType("c", scoreViewFirst(f.qtInstrument, staves * ScoreDocumentFields::nameBytes));
        item.at("qtSynth");
        coder.decodeArrayOfObjCType("c", scoreViewFirst(f.qtSynth, staves * ScoreDocumentFields::nameBytes));
    } else {
        f.initMidiVolume();
        f.initMidiNames();
    }
    item.at("soundMessageData");
    if (version >= soundMessages)
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.soundMessageData, staves));
    else
        f.initSoundMessage();
    item.at("networkChannel");
    if (version >= networkKept) {
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.networkChannel, staves));
        item.at("ipAddress");
        scoreViewReadStrings(coder, f.ipAddress, "a network address");
        item.at("ipPort");
        // There are 16 ports to go with the 16 addresses, whatever the number of staves.
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.ipPort, 16));
    } else {
        f.initNetwork();
    }
    item.at("dlsBanks");
    if (version >= dlsBanksKept)
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.dlsBanks, staves));
    else
        f.initDLSBanks();
    item.at("perfControl");
    if (version >= perfControl48) {
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.perfControl, 48));
    } else {
        // Files before version 211 hold 24 values. The rest can be made only once these are in, so
        // the extension follows the read.
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.perfControl, 24));
        f.extendPerformanceData();
    }
    item.at("perfMapOn");
    coder.decodeValueOfObjCType("c", f.perfMapOn);
    item.at("tempoControl");
    // Rows an older file lacks keep the empty row.
    ScoreArchiveTempoControl tempoControl = scoreArchiveEmptyTempoControl();
    ScoreArchiveTempoNotes tempoNotes = scoreArchiveEmptyTempoNotes();
    // The table grew twice, from 60 to 120 values and then to 360, and each extension fills what
    // one growth added. A version 199 file needs both, the first before the second; a version 264
    // file holds 120 values and needs only the second.
    if (version >= tempoTables360) {
        coder.decodeArrayOfObjCType("f", scoreViewFirst(tempoControl, 360));
    } else if (version >= tempoControl120) {
        coder.decodeArrayOfObjCType("f", scoreViewFirst(tempoControl, 120));
        initExtendedTempoControl2(tempoControl);
    } else {
        coder.decodeArrayOfObjCType("f", scoreViewFirst(tempoControl, 60));
        initExtendedTempoControl(tempoControl);
        initExtendedTempoControl2(tempoControl);
    }
    item.at("tempoMap");
    // The limits differ from those of the table above. A version 200 file already has 120 control
    // values but no tempo map, so it reads nothing here and takes the initial one.
    if (version >= tempoTables360) {
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.tempoMap, 120));
    } else if (version >= tempoMap40) {
        coder.decodeArrayOfObjCType("i", scoreViewFirst(f.tempoMap, 40));
        f.initExtendedTempoMap();
    } else {
        f.initTempoMap();
    }
    item.at("tempoMapOn");
    // Held in a local until the note table has been read too; the tempo map is set from all three
    // together further down.
    bool tempoMapOn = false;
    coder.decodeValueOfObjCType("c", tempoMapOn);
    item.at("hasSystemDividers");
    coder.decodeValueOfObjCType("c", setup.hasSystemDividers);
    item.at("cBlockEncodeNum group");
    if (version >= meterCodes) {
        coder.decodeValuesOfObjCTypes("ii", setup.cBlockEncodeNum, setup.cBlockEncodeDenom);
    } else {
        // Before version 153 there was no separate encoded meter, so the set-up's own is taken: 6
        // beats of type 8 give 6 and 8.
        setup.cBlockEncodeNum = b.numBeats;
        setup.cBlockEncodeDenom = b.typeBeats;
    }
    item.at("measureNumberCode group");
    if (version >= numberPlaces) {
        coder.decodeValuesOfObjCTypes("iiii", numbers.code, numbers.above1, numbers.above2, numbers.hOffset);
    } else {
        // Older files have only the two flags read earlier, which become one code: above alone
        // gives 1, below alone 2, both 3 and neither 0.
        numbers.code = (numbers.above ? 1 : 0) + (numbers.below ? 2 : 0);
        numbers.above1 = 0;
        numbers.above2 = 0;
        numbers.hOffset = 0;
    }
    item.at("cCustomBlockExtra");
    // Three cases: from version 330 the block has 80 staves, from 241 to 329 it has 40, and before
    // 241 the file has none, so the block is reset to its defaults.
    if (eighty) {
        ScoreArchiveLabelBlock third {};
        ScoreArchiveLabelBlock fourth {};
        coder.decodeValuesOfObjCTypes(
            "{cc[1600c][1600c]}", std::tie(extra.indentFirstSystem, extra.useAbbreviatedLabels, third, fourth));
        scoreArchiveSetLabels(extra.thirdLabels, third);
        scoreArchiveSetLabels(extra.fourthLabels, fourth);
    } else if (version >= extraLabels) {
        scoreViewReadOldCustomBlockExtra(coder, extra);
    } else {
        extra = CustomBlockExtra {};
    }
    item.at("setupFont");
    // Here null has a meaning, unlike for the fonts above: the score has no set-up font, and one
    // left from initVars must not remain.
    if (const auto font = coder.decodeObjectOfClass<ArchivedFont>())
        score.setSetupFont(LabelFont {font->name(), font->size()});
    else
        score.setSetupFont(std::nullopt);
    item.at("mM");
    // A large file's voices (the store's lists' items: each a list of measures),
    // most of its objects, may be decoded meanwhile on other threads.
    scoreViewDecodeItemsAhead(coder, 2);
    // This must be the first object read after the advice above, or the advice would go to another
    // one.
    auto store = coder.decodeObjectOfClass<MeasureMaster>();
    // A score without a store keeps the empty one it was made with.
    if (store)
        score.setMeasureMaster(std::move(store));
    item.at("staffDataList");
    for (auto& data : scoreArchiveObjects<StaffData>(coder.decodeObject(), "staffDataList"))
        score.addStaffData(std::move(data));
    item.at("pageViewList");
    f.pageViewList = scoreArchiveObjects<PageViewState>(coder.decodeObject(), "pageViewList");
    // The break-point functions are gathered again as the pages link (the
    // texts too, by the measures that hold them).
    f.bpfList.clear();
    item.at("pageList");
    // And its pages (each holding its systems and their staves).
    scoreViewDecodeItemsAhead(coder, 1);
    for (auto& page : scoreArchiveObjects<Page>(coder.decodeObject(), "pageList"))
        score.addPage(std::move(page));
    item.at("headerList");
    for (auto& header : scoreArchiveObjects<LMText>(coder.decodeObject(), "headerList"))
        score.addHeaderText(std::move(header));
    item.at("windowFrame");
    f.windowFrame = version >= windowFrameKept ? coder.decodeRect() : ArchiveRect {};
    item.at("soundFontName");
    if (version >= soundFontNameKept)
        f.soundFontName = scoreArchiveString(coder.decodeObject(), "soundFontName");
    item.at("remotePath");
    if (version >= remotePathsKept)
        scoreViewReadStrings(coder, f.remotePath, "a remote patch path");
    else
        f.initRemotePaths();
    item.at("isLumoraScore");
    if (version >= lumoraFlag)
        coder.decodeValueOfObjCType("c", f.isLumoraScore);
    // The conversions add up, and the older one goes first. A version 256 file gets both, versions
    // 257 to 288 only the second, and later ones neither. finishReadingScore makes the last
    // adjustment to the same data.
    if (version <= soundMessagesTimes32)
        f.updateSoundMessageData();
    if (version <= soundMessages2Times32)
        f.updateSoundMessageData2();
    item.at("soundFontArray");
    if (version >= soundFontList)
        f.soundFontArray = scoreArchiveStrings(coder.decodeObject(), "soundFontArray");
    else
        f.setSoundFontInModule(f.soundFontName, 0);
    item.at("metronomeOn");
    if (version >= metronomeKept)
        coder.decodeValueOfObjCType("c", f.metronomeOn);
    item.at("customKeySig1");
    if (version >= customKeySigsKept) {
        score.setCustomKeySig(1, coder.decodeObjectOfClass<CustomKeySig>());
        item.at("customKeySig2");
        score.setCustomKeySig(2, coder.decodeObjectOfClass<CustomKeySig>());
    }
    item.at("gfwdData");
    FollowerLibrary& library = f.gfwdData;
    // Versions 270 and 271 hold the names and codes but no types, so a type list is made from the
    // code list. Files before 270 have no library here, and the new score's stays.
    if (version >= followerTypes) {
        coder.decodeValuesOfObjCTypes(
            "{i@@@}", std::tie(library.dataCount, library.nameList, library.codeList, library.typeList));
    } else if (version >= followerLibrary) {
        coder.decodeValuesOfObjCTypes("{i@@}", std::tie(library.dataCount, library.nameList, library.codeList));
        library.typeList = scoreArchiveZeroTypes(library.codeList);
    }
    item.at("spatialScore group");
    if (version >= spatialFlag) {
        int8_t spatial = 0;
        coder.decodeValuesOfObjCTypes("ci", spatial, numbers.format);
        score.setSpatialScore(spatial != 0);
    } else {
        score.setSpatialScore(false);
        numbers.format = 0;
    }
    item.at("label lists");
    if (version >= labelLists) {
        const auto lists = {
            &setup.mainStrings, &setup.secondStrings, &setup.mainAbbrevStrings, &setup.secondAbbrevStrings};
        for (auto* list : lists)
            *list = scoreArchiveStrings(coder.decodeObject(), "a staff label list");
        // Lists from a 40-staff file get 40 empty labels at their end, so one of 40 entries comes
        // out with 80. The pointers make the change in the set-up itself.
        if (!eighty) {
            for (auto* list : lists)
                list->insert(list->end(), scoreViewOldStaves, std::string());
        }
    } else {
        // Before version 282 there were no lists, and they are made from the labels already in the
        // set-up. This relies on both custom blocks having been read by now.
        scoreArchiveLabelsFromRecords(setup);
    }
    item.at("customStaff1");
    if (version >= customStavesKept) {
        for (int32_t number = 1; number <= 4; ++number)
            score.setCustomStaff(number, coder.decodeObjectOfClass<CustomStaff>());
    }
    item.at("pageScale");
    if (version >= pageScaleKept)
        coder.decodeValueOfObjCType("f", f.pageScale);
    else
        f.pageScale = 1.0f;
    item.at("tempoNoteMap");
    if (version >= tempoNoteMapKept)
        coder.decodeArrayOfObjCType("i", scoreViewFirst(tempoNotes, 120));
    // Only here are all the parts at hand: control values, note table and switch come from three
    // places in the file. Without a note table, before version 291, the empty one made above is
    // used. The kinds follow in a second call, applied to the map that has just been set.
    scoreArchiveSetTempoMap(score.tempoMap(), tempoControl, tempoNotes, tempoMapOn);
    scoreArchiveSetTempoKinds(score.tempoMap(), f.tempoMap);
    item.at("autoCautionaryTimeSig group");
    if (version >= cautionaries) {
        bool timeSigs = false;
        bool keySigs = false;
        coder.decodeValuesOfObjCTypes("cc", timeSigs, keySigs);
        score.setAutoCautionaryTimeSig(timeSigs);
        score.setAutoCautionaryKeySig(keySigs);
    }
    item.at("cCustomStaffSpacing");
    // Files with 80 staves hold 79 spacings, and versions 299 to 329 hold 38. Older files have
    // none, so the first 38 take the set-up's single staff spacing and later entries are left as
    // they were.
    if (eighty) {
        coder.decodeArrayOfObjCType("f", scoreViewFirst(setup.cCustomStaffSpacing, 79));
    } else if (version >= staffSpacings38) {
        coder.decodeArrayOfObjCType("f", scoreViewFirst(setup.cCustomStaffSpacing, 38));
    } else {
        std::fill(setup.cCustomStaffSpacing.begin(), setup.cCustomStaffSpacing.begin() + 38, b.staffSpacing);
    }
    // The number of slots by version: none before 307, 16 in 307, 48 from 308 to 350 and 240 from
    // 351 on. Slots past the count are not touched.
    const std::size_t heads = version >= noteHeads240 ? 240 : version >= noteHeads48 ? 48 : version >= noteHeads16 ? 16 : 0;
    for (std::size_t slot = 0; slot < heads; ++slot) {
        // The slot is part of the name, so a fault in the thirteenth head is reported as
        // "scoreHeads 12".
        item.at("scoreHeads " + std::to_string(slot));
        f.scoreHeads[slot] = coder.decodeObject();
    }
    item.at("showsFirstMeasure");
    if (version >= firstMeasureFlag)
        coder.decodeValueOfObjCType("c", numbers.showFirstMeasure);
    item.at("scoreName");
    if (version >= scoreNameKept)
        score.setScoreName(scoreArchiveString(coder.decodeObject(), "scoreName"));
    item.at("autoPage group");
    // Older files have no such settings: automatic paging is then on, and both locks are off.
    if (version >= autoPageKept) {
        bool crescLock = false;
        bool beamLock = false;
        coder.decodeValuesOfObjCTypes("ccc", f.autoPage, crescLock, beamLock);
        score.setCrescLocked(crescLock);
        score.setMorvinLock(beamLock);
    } else {
        f.autoPage = true;
        score.setCrescLocked(false);
        score.setMorvinLock(false);
    }
    item.at("quickScoreData");
    // Kept as the archived object it came as, without being looked into, and written back the same
    // way by encodeTyped.
    if (version >= quickScoreKept)
        f.quickScoreData = coder.decodeObject();
    item.done();
}

void finishReadingScore(ScoreView& score, int32_t version)
{
    // The common ending of reading for both forms, run by takeScore. The sound messages are put
    // right first, then the objects are linked, and the dirty mark is cleared last, so that a
    // score just opened counts as unchanged whatever the steps before did to it.
    ScoreDocumentFields& f = score.fields();
    for (int32_t& entry : f.soundMessageData) {
        // This replacement is made for files of any version, while the next one stops at version
        // 302; from 303 on, 65536 is kept as it stands. Neither result is matched again by these
        // tests, so a second pass over the same data would change nothing.
        if (entry == 2)
            entry = 4;
        if (version <= soundMessageBig && entry == 65536)
            entry = 130072;
    }
    score.linkAllObjects();
    score.setDirty(false);
}

}  // namespace tessarel
