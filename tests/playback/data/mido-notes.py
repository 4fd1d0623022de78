#!/usr/bin/python3
# What Python's mido reads from a MIDI file the project wrote: the division,
# then per track its index and per note "note TRACK ONSET KEY LENGTH CHANNEL"
# (ticks), then "open N": note-ons left without their note-off. The score
# tests run it on score-perform's files (skipped where mido is missing).
import sys

import mido

song = mido.MidiFile(sys.argv[1], clip=False)
print(f"division {song.ticks_per_beat}")
print(f"tracks {len(song.tracks)}")
unclosed = 0
for index, track in enumerate(song.tracks):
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
                print(f"note {index} {onset} {message.note} {ticks - onset} {message.channel + 1}")
    unclosed += sum(len(starts) for starts in sounding.values())
print(f"open {unclosed}")
