// The keyed form of the score document (the exchange file): every value under
// the name of its field, records flattened into "field.member" keys.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "document/score/ScoreView.h"
#include "document/files/ScoreViewArchive.h"
#include "document/files/ScoreViewArchiveSupport.h"
#include "model/measures/ClefType.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/StaffData.h"
#include "model/text/LMText.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

// Boxes a fixed array as a list of number objects in array order, so a reader matches entries by
// position alone. The whole array goes out, default entries included: a tempo table of 120 rows by
// 3 gives a list of 360 numbers.
template <class T, std::size_t N>
ArchivablePtr keyedScoreNumbers(const std::array<T, N>& values)
{
    std::vector<ArchivablePtr> numbers;
    numbers.reserve(N);
    for (const T& value : values) {
        // The choice falls at compile time by element type. A float entry of 92.5 boxed as an
        // integer would lose its fraction; keyedScoreReadNumbers makes the same choice when
        // unboxing.
        if constexpr (std::is_floating_point_v<T>)
            numbers.push_back(ArchivedValue::numberWithFloat(value));
        else
            numbers.push_back(ArchivedValue::numberWithInt(value));
    }
    return std::make_shared<ArchivedArray>(std::move(numbers), "NSMutableArray");
}

// Fills values from entry 0 with at most limit numbers of the list under key;
// entries beyond the list keep their values.
template <class T, std::size_t N>
void keyedScoreReadNumbers(Coder& coder, std::string_view key, std::array<T, N>& values, std::size_t limit)
{
    // A nil object gives an empty list here, so the array keeps all its values. An object that is
    // no list, or a member that is no number, throws an ArchiveError naming the key.
    const auto numbers = scoreArchiveObjects<ArchivedValue>(coder.decodeObjectForKey(key), key);
    // The list's length comes from the file, so it is cut both to what this file version may hold
    // and to the array itself. A list of 100 with limit 40 and 80 entries fills 40; a list of 20
    // fills 20.
    const std::size_t count = std::min({numbers.size(), limit, N});
    for (std::size_t k = 0; k < count; ++k) {
        // Nil members come through the class check as null; such an entry keeps its value while
        // the later ones still land in their own places.
        if (!numbers[k])
            continue;
        if constexpr (std::is_floating_point_v<T>)
            values[k] = static_cast<T>(numbers[k]->doubleValue());
        else
            values[k] = static_cast<T>(numbers[k]->int64Value());
    }
}

// The block's length follows from the array type, so the file always gets the full N bytes, unused
// tail included. The label tables go out this way as 80 labels of 20 bytes, 1600 in all.
template <std::size_t N>
void keyedScoreWriteBytes(Coder& coder, const std::array<char, N>& bytes, std::string_view key)
{
    coder.encodeBytesForKey(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), N), key);
}

// Copies at most limit bytes of the block; a short block fills what it can and
// the rest keeps its values.
template <std::size_t N>
void keyedScoreReadBytes(Coder& coder, std::string_view key, std::array<char, N>& bytes, std::size_t limit)
{
    const std::vector<uint8_t> block = coder.decodeBytesForKey(key);
    // The array's own size is one of the bounds, so a longer block has its surplus ignored instead
    // of being copied past the end.
    const std::size_t count = std::min({block.size(), limit, N});
    std::memcpy(bytes.data(), block.data(), count);
}

// Reads one label block into the text slots. With a limit of 800 bytes the first 40 labels of 20
// bytes are filled, and slots 40 to 79 keep their text.
void keyedScoreReadLabels(Coder& coder, std::string_view key, CustomBlock::Labels& labels, std::size_t limit)
{
    const std::vector<uint8_t> block = coder.decodeBytesForKey(key);
    // Unlike the number and byte readers, this one does not compare with the size of the label
    // table. The limit is the only cap, so a caller must pass no more than the table's 1600 bytes;
    // decodeKeyed passes 800 or 1600.
    const std::size_t count = std::min(block.size(), limit);
    scoreArchiveSetLabels(labels, std::span<const char>(reinterpret_cast<const char*>(block.data()), count));
}

// All 16 texts are written, empty ones too, because the list carries no index: leaving one out
// would move the later texts down a slot when read.
void keyedScoreWriteStrings(Coder& coder, const std::array<std::string, 16>& texts, std::string_view key)
{
    coder.encodeObjectForKey(scoreArchiveStringList(std::vector<std::string>(texts.begin(), texts.end())), key);
}

void keyedScoreReadStrings(Coder& coder, std::string_view key, std::array<std::string, 16>& texts)
{
    const auto read = scoreArchiveStrings(coder.decodeObjectForKey(key), key);
    // A shorter list leaves the remaining slots as they were, and texts past the 16th are ignored.
    for (std::size_t k = 0; k < std::min(read.size(), texts.size()); ++k)
        texts[k] = read[k];
}

// A font takes two keys, built from the field's name: "setupFont" becomes "setupFont.fontName" and
// "setupFont.pointSize". keyedScoreReadFont builds the same two, so the suffixes must change
// together.
void keyedScoreWriteFont(Coder& coder, const LabelFont& font, const std::string& name)
{
    coder.encodeObjectForKey(std::make_shared<ArchivedString>(font.name), name + ".fontName");
    coder.encodeFloatForKey(font.size, name + ".pointSize");
}

