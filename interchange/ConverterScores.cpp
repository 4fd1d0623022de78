// The converter's whole-score texts: the OM rhythm tree, the Max qlist patcher
// and the explode text. Each is built in memory from a score that is only read.
#include "interchange/Converter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

constexpr int32_t converterScoresLastExportedCode = 499;

template <typename... Args>
void converterScoresAppend(std::string& text, const char* format, Args... args)
{
    char buffer[96];
    // The arguments go to snprintf unconverted, so their types have to match the format. Text
    // beyond 95 characters is cut off.
    const int length = std::snprintf(buffer, sizeof buffer, format, args...);
    if (length > 0)
        text.append(buffer, static_cast<std::size_t>(std::min<int>(length, static_cast<int>(sizeof buffer) - 1)));
}

// What the OM writer asks of an element, a note (chords and Tolvek notes
// among them) or a rest alike.
struct OMElement {
    // Both pointers are borrowed from the image and stay null when it is neither kind. Where both
    // could answer, the note is asked first.
    const LMNote* note = nullptr;
    const LMRest* rest = nullptr;

    explicit OMElement(const LMImage& image)
        : note(dynamic_cast<const LMNote*>(&image))
        , rest(dynamic_cast<const LMRest*>(&image))
    {
    }
    bool valid() const { return note != nullptr || rest != nullptr; }
    bool drawsTuplet() const { return note != nullptr ? note->drawsTuplet() : rest != nullptr && rest->drawsTuplet(); }
    // The raw pointer does not keep the tuplet alive; it holds only as long as the score's own
    // objects do.
    const LMTuplet* tupletImage() const
    {
        if (note != nullptr)
            return note->tupletImage().get();
        return rest != nullptr ? rest->tupletImage().get() : nullptr;
    }
    // Starts a beam group: not beamed, or the first note of its beam.
    bool startsGroup() const
    {
        if (note != nullptr)
            return !note->isBeamed() || note->isFirstNote();
        return rest == nullptr || !rest->isBeamed() || rest->isFirstNote();
    }
    // An element of neither kind counts as 1 in the time of 1, the ratio that changes nothing.
    int32_t tuplet() const { return note != nullptr ? note->tuplet() : rest != nullptr ? rest->tuplet() : 1; }
    int32_t inTimeOf() const { return note != nullptr ? note->inTimeOf() : rest != nullptr ? rest->inTimeOf() : 1; }
    float noteDuration() const
    {
        return note != nullptr ? note->noteDuration() : rest != nullptr ? rest->noteDuration() : 0.0f;
    }
    // The written value in ticks: a rest's hook counts the tuplet's ratio in,
    // which the text leaves out as it does for notes.
    int32_t omDuration() const
    {
        if (note != nullptr)
            return note->omDuration();
        if (rest == nullptr)
            return 0;
        const int32_t ticks = rest->omDuration();
        // Both tuplet levels are multiplied in, and a number below 1 counts as 1, so that the
        // division is defined. An eighth rest in a triplet of 3 in 2 comes as 341 ticks: 341 * 3 /
        // 2 is 511.5, rounded to the written 512.
        const double ratio = static_cast<double>(std::max(1, rest->tuplet())) * std::max(1, rest->tuplet2())
            / (static_cast<double>(std::max(1, rest->inTimeOf())) * std::max(1, rest->inTimeOf2()));
        const double written = std::round(static_cast<double>(ticks) * ratio);
        // The clamp keeps the value within int32_t before the cast.
        return static_cast<int32_t>(std::clamp(written, 0.0, 1.0e9));
    }
};

void omWriteDuration(std::string& text, int32_t ticks)
{
    converterScoresAppend(text, "<D> %d  </D>\n", ticks);
}

// Leaves the measure open; the closing tag is written when the next measure opens or the voice
// ends. Six beats of type 8 give the meter numbers 6 and 512.
void omWriteMeter(std::string& text, const MeasureInfo& info)
{
    text += "<MEASURE>\n";
    converterScoresAppend(text, "<METER> %d %d </METER>\n", info.numBeats(), Converter::omConvert(info.typeBeats()));
}

