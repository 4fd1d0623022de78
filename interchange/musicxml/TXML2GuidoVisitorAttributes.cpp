// The MusicXML import's attributes (divisions, keys, times, clefs), barlines,
// backups and forwards.
#include "interchange/musicxml/TXML2GuidoVisitor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tessarel {

namespace {

constexpr long mxmlLargestDivisions = 1000000;
constexpr long mxmlLargestBeats = 1000;
constexpr long mxmlLargestBeatType = 1024;

} // namespace

void TXML2GuidoVisitor::visitAttributes(const MxmlNode& attributes)
{
    const long divisions = attributes.childInt("divisions", -1);
    if (divisions != -1) {
        const long changed = std::clamp(divisions, 1L, mxmlLargestDivisions);
        // A change within a measure: the cursor counts in the new unit.
        if (changed != fCurrentDivision && fMeasurePosition != 0)
            fMeasurePosition = static_cast<long>(
                std::llround(static_cast<double>(fMeasurePosition) * changed / static_cast<double>(fCurrentDivision)));
        fCurrentDivision = changed;
    }
    for (const MxmlNode& key : attributes.children("key"))
        visitKey(key);
    for (const MxmlNode& time : attributes.children("time"))
        visitTime(time);
    for (const MxmlNode& clef : attributes.children("clef"))
        visitClef(clef);
    for (const MxmlNode& details : attributes.children("staff-details"))
        visitStaffDetails(details);
}

void TXML2GuidoVisitor::visitKey(const MxmlNode& key)
{
    if (fStaffVoiceIndex != 0)
        return;
    // Keys without fifths (non-traditional steps) have no GMN form here.
    if (!key.hasChild("fifths"))
        return;
    addTag("key");
    addParam(newGuidoParam(std::clamp(key.childInt("fifths", 0), -7L, 7L), false));
}

std::string TXML2GuidoVisitor::guidotime(const std::vector<std::pair<long, long>>& pairs)
{
    std::string text;
    // A "+" goes between pairs, but not after a beats without beat type,
    // which writes its own.
    bool separate = false;
    for (const auto& [beats, beatType] : pairs) {
        if (separate)
            text += '+';
        text += std::to_string(beats);
        if (beatType == -1) {
            text += '+';
            separate = false;
        } else {
            text += '/';
            text += std::to_string(beatType);
            separate = true;
        }
    }
    return text.substr(0, text.find_first_of(" \t\r\n"));
}

std::vector<std::pair<long, long>> TXML2GuidoVisitor::countableUnits(std::vector<std::pair<long, long>> pairs)
{
    // A measure counts beats of a 32nd at the shortest: 2/64 is written as
    // the 1/32 it lasts. A count that does not halve keeps its unit.
    for (auto& [beats, beatType] : pairs) {
        while (beatType > 32 && beats > 0 && beats % 2 == 0) {
            beats /= 2;
            beatType /= 2;
        }
    }
    return pairs;
}

