#!/usr/bin/python3
# Writes what Python's mido reads from the outside MIDI test files: for each file
# that mido reads, its note-ons (velocity above 0) as "beat key channel" triples,
# beats in quarter notes from the start of the file, sorted. The reader's tests
# compare the note-ons they find with these. Run once by hand, from the clone:
#   /usr/bin/python3 tests/playback/data/write-mido-note-ons.py ../shared/corpora/midi > tests/playback/data/mido-note-ons.txt
import os
import sys

import mido

folder = sys.argv[1]
print("# file | format | division | note-ons as beat:key:channel (channel 1-16), from mido " + mido.__version__)
for name in sorted(os.listdir(folder)):
    if not name.endswith(".mid"):
        continue
    try:
        song = mido.MidiFile(os.path.join(folder, name), clip=False)
    except Exception as error:  # damaged on purpose: the tests check them apart
        print(f"{name} | unread | {type(error).__name__}")
        continue
    found = []
    for track in song.tracks:
        ticks = 0
        for message in track:
            ticks += message.time
            if message.type == "note_on" and message.velocity > 0:
                found.append((ticks / song.ticks_per_beat, message.note, message.channel + 1))
    found.sort()
    triples = " ".join(f"{beat:.6f}:{key}:{channel}" for beat, key, channel in found)
    print(f"{name} | {song.type} | {song.ticks_per_beat} | {triples}")
