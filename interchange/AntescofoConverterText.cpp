/*
 * Writes the follower score as text, merging four ordered streams: events, actions, tempo changes
 * and measure starts. generateASFile() builds the tempo lists, writes the heading, opening tempo
 * and macros, then passes the events one by one to writeEvent() and finishes with the actions left
 * over. A Writer carries the position in each stream from call to call, along with the time the
 * text has reached. The streams must be sorted by time, because their indices only move forward.
 */
#include <cstdarg>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "interchange/AntescofoActionWriter.h"
#include "interchange/AntescofoConverter.h"
#include "platform/LongDate.h"

namespace tessarel {

namespace {

// Gaps and durations below this are the score's rounding, not time.
constexpr float antescofoSmallestGap = 0.0002f;

void antescofoAppend(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void antescofoAppend(std::string& text, const char* format, ...)
{
    // Most lines fit this buffer, up to 511 characters and the terminator; a longer one is
    // formatted a second time at its exact size.
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    // A negative length is a formatting error, and nothing is appended.
    if (length < 0)
        return;
    if (static_cast<std::size_t>(length) < sizeof line) {
        text.append(line, static_cast<std::size_t>(length));
        return;
    }
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again.
    va_start(arguments, format);
    std::vsnprintf(longer.data(), longer.size(), format, arguments);
    va_end(arguments);
    // Drops the terminator vsnprintf wrote into the extra character, which would otherwise end up
    // in the text.
    longer.pop_back();
    text += longer;
}

bool antescofoSounds(int32_t kind)
{
    // These are the kinds before which a gap is written out as a rest; the others leave the gap
    // for a later event.
    return kind == AntescofoType::NoteKind || kind == AntescofoType::MultiKind || kind == AntescofoType::TrillKind
        || kind == AntescofoType::GraceNoteKind || kind == AntescofoType::GraceChordKind;
}

constexpr const char* antescofoHeaderLines[] = {
    "; This is a sample score for AnteScofo - Anticipatory Score Following\n",
    "; Common messages include:\n",
    "; \tBPM <float> : indicating tempo in BPM\n",
    ";\t<float1> <float2> <string> : indicate PITCH (MIDI or MIDIcent) + BEAT DURATION + CUENAME\n",
    ";\t\tThe Beat duration can be ZERO, indicating a GRACE NOTE or \"hors-temps\" events.\n",
    ";\t\tA Pitch value of ZERO indicates silence.\n",
    ";\tTRILL\t( <float1> <float2> ... <floatN> ) <floatN+> <string>: Indicate a Trill class\n",
    ";\t\twith based notes of <float-i> in MIDIcents. A trill, in this terminology is ONE event that\n",
    ";\t\tpossess several sub-events in time - but all these sub-events contribute to one global event\n",
    ";\t\tin time. <floatN+> is the duration in beats and <string> is the cue name.\n",
    ";\t\tThe trill class can successfully encode multi-phonics when used with yin~ or fiddle~\n",
    ";\tMULTI\t( <float1> <float2> ... <floatN> ) <floatN+> <string>\n",
    ";\t\tMulti class is the same as Trills except that we want access to EACH of the events indicated\n",
    ";\t\tby <float-i>s. Think of the floats (MIDIcents) between parenthesis as a table of values in\n",
    ";\t\ttime.\n",
    ";\t\tThe Multi class can successfully encode continuous events such as Glissandi.\n",
    ";\tAUDIO OFF: Turns off audio so that events will be triggered automatically using the current\n",
    ";\t\tdetected TEMPO and their corresponding score beat duration. It must be turned ON afterwards.\n",
    ";\t\tAUDIO OFF/ON can successfully detect problematic repeated notes!\n",
    ";\t\tAUDIO OFF/ON can be thought of as some sort of tempo locked Q-list.\n",
    ";\tTEMPO ON/OFF:\tTurns tempo decoding on or off for places in the score where the tempo should not\n",
    ";\t\tbe updated. A typical example is a FERMATA.\n",
    "; NOTE: Note the space after and before the opening and closing parenthesis for TRILL and MULTI classes.\n;\n",
};

}  // namespace

// Positions and times of one run of generateASFile(), all in beats where they are times. A new one
// is made for each run, so cue numbers and stream positions start over.
struct AntescofoConverter::Writer {
    // Where the written text has got to: the end of the last event, or the start of the event a
    // rest led up to.
    float currentTime = 0.0f;
    // Start of the last event or rest, handed to the action writer as the reference for actions
    // that follow it.
    float currentStart = 0.0f;
    float lastActionStart = 0.0f;
    // A gap too short for a rest, kept until an event adds it to its decimal duration.
    float smallGap = 0.0f;
    int32_t tempoIndex = 0;
    // Stays 0 when one tempo serves the whole text, which keeps addTempoMarkers() from writing
    // any.
    int32_t tempoCount = 0;
    // Measure starts passed so far, which is also the number, counted from 1, of the measure the
    // text is in.
    int32_t measureIndex = 0;
    // The value measureIndex had when a measure label was last used.
    int32_t lastLabelled = 0;
    bool newMeasure = true;
    int32_t cue = 1;
    std::size_t actionIndex = 0;
};

std::string AntescofoConverter::dateLine() const
{
    // A callable set in m_dateLine takes the place of the clock.
    return m_dateLine ? m_dateLine() : LongDate::now();
}

void AntescofoConverter::setHeader(std::string& text)
{
    for (const char* line : antescofoHeaderLines)
        setMessage(line, text);
}

void AntescofoConverter::identify(const std::string& scoreName, std::string& text)
{
    setMessage("; Transferred from TessarelPro score: " + scoreName + "\n", text);
    setMessage("; Date: " + dateLine() + "\n;\n", text);
}

void AntescofoConverter::addTempoMarkers(
    int32_t& tempoIndex, float time, int32_t measureIndex, int32_t tempoCount, std::string& text)
{
    (void)measureIndex;
    const auto& times = m_export.timeList;
    // The comparison is strict: a tempo at 4 waits while time is 4 and goes out once time is past
    // it. The index moves on even when tempi are not to be included.
    while (tempoIndex < tempoCount && static_cast<std::size_t>(tempoIndex) < times.size()
        && time > times[static_cast<std::size_t>(tempoIndex)]) {
        if (m_options.asIncludeTempo)
            antescofoAppend(text, "BPM %f @modulate\n",
                static_cast<double>(m_export.tempoList[static_cast<std::size_t>(tempoIndex)]));
        ++tempoIndex;
    }
}

void AntescofoConverter::addMeasureMarkers(int32_t& measureIndex, float time, std::string& text)
{
    const auto& starts = m_export.measureList;
    // Unlike tempi, a measure is announced as soon as its start is reached. With starts 0, 4, 8
    // and time 8, the third heading reads "measure 3 beat 8.00" and measureIndex becomes 3.
    while (static_cast<std::size_t>(measureIndex) < starts.size()
        && time >= starts[static_cast<std::size_t>(measureIndex)]) {
        antescofoAppend(text, "\n; ---------- measure %d beat %.2f ---------\n\n", measureIndex + 1,
            static_cast<double>(starts[static_cast<std::size_t>(measureIndex)]));
        ++measureIndex;
    }
}

void AntescofoConverter::updateNewMeasure(Writer& writer) const
{
    // Several measures passed at once still give one label, that of the latest.
    if (writer.measureIndex > writer.lastLabelled)
        writer.newMeasure = true;
}

void AntescofoConverter::writeAction(Writer& writer, const AntescofoType& action, float reference, std::string& text)
{
    if (m_actionWriter != nullptr)
        m_actionWriter->parseFWDMessage(action, m_options.asVerbose, reference, writer.lastActionStart, text);
    // Set after the call, so that the action writer is given the start of the previous action.
    writer.lastActionStart = action.startPos();
}

void AntescofoConverter::writeActionsBefore(Writer& writer, float time, float reference, std::string& text)
{
    const auto& actions = m_export.gfwdArray;
    // An action that starts together with an event is left waiting here, and so comes after that
    // event's line, with the event's start as reference.
    while (writer.actionIndex < actions.size() && actions[writer.actionIndex]->startPos() < time) {
        writeAction(writer, *actions[writer.actionIndex], reference, text);
        ++writer.actionIndex;
    }
}

void AntescofoConverter::generateASFile(std::string& text)
{
    // Must come before generateTempoList(), which appends to these lists.
    m_export.clearTempi();
    generateTempoList();
    if (m_options.asIncludeHeader)
        setHeader(text);
    const ScoreView* score = m_export.tempScore;
    identify(score != nullptr ? score->scoreName() : std::string(), text);

    Writer writer;
    const auto& tempi = m_export.tempoList;
    if (tempi.size() < 2) {
        antescofoAppend(text, "BPM %.2f\n", static_cast<double>(score != nullptr ? score->scoreTempo() : 60.0f));
    } else {
        antescofoAppend(text, "BPM %.2f\n", static_cast<double>(tempi.front()));
        // The first tempo has just been written as the opening one, so the markers begin with the
        // second.
        writer.tempoIndex = 1;
        writer.tempoCount = static_cast<int32_t>(tempi.size());
    }
    if (m_actionWriter != nullptr) {
        // The action writer is given the export before it is asked for macros or actions.
        m_actionWriter->beginExport(m_export);
        m_actionWriter->loadMacros(m_options.asVerbose, text);
    }

    const auto& actions = m_export.gfwdArray;
    // Actions at exactly 0 go ahead of the first event; later ones are placed among the events.
    while (writer.actionIndex < actions.size() && actions[writer.actionIndex]->startPos() == 0.0f) {
        writeAction(writer, *actions[writer.actionIndex], 0.0f, text);
        ++writer.actionIndex;
    }

    for (const auto& event : m_finalArray)
        writeEvent(writer, *event, text);

    if (writer.actionIndex < actions.size()) {
        const float last = actions.back()->startPos();
        // When the last action starts beyond the written text, a closing rest reaches out to it.
        // With the text at 16 and that action at 18, the rest lasts 2.0000 and the actions take 16
        // as reference.
        if (last - writer.currentTime > 0.0f) {
            antescofoAppend(text, m_options.asVerbose == 2 ? "NOTE 0 %.4f space\n" : "NOTE 0 %.4f\n",
                static_cast<double>(last - writer.currentTime));
            writer.currentStart = writer.currentTime;
        }
        while (writer.actionIndex < actions.size()) {
            writeAction(writer, *actions[writer.actionIndex], writer.currentStart, text);
            ++writer.actionIndex;
        }
    }
}

// Works in a fixed order: markers due, a rest if the event starts later than the text has reached,
// markers again, the event's own line, then tempi passed during it. Only sounding kinds move the
// time on; hooks and actions leave it where it was.
void AntescofoConverter::writeEvent(Writer& writer, const AntescofoType& e, std::string& text)
{
    const int32_t kind = e.asType();
    const bool verbose = m_options.asVerbose != 0;
    const auto markersUpTo = [&](float time) {
        addTempoMarkers(writer.tempoIndex, time, writer.measureIndex, writer.tempoCount, text);
        if (verbose)
            addMeasureMarkers(writer.measureIndex, time, text);
        updateNewMeasure(writer);
    };
    // Which of the three forms a line takes: numbered cue, measure label or
    // none. Taking the measure form uses up the measure's label.
    enum class Form { Cue, Measure, Plain };
    // Has a side effect at level 3, where the first line of a measure takes the label and the next
    // one gets the plain form. Call it once for each line written.
    const auto formNow = [&] {
        if (m_options.asVerbose == 2)
            return Form::Cue;
        if (m_options.asVerbose == 3 && writer.newMeasure) {
            writer.lastLabelled = writer.measureIndex;
            writer.newMeasure = false;
            return Form::Measure;
        }
        return Form::Plain;
    };

    markersUpTo(writer.currentTime);

    if (e.startPos() > writer.currentTime) {
        const float gap = e.startPos() - writer.currentTime;
        if (gap <= antescofoSmallestGap) {
            writer.smallGap = gap;
        } else if (antescofoSounds(kind)) {
            // Actions due before the rest belong to the previous event and must precede the rest's
            // line.
            writeActionsBefore(writer, writer.currentTime, writer.currentStart, text);
            int32_t n = 0;
            int32_t d = 0;
            calculateRestRational(e.startPos(), writer.currentTime, n, d);
            // A zero in either part means there is no fraction to write, and the decimal form is
            // used.
            const bool rational = n != 0 && d != 0 && m_options.asUseRationals;
            if (rational)
                antescofoAppend(text, "NOTE 0 %d/%d", n, d);
            else
                antescofoAppend(text, "NOTE 0 %.4f", static_cast<double>(gap));
            switch (formNow()) {
            case Form::Cue: text += " space\n"; break;
            case Form::Measure: antescofoAppend(text, " Measure%d\n", writer.measureIndex); break;
            case Form::Plain: text += "\n"; break;
            }
            const float restStart = writer.currentTime;
            const auto& actions = m_export.gfwdArray;
            // Actions inside the gap follow the rest's line and take its start as reference: with
            // a rest from 4 to 6, an action at 5 is written against 4.
            while (writer.actionIndex < actions.size() && actions[writer.actionIndex]->startPos() < e.startPos()) {
                addMeasureMarkers(writer.measureIndex, e.startPos(), text);
                writeAction(writer, *actions[writer.actionIndex], restStart, text);
                ++writer.actionIndex;
            }
            // The rest brings the text to the event's start; its own end
            // follows once it is written, so that a measure starting where
            // it ends is not announced before it.
            writer.currentStart = e.startPos();
            writer.currentTime = e.startPos();
        }
    }

    // A rest may have moved currentTime to the start of a new measure, which is announced here,
    // ahead of the event.
    markersUpTo(writer.currentTime);

    // A sliver of a slice writes nothing, not even a fermata's bracket.
    if (kind != AntescofoType::GraceNoteKind && kind != AntescofoType::GraceChordKind
        && kind != AntescofoType::HookKind && e.duration() < antescofoSmallestGap)
        return;
    // Paired with TEMPO ON below; no path between the two returns.
    if (e.hasFermata())
        text += "TEMPO OFF\n";

    int32_t n = 0;
    int32_t d = 0;
    calculateRational(e, n, d);
    const bool rational = n != 0 && d != 0 && m_options.asUseRationals;
    // Grace forms take no time in the text. For the others the small gap is added, so a duration
    // of 0.9999 after a gap of 0.0001 is written as 1.0000.
    const double decimal = static_cast<double>(
        kind == AntescofoType::GraceNoteKind || kind == AntescofoType::GraceChordKind ? 0.0f
                                                                                       : e.duration() + writer.smallGap);
    const double start = static_cast<double>(e.startPos());
    const auto duration = [&] {
        if (rational)
            antescofoAppend(text, "%d/%d", n, d);
        else
            antescofoAppend(text, "%.4f", decimal);
    };
    // The tail after the duration: a numbered cue (which advances the
    // counter), the measure label, or the plain end.
    const auto cueTail = [&](const char* name, const char* plain) {
        switch (formNow()) {
        // The third cue, a note at 2.5, ends in "note3_2.50". Notes, chords and multis share the
        // counter; rests and trills do not use it.
        case Form::Cue: antescofoAppend(text, " %s%d_%.2f\n", name, writer.cue++, start); break;
        case Form::Measure: antescofoAppend(text, " Measure%d\n", writer.measureIndex); break;
        case Form::Plain: text += plain; break;
        }
    };
    // Writes the duration as well, because the spacing before it depends on the form of the line.
    const auto trillTail = [&](const char* lead, const char* measureLead) {
        switch (formNow()) {
        case Form::Cue:
            text += lead;
            duration();
            antescofoAppend(text, " trill_%.2f\n", start);
            break;
        case Form::Measure:
            text += measureLead;
            duration();
            antescofoAppend(text, " Measure%d\n", writer.measureIndex);
            break;
        case Form::Plain:
            text += lead;
            duration();
            text += " \n";
            break;
        }
    };
    const auto messageLine = [&] {
        if (e.message())
            setMessage(*e.message() + "\n", text);
    };
    // To be called after the line is written, as actions placed ahead of it still need the
    // previous event's start.
    const auto moveOn = [&] {
        writer.currentStart = e.startPos();
        writer.currentTime = e.startPos() + e.duration();
    };

    switch (kind) {
    case AntescofoType::NoteKind:
    case AntescofoType::GraceNoteKind:
    case AntescofoType::GraceChordKind:
        // The event may start a sliver after currentTime. With the text at 3.9999 and both event
        // and measure at 4, the measure is announced only by this call.
        markersUpTo(e.startPos());
        writeActionsBefore(writer, e.startPos(), writer.currentStart, text);
        messageLine();
        if (e.pitchCount() == 1) {
            antescofoAppend(text, "NOTE %d ", e.getPitchAt(0));
            duration();
            cueTail("note", "\n");
        } else {
            text += "CHORD ( ";
            for (const int32_t pitch : e.pitchList())
                antescofoAppend(text, "%d ", pitch);
            text += ") ";
            duration();
            cueTail("chord", "\n");
        }
        moveOn();
        break;
    case AntescofoType::MultiKind: {
        writeActionsBefore(writer, e.startPos(), writer.currentStart, text);
        messageLine();
        // Chooses the arrow with primes or the one without. Single pitches 60 and 67 give
        // "60->67", or "60'->67'" when primed.
        const bool primed = e.multiTrill();
        if (e.pitchCount() == 1) {
            antescofoAppend(text, primed ? "MULTI ( %d'->%d' ) " : "MULTI ( %d->%d ) ", e.getPitchAt(0),
                e.getTrillAt(0));
            duration();
            cueTail("multi", " \n");
        } else {
            // Pitches 60 64 with targets 62 65 give "MULTI ( ( 60 64 )->( 62 65 ) ) ".
            text += "MULTI ( ( ";
            for (const int32_t pitch : e.pitchList())
                antescofoAppend(text, "%d ", pitch);
            text += primed ? " )'->( " : ")->( ";
            for (const int32_t target : e.trillList())
                antescofoAppend(text, "%d ", target);
            text += primed ? ")' ) " : ") ) ";
            duration();
            cueTail("multi", "\n");
        }
        moveOn();
        break;
    }
    case AntescofoType::HookKind: text += "0 0.001 HOOK\n"; break;
    case AntescofoType::TrillKind:
        writeActionsBefore(writer, e.startPos(), writer.currentStart, text);
        messageLine();
        if (e.pitchCount() == 1) {
            const int32_t partner = e.trillInterval();
            // A partner equal to the pitch itself is not repeated: the brackets then hold one
            // number.
            if (partner == e.getPitchAt(0)) {
                antescofoAppend(text, "TRILL ( %d ) ", e.getPitchAt(0));
                trillTail("", "");
            } else {
                antescofoAppend(text, "TRILL ( %d %d )", e.getPitchAt(0), partner);
                trillTail(" ", "  ");
            }
        } else {
            text += "TRILL ( ( ";
            for (const int32_t pitch : e.pitchList())
                antescofoAppend(text, "%d ", pitch);
            // Only the first pitch and first partner are compared; if they are equal the partner
            // list is left out.
            if (e.trillCount() > 0 && e.getPitchAt(0) == e.getTrillAt(0)) {
                text += " ) ) ";
            } else {
                text += ") ( ";
                for (const int32_t partner : e.trillList())
                    antescofoAppend(text, "%d ", partner);
                text += ") ) ";
            }
            trillTail("", "");
        }
        moveOn();
        break;
    case AntescofoType::FwdKind:
    case AntescofoType::PFwdKind:
    case AntescofoType::GFwdKind:
    case AntescofoType::LFwdKind:
    case AntescofoType::KillFwdKind:
    // Takes the last event's start as reference and does not touch currentTime.
    case AntescofoType::NoteGroupKind: writeAction(writer, e, writer.currentStart, text); break;
    // Rests and the further-member kinds have no line of their own.
    default: break;
    }

    if (e.hasFermata())
        text += "TEMPO ON\n";
    // A tempo that falls inside the event goes after its line: for an event from 0 to 4, a change
    // at 2 is written here.
    addTempoMarkers(writer.tempoIndex, writer.currentTime, writer.measureIndex, writer.tempoCount, text);
    writer.smallGap = 0.0f;
}

}  // namespace tessarel