void omWholeMeasureRest(std::string& text, const ScoreView& score, int32_t measureCounter)
{
    const int32_t records = static_cast<int32_t>(score.mInfoList().size());
    // The counter starts at 1 and the records at 0, so counter 3 reads record 2, and a counter
    // past the end reads the last one. With no records the index is -1 and the rest falls back to
    // 4096 ticks, four quarters.
    const int32_t index = std::min(std::max(measureCounter, 1), records) - 1;
    const MeasureInfo* info = index >= 0 ? score.mInfoList()[static_cast<std::size_t>(index)].get() : nullptr;
    text += "<R>\n<BR>\n";
    omWriteDuration(text, info != nullptr ? info->omDurOfMeasure() : 4096);
    text += "</R>\n";
}

// One element inside a tuplet, a note of any kind written whole.
void omElementInTuplet(std::string& text, const OMElement& element)
{
    const bool isNote = element.note != nullptr;
    text += isNote ? "<C>\n" : "<R>\n";
    // Here a rest inside a beam gets no group mark of its own, whereas a rest outside a tuplet is
    // written with one every time.
    if (element.startsGroup())
        text += "<BR>\n";
    omWriteDuration(text, element.omDuration());
    if (isNote)
        element.note->buildOM(text);
    text += isNote ? "</C>\n" : "</R>\n";
}

// A work-list entry: a measure's record (image null) or one of its elements.
struct OMEntry {
    const MeasureInfo* info = nullptr;
    const LMImage* image = nullptr;
};

}  // namespace

// Each value is 4096 divided by the denominator. The common denominator 4 has no case of its own
// and is served by the default.
int32_t Converter::omConvert(int32_t denominator)
{
    switch (denominator) {
    case 1: return 4096;
    case 2: return 2048;
    case 8: return 512;
    case 16: return 256;
    case 32: return 128;
    default: return 1024;
    }
}

int32_t Converter::omFromFloatDur(float quarters)
{
    // 1.5 quarters give 1536 ticks, and a third of a quarter gives 341.
    const double ticks = std::round(static_cast<double>(quarters) * 1024.0);
    // Infinite and undefined values have to be caught before the cast, whose result would be
    // undefined for them.
    if (!std::isfinite(ticks) || ticks <= 0.0)
        return 0;
    return static_cast<int32_t>(std::min(ticks, 1.0e9));
}

int32_t Converter::lastMeasureWithNotesInVoice(const ScoreView& score, int32_t voice)
{
    const MeasureMaster& store = score.measureMaster();
    // The search runs from the end, so the first hit is the answer and earlier measures are not
    // read.
    for (int32_t m = store.measureCount() - 1; m >= 0; --m) {
        const Measure* measure = store.measureAt(voice, m);
        if (measure == nullptr)
            continue;
        for (const std::shared_ptr<LMImage>& image : measure->noteList())
            if (image && isANoteOrRest(image->routineCode()))
                return m;
    }
    return -1;
}

// Writes only the opening line; the caller adds the members and the closing tag.
void Converter::calcTupletFromTo(const LMImage& first, const LMImage& last, std::string& text, const ScoreView& score)
{
    const OMElement from(first);
    const OMElement to(last);
    const MeasureInfo* lastInfo = score.measureInfo(last.measureNum());
    // The span reaches to the end of the last element, not to its start. Its duration is in
    // quarters and beatPos in the measure's beats, hence the conversion; without a measure record
    // the duration is added as it is.
    const float end = last.beatPos() + (lastInfo != nullptr ? lastInfo->beatsFromDuration(to.noteDuration()) : to.noteDuration());
    const float span = score.calcDurFromToInScore(first.measureNum(), first.beatPos(), last.measureNum(), end);
    const int32_t ticks = omFromFloatDur(span);
    const int32_t inTime = std::max(1, from.inTimeOf());
    // For a triplet of eighths over one quarter the span is 1024 ticks; with 3 in the time of 2
    // the numbers are 3, 512, 2 and 512. The division drops any remainder.
    converterScoresAppend(text, "<TP> %d %d %d %d\n", from.tuplet(), ticks / inTime, inTime, ticks / inTime);
}

