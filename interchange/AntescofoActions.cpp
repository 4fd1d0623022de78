/*
 * Turns the action events of a follower score into text appended to the caller's string.
 * beginExport comes first: it resets the block number and keeps pointers into the export state,
 * which has to stay alive while actions are written. loadMacros copies the library's definitions,
 * and parseFWDMessage writes one event at a time, choosing the form by kind and putting a delay in
 * front when it is positive. The strip functions split a message into name and number, and
 * findGFWDNotesAtInList fills the body of a note group from the collected notes.
 */
#include "interchange/AntescofoActions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "document/follower/GFWDController.h"
#include "document/score/ScoreView.h"
#include "interchange/AntescofoExport.h"
#include "interchange/AntescofoType.h"
#include "model/core/Utilities.h"
#include "model/notes/GFWDData.h"
#include "model/notes/LMNote.h"

namespace tessarel {

namespace {

    void appendFormatted(std::string& text, const char* format, double value)
    {
        char number[64];
        const int length = std::snprintf(number, sizeof number, format, value);
        // snprintf answers the length it wanted, which can exceed the buffer, so the append is
        // capped at the 63 characters that fit before the terminator; a negative answer adds
        // nothing.
        if (length > 0)
            text.append(number, static_cast<std::size_t>(std::min(length, static_cast<int>(sizeof number) - 1)));
    }

    // A decimal number at the start of the text, as a scanner reads it; the
    // characters it took (0 when none).
    std::size_t readNumber(std::string_view text, float& value)
    {
        float read = 0.0f;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
        // from_chars also accepts words such as inf and nan, hence the finite test. On failure the
        // value stays as the caller set it, and both strip functions rely on that for their
        // defaults.
        if (error != std::errc() || !std::isfinite(read))
            return 0;
        value = read;
        return static_cast<std::size_t>(end - text.data());
    }

