#!/usr/bin/python3
# Takes of a given shape for the recorder's transfer, written and checked with
# Python's mido.
#
#   mido-take-shapes.py write OUT.mid TRACKS TEMPI MEASURES [SEED]
#     A format-1 file of 480 ticks a quarter: a conductor track (4/4, TEMPI
#     tempo changes spread over the take, the first at 0) and TRACKS tracks
#     of notes over MEASURES measures of 4/4, each track on its own channel.
#     A track's notes follow each other without rests, from a quarter of a
#     beat to six beats long (so some are tied over barlines), now and then
#     two keys struck together; all lie on the transfer's grid of a quarter
#     of a beat and the last ends on the take's last barline, so quantizing
#     changes none of them.
#
#   mido-take-shapes.py compare TAKE.mid EXPORT.mid [SWALLOW]
#     The take's notes against the notes of the score's MIDI export: each as
#     key, onset and length, the export's matched to the take's onset within
#     one tick of the export and to its length as the score plays it (seven
#     eighths of the last tied value, the default relative duration). Prints "notes N found F" then a line
#     "missing ONSET KEY LENGTH" for each of the first ten notes the export
#     lacks and "extra ..." for each of the first ten it holds besides.
#     With SWALLOW (quarters), a take off the grid: its notes are first
#     quantized as the transfer does, and a note may reach as far as the rest
#     the transfer swallows after it.
import random
import sys

import mido


def write(path, tracks, tempi, measures, seed):
    rng = random.Random(seed)
    division = 480
    song = mido.MidiFile(type=1, ticks_per_beat=division)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    total = measures * 4
    now = 0
    for k in range(tempi):
        beat = (total * k) // tempi
        ticks = beat * division
        bpm = 60 + rng.randrange(0, 120)
        conductor.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm), time=ticks - now))
        now = ticks
    song.tracks.append(conductor)
    lengths = [0.25, 0.5, 0.75, 1, 1, 1, 1.5, 2, 3, 4, 6]
    for track in range(tracks):
        events = []
        beat = 0.0
        low = 36 + 12 * track
        while beat < total:
            length = min(rng.choice(lengths), total - beat)
            keys = [low + rng.randrange(0, 24)]
            if rng.random() < 0.15:
                keys.append(keys[0] + 3 + rng.randrange(0, 5))
            for key in keys:
                events.append((round(beat * division), 1, key))
                events.append((round((beat + length) * division), 0, key))
            beat += length
        # At one time, releases before strikes.
        events.sort()
        notes = mido.MidiTrack()
        now = 0
        for ticks, on, key in events:
            kind = "note_on" if on else "note_off"
            notes.append(mido.Message(kind, note=key, velocity=80 if on else 0, channel=track, time=ticks - now))
            now = ticks
        song.tracks.append(notes)
    song.save(path)


def notes_of(path):
    song = mido.MidiFile(path, clip=False)
    division = song.ticks_per_beat
    found = []
    for track in song.tracks:
        ticks = 0
        sounding = {}
        for message in track:
            ticks += message.time
            if message.type == "note_on" and message.velocity > 0:
                sounding.setdefault((message.note, message.channel), []).append(ticks)
            elif message.type in ("note_off", "note_on"):
                starts = sounding.get((message.note, message.channel))
                if starts:
                    onset = starts.pop(0)
                    found.append((onset, message.note, ticks - onset))
    return division, found


def compare(take, export, swallow=None):
    take_division, expected = notes_of(take)
    division, found = notes_of(export)
    scale = division / take_division
    # Past the end of its note, how far the score's note may reach: with a
    # swallow length, the transfer's quantizing (onset and length to the grid
    # of a quarter of a beat, a length one step at the least) and its rests
    # swallowed: a note-off off the beat takes up to SWALLOW quarters of the
    # rest after it, or the rest of the beat where nothing follows.
    wanted = []
    reach = {}
    for onset, key, length in expected:
        if swallow is None:
            wanted.append((round(onset * scale), key, round(length * scale)))
            continue
        step = take_division / 4
        start = round(onset / step) * step
        length = max(step, round(length / step) * step)
        note = (round(start * scale), key, round(length * scale))
        wanted.append(note)
        if (start + length) % take_division:
            beat_end = (start + length) // take_division * take_division + take_division - (start + length)
            reach[note] = round(max(swallow * take_division, beat_end) * scale)
    wanted.sort()
    pool = {}
    for onset, key, length in found:
        pool.setdefault(key, []).append((onset, length))
    missing = []
    for onset, key, length in wanted:
        candidates = pool.get(key, [])
        # A note plays seven eighths of its last tied value (the score's
        # default relative duration), and no value is longer than a 4/4 measure.
        shortest = length - min(length, 4 * division) / 8 - 1
        longest = length + reach.get((onset, key, length), 0) + 1
        match = next((c for c in candidates if abs(c[0] - onset) <= 1 and shortest <= c[1] <= longest), None)
        if match is None:
            missing.append((onset, key, length))
        else:
            candidates.remove(match)
    extra = sorted((onset, key, length) for key, rest in pool.items() for onset, length in rest)
    print(f"notes {len(wanted)} found {len(wanted) - len(missing)}")
    for onset, key, length in missing[:int(__import__("os").environ.get("SHOW","10"))]:
        print(f"missing {onset / division:g} {key} {length / division:g}")
    for onset, key, length in extra[:int(__import__("os").environ.get("SHOW","10"))]:
        print(f"extra {onset / division:g} {key} {length / division:g}")


if sys.argv[1] == "write":
    write(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]) if len(sys.argv) > 6 else 1)
else:
    compare(sys.argv[2], sys.argv[3], float(sys.argv[4]) if len(sys.argv) > 4 else None)