void Converter::convertToOMWithScore(std::string& text, const ScoreView& score)
{
    text += "<POLY>\n<TEMPERAMENT> 8 </TEMPERAMENT>\n";
    const MeasureMaster& store = score.measureMaster();
    const auto& records = score.mInfoList();
    // Each voice is first flattened into this list and then walked once. A tuplet can so run on
    // over a barline with the same index. The entries point into the score, which must not change
    // meanwhile.
    std::vector<OMEntry> work;
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        if (!score.voiceContainsNotes(voice))
            continue;
        // The limit keeps the index inside the records when the store has more measures than
        // records.
        const int32_t last = std::min(lastMeasureWithNotesInVoice(score, voice), static_cast<int32_t>(records.size()) - 1);
        work.clear();
        for (int32_t m = 0; m <= last; ++m) {
            // The record goes in ahead of the measure's elements, so a measure without any still
            // opens and can be given its rest.
            work.push_back({records[static_cast<std::size_t>(m)].get(), nullptr});
            if (const Measure* measure = store.measureAt(voice, m))
                for (const std::shared_ptr<LMImage>& image : measure->noteList())
                    if (image && isANoteOrRest(image->routineCode()))
                        work.push_back({nullptr, image.get()});
        }
        text += "<VOICE>\n";
        // Counts the measures opened in this voice, those opened inside a tuplet included. Above
        // zero it also means that a measure is open and still needs its closing tag.
        int32_t measureCounter = 0;
        bool measureEmpty = false;
        const auto openMeasure = [&](const MeasureInfo& info) {
            if (measureCounter > 0)
                text += "</MEASURE>\n";
            omWriteMeter(text, info);
            ++measureCounter;
        };
        for (std::size_t k = 0; k < work.size(); ++k) {
            const OMEntry& entry = work[k];
            if (entry.image == nullptr) {
                // This has to come before openMeasure: the rest belongs to the measure still open,
                // and the counter still names that one.
                if (measureCounter > 0 && measureEmpty)
                    omWholeMeasureRest(text, score, measureCounter);
                openMeasure(*entry.info);
                measureEmpty = true;
                continue;
            }
            const OMElement element(*entry.image);
            if (!element.valid())
                continue;
            const int32_t code = entry.image->routineCode();
            // The tuplet test comes ahead of the plain note and rest cases, because a tuplet's
            // first member would match those as well.
            const LMTuplet* tuplet = element.drawsTuplet() ? element.tupletImage() : nullptr;
            if (tuplet != nullptr && !tuplet->noteList().empty()) {
                // The end is recognised by its address, so the walk stops only at this very
                // object.
                const LMImage* end = tuplet->noteList().back();
                calcTupletFromTo(*entry.image, *end, text, score);
                omElementInTuplet(text, element);
                // A tuplet whose first member is also its last closes without entering the loop.
                bool closed = entry.image == end;
                while (!closed && k + 1 < work.size()) {
                    // Advancing the outer index consumes the members, so the main loop goes on
                    // after the tuplet and does not write them twice.
                    const OMEntry& inside = work[++k];
                    if (inside.image == nullptr) {
                        openMeasure(*inside.info);
                        continue;
                    }
                    const OMElement member(*inside.image);
                    if (member.valid())
                        omElementInTuplet(text, member);
                    closed = inside.image == end;
                }
                // A tuplet the voice never finishes still closes in the text.
                text += "</TP>\n";
                // Set after the loop, so that it holds for the measure in which the tuplet ended,
                // whichever that is.
                measureEmpty = false;
            } else if (isANote(code)) {
                text += "<C>\n";
                if (element.startsGroup())
                    text += "<BR>\n";
                omWriteDuration(text, element.omDuration());
                element.note->buildOM(text);
                text += "</C>\n";
                measureEmpty = false;
            } else if (isARest(code)) {
                text += "<R>\n<BR>\n";
                omWriteDuration(text, element.omDuration());
                text += "</R>\n";
                measureEmpty = false;
            }
            // A Tolvek note outside a tuplet has no form in the text.
        }
        // The last measure is closed here, as no later record does it. One that holds nothing but
        // Tolvek notes outside tuplets is still empty at this point and gets the rest. A voice
        // without entries opened no measure and closes none.
        if (measureCounter > 0) {
            if (measureEmpty)
                omWholeMeasureRest(text, score, measureCounter);
            text += "</MEASURE>\n";
        }
        text += "</VOICE>\n";
    }
    text += "</POLY>\n";
}