// A font from its name and size; nullopt when the file names none.
std::optional<LabelFont> keyedScoreReadFont(Coder& coder, const std::string& name)
{
    const std::string family = scoreArchiveString(coder.decodeObjectForKey(name + ".fontName"), name + ".fontName");
    const float size = coder.decodeFloatForKey(name + ".pointSize");
    // The size test is a negated range so that a NaN from the file is refused too, since each
    // comparison with NaN is false. Both ends are shut out: 0 and 1000 give no font, 0.5 and 999
    // do.
    if (family.empty() || !(size > 0.0f && size < 1000.0f))
        return std::nullopt;
    return LabelFont {family, size};
}

// Spreads a rectangle over four float keys, "docRect.x", ".y", ".w" and ".h" for "docRect";
// keyedScoreReadRect gathers the same four.
void keyedScoreWriteRect(Coder& coder, const ArchiveRect& rect, const std::string& name)
{
    coder.encodeFloatForKey(rect.origin.x, name + ".x");
    coder.encodeFloatForKey(rect.origin.y, name + ".y");
    coder.encodeFloatForKey(rect.size.width, name + ".w");
    coder.encodeFloatForKey(rect.size.height, name + ".h");
}

ArchiveRect keyedScoreReadRect(Coder& coder, const std::string& name)
{
    return {{coder.decodeFloatForKey(name + ".x"), coder.decodeFloatForKey(name + ".y")},
        {coder.decodeFloatForKey(name + ".w"), coder.decodeFloatForKey(name + ".h")}};
}

}  // namespace

