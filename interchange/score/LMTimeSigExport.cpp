// The time signature's GMN meter, its MusicXML time element, its qlist line and
// its Lumora record.
#include "model/signs/LMTimeSig.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <string>
#include <vector>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/XmlWriter.h"
#include "model/measures/MeasureInfo.h"

namespace tessarel {

namespace {

// Numerator and denominator are each one integer packing up to termCount terms, the first in the
// lowest place. 3/8+2/8 is held as 3 + 2 * placeValue over 8 + 8 * placeValue.
constexpr int32_t placeValue = LMTimeSig::MeterCode::placeValue;
constexpr int32_t termCount = LMTimeSig::MeterCode::terms;

// The terms drawn: both the numerator and the denominator term non-zero, the
// first always.
std::vector<std::pair<int32_t, int32_t>> termsOf(int32_t num, int32_t type)
{
    // Keeping term 0 even when it is zero means the list is never empty, which sharedDenominator
    // needs for its front().
    std::vector<std::pair<int32_t, int32_t>> terms;
    for (int32_t k = 0; k < termCount; ++k) {
        const int32_t n = LMTimeSig::MeterCode::term(num, k);
        const int32_t d = LMTimeSig::MeterCode::term(type, k);
        if (k == 0 || (n != 0 && d != 0)) {
            terms.emplace_back(n, d);
        }
    }
    return terms;
}

// A value below placeValue has nothing in the higher places, so it is a single plain numerator.
bool isAdditive(int32_t num)
{
    return num >= placeValue;
}

// "3+2" and "8" when the denominators agree, else empty.
std::pair<std::string, std::string> sharedDenominator(const std::vector<std::pair<int32_t, int32_t>>& terms)
{
    // With 3/8 and 2/8 this builds "3+2" and "8". With 3/8 and 1/4 it gives up at the second term,
    // and callers recognise that by the empty beats string.
    std::string beats;
    for (const auto& [n, d] : terms) {
        if (d != terms.front().second) {
            return {};
        }
        beats += (beats.empty() ? "" : "+") + std::to_string(n);
    }
    return {beats, std::to_string(terms.front().second)};
}

// Reads the leading digits and ignores what follows them. Text without a leading number, or with
// one too large for int32_t, leaves the result at 0.
int32_t parsed(std::string_view text)
{
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

// The two symbol codes are tested first because they stand in m_num in place of a real numerator.
// Additive meters are written with one common denominator where possible, as "3+2/8", otherwise
// term by term, as "3/8+1/4". meterFromGuido reads both forms back.
std::string LMTimeSig::guidoMeter() const
{
    if (m_num == MeasureInfo::commonTimeCode) {
        return "C";
    }
    if (m_num == MeasureInfo::cutTimeCode) {
        return "C/";
    }
    if (!isAdditive(m_num)) {
        return std::to_string(m_num) + "/" + std::to_string(m_type);
    }
    const auto terms = termsOf(m_num, m_type);
    if (const auto [beats, unit] = sharedDenominator(terms); !beats.empty()) {
        return beats + "/" + unit;
    }
    std::string meter;
    for (const auto& [n, d] : terms) {
        meter += (meter.empty() ? "" : "+") + std::to_string(n) + "/" + std::to_string(d);
    }
    return meter;
}

void LMTimeSig::buildGuido(std::string& text) const
{
    text += "\\meter<\"" + guidoMeter() + "\">\n";
}

std::pair<int32_t, int32_t> LMTimeSig::meterFromGuido(std::string_view meter)
{
    if (meter == "C") {
        return {MeasureInfo::commonTimeCode, 4};
    }
    if (meter == "C/") {
        return {MeasureInfo::cutTimeCode, 2};
    }
    // Terms "n/d" or "n1+n2/d", joined by '+'; a term without its own
    // denominator takes the next one given.
    std::vector<std::pair<int32_t, int32_t>> terms;
    // Index of the first term still waiting for a denominator. In "3+2/8+1/4" the 3 waits until
    // "2/8" gives both terms 8, pending moves to 2, and "1/4" then fills only its own term.
    std::size_t pending = 0;
    std::size_t start = 0;
    // The <= lets an empty string or a trailing '+' still yield one zero term. For the last term,
    // find is cut back to size(), so start becomes size() + 1 and the loop ends.
    while (start <= meter.size()) {
        const std::size_t plus = std::min(meter.find('+', start), meter.size());
        const std::string_view term = meter.substr(start, plus - start);
        const std::size_t slash = term.find('/');
        terms.emplace_back(parsed(term.substr(0, slash)), 0);
        if (slash != std::string_view::npos) {
            const int32_t unit = parsed(term.substr(slash + 1));
            for (std::size_t i = pending; i < terms.size(); ++i) {
                terms[i].second = unit;
            }
            pending = terms.size();
        }
        start = plus + 1;
    }
    // Packs the terms in the layout termsOf unpacks, multiplying the weight by placeValue at each
    // step. Terms past termCount are dropped, and a term that never met a denominator adds 0 to
    // type.
    int32_t num = 0;
    int32_t type = 0;
    int32_t weight = 1;
    for (std::size_t i = 0; i < terms.size() && i < static_cast<std::size_t>(termCount); ++i) {
        num += terms[i].first * weight;
        type += terms[i].second * weight;
        weight *= placeValue;
    }
    return {num, type};
}

void LMTimeSig::writeTimeSigTo(XmlWriter& xml) const
{
    std::string beats;
    std::string unit;
    std::string symbol;
    if (m_num == MeasureInfo::commonTimeCode) {
        // The symbol codes carry no usable beat count, so the numbers are fixed here: 4/4 for
        // common and 2/2 for cut, whatever m_type holds.
        beats = "4";
        unit = "4";
        symbol = "common";
    } else if (m_num == MeasureInfo::cutTimeCode) {
        beats = "2";
        unit = "2";
        symbol = "cut";
    } else if (isAdditive(m_num)) {
        const auto terms = termsOf(m_num, m_type);
        // Equal denominators give one pair such as "3+2" over "8", written by the shared code at
        // the end. Differing ones leave beats empty and take the branch below, which writes the
        // whole element and returns.
        std::tie(beats, unit) = sharedDenominator(terms);
        if (beats.empty()) {
            // Each term as its own pair, as MusicXML writes composite meters.
            xml.openElement("time");
            for (const auto& [n, d] : terms) {
                xml.textElement("beats", std::to_string(n));
                xml.textElement("beat-type", std::to_string(d));
            }
            xml.closeElement("time");
            return;
        }
    } else {
        beats = std::to_string(m_num);
        unit = std::to_string(m_type);
    }
    if (symbol.empty()) {
        xml.openElement("time");
    } else {
        xml.openElement("time", {{"symbol", symbol}});
    }
    xml.textElement("beats", beats);
    xml.textElement("beat-type", unit);
    xml.closeElement("time");
}

bool LMTimeSig::buildQList(std::string& text) const
{
    // Only voice 0 writes the line. For the others, false tells the caller that text was left
    // unchanged.
    if (voiceNum() != 0) {
        return false;
    }
    // m_num and m_type go out as stored, so additive meters appear in packed form and the symbol
    // meters as their codes.
    text += "\"#X\", \"insert\", \"timesig\", " + std::to_string(m_num) + ", " + std::to_string(m_type)
        + ", \";\", \";\"";
    return true;
}

void LMTimeSig::writeLMImage(LumoraRecordWriter& out) const
{
    // Lumora snaps the height but keeps the x as it is.
    const int32_t x = out.xCoord(static_cast<int32_t>(x1()));
    const int32_t y = lMGrid(lumoraY(out, y1()));
    if (m_num == commonTimeCode) {
        writeLMCommonTime(out, x, y);
    } else if (m_num == cutTimeCode) {
        writeLMCutTime(out, x, y);
    } else {
        writeLMTimeSig(out, x, y, static_cast<int16_t>(m_num), static_cast<int16_t>(m_type));
    }
}

}  // namespace tessarel