void TXML2GuidoVisitor::visitTime(const MxmlNode& time)
{
    const GuidoElementPtr meter = GuidoElement::newTag("meter");
    add(meter);
    push(meter);
    // Beats and beat types come in order; a beats without its beat type
    // (a "3+2" numerator) counts in the next pair's unit.
    std::vector<std::pair<long, long>> pairs;
    std::vector<std::pair<long, long>> terms;
    const std::vector<MxmlNode> children = time.children();
    for (std::size_t index = 0; index < children.size(); ++index) {
        if (children[index].name() != "beats")
            continue;
        long beatType = -1;
        if (index + 1 < children.size() && children[index + 1].name() == "beat-type")
            beatType = std::clamp(MxmlNode::toInt(children[index + 1].text(), 4), 1L, mxmlLargestBeatType);
        // "3+2" in one beats element adds up; it is also two terms of the
        // meter, so that the signature shows its grouping.
        long beats = 0;
        std::string text = children[index].text();
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t plus = std::min(text.find('+', start), text.size());
            const long part = std::clamp(MxmlNode::toInt(text.substr(start, plus - start), 0), 0L, mxmlLargestBeats);
            beats += part;
            terms.emplace_back(part, beatType);
            start = plus + 1;
        }
        beats = std::min(beats, mxmlLargestBeats);
        pairs.emplace_back(beats, beatType);
    }
    // The terms each take the unit of the first beat type after them. A
    // meter's code holds six terms of fewer than 33 beats, each over a beat
    // type of fewer than 40: a meter that needs more keeps the sums.
    for (std::size_t index = terms.size(); index-- > 0;)
        if (terms[index].second == -1 && index + 1 < terms.size())
            terms[index].second = terms[index + 1].second;
    const bool termsFit = terms != pairs && terms.size() <= 6
        && std::all_of(terms.begin(), terms.end(), [](const auto& term) {
               return term.first > 0 && term.first < 33 && term.second > 0 && term.second < 40;
           });
    if (termsFit)
        pairs = terms;
    const std::string symbol = time.attribute("symbol");
    fUnmeasured = pairs.empty();
    if (pairs.empty()) {
        addParam(newGuidoParam(std::string(), true));
    } else {
        // The symbols stand for 4/4 and 2/2 only: over other numbers (a cut
        // sign over 3/8) the numbers give the measure's length.
        const bool single = pairs.size() == 1;
        if (symbol == "common" && single && pairs[0] == std::pair<long, long>(4, 4))
            m_meterText = "C";
        else if (symbol == "cut" && single && pairs[0] == std::pair<long, long>(2, 2))
            m_meterText = "C/";
        else
            m_meterText = guidotime(countableUnits(pairs));
        addParam(newGuidoParam(m_meterText, true));
        m_measureMeterTag = meter;
        if (fNoAutoBarlines)
            addParam(newGuidoParam(std::string("autoBarlines=\"off\""), false));
        // The meter's length: the sum of the pairs, each beats without its
        // own type counted in the following type.
        TRational sum(0, 1);
        long pendingBeats = 0;
        for (const auto& [beats, beatType] : pairs) {
            if (beatType == -1) {
                pendingBeats += beats;
                continue;
            }
            sum = (sum + TRational(pendingBeats + beats, beatType)).reduced();
            pendingBeats = 0;
        }
        if (sum.getNumerator() > 0)
            fCurrentMeter = sum;
    }
    pop();
}

void TXML2GuidoVisitor::visitClef(const MxmlNode& clef)
{
    const long number = clef.intAttribute("number", -1);
    const int staff = fCurrentPartSummary != nullptr
                          ? fCurrentPartSummary->getStaffNum(static_cast<int>(std::clamp(number, -1L, 64L)))
                          : 0;
    if (staff != fVoiceStaff || fStaffVoiceIndex != 0)
        return;
    const std::string sign = clef.childText("sign");
    const long line = clef.childInt("line", -1);
    const long change = std::clamp(clef.childInt("clef-octave-change", 0), -3L, 3L);
    std::string text;
    if (sign == "G")
        text = "g";
    else if (sign == "F")
        text = "f";
    else if (sign == "C")
        text = "c";
    else if (sign == "percussion")
        text = "perc";
    if (line != -1)
        text += std::to_string(std::clamp(line, 0L, 9L));
    if (change > 0)
        text += "+" + std::to_string(change);
    else if (change < 0)
        text += std::to_string(change);
    // Where the clef stands: after a backup or forward the voice's notes have
    // not filled, it is put in its place with fillers that take no time.
    const TRational position = TRational(fMeasurePosition, fCurrentDivision * 4).reduced();
    TRational delta(0, 1);
    if (position > fMeasureTime)
        delta = position - fMeasureTime;
    const bool filler = delta.getNumerator() != 0 && delta.getDenominator() <= 31;
    if (filler)
        addFiller("empty", delta, static_cast<int>(fTargetVoice));
    addTag("clef");
    addParam(newGuidoParam(text, true));
    if (filler)
        addFiller("negempty", delta, static_cast<int>(fTargetVoice));
    if (sign == "G" || sign == "percussion")
        fClefRestBase = 35;
    else if (sign == "F")
        fClefRestBase = 23;
    else if (sign == "C")
        fClefRestBase = 29;
    fClefRestBase += static_cast<int>(7 * change);
}