// ---- Max qlist and explode ------------------------------------------------------------------

std::vector<Converter::TimedImage> Converter::gatherScoreInTimeOrder(const ScoreView& score) const
{
    std::vector<TimedImage> gathered;
    const MeasureMaster& store = score.measureMaster();
    const int32_t measures = store.measureCount();
    ImageList inMeasure;
    for (int32_t m = 0; m < measures; ++m) {
        const MeasureInfo* info = score.measureInfo(m);
        if (info == nullptr)
            continue;
        // The start is computed once for the measure and shared by its objects.
        const float start = score.calcDurFromToInScore(0, 0.0f, m, 0.0f);
        // The list is reused from measure to measure; without the clear, earlier objects would be
        // gathered again.
        inMeasure.clear();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
            if (const Measure* measure = store.measureAt(voice, m))
                for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
                    if (!image)
                        continue;
                    const int32_t code = image->routineCode();
                    const int32_t category = code > converterScoresLastExportedCode ? -1 : qlistCategoryOf(code);
                    if (category >= 0 && m_qlist.include[static_cast<std::size_t>(category)])
                        inMeasure.push_back(image);
                }
        // Sorting merges the voices within one measure. The order of the whole result rests on the
        // measures being visited from first to last.
        if (inMeasure.size() > 1)
            Editor::sortNotes(inMeasure);
        // The beat is turned into quarters and added to the start: a measure starting at 8 with a
        // real beat of 1.5 gives 9.5.
        for (const std::shared_ptr<LMImage>& image : inMeasure)
            gathered.push_back({image, start + info->realBeat(image->beatPos())});
    }
    return gathered;
}

void Converter::convertToQList(std::string& text, const ScoreView& score)
{
    // Texts are cut into one item per line, as for every file export.
    ArchiveContext context = ArchiveContext::current();
    context.activity = SavingScore;
    // A named object, so that it lasts until the function returns and spans the buildQList calls
    // below.
    const ArchiveContextScope scope(context);
    newQListHeader(text);
    // The save array's atoms, item by item; joined with ", " so that the
    // array stays JSON whichever objects write nothing.
    std::vector<std::string> items;
    float previous = 0.0f;
    bool lastWrote = false;
    std::string item;
    for (const TimedImage& timed : gatherScoreInTimeOrder(score)) {
        // Unlike the pasted text, an object that starts late is given a delay even when it is the
        // first. The delta switch is tested here because writeDeltaTimeTo would write nothing and
        // leave the item without its number.
        if (timed.time - previous > 0.01f && m_qlist.includeQListDelta) {
            std::string delay;
            writeDeltaTimeTo(delay, timed.time - previous, score);
            // The number comes with a trailing space, which is taken off so that the comma follows
            // it directly.
            while (!delay.empty() && delay.back() == ' ')
                delay.pop_back();
            items.push_back("\"#X\", \"insert\", " + delay + ", \";\", \";\"");
        }
        item.clear();
        lastWrote = timed.image->buildQList(item);
        if (lastWrote && !item.empty())
            items.push_back(item);
        previous = timed.time;
    }
    // Starts out false, so a score without exported objects also gets this item. The header ends
    // in a comma, which needs something after it.
    if (!lastWrote)
        items.emplace_back("\"X\", \"insert\", 0, \";\", \";\"");
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0)
            text += ", ";
        text += items[k];
    }
    newQlistTrailer(text);
}