    void writeBlock(std::string& text, std::string_view head, std::string_view body)
    {
        text += head;
        text += body;
        text += "\n}\n";
    }

}  // namespace

void AntescofoActions::beginExport(const AntescofoExport& state)
{
    m_fwdCounter = 0;
    m_notes = &state.gfwdNoteArray;
    m_score = state.tempScore;
}

void AntescofoActions::loadMacros(int verbosity, std::string& text)
{
    if (m_library == nullptr)
        return;
    struct Pass {
        int32_t type;
        const char* opening;
        const char* definition;
        const char* closing;
    };
    const Pass passes[] = {
        {GFWDController::FunctionType, "\n; ----------- defined functions ----------\n\n", "@FUN_DEF ",
            "\n; -------- end defined functions ---------\n\n"},
        {GFWDController::MacroType, "\n; ------------- defined macros ------------\n\n", "@MACRO_DEF ",
            "\n; ---------- end defined macros -----------\n\n"},
    };
    for (const Pass& pass : passes) {
        bool met = false;
        for (int32_t i = 0; i < m_library->dataCount(); ++i) {
            if (m_library->typeAt(i) != pass.type)
                continue;
            if (!met && verbosity != 0)
                text += pass.opening;
            // An entry of this type brings out the opening and closing headings even when it lacks
            // a name or code and is then skipped.
            met = true;
            const auto name = m_library->nameAt(i);
            const auto code = m_library->codeAt(i);
            if (!name || !code || name->empty() || code->empty())
                continue;
            text += pass.definition;
            text += *name;
            text += " \n{\n";
            writeBlock(text, "", *code);
        }
        if (met && verbosity != 0)
            text += pass.closing;
    }
}

void AntescofoActions::parseFWDMessage(
    const AntescofoType& action, int verbosity, float referenceStart, float lastActionStart, std::string& text)
{
    (void)verbosity;
    // The delay counts from whichever is later, the reference start or the last action: a start of
    // 6 with reference 4 and last action 5 gives 1.00. At zero or below no delay is written.
    const float d = action.startPos() - std::max(lastActionStart, referenceStart);
    const std::string message = action.message().value_or(std::string());
    switch (action.asType()) {
    case AntescofoType::FwdKind: {
        if (message.empty())
            return;
        if (message.front() == '@') {
            if (d > 0.0f)
                appendFormatted(text, "%.2f ", static_cast<double>(d));
            text += message;
            text += '\n';
            return;
        }
        text += "GFWD ";
        if (d > 0.0f)
            appendFormatted(text, "%.2f ", static_cast<double>(d));
        text += "event" + std::to_string(m_fwdCounter) + " \n{\n";
        writeBlock(text, "", message);
        ++m_fwdCounter;
        return;
    }
    case AntescofoType::GFwdKind: {
        float offset = 0.0f;
        const std::string name = stripGFWDName(message, offset);
        const auto code = m_library != nullptr ? m_library->findCodeWithName(name) : std::nullopt;
        if (!code || name.empty())
            return;
        // The delay inside the message adds to the one from the score: d = 1 with the message "0.5
        // loop" writes GFWD 1.50 loop.
        const float e = d + offset;
        text += "GFWD ";
        if (e > 0.0f)
            appendFormatted(text, "%.2f ", static_cast<double>(e));
        writeBlock(text, name + "\n{\n", *code);
        return;
    }
    case AntescofoType::LFwdKind: {
        const auto code = m_library != nullptr ? m_library->findCodeWithName(message) : std::nullopt;
        float period = 0.0f;
        const std::string name = stripLFWDName(message, period);
        // Without a star in the message the period stays 0 and nothing is written, as with a
        // period that is negative or unreadable.
        if (!code || name.empty() || !(period > 0.0f))
            return;
        text += "LFWD ";
        if (d > 0.0f)
            appendFormatted(text, "%.2f ", static_cast<double>(d));
        text += name;
        appendFormatted(text, " %.3f\n{\n", static_cast<double>(period));
        writeBlock(text, "", *code);
        return;
    }
    case AntescofoType::KillFwdKind: {
        float offset = 0.0f;
        const std::string name = stripGFWDName(message, offset);
        // A lone delay names no loop: a stop of nothing is left out.
        if (name.empty())
            return;
        const float e = d + offset;
        text += "KILLFWD ";
        if (e > 0.0f)
            appendFormatted(text, "%.2f ", static_cast<double>(e));
        text += name + "\n";
        return;
    }
    case AntescofoType::NoteGroupKind: {
        text += "GFWD ";
        if (d > 0.0f)
            appendFormatted(text, "%.2f ", static_cast<double>(d));
        text += message + " \n{\n";
        std::string body;
        if (m_notes != nullptr)
            findGFWDNotesAtInList(message, action.startPos(), *m_notes, body);
        writeBlock(text, "", body);
        return;
    }
    default: return;
    }
}

std::string AntescofoActions::stripGFWDName(std::string_view text, float& offset)
{
    // Only the first line counts. "0.5 loop" gives offset 0.5 and the name "loop"; a number alone
    // gives an empty name.
    const std::string_view line = text.substr(0, text.find('\n'));
    if (line.empty() || !isANumber(static_cast<unsigned char>(line.front())))
        return std::string(line);
    float value = offset;
    const std::size_t used = readNumber(line, value);
    if (used == 0)
        return std::string(line);
    offset = value;
    // One separator after the number is skipped; the min keeps the start inside the line when the
    // number ends it.
    const std::size_t nameStart = std::min(used + 1, line.size());
    return std::string(line.substr(nameStart));
}

std::string AntescofoActions::stripLFWDName(std::string_view text, float& period)
{
    const std::size_t star = text.find('*');
    if (star == std::string_view::npos)
        return std::string(text);
    // from_chars takes neither leading blanks nor a plus sign, so both are skipped first: "loop*
    // +1.5" gives "loop" and 1.5.
    std::string_view rest = text.substr(star + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    readNumber(rest, period);
    return std::string(text.substr(0, star));
}

void AntescofoActions::findGFWDNotesAtInList(
    std::string_view name, float start, const std::vector<const LMNote*>& notes, std::string& text) const
{
    (void)start;
    std::vector<std::pair<const LMNote*, float>> members;
    for (const LMNote* note : notes) {
        if (note == nullptr || !note->isGFWDNote() || !note->gfwdData() || note->gfwdData()->gfwdName() != name)
            continue;
        // Without a score each time is 0, nothing is exchanged and the list order stays.
        const float time = m_score != nullptr
            ? m_score->calcDurFromToInScore(0, 0.0f, note->measureNum(), note->beatPos())
            : 0.0f;
        // Equal times may change places in the exchange below: with A and B at 2 and C at 1, C
        // swaps with A and the result is C, B, A. A stable sort would write the lines of such
        // notes in another order.
        members.emplace_back(note, time);
    }
    // The exchange order: each place takes the earliest of what follows it.
    for (std::size_t i = 0; i + 1 < members.size(); ++i)
        for (std::size_t j = i; j < members.size(); ++j)
            if (members[j].second < members[i].second)
                std::swap(members[i], members[j]);
    for (const auto& [note, time] : members) {
        for (const std::string& slot : note->gfwdData()->dataArray())
            if (!slot.empty())
                text += slot + " ";
        text += "\n";
    }
}

}  // namespace tessarel