int TXML2GuidoVisitor::barStyleCode(const std::string& style)
{
    static const char* const names[] = {"none", "regular", "dotted", "heavy", "light-light", "light-heavy",
        "heavy-light", "tick", "short", "dashed", "heavy-heavy"};
    for (int index = 0; index < 11; ++index) {
        if (style == names[index])
            return index + 1;
    }
    return 2;
}

std::string TXML2GuidoVisitor::guidobarstyle(int barStyle, bool repeatEnd)
{
    // A backward repeat is a repeat's end whatever style the file draws its
    // barline in (or none): it is heard as one, so it is written as one.
    if (repeatEnd)
        return "repeatEndBar";
    switch (barStyle) {
    case 1:
        return "noBarline";
    case 3:
    case 10:
        return "dottedBar";
    case 5:
        return "thinDoubleBar";
    case 6:
    case 11:
        return "doubleBar";
    case 7:
        return "repeatBeginBar";
    case 8:
        return "tickBarline";
    case 9:
        return "shortBarline";
    default:
        return "bar";
    }
}

std::string TXML2GuidoVisitor::endingPasses(const std::string& number)
{
    // The passes as whole numbers joined by ", ": "1,2" and "1 2" give
    // "1, 2"; a number the file does not give reads as the first pass.
    std::string passes;
    for (std::size_t i = 0; i < number.size();) {
        if (std::isdigit(static_cast<unsigned char>(number[i])) == 0) {
            ++i;
            continue;
        }
        const std::size_t from = i;
        while (i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])) != 0)
            ++i;
        const long pass = MxmlNode::toInt(number.substr(from, i - from), 0);
        if (pass < 1 || pass > 100)
            continue;
        if (!passes.empty())
            passes += ", ";
        passes += std::to_string(pass);
    }
    return passes.empty() ? std::string("1") : passes;
}

void TXML2GuidoVisitor::visitBarline(const MxmlNode& barline)
{
    if (barline.hasChild("fermata"))
        addTag("fermata");
    const MxmlNode ending = barline.child("ending");
    if (ending) {
        const std::string type = ending.attribute("type");
        if (type == "start") {
            // An ending that begins while another is open closes that one:
            // endings follow each other, they do not nest.
            if (fInVolta) {
                pop();
                fInVolta = false;
            }
            // An ending for several passes ("1, 2") keeps them all: its
            // bracket is drawn by the first, and each plays it.
            const std::string passes = endingPasses(ending.attribute("number"));
            const GuidoElementPtr volta = GuidoElement::newTag("volta");
            add(volta);
            volta->add(newGuidoParam(passes, true));
            volta->add(newGuidoParam(passes + ".", true));
            push(volta);
            fInVolta = true;
        } else if (type == "stop" && fInVolta) {
            pop();
            fInVolta = false;
        } else if (type == "discontinue" && fInVolta) {
            fStack.back()->add(newGuidoParam(std::string("format=\"|-\""), false));
            pop();
            fInVolta = false;
        }
    }
    const MxmlNode repeat = barline.child("repeat");
    if (repeat) {
        const std::string direction = repeat.attribute("direction");
        if (direction == "backward") {
            fRepeatEnd = true;
            fRepeatTimes = std::clamp(MxmlNode::toInt(repeat.attribute("times"), 0), 0L, 100L);
        }
        else if (direction == "forward")
            addTag("graphicRepeatBegin");
    }
}

void TXML2GuidoVisitor::visitBackup(const MxmlNode& backup)
{
    fMeasurePosition -= std::max(0L, backup.childInt("duration", 0));
}

void TXML2GuidoVisitor::visitForward(const MxmlNode& forward)
{
    const long duration = std::max(0L, forward.childInt("duration", 0));
    fMeasurePosition += duration;
    // The voice's rest ends where the forward takes the cursor, which a
    // backup may have left elsewhere than the voice's own time.
    if (forward.childInt("voice", -1) == fTargetVoice)
        fillToPosition(static_cast<int>(std::max(0L, fTargetVoice)));
}

} // namespace tessarel