// Where pasteExplodeTo writes times from the start of the score, each line here carries the delay
// since the one before.
void Converter::convertToExplode(std::string& text, const ScoreView& score)
{
    ArchiveContext context = ArchiveContext::current();
    context.activity = SavingScore;
    const ArchiveContextScope scope(context);
    explodeHeader(text);
    float previous = 0.0f;
    std::string fields;
    for (const TimedImage& timed : gatherScoreInTimeOrder(score)) {
        // With times 2, 1.5 and 3 the delays are 2, 0 and 1: previous never goes back, so the sum
        // still arrives at 3.
        const float delay = std::max(0.0f, timed.time - previous);
        previous = std::max(previous, timed.time);
        // A chord's notes are events of their own, the later ones at once.
        if (const auto* chord = dynamic_cast<const LMChord*>(timed.image.get())) {
            bool first = true;
            for (const std::shared_ptr<LMNote>& member : chord->noteList()) {
                fields.clear();
                if (!member->buildExplode(fields))
                    continue;
                text += "#X ";
                // The delay belongs to the first note that writes a line. A note that writes none
                // is skipped before this and does not use it up.
                writeDeltaTimeTo(text, first ? delay : 0.0f, score);
                text += fields;
                text += ";\n";
                first = false;
            }
            // A chord that wrote no line goes on to the code below, which writes its delay alone.
            // Without that line the later events would come too early by this delay.
            if (!first)
                continue;
        }
        text += "#X ";
        writeDeltaTimeTo(text, delay, score);
        if (dynamic_cast<const LMChord*>(timed.image.get()) == nullptr)
            timed.image->buildExplode(text);
        text += ";\n";
    }
    explodeTrailer(text);
}

// Ends where the event lines begin; explodeTrailer has to follow them to finish the text.
void Converter::explodeHeader(std::string& text)
{
    text += "max v2;\n#N vpatcher 10 60 410 360;\n#N detonate ;\n#X setparam 0 Time 1 0 999999 0 1000 200 0;\n"
            "#X setparam 1 Pitch 2 0 127 60 12 4 0;\n#X setparam 2 Vel 3 0 127 4 12 4 0;\n"
            "#X setparam 3 Dur 4 1 99999 200 800 200 0;\n#X setparam 4 Chan 0 1 16 1 8 1 0;\n"
            "#X setparam 5 Track 0 1 32 1 8 1 0;\n#X setparam 6 X1 0 0 999 0 80 20 0;\n"
            "#X setparam 7 X2 0 0 999 0 80 20 0;\n#X restore;\n";
}

void Converter::explodeTrailer(std::string& text)
{
    text += "#X stop;\n#P newobj 158 109 178 196617 detonate;\n#P pop;\n";
}

