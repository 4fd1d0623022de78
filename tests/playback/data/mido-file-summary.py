#!/usr/bin/python3
# What Python's mido reads from a MIDI file the project wrote, one event a
# line: "tempo TICK MICROSECONDS", "program TRACK CHANNEL PROGRAM" and
# "note TRACK ONSET KEY CHANNEL VELOCITY", "off TRACK TICK KEY CHANNEL",
# "control TRACK TICK CHANNEL CONTROLLER VALUE" (ticks
# from the file's start, channels 1-16, in the file's order).
import sys

import mido

song = mido.MidiFile(sys.argv[1], clip=False)
print(f"division {song.ticks_per_beat}")
for index, track in enumerate(song.tracks):
    ticks = 0
    for message in track:
        ticks += message.time
        if message.type == "set_tempo":
            print(f"tempo {ticks} {message.tempo}")
        elif message.type == "program_change":
            print(f"program {index} {message.channel + 1} {message.program}")
        elif message.type == "note_on" and message.velocity > 0:
            print(f"note {index} {ticks} {message.note} {message.channel + 1} {message.velocity}")
        elif message.type == "control_change":
            print(f"control {index} {ticks} {message.channel + 1} {message.control} {message.value}")
        elif message.type in ("note_on", "note_off"):
            print(f"off {index} {ticks} {message.note} {message.channel + 1}")