// Writes the newest layout in full, with no test of version; the handling of older files sits in
// decodeKeyed. Values are gathered from the score, its document fields and its set-up, and the key
// strings are the contract between the two methods. A key changed here must change there, and a
// field added here needs a version test there, so that files without it still load.
void ScoreViewArchive::encodeKeyed(Coder& coder, ScoreView& score)
{
    ScoreDocumentFields& f = score.fields();
    const Score::MeasureNumberSettings& numbers = score.measureNumberSettings();
    const ScoreSetup& setup = score.scoreSetup();
    const SetupBlock& b = setup.cBlock;
    const CustomBlock& custom = setup.cCustomBlock;
    const CustomBlockExtra& extra = setup.cCustomBlockExtra;
    const Score::BarlineSetup& bars = score.barlineSetup();
    const Score::BraceSetup& braces = score.braceSetup();

    // Each version test in decodeKeyed rests on this number. It has to rise when the set of fields
    // changes, or the reader takes a new file for an old one.
    coder.encodeIntForKey(currentFileVersion, "version");
    keyedScoreWriteRect(coder, scoreArchiveRect(score.docRect()), "docRect");
    coder.encodeIntForKey(f.printInfo.orientation, "pInfo.orientation");
    coder.encodeFloatForKey(f.printInfo.paperWidth, "pInfo.paperWidth");
    coder.encodeFloatForKey(f.printInfo.paperHeight, "pInfo.paperHeight");
    coder.encodeFloatForKey(f.printInfo.scaleValue, "pInfo.scaleValue");
    // The layout type and the two margins below are fixed values, not taken from the print
    // settings. The reader still picks all three up from the file.
    coder.encodeIntForKey(0, "pInfo.layoutType");
    coder.encodeFloatForKey(18.0f, "pInfo.topMargin");
    coder.encodeFloatForKey(18.0f, "pInfo.leftMargin");
    keyedScoreWriteFont(coder, score.pageNumberFont(), "pageNumberFont");
    keyedScoreWriteFont(coder, numbers.font, "measureNumberFont");
    coder.encodeFloatForKey(setup.labelOffset, "labelOffset");
    coder.encodeFloatForKey(score.currentImageSize(), "currentImageSize");
    coder.encodeFloatForKey(score.verseLeading(), "verseLeading");
    coder.encodeFloatForKey(score.scoreTempo(), "tempo");
    coder.encodeIntForKey(f.cVerse, "cVerse");
    // The count is a constant of the program, written to keep the field in the file; decodeKeyed
    // reads it and drops the result.
    coder.encodeIntForKey(ScoreView::voicesPerStaff, "voicesPerStaff");
    coder.encodeIntForKey(score.globalStaffCounter(), "globalStaffCounter");
    coder.encodeIntForKey(numbers.type, "measureNumberType");
    coder.encodeIntForKey(numbers.every, "measureNumberEvery");
    coder.encodeIntForKey(numbers.position, "measureNumberPosition");
    coder.encodeIntForKey(numbers.style, "measureNumberStyle");
    coder.encodeIntForKey(numbers.distance, "measureNumberDistance");
    coder.encodeIntForKey(numbers.startMeasureNumber, "startMeasureNumber");
    coder.encodeIntForKey(score.startPageNumber(), "startPageNumber");
    coder.encodeIntForKey(score.masterID(), "masterID");
    coder.encodeBoolForKey(numbers.above, "measureNumberAbove");
    coder.encodeBoolForKey(numbers.below, "measureNumberBelow");
    coder.encodeBoolForKey(f.cacheing, "cacheing");
    coder.encodeBoolForKey(score.autoBeamOn(), "autoBeamOn");
    coder.encodeBoolForKey(score.autoAdjust(), "autoAdjust");
    coder.encodeBoolForKey(score.shouldDrawButtons(), "shouldDrawButtons");
    coder.encodeIntForKey(b.numBeats, "cBlock.numBeats");
    coder.encodeIntForKey(b.typeBeats, "cBlock.typeBeats");
    coder.encodeIntForKey(b.systemsPerPage, "cBlock.systemsPerPage");
    coder.encodeIntForKey(b.stavesPerSystem, "cBlock.stavesPerSystem");
    coder.encodeIntForKey(b.measuresPerSystem, "cBlock.measuresPerSystem");
    coder.encodeIntForKey(b.barlineType, "cBlock.barlineType");
    coder.encodeIntForKey(b.braceType, "cBlock.braceType");
    coder.encodeIntForKey(b.pages, "cBlock.pages");
    coder.encodeFloatForKey(b.staffSpacing, "cBlock.staffSpacing");
    coder.encodeFloatForKey(b.systemSpacing, "cBlock.systemSpacing");
    coder.encodeFloatForKey(b.tMargin, "cBlock.tMargin");
    coder.encodeFloatForKey(b.bMargin, "cBlock.bMargin");
    coder.encodeFloatForKey(b.rMargin, "cBlock.rMargin");
    coder.encodeFloatForKey(b.lMargin, "cBlock.lMargin");
    coder.encodeFloatForKey(b.pageWidth, "cBlock.pageWidth");
    coder.encodeFloatForKey(b.pageHeight, "cBlock.pageHeight");
    coder.encodeFloatForKey(b.ptSize, "cBlock.ptSize");
    coder.encodeObjectForKey(scoreArchiveList(b.keySigTypes), "cBlock.keySigTypes");
    coder.encodeObjectForKey(scoreArchiveList(b.clefTypes), "cBlock.clefTypes");
    // These two flags live in the score's barline set-up, yet are filed under "cCustomBlock". The
    // key prefix follows the file's grouping, not where the program holds the value.
    coder.encodeBoolForKey(bars.wholeSystem, "cCustomBlock.entireSystem");
    coder.encodeBoolForKey(bars.eachStaff, "cCustomBlock.eachStaff");
    keyedScoreWriteBytes(coder, scoreArchiveLabelBlock(custom.firstLabels), "cCustomBlock.firstLabels");
    keyedScoreWriteBytes(coder, scoreArchiveLabelBlock(custom.secondLabels), "cCustomBlock.secondLabels");
    // The score holds groups 0 to 39 and the custom block groups 40 to 79. Joining them gives the
    // file one list, and the order of the arguments matters: swapped, group 0 would be read back
    // as group 40.
    coder.encodeObjectForKey(
        keyedScoreNumbers(scoreArchiveJoin(braces.type, custom.moreBraceTypes)), "cCustomBlock.braceType");
    coder.encodeObjectForKey(
        keyedScoreNumbers(scoreArchiveJoin(bars.type, custom.moreBarlineTypes)), "cCustomBlock.barlineType");
    coder.encodeObjectForKey(
        keyedScoreNumbers(scoreArchiveJoin(braces.data, custom.moreBraceData)), "cCustomBlock.braceData");
    coder.encodeObjectForKey(
        keyedScoreNumbers(scoreArchiveJoin(bars.data, custom.moreBarlineData)), "cCustomBlock.barlineData");
    coder.encodeObjectForKey(keyedScoreNumbers(f.midiChannels), "midiChannels");
    coder.encodeObjectForKey(keyedScoreNumbers(f.midiTranspose), "midiTranspose");
    coder.encodeObjectForKey(keyedScoreNumbers(f.midiPatches), "midiPatches");
    coder.encodeObjectForKey(keyedScoreNumbers(f.midiBanks), "midiBanks");
    coder.encodeObjectForKey(keyedScoreNumbers(f.midiPan), "midiPan");
    coder.encodeIntForKey(f.percMap.channel, "percMap.channel");
    coder.encodeIntForKey(f.percMap.bank, "percMap.bank");
    coder.encodeIntForKey(f.percMap.set, "percMap.set");
    coder.encodeIntForKey(f.percMap.reserved, "percMap.reserved");
    coder.encodeIntForKey(f.percMap.active, "percMap.active");
    coder.encodeObjectForKey(keyedScoreNumbers(f.percMap.data), "percMap.data");
    coder.encodeObjectForKey(keyedScoreNumbers(f.midiVolume), "midiVolume");
    keyedScoreWriteBytes(coder, f.qtInstrument, "qtInstrument");
    keyedScoreWriteBytes(coder, f.qtSynth, "qtSynth");
    coder.encodeObjectForKey(keyedScoreNumbers(f.soundMessageData), "soundMessageData");
    coder.encodeObjectForKey(keyedScoreNumbers(f.networkChannel), "networkChannel");
    keyedScoreWriteStrings(coder, f.ipAddress, "ipAddress");
    coder.encodeObjectForKey(keyedScoreNumbers(f.ipPort), "ipPort");
    coder.encodeObjectForKey(keyedScoreNumbers(f.dlsBanks), "dlsBanks");
    coder.encodeObjectForKey(keyedScoreNumbers(f.perfControl), "perfControl");
    coder.encodeBoolForKey(f.perfMapOn, "perfMapOn");
    // The tempo map is turned into flat tables at the moment of saving. One call fills both
    // tables, but the note kinds are written much further down, under "tempoNoteMap", so both must
    // stay in scope until then.
    ScoreArchiveTempoControl tempoControl {};
    ScoreArchiveTempoNotes tempoNotes {};
    scoreArchiveTempoTables(score.tempoMap(), tempoControl, tempoNotes);
    coder.encodeObjectForKey(keyedScoreNumbers(tempoControl), "tempoControl");
    // The kinds read from the file are passed in as well, so that entries beyond the map's own
    // rows survive a load followed by a save.
    coder.encodeObjectForKey(keyedScoreNumbers(scoreArchiveTempoKinds(score.tempoMap(), f.tempoMap)), "tempoMap");
    coder.encodeBoolForKey(score.tempoMap().isOn(), "tempoMapOn");
    coder.encodeBoolForKey(setup.hasSystemDividers, "hasSystemDividers");
    coder.encodeIntForKey(setup.cBlockEncodeNum, "cBlockEncodeNum");
    coder.encodeIntForKey(setup.cBlockEncodeDenom, "cBlockEncodeDenom");
    coder.encodeIntForKey(numbers.code, "measureNumberCode");
    coder.encodeIntForKey(numbers.above1, "measureAbove1");
    coder.encodeIntForKey(numbers.above2, "measureAbove2");
    coder.encodeIntForKey(numbers.hOffset, "measureHOffset");
    coder.encodeBoolForKey(extra.indentFirstSystem, "cCustomBlockExtra.indentFirstSystem");
    coder.encodeBoolForKey(extra.useAbbreviatedLabels, "cCustomBlockExtra.useAbbreviatedLabels");
    keyedScoreWriteBytes(coder, scoreArchiveLabelBlock(extra.thirdLabels), "cCustomBlockExtra.thirdLabels");
    keyedScoreWriteBytes(coder, scoreArchiveLabelBlock(extra.fourthLabels), "cCustomBlockExtra.fourthLabels");
    // The font keys are written even when the score has no set-up font, with a default LabelFont
    // standing in. On reading, keyedScoreReadFont decides from the name and size whether that
    // counts as a font.
    keyedScoreWriteFont(coder, score.setupFont().value_or(LabelFont {}), "setupFont");
    // decodeKeyed names this key, and "pageList" below, in the paths it hands out for decoding
    // ahead, so renaming either means changing those paths too.
    coder.encodeObjectForKey(score.measureMasterPtr(), "mM");
    coder.encodeObjectForKey(scoreArchiveList(score.staffDataList()), "staffDataList");
    coder.encodeObjectForKey(scoreArchiveList(f.pageViewList), "pageViewList");
    coder.encodeObjectForKey(scoreArchiveList(score.pageList()), "pageList");
    coder.encodeObjectForKey(scoreArchiveList(score.headerList()), "headerList");
    keyedScoreWriteRect(coder, f.windowFrame, "windowFrame");
    coder.encodeObjectForKey(std::make_shared<ArchivedString>(f.soundFontName), "soundFontName");
    keyedScoreWriteStrings(coder, f.remotePath, "remotePath");
    coder.encodeBoolForKey(f.isLumoraScore, "isLumoraScore");
    coder.encodeObjectForKey(scoreArchiveStringList(f.soundFontArray), "soundFontArray");
    coder.encodeBoolForKey(f.metronomeOn, "metronomeOn");
    coder.encodeObjectForKey(score.customKeySig(1), "customKeySig1");
    coder.encodeObjectForKey(score.customKeySig(2), "customKeySig2");
    // The three lists that follow are kept as plain archived objects and written back as they are;
    // the score code here does not look inside them.
    coder.encodeIntForKey(f.gfwdData.dataCount, "gfwdData.dataCount");
    coder.encodeObjectForKey(f.gfwdData.nameList, "gfwdData.nameList");
    coder.encodeObjectForKey(f.gfwdData.codeList, "gfwdData.codeList");
    coder.encodeObjectForKey(f.gfwdData.typeList, "gfwdData.typeList");
    coder.encodeBoolForKey(score.spatialScore(), "spatialScore");
    coder.encodeIntForKey(numbers.format, "measureNumberFormat");
    coder.encodeObjectForKey(scoreArchiveStringList(setup.mainStrings), "mainStrings");
    coder.encodeObjectForKey(scoreArchiveStringList(setup.secondStrings), "secondStrings");
    coder.encodeObjectForKey(scoreArchiveStringList(setup.mainAbbrevStrings), "mainAbbrevStrings");
    coder.encodeObjectForKey(scoreArchiveStringList(setup.secondAbbrevStrings), "secondAbbrevStrings");
    // The number serves both as the slot asked of the score and as the end of the key, giving
    // "customStaff1" to "customStaff4".
    for (int32_t number = 1; number <= 4; ++number)
        coder.encodeObjectForKey(score.customStaff(number), "customStaff" + std::to_string(number));
    coder.encodeFloatForKey(f.pageScale, "pageScale");
    coder.encodeObjectForKey(keyedScoreNumbers(tempoNotes), "tempoNoteMap");
    coder.encodeBoolForKey(score.autoCautionaryTimeSig(), "autoCautionaryTimeSig");
    coder.encodeBoolForKey(score.autoCautionaryKeySig(), "autoCautionaryKeySig");
    coder.encodeObjectForKey(keyedScoreNumbers(setup.cCustomStaffSpacing), "cCustomStaffSpacing");
    // Slots count from 0 but keys from 1, so slot 0 is written as "cHead1" and slot 47 as
    // "cHead48". The reader applies the same shift.
    for (std::size_t slot = 0; slot < f.scoreHeads.size(); ++slot)
        coder.encodeObjectForKey(f.scoreHeads[slot], "cHead" + std::to_string(slot + 1));
    coder.encodeBoolForKey(numbers.showFirstMeasure, "showsFirstMeasure");
    coder.encodeObjectForKey(std::make_shared<ArchivedString>(score.scoreName()), "scoreName");
    coder.encodeBoolForKey(f.autoPage, "autoPage");
    coder.encodeBoolForKey(score.isCrescLocked(), "crescLock");
    // The key "beamLock" holds the value of morvinLock(); the reader hands it to setMorvinLock.
    coder.encodeBoolForKey(score.morvinLock(), "beamLock");
    coder.encodeObjectForKey(f.quickScoreData, "quickScoreData");
}