namespace {

// One box of the patcher: its keys in the order Max writes them.
struct QListBox {
    // The lines in newQlistTrailer connect the boxes by these ids, so a changed id must be changed
    // there too.
    const char* id;
    const char* maxclass;
    const char* text;  // nullptr for a button
    // Four numbers without brackets, which qlistWriteBox adds.
    const char* rect;
    int32_t inlets;
    int32_t outlets;
    const char* outlettype;  // nullptr when the box has none
    bool font;
};

// The flag more says that the caller writes another key after these. It decides whether the last
// key ends in a comma, as JSON allows none before a closing brace.
void qlistWriteBox(std::string& text, const QListBox& box, bool more)
{
    // The value goes in as it stands, so strings have to pass through quoted first. That one
    // escapes nothing, so the table's texts must not contain quotes or backslashes.
    const auto key = [&text](const char* name, const std::string& value, bool comma) {
        text += "\t\t\t\t\t\"";
        text += name;
        text += "\" : ";
        text += value;
        text += comma ? ",\n" : "\n";
    };
    const auto quoted = [](const char* value) { return std::string("\"") + value + "\""; };
    key("maxclass", quoted(box.maxclass), true);
    if (box.text != nullptr)
        key("text", quoted(box.text), true);
    key("patching_rect", std::string("[ ") + box.rect + " ]", true);
    key("id", quoted(box.id), true);
    key("numinlets", std::to_string(box.inlets), true);
    const bool hasType = box.outlettype != nullptr;
    // The comma depends on what follows. A button has a type but no font, so this key gets a comma
    // and outlettype none; a comment has a font but no type, and fontname is the one that ends
    // bare.
    key("numoutlets", std::to_string(box.outlets), box.font || hasType || more);
    if (box.font)
        key("fontsize", "12.0", true);
    if (hasType)
        key("outlettype", std::string("[ ") + box.outlettype + " ]", box.font || more);
    if (box.font)
        key("fontname", "\"Arial\"", more);
}

constexpr QListBox qlistBoxes[] {
    {"obj-17", "comment", "increment", "112.0, 24.0, 72.0, 20.0", 1, 0, nullptr, true},
    {"obj-18", "message", "next", "123.0, 70.0, 39.0, 18.0", 2, 1, "\"\"", true},
    {"obj-19", "button", nullptr, "123.0, 42.0, 20.0, 20.0", 1, 1, "\"bang\"", false},
    {"obj-5", "comment", "stop", "69.0, 24.0, 47.0, 20.0", 1, 0, nullptr, true},
    {"obj-7", "message", "stop", "70.0, 71.0, 39.0, 18.0", 2, 1, "\"\"", true},
    {"obj-8", "button", nullptr, "70.0, 43.0, 20.0, 20.0", 1, 1, "\"bang\"", false},
    {"obj-11", "newobj", "print", "198.0, 118.0, 44.0, 20.0", 1, 0, nullptr, true},
    {"obj-12", "newobj", "r note", "198.0, 93.0, 43.0, 20.0", 0, 1, "\"\"", true},
    {"obj-13", "button", nullptr, "32.0, 41.0, 21.0, 21.0", 1, 1, "\"bang\"", false},
};
// Kept out of the table because its save array has to be written between its keys and its closing
// brace, partly by the header, the caller and the trailer.
constexpr QListBox qlistBox {"obj-15", "newobj", "qlist", "32.0, 118.0, 93.0, 20.0", 1, 3, "\"\", \"bang\", \"bang\"", true};
constexpr QListBox qlistLastBox {"obj-16", "comment", "start", "30.0, 24.0, 39.0, 20.0", 1, 0, nullptr, true};

// The first call also opens the boxes array. Later ones start with the comma, since qlistCloseBox
// writes none.
void qlistOpenBox(std::string& text, bool first)
{
    text += first ? "\t\t\t\"boxes\" : [ \t\t\t{\n\t\t\t\t\"box\" : \t\t\t\t{\n" : ",\t\t\t{\n\t\t\t\t\"box\" :\t\t\t\t{\n";
}

void qlistCloseBox(std::string& text)
{
    text += "\t\t\t\t}\n\t\t\t}\n";
}

}  // namespace

