/*
 * Queues score content as text messages for a network receiver, in two forms: break-point
 * functions as bpfTransfer blocks, and notes and rests as buildSuivi lines. Both transfers queue a
 * connect with the score's channel settings first, then walk the score through
 * forEachObjectOfVoicesWithNotes, voice by voice and measure by measure. Nothing is sent directly:
 * messages and their pauses go into the queue in the order the receiver must see them.
 * Quarter-note amounts are scaled and cut to whole numbers on the way.
 */
#include "interchange/Converter.h"

#include <cstdio>
#include <vector>

#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "document/playback/StaffRouting.h"
#include "document/score/ScoreView.h"
#include "model/core/Utilities.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/SystemLog.h"
#include "playback/NetSendQueue.h"

namespace tessarel {

namespace {

constexpr int32_t firstChannel = 1;

// Formats one number with the given printf format. A result that does not fit the buffer comes
// back empty instead of cut, so no half number is sent: 1e300 with %f needs over 300 digits and
// gives an empty string.
std::string printed(const char* format, double value)
{
    char text[96];
    const int length = std::snprintf(text, sizeof text, format, value);
    return std::string(text, static_cast<std::size_t>(length > 0 && length < static_cast<int>(sizeof text) ? length : 0));
}

// A quarter-note amount as the whole number Max reads: cut, never wrapped.
int64_t cutToWhole(double value)
{
    // NaN is the one value unequal to itself. Casting it to an integer is undefined in C++, so it
    // becomes 0 before the cast is reached.
    if (!(value == value))
        return 0;
    // Both limits lie well inside the int64_t range and below 2^53, so the cast further down stays
    // defined and the value is exact as a double.
    if (value > 9.0e15)
        return static_cast<int64_t>(9.0e15);
    if (value < -9.0e15)
        return static_cast<int64_t>(-9.0e15);
    // The cast drops the fraction towards zero: 149.99 gives 149 and -1.5 gives -1.
    return static_cast<int64_t>(value);
}

// Calls visit(voice, measure, object) for the objects of each voice that contains notes, skipping
// absent measures and null entries. One voice is finished before the next begins;
// convertAndSendSuiviScore relies on that order to look up its transposition once per voice.
template <class Visit>
void forEachObjectOfVoicesWithNotes(const ScoreView& score, Visit visit)
{
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        if (!score.voiceContainsNotes(voice))
            continue;
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            const Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr)
                continue;
            for (const std::shared_ptr<LMImage>& image : measure->noteList())
                if (image)
                    visit(voice, m, *image);
        }
    }
}

}  // namespace

void Converter::convertAndSendBPFs(const ScoreView& score, NetSendQueue& queue)
{
    queue.enqueueConnect(Player::netChannelSettingsOf(score));
    const auto send = [&queue](std::string text, double pause) {
        queue.enqueueMessage(std::move(text), firstChannel, pause);
    };
    send("bpfTransfer init", bpfMessagePause);
    const std::vector<MeasureBeats> measures = PerformanceBuilder::measureBeats(score);
    // Built once before the walk, because each tempo lookup in it needs the same measure and tempo
    // data.
    const TempoFrame frame {measures, PerformanceBuilder::tempoOf(score, {})};
    forEachObjectOfVoicesWithNotes(score, [&](int32_t voice, int32_t m, const LMImage& image) {
        if (image.routineCode() != LMImportBPF::bpfCode)
            return;
        const auto* bpf = dynamic_cast<const LMImportBPF*>(&image);
        // The routine code is compared first as the cheap test; the cast then guards against an
        // object whose type does not match its code. Functions that answer true to shouldPlayBPF
        // are left out of the transfer.
        if (bpf == nullptr || bpf->shouldPlayBPF())
            return;
        // Asked before the first message of this function is queued, so a refused one leaves a log
        // line and no partial block.
        if (const std::string refusal = bpf->transferRefusal(); !refusal.empty()) {
            systemLog("break-point function " + std::to_string(bpf->bpfID()) + " is not sent to Max: " + refusal);
            return;
        }
        const double start = score.calcDurFromToInScore(0, 0.0f, m, bpf->beatPos());
        const double length = bpf->calcBeatDuration();
        // The tempo is read at beat 0 of the measure, not at the function's own beat.
        const float tempo = score.tempoMap().getTempoAt(m, 0.0f, score.tempoMap().isOn(), frame);
        const int32_t staff = voice / ScoreView::voicesPerStaff;
        send(printed("bpfTransfer tempo %f", static_cast<double>(tempo)), bpfMessagePause);
        send("bpfTransfer voiceNum " + std::to_string(staff) + " ", bpfMessagePause);
        send("bpfTransfer start", bpfMessagePause);
        send("bpfTransfer staff " + std::to_string(staff) + " ", bpfMessagePause);
        // Positions and lengths travel as hundredths of a quarter: a start of 2.5 quarters is sent
        // as 250, a third of a quarter as 33.
        send("bpfTransfer startPos " + std::to_string(cutToWhole(start * 100.0)) + " ", bpfMessagePause);
        send("bpfTransfer duration " + std::to_string(cutToWhole(length * 100.0)) + " ", bpfMessagePause);
        send("bpfTransfer id " + std::to_string(bpf->bpfID()) + " ", bpfMessagePause);
        send("bpfTransfer numLayers " + std::to_string(bpf->numLayers()) + " ", bpfMessagePause);
        // The function writes its own data lines through the callback, so they land between
        // numLayers and stop with the same pause as the other lines.
        bpf->passDataToNetwork([&send](std::string text) { send(std::move(text), bpfMessagePause); });
        send("bpfTransfer stop", 0.0);
    });
    send("bpfTransfer finish", 0.0);
}

