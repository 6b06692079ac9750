#!/usr/bin/env python3
"""Writes data/Erro.wav, the default error sound: two short falling beeps, 8 kHz 8-bit mono."""
import math
import sys
import wave

RATE = 8000


def tone(freq, seconds, volume=0.6):
    n = int(RATE * seconds)
    fade = int(RATE * 0.01)
    out = bytearray()
    for i in range(n):
        env = min(1.0, i / fade, (n - i) / fade)
        out.append(int(128 + 127 * volume * env * math.sin(2 * math.pi * freq * i / RATE)))
    return out


def silence(seconds):
    return bytearray([128]) * int(RATE * seconds)


path = sys.argv[1] if len(sys.argv) > 1 else "data/Erro.wav"
with wave.open(path, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(1)
    w.setframerate(RATE)
    w.writeframes(bytes(tone(880, 0.15) + silence(0.06) + tone(660, 0.22)))
