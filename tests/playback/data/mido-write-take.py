#!/usr/bin/python3
# Writes, with Python's mido, the take the recorder's transfer is tested on: a
# format-1 file of 480 ticks a quarter, a conductor track (tempo 120, 4/4) and
# two tracks of notes played off the grid:
#   track 1: keys 60 62 64 65 at beats 0.05 1.1 1.95 3.02, each 0.9 long
#   track 2: keys 48 43 at beats 0.02 2.1, each 1.8 long
import sys

import mido

song = mido.MidiFile(type=1, ticks_per_beat=480)
conductor = mido.MidiTrack()
conductor.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))
conductor.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
song.tracks.append(conductor)


def notes_track(notes, channel):
    track = mido.MidiTrack()
    events = []
    for beat, key, length in notes:
        events.append((round(beat * 480), "note_on", key, 90))
        events.append((round((beat + length) * 480), "note_off", key, 0))
    events.sort(key=lambda event: (event[0], event[1] == "note_on"))
    now = 0
    for ticks, kind, key, velocity in events:
        track.append(mido.Message(kind, note=key, velocity=velocity, channel=channel, time=ticks - now))
        now = ticks
    return track


song.tracks.append(notes_track([(0.05, 60, 0.9), (1.1, 62, 0.9), (1.95, 64, 0.9), (3.02, 65, 0.9)], 0))
song.tracks.append(notes_track([(0.02, 48, 1.8), (2.1, 43, 1.8)], 1))
song.save(sys.argv[1])