void Converter::convertAndSendSuiviScore(const ScoreView& score, NetSendQueue& queue)
{
    queue.enqueueConnect(Player::netChannelSettingsOf(score));
    queue.enqueueMessage("clearSuivi bang", firstChannel, 0.0);
    int32_t transposition = 0;
    int32_t lastVoice = -1;
    // Reads transposition by reference, so it uses the value set at the latest voice change. A key
    // of 60 with a transposition of -2 and no interval of its own gives 58; a length of 1.5
    // quarters gives 1500.
    const auto noteLine = [&transposition](int64_t time, const LMNote& note) {
        return "buildSuivi " + std::to_string(time) + " note " +
               std::to_string(transposition + note.keyNote() + note.transInterval()) + " " +
               std::to_string(note.velocity()) + " " +
               std::to_string(cutToWhole(static_cast<double>(note.fullDuration()) * 1000.0));
    };
    forEachObjectOfVoicesWithNotes(score, [&](int32_t voice, int32_t m, const LMImage& image) {
        if (!isAnyNoteOrRest(image.routineCode()))
            return;
        // The start value -1 matches no voice, so the first visited object triggers the lookup as
        // well.
        if (voice != lastVoice) {
            transposition = StaffRouting::playbackTransAt(score, voice / ScoreView::voicesPerStaff);
            lastVoice = voice;
        }
        const int64_t time = cutToWhole(static_cast<double>(score.calcDurFromToInScore(0, 0.0f, m, image.beatPos())) * 1000.0);
        std::vector<std::string> lines;
        const auto* note = dynamic_cast<const LMNote*>(&image);
        // Chords are tested before single notes, because a chord object can also pass as an LMNote
        // and would then send one line instead of one per member.
        if (const auto* chord = dynamic_cast<const LMChord*>(&image); chord != nullptr && isAChord(image.routineCode())) {
            for (const std::shared_ptr<LMNote>& member : chord->noteList())
                if (member && member->fullDuration() > 0.0f)
                    lines.push_back(noteLine(time, *member));
        } else if (note != nullptr && isAnyNote(image.routineCode())) {
            if (note->fullDuration() > 0.0f)
                lines.push_back(noteLine(time, *note));
        } else if (const auto* rest = dynamic_cast<const LMRest*>(&image); rest != nullptr && isAnyRest(image.routineCode())) {
            // A rest keeps the field order of a note line, with fixed values in the pitch and
            // velocity places: a quarter rest at quarter 2 gives "buildSuivi 2000 rest 60 0 1000".
            lines.push_back("buildSuivi " + std::to_string(time) + " rest 60 0 " +
                            std::to_string(cutToWhole(static_cast<double>(rest->noteDuration()) * 1000.0)));
        }
        // The receiver is paced per object, also after one that sent nothing.
        if (lines.empty()) {
            queue.enqueueStep([] {}, suiviObjectPause);
            return;
        }
        // The pause hangs on the last line, so the tones of a chord follow each other without
        // delay: three tones get pauses of 0, 0 and suiviObjectPause.
        for (std::size_t i = 0; i < lines.size(); ++i)
            queue.enqueueMessage(std::move(lines[i]), firstChannel, i + 1 == lines.size() ? suiviObjectPause : 0.0);
    });
    queue.enqueueClose();
}

}  // namespace tessarel