// Fills the score in place, with the version already read by the caller. Fields an older file
// lacks are skipped, derived from fields read earlier or given a fixed value, so several steps
// depend on what stands above them. An ArchiveError thrown midway leaves the score filled up to
// that field; nothing is rolled back.
void ScoreViewArchive::decodeKeyed(Coder& coder, ScoreView& score, int32_t version)
{
    ScoreDocumentFields& f = score.fields();
    Score::MeasureNumberSettings& numbers = score.measureNumberSettings();
    ScoreSetup& setup = score.scoreSetup();
    CustomBlock& custom = setup.cCustomBlock;
    CustomBlockExtra& extra = setup.cCustomBlockExtra;
    Score::BarlineSetup& bars = score.barlineSetup();
    Score::BraceSetup& braces = score.braceSetup();
    // Files from version 330 on hold 80 staves, earlier ones 40. The count below caps the
    // per-staff lists, and the flag also decides the padding of the label lists and the number of
    // staff spacings.
    const bool eighty = version >= 330;
    const std::size_t staves = eighty ? 80 : 40;
    // Bound by reference to the member, so the name set last is still there after an exception has
    // left this method and can tell which field was being read.
    ScoreArchiveItem& item = m_item;

    // A large file's measure infos, voices and pages, most of its objects, may
    // be decoded meanwhile on other threads, each reading in the context this
    // file is read in.
    static constexpr std::string_view infos[] = {"mM", "measureInfoList"};
    // A path starts with a key of this file and goes on inside the object found there: this one
    // means the "voiceList" within "mM". The pages need one step only.
    static constexpr std::string_view voices[] = {"mM", "voiceList"};
    static constexpr std::string_view pages[] = {"pageList"};
    static constexpr Coder::KeyPath lists[] = {infos, voices, pages};
    const ScoreArchiveAheadTerms terms = scoreArchiveAheadTerms();
    // Asked for before any object is decoded here, so that the other threads have the time taken
    // by the fields below to work on items wanted at "mM" and "pageList".
    coder.decodeItemsAhead(lists, terms.within, terms.asRead);

    item.at("docRect");
    score.setScoreFrame(scoreArchiveRect(keyedScoreReadRect(coder, "docRect")));
    item.at("pInfo");
    // The record is collected whole and handed over in one call, so the print settings are never
    // made from a half-read record.
    PrintRecord print;
    print.orientation = coder.decodeIntForKey("pInfo.orientation");
    print.paperWidth = coder.decodeFloatForKey("pInfo.paperWidth");
    print.paperHeight = coder.decodeFloatForKey("pInfo.paperHeight");
    print.scaleValue = coder.decodeFloatForKey("pInfo.scaleValue");
    print.layoutType = coder.decodeIntForKey("pInfo.layoutType");
    print.topMargin = coder.decodeFloatForKey("pInfo.topMargin");
    print.leftMargin = coder.decodeFloatForKey("pInfo.leftMargin");
    score.createPrintInfoFromData(print);
    item.at("fonts");
    // Without a usable name and size the score keeps the font it already has; the same holds for
    // the measure number font below.
    if (const auto font = keyedScoreReadFont(coder, "pageNumberFont"))
        score.setPageNumberFont(*font);
    if (const auto font = keyedScoreReadFont(coder, "measureNumberFont"))
        numbers.font = *font;
    item.at("scalars");
    setup.labelOffset = coder.decodeFloatForKey("labelOffset");
    score.setCurrentImageSize(coder.decodeFloatForKey("currentImageSize"));
    score.setVerseLeading(coder.decodeFloatForKey("verseLeading"));
    score.setScoreTempo(coder.decodeFloatForKey("tempo"));
    f.cVerse = coder.decodeIntForKey("cVerse");
    // Every score has three voices a staff; the file's count is not used.
    static_cast<void>(coder.decodeIntForKey("voicesPerStaff"));
    score.setGlobalStaffCounter(coder.decodeIntForKey("globalStaffCounter"));
    numbers.type = coder.decodeIntForKey("measureNumberType");
    numbers.every = coder.decodeIntForKey("measureNumberEvery");
    numbers.position = coder.decodeIntForKey("measureNumberPosition");
    numbers.style = coder.decodeIntForKey("measureNumberStyle");
    numbers.distance = coder.decodeIntForKey("measureNumberDistance");
    // The bound is checked before the value is stored. A file with 2000000 here is refused with an
    // ArchiveError, while 0 or a negative start such as -3 is accepted.
    numbers.startMeasureNumber = scoreArchiveBounded(coder.decodeIntForKey("startMeasureNumber"),
        -scoreArchiveNumberLimit, scoreArchiveNumberLimit, "the first measure number");
    score.setStartPageNumber(scoreArchiveBounded(coder.decodeIntForKey("startPageNumber"), -scoreArchiveNumberLimit,
        scoreArchiveNumberLimit, "the first page number"));
    // The lowest value allowed is -1. The top is 2 to the power 30, or 1073741824, which leaves
    // over a thousand million further ids before a 32-bit count would overflow.
    score.setMasterID(
        scoreArchiveBounded(coder.decodeIntForKey("masterID"), -1, scoreArchiveMasterIDLimit, "the last image id"));
    numbers.above = coder.decodeBoolForKey("measureNumberAbove");
    numbers.below = coder.decodeBoolForKey("measureNumberBelow");
    f.cacheing = coder.decodeBoolForKey("cacheing");
    score.setAutoBeam(coder.decodeBoolForKey("autoBeamOn"));
    score.setAutoFormat(coder.decodeBoolForKey("autoAdjust"));
    score.setShouldDrawButtons(coder.decodeBoolForKey("shouldDrawButtons"));
    item.at("cBlock");
    // The block is built in a local and moved into the score in one step, so a class error in its
    // key signature or clef lists leaves the score's present block untouched.
    SetupBlock b;
    b.numBeats = coder.decodeIntForKey("cBlock.numBeats");
    b.typeBeats = coder.decodeIntForKey("cBlock.typeBeats");
    b.systemsPerPage = coder.decodeIntForKey("cBlock.systemsPerPage");
    b.stavesPerSystem = coder.decodeIntForKey("cBlock.stavesPerSystem");
    b.measuresPerSystem = coder.decodeIntForKey("cBlock.measuresPerSystem");
    b.barlineType = coder.decodeIntForKey("cBlock.barlineType");
    b.braceType = coder.decodeIntForKey("cBlock.braceType");
    b.pages = coder.decodeIntForKey("cBlock.pages");
    b.staffSpacing = coder.decodeFloatForKey("cBlock.staffSpacing");
    b.systemSpacing = coder.decodeFloatForKey("cBlock.systemSpacing");
    b.tMargin = coder.decodeFloatForKey("cBlock.tMargin");
    b.bMargin = coder.decodeFloatForKey("cBlock.bMargin");
    b.rMargin = coder.decodeFloatForKey("cBlock.rMargin");
    b.lMargin = coder.decodeFloatForKey("cBlock.lMargin");
    b.pageWidth = coder.decodeFloatForKey("cBlock.pageWidth");
    b.pageHeight = coder.decodeFloatForKey("cBlock.pageHeight");
    b.ptSize = coder.decodeFloatForKey("cBlock.ptSize");
    b.keySigTypes = scoreArchiveObjects<KeySigType>(coder.decodeObjectForKey("cBlock.keySigTypes"), "cBlock.keySigTypes");
    b.clefTypes = scoreArchiveObjects<ClefType>(coder.decodeObjectForKey("cBlock.clefTypes"), "cBlock.clefTypes");
    score.setSetupBlock(std::move(b));
    // Taken from the score because b has been moved from and must not be read any more. It is
    // needed far below, where the staff spacing stands in for a list that older files lack.
    const SetupBlock& block = score.setupBlock();
    item.at("cCustomBlock");
    // At 20 bytes a label this is 800 bytes for 40 staves and 1600 for 80. The third and fourth
    // labels use the same limit.
    const std::size_t labelBytes = staves * LMStaff::legacyLabelSize;
    bars.wholeSystem = coder.decodeBoolForKey("cCustomBlock.entireSystem");
    bars.eachStaff = coder.decodeBoolForKey("cCustomBlock.eachStaff");
    keyedScoreReadLabels(coder, "cCustomBlock.firstLabels", custom.firstLabels, labelBytes);
    keyedScoreReadLabels(coder, "cCustomBlock.secondLabels", custom.secondLabels, labelBytes);
    {
        // Lists fill from the first group; groups past a short list keep theirs.
        auto braceType = scoreArchiveJoin(braces.type, custom.moreBraceTypes);
        // Starting from joined copies of the present values is what lets unread entries survive
        // the split. In a version 300 file only entries 0 to 39 can change, so the custom block
        // gets its own 40 back unaltered.
        auto barlineType = scoreArchiveJoin(bars.type, custom.moreBarlineTypes);
        auto braceData = scoreArchiveJoin(braces.data, custom.moreBraceData);
        auto barlineData = scoreArchiveJoin(bars.data, custom.moreBarlineData);
        keyedScoreReadNumbers(coder, "cCustomBlock.braceType", braceType, staves);
        keyedScoreReadNumbers(coder, "cCustomBlock.barlineType", barlineType, staves);
        // The two data lists are allowed two numbers a group, so the limit doubles: 80 numbers for
        // 40 groups, 160 for 80.
        keyedScoreReadNumbers(coder, "cCustomBlock.braceData", braceData, 2 * staves);
        keyedScoreReadNumbers(coder, "cCustomBlock.barlineData", barlineData, 2 * staves);
        // The arrays read into are copies, so nothing reaches the score until this step. Each
        // split must come after its read and cut at the same point as the join.
        scoreArchiveSplit(braceType, braces.type, custom.moreBraceTypes);
        scoreArchiveSplit(barlineType, bars.type, custom.moreBarlineTypes);
        scoreArchiveSplit(braceData, braces.data, custom.moreBraceData);
        scoreArchiveSplit(barlineData, bars.data, custom.moreBarlineData);
    }
    item.at("MIDI settings");
    // The limit holds lists of files before version 330 to 40 entries even if they are longer;
    // staves 40 to 79 then keep the settings the document already had.
    keyedScoreReadNumbers(coder, "midiChannels", f.midiChannels, staves);
    keyedScoreReadNumbers(coder, "midiTranspose", f.midiTranspose, staves);
    keyedScoreReadNumbers(coder, "midiPatches", f.midiPatches, staves);
    keyedScoreReadNumbers(coder, "midiBanks", f.midiBanks, staves);
    keyedScoreReadNumbers(coder, "midiPan", f.midiPan, staves);
    f.percMap.channel = coder.decodeIntForKey("percMap.channel");
    f.percMap.bank = coder.decodeIntForKey("percMap.bank");
    f.percMap.set = coder.decodeIntForKey("percMap.set");
    f.percMap.reserved = coder.decodeIntForKey("percMap.reserved");
    f.percMap.active = coder.decodeIntForKey("percMap.active");
    // This table is not kept by staff, so its limit is a fixed 13. The 16 ports and the 48
    // performance controls below are fixed in the same way.
    keyedScoreReadNumbers(coder, "percMap.data", f.percMap.data, 13);
    keyedScoreReadNumbers(coder, "midiVolume", f.midiVolume, staves);
    keyedScoreReadBytes(coder, "qtInstrument", f.qtInstrument, staves * ScoreDocumentFields::nameBytes);
    keyedScoreReadBytes(coder, "qtSynth", f.qtSynth, staves * ScoreDocumentFields::nameBytes);
    keyedScoreReadNumbers(coder, "soundMessageData", f.soundMessageData, staves);
    keyedScoreReadNumbers(coder, "networkChannel", f.networkChannel, staves);
    keyedScoreReadStrings(coder, "ipAddress", f.ipAddress);
    keyedScoreReadNumbers(coder, "ipPort", f.ipPort, 16);
    keyedScoreReadNumbers(coder, "dlsBanks", f.dlsBanks, staves);
    keyedScoreReadNumbers(coder, "perfControl", f.perfControl, 48);
    f.perfMapOn = coder.decodeBoolForKey("perfMapOn");
    // The tables start as empty rows, not zeros, because a file may hold fewer than 120. A list of
    // 60 numbers fills rows 0 to 19, and row 20 stays (0, 1, 0), whose measure 0 ends the map.
    ScoreArchiveTempoControl tempoControl = scoreArchiveEmptyTempoControl();
    ScoreArchiveTempoNotes tempoNotes = scoreArchiveEmptyTempoNotes();
    // 360 is 120 rows of three numbers: row 2, for example, is entries 6 to 8.
    keyedScoreReadNumbers(coder, "tempoControl", tempoControl, 360);
    // The kinds go straight into the document's fields and stay there after the map is built,
    // since encodeKeyed needs them for rows the map does not hold.
    keyedScoreReadNumbers(coder, "tempoMap", f.tempoMap, 120);
    // Kept aside until the tempo map is built further down, when the note kinds have been read as
    // well.
    const bool tempoMapOn = coder.decodeBoolForKey("tempoMapOn");
    setup.hasSystemDividers = coder.decodeBoolForKey("hasSystemDividers");
    setup.cBlockEncodeNum = coder.decodeIntForKey("cBlockEncodeNum");
    setup.cBlockEncodeDenom = coder.decodeIntForKey("cBlockEncodeDenom");
    numbers.code = coder.decodeIntForKey("measureNumberCode");
    numbers.above1 = coder.decodeIntForKey("measureAbove1");
    numbers.above2 = coder.decodeIntForKey("measureAbove2");
    numbers.hOffset = coder.decodeIntForKey("measureHOffset");
    item.at("cCustomBlockExtra");
    extra.indentFirstSystem = coder.decodeBoolForKey("cCustomBlockExtra.indentFirstSystem");
    extra.useAbbreviatedLabels = coder.decodeBoolForKey("cCustomBlockExtra.useAbbreviatedLabels");
    keyedScoreReadLabels(coder, "cCustomBlockExtra.thirdLabels", extra.thirdLabels, labelBytes);
    keyedScoreReadLabels(coder, "cCustomBlockExtra.fourthLabels", extra.fourthLabels, labelBytes);
    item.at("setupFont");
    // Here a missing font is passed on as nullopt, so unlike the two fonts above, the score is
    // told that it has none.
    score.setSetupFont(keyedScoreReadFont(coder, "setupFont"));
    item.at("mM");
    auto store = coder.decodeObjectOfClassForKey<MeasureMaster>("mM");
    // A score without a store keeps the empty one it was made with.
    if (store)
        score.setMeasureMaster(std::move(store));
    item.at("staffDataList");
    // The members are moved out of a list made just for this loop. A nil member arrives as a null
    // pointer, since the class check lets it through; the same goes for the pages and headers
    // below.
    for (auto& data : scoreArchiveObjects<StaffData>(coder.decodeObjectForKey("staffDataList"), "staffDataList"))
        score.addStaffData(std::move(data));
    item.at("pageViewList");
    f.pageViewList = scoreArchiveObjects<PageViewState>(coder.decodeObjectForKey("pageViewList"), "pageViewList");
    item.at("pageList");
    for (auto& page : scoreArchiveObjects<Page>(coder.decodeObjectForKey("pageList"), "pageList"))
        score.addPage(std::move(page));
    item.at("headerList");
    for (auto& header : scoreArchiveObjects<LMText>(coder.decodeObjectForKey("headerList"), "headerList"))
        score.addHeaderText(std::move(header));
    item.at("windowFrame");
    // Files before version 193 have no window frame and get an empty rectangle, which replaces
    // whatever the field held.
    f.windowFrame = version >= 193 ? keyedScoreReadRect(coder, "windowFrame") : ArchiveRect {};
    item.at("soundFontName");
    if (version >= 244)
        f.soundFontName = scoreArchiveString(coder.decodeObjectForKey("soundFontName"), "soundFontName");
    item.at("remotePath");
    if (version >= 245)
        keyedScoreReadStrings(coder, "remotePath", f.remotePath);
    else
        f.initRemotePaths();
    if (version >= 247)
        f.isLumoraScore = coder.decodeBoolForKey("isLumoraScore");
    // Older sound data is brought up to date in steps, so these calls must follow the reading of
    // the MIDI settings and keep their order. A version 250 file goes through both, a version 270
    // file through the second only, and a version 300 file through neither.
    if (version <= 256)
        f.updateSoundMessageData();
    if (version <= 288)
        f.updateSoundMessageData2();
    item.at("soundFontArray");
    if (version >= 258)
        f.soundFontArray = scoreArchiveStrings(coder.decodeObjectForKey("soundFontArray"), "soundFontArray");
    else
        f.setSoundFontInModule(f.soundFontName, 0);
    if (version >= 260)
        f.metronomeOn = coder.decodeBoolForKey("metronomeOn");
    item.at("customKeySig1");
    if (version >= 262) {
        // The result is passed on unchecked for nil, so a file that holds no such signature sets
        // the slot to null.
        score.setCustomKeySig(1, coder.decodeObjectOfClassForKey<CustomKeySig>("customKeySig1"));
        score.setCustomKeySig(2, coder.decodeObjectOfClassForKey<CustomKeySig>("customKeySig2"));
    }
    item.at("gfwdData");
    if (version >= 270) {
        f.gfwdData.dataCount = coder.decodeIntForKey("gfwdData.dataCount");
        f.gfwdData.nameList = coder.decodeObjectForKey("gfwdData.nameList");
        f.gfwdData.codeList = coder.decodeObjectForKey("gfwdData.codeList");
        f.gfwdData.typeList = version >= 272 ? coder.decodeObjectForKey("gfwdData.typeList")
                                             : scoreArchiveZeroTypes(f.gfwdData.codeList);
    }
    if (version >= 274) {
        score.setSpatialScore(coder.decodeBoolForKey("spatialScore"));
        numbers.format = coder.decodeIntForKey("measureNumberFormat");
    }
    item.at("label lists");
    if (version >= 282) {
        setup.mainStrings = scoreArchiveStrings(coder.decodeObjectForKey("mainStrings"), "mainStrings");
        setup.secondStrings = scoreArchiveStrings(coder.decodeObjectForKey("secondStrings"), "secondStrings");
        setup.mainAbbrevStrings =
            scoreArchiveStrings(coder.decodeObjectForKey("mainAbbrevStrings"), "mainAbbrevStrings");
        setup.secondAbbrevStrings =
            scoreArchiveStrings(coder.decodeObjectForKey("secondAbbrevStrings"), "secondAbbrevStrings");
        // Files of versions 282 to 329 kept lists for 40 staves. A fixed 40 empty texts are added,
        // not a fill up to some length, so a list of 40 becomes 80 and one of 39 becomes 79.
        if (!eighty) {
            for (auto* list :
                {&setup.mainStrings, &setup.secondStrings, &setup.mainAbbrevStrings, &setup.secondAbbrevStrings})
                list->insert(list->end(), 40, std::string());
        }
    } else {
        // Files before version 282 have only the fixed-width labels, so the lists are made from
        // those. This works only after both the cCustomBlock and the cCustomBlockExtra labels have
        // been read.
        scoreArchiveLabelsFromRecords(setup);
    }
    item.at("customStaff1");
    if (version >= 285) {
        for (int32_t number = 1; number <= 4; ++number)
            score.setCustomStaff(
                number, coder.decodeObjectOfClassForKey<CustomStaff>("customStaff" + std::to_string(number)));
    }
    f.pageScale = version >= 289 ? coder.decodeFloatForKey("pageScale") : 1.0f;
    item.at("tempoNoteMap");
    // Files before version 291 say nothing of note kinds, so their rows keep the 3 of the empty
    // table.
    if (version >= 291)
        keyedScoreReadNumbers(coder, "tempoNoteMap", tempoNotes, 120);
    // The map can be built only here, once rows, note kinds and the on switch are all known.
    scoreArchiveSetTempoMap(score.tempoMap(), tempoControl, tempoNotes, tempoMapOn);
    // The kinds come after the rows because the map takes them only for rows it already holds.
    scoreArchiveSetTempoKinds(score.tempoMap(), f.tempoMap);
    if (version >= 297) {
        score.setAutoCautionaryTimeSig(coder.decodeBoolForKey("autoCautionaryTimeSig"));
        score.setAutoCautionaryKeySig(coder.decodeBoolForKey("autoCautionaryKeySig"));
    }
    item.at("cCustomStaffSpacing");
    // A list in the file gives up to 79 spacings, or 38 before version 330. Files older than 299
    // had one distance for the whole system, so each entry gets the staff spacing of the set-up
    // block stored above.
    if (version >= 299)
        keyedScoreReadNumbers(coder, "cCustomStaffSpacing", setup.cCustomStaffSpacing, eighty ? 79 : 38);
    else
        setup.cCustomStaffSpacing.fill(block.staffSpacing);
    // The version decides how many keys are asked for: 48 before version 351, 240 from then on.
    // Slots 48 to 239 of an older file are left as they are.
    const std::size_t heads = version >= 351 ? 240 : 48;
    for (std::size_t slot = 0; slot < heads; ++slot) {
        item.at("cHead" + std::to_string(slot + 1));
        // A nil head does not clear its slot; whatever the document already had there remains.
        if (ArchivablePtr head = coder.decodeObjectForKey("cHead" + std::to_string(slot + 1)))
            f.scoreHeads[slot] = std::move(head);
    }
    if (version >= 309)
        numbers.showFirstMeasure = coder.decodeBoolForKey("showsFirstMeasure");
    item.at("scoreName");
    if (version >= 310)
        score.setScoreName(scoreArchiveString(coder.decodeObjectForKey("scoreName"), "scoreName"));
    // Older files turn automatic paging on, while the two locks are left at the score's own
    // values.
    if (version >= 334) {
        f.autoPage = coder.decodeBoolForKey("autoPage");
        score.setCrescLocked(coder.decodeBoolForKey("crescLock"));
        score.setMorvinLock(coder.decodeBoolForKey("beamLock"));
    } else {
        f.autoPage = true;
    }
    item.at("quickScoreData");
    if (version >= 340)
        f.quickScoreData = coder.decodeObjectForKey("quickScoreData");
    // Resets the name, so an error raised after this point is not blamed on the last field read.
    item.done();
}

}  // namespace tessarel