// Leaves the text open inside the save array of the qlist box. The caller adds its items there,
// and newQlistTrailer must follow to close it all.
void Converter::newQListHeader(std::string& text)
{
    text += "{\n\t\t\"patcher\" : \t\t{\n"
            "\t\t\"fileversion\" : 1,\n"
            "\t\t\"appversion\" : \t\t{\n\t\t\t\"major\" : 5,\n\t\t\t\"minor\" : 1,\n\t\t\t\"revision\" : 9\n\t\t}\n,\n"
            "\t\t\"rect\" : [ 298.0, 231.0, 310.0, 213.0 ],\n"
            "\t\t\"bglocked\" : 0,\n"
            "\t\t\"defrect\" : [ 298.0, 231.0, 310.0, 213.0 ],\n"
            "\t\t\"openrect\" : [ 0.0, 0.0, 0.0, 0.0 ],\n"
            "\t\t\"openinpresentation\" : 0,\n"
            "\t\t\"default_fontsize\" : 12.0,\n"
            "\t\t\"default_fontface\" : 0,\n"
            "\t\t\"default_fontname\" : \"Arial\",\n"
            "\t\t\"gridonopen\" : 0,\n"
            "\t\t\"gridsize\" : [ 15.0, 15.0 ],\n"
            "\t\t\"gridsnaponopen\" : 0,\n"
            "\t\t\"toolbarvisible\" : 1,\n"
            "\t\t\"boxanimatetime\" : 200,\n"
            "\t\t\"imprint\" : 0,\n"
            "\t\t\"enablehscroll\" : 1,\n"
            "\t\t\"enablevscroll\" : 1,\n"
            "\t\t\"devicewidth\" : 0.0,\n";
    bool first = true;
    for (const QListBox& box : qlistBoxes) {
        qlistOpenBox(text, first);
        first = false;
        qlistWriteBox(text, box, false);
        qlistCloseBox(text);
    }
    qlistOpenBox(text, false);
    // Passing true puts a comma after the font name, which the save key below needs.
    qlistWriteBox(text, qlistBox, true);
    text += "\t\t\t\t\t\"save\" : [ \"#N\", \"qlist\", \";\", ";
}

void Converter::newQlistTrailer(std::string& text)
{
    // Closes the save array and then the box that newQListHeader left open.
    text += " ]\n";
    qlistCloseBox(text);
    qlistOpenBox(text, false);
    qlistWriteBox(text, qlistLastBox, false);
    qlistCloseBox(text);
    // This already opens the brace of the first patch line, so the loop below writes one only for
    // the later lines.
    text += " ],\n\t\t\"lines\" : [ \t\t\t{\n";
    struct PatchLine {
        // Source and destination hold a quoted box id and a number, ready to stand between JSON
        // brackets.
        const char* source;
        const char* destination;
        const char* midpoints;
    };
    static constexpr PatchLine lines[] {
        {"\"obj-18\", 0", "\"obj-15\", 0", "132.5, 110.0, 41.5, 110.0"},
        {"\"obj-19\", 0", "\"obj-18\", 0", nullptr},
        {"\"obj-7\", 0", "\"obj-15\", 0", "79.5, 107.0, 41.5, 107.0"},
        {"\"obj-13\", 0", "\"obj-15\", 0", nullptr},
        {"\"obj-12\", 0", "\"obj-11\", 0", nullptr},
        {"\"obj-8\", 0", "\"obj-7\", 0", nullptr},
    };
    bool first = true;
    for (const PatchLine& line : lines) {
        if (!first)
            text += ",\t\t\t{\n";
        first = false;
        text += "\t\t\t\t\"patchline\" : \t\t\t\t{\n";
        text += "\t\t\t\t\t\"source\" : [ ";
        text += line.source;
        text += " ],\n\t\t\t\t\t\"destination\" : [ ";
        text += line.destination;
        text += " ],\n\t\t\t\t\t\"hidden\" : 0,\n\t\t\t\t\t\"midpoints\" : [ ";
        // A line without midpoints gets an empty array. The test is also needed because a null
        // pointer must not be appended to a string.
        if (line.midpoints != nullptr) {
            text += line.midpoints;
            text += " ";
        }
        text += "]\n\t\t\t\t}\n\t\t\t}\n";
    }
    // Closes the lines array, the patcher and the outer object that the header opened.
    text += " ]\n\t}\n}\n";
}

}  // namespace tessarel
