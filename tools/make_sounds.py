#!/usr/bin/env python3
"""Synthesizes the game's sound clips: 16-bit mono WAV at 22050 Hz.

    tools/make_sounds.py            writes assets/Audio/SFX/*.wav and assets/Audio/BGM/BGM.wav
    tools/make_sounds.py --check    exits 1 when a committed clip differs from a fresh one
    --assets DIR                    another assets folder

Only the standard library is used, and every random choice comes from a fixed seed, so the
same script always gives the same bytes.
"""

import argparse
import io
import math
import os
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


class Noise:
    """A small linear congruential generator: the same numbers on every Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def white(self):
        return self.next() * 2.0 - 1.0


def note(name):
    """Frequency of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix(buffer, sound, at, gain=1.0, wrap=False):
    """Adds `sound` into `buffer` from `at` seconds; with `wrap` the tail comes round to the start."""
    start = int(round(at * RATE))
    size = len(buffer)
    for i, value in enumerate(sound):
        j = start + i
        if j >= size:
            if not wrap:
                break
            j %= size
        buffer[j] += value * gain


def envelope(i, n, attack, decay_rate):
    t = i / RATE
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    fade = min(1.0, (n - i) / (0.01 * RATE))  # no click at the very end
    return rise * math.exp(-decay_rate * t) * fade


def tone(freq, seconds, attack=0.005, decay=6.0, harmonics=((1, 1.0),), sweep_to=None):
    """A tone of a few harmonics; with `sweep_to` the pitch glides there exponentially."""
    n = int(round(seconds * RATE))
    out = []
    phase = 0.0
    for i in range(n):
        if sweep_to is None:
            f = freq
        else:
            f = freq * (sweep_to / freq) ** (i / n)
        phase += TAU * f / RATE
        value = 0.0
        for multiple, amplitude in harmonics:
            value += amplitude * math.sin(phase * multiple)
        out.append(value * envelope(i, n, attack, decay))
    return out


def bell(freq, seconds, decay=3.0):
    """Struck-metal partials, the higher ones dying faster."""
    partials = ((1.0, 1.0, 1.0), (2.0, 0.5, 1.6), (2.76, 0.35, 2.2), (5.4, 0.15, 3.5))
    n = int(round(seconds * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        value = 0.0
        for ratio, amplitude, speed in partials:
            value += amplitude * math.sin(TAU * freq * ratio * t) * math.exp(-decay * speed * t)
        out.append(value * envelope(i, n, 0.002, 0.0))
    return out


def noise_burst(seconds, rng, smooth=0.5, decay=20.0):
    """White noise through a one-pole low-pass (`smooth` near 1 is darker)."""
    n = int(round(seconds * RATE))
    out = []
    low = 0.0
    for i in range(n):
        low = low * smooth + rng.white() * (1.0 - smooth)
        out.append(low * envelope(i, n, 0.001, decay))
    return out


def normalized(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def accept():
    out = silence(0.16)
    bright = ((1, 1.0), (2, 0.25), (3, 0.1))
    mix(out, tone(note("E6"), 0.07, decay=30.0, harmonics=bright), 0.0)
    mix(out, tone(note("B6"), 0.09, decay=28.0, harmonics=bright), 0.05)
    return normalized(out, 0.75)


def decline():
    soft = ((1, 1.0), (3, 0.2))
    out = tone(note("A4"), 0.22, decay=12.0, harmonics=soft, sweep_to=note("D4"))
    return normalized(out, 0.7)


def win():
    out = silence(1.3)
    warm = ((1, 1.0), (2, 0.3), (3, 0.12))
    for k, name in enumerate(("C5", "E5", "G5")):
        mix(out, tone(note(name), 0.3, decay=7.0, harmonics=warm), 0.13 * k)
    mix(out, tone(note("C6"), 0.9, decay=4.0, harmonics=warm), 0.39)
    mix(out, bell(note("C6"), 0.9, decay=3.0), 0.39, gain=0.35)
    return normalized(out, 0.8)


def lose():
    out = silence(1.3)
    dull = ((1, 1.0), (2, 0.15), (3, 0.2))
    for k, name in enumerate(("G4", "E4", "C#4")):
        mix(out, tone(note(name), 0.3, decay=5.0, harmonics=dull), 0.22 * k)
    last = tone(note("C4"), 0.6, decay=5.0, harmonics=dull, sweep_to=note("A3"))
    mix(out, last, 0.66)
    return normalized(out, 0.7)


def hit():
    rng = Noise(0x4817)
    out = silence(0.35)
    mix(out, tone(95.0, 0.35, attack=0.002, decay=14.0, sweep_to=38.0), 0.0)
    mix(out, noise_burst(0.2, rng, smooth=0.6, decay=28.0), 0.0, gain=0.9)
    return normalized(out, 0.85)


def complete():
    out = silence(1.0)
    mix(out, bell(note("E6"), 1.0, decay=3.5), 0.0)
    mix(out, bell(note("B6"), 0.85, decay=4.0), 0.12, gain=0.6)
    return normalized(out, 0.7)


def confetti():
    rng = Noise(0xC0FE77)
    out = silence(1.0)
    for at in (0.0, 0.05, 0.11):
        mix(out, noise_burst(0.05, rng, smooth=0.45, decay=70.0), at, gain=1.0)
    scale = [note(n) for n in ("C7", "D7", "E7", "G7", "A7")]
    for k in range(14):
        at = 0.12 + 0.75 * rng.next()
        freq = scale[int(rng.next() * len(scale))]
        mix(out, tone(freq, 0.12, attack=0.002, decay=35.0), at, gain=0.25 + 0.15 * rng.next())
    return normalized(out, 0.7)


def passed():
    """A wall gone by: a soft rising whoosh under a bright two-note chime."""
    rng = Noise(0x9A55)
    out = silence(0.6)
    n = int(round(0.45 * RATE))
    low = 0.0
    whoosh = []
    for i in range(n):
        low = low * 0.8 + rng.white() * 0.2
        swell = math.sin(math.pi * i / n)
        whoosh.append(low * swell * swell)
    mix(out, whoosh, 0.0, gain=0.8)
    bright = ((1, 1.0), (2, 0.2))
    mix(out, tone(note("G5"), 0.18, decay=14.0, harmonics=bright), 0.12, gain=0.5)
    mix(out, tone(note("D6"), 0.3, decay=10.0, harmonics=bright), 0.2, gain=0.5)
    return normalized(out, 0.7)


def pop():
    """A target filled: a short, high pluck."""
    out = silence(0.12)
    mix(out, tone(note("A6"), 0.1, attack=0.001, decay=45.0, sweep_to=note("E7")), 0.0)
    return normalized(out, 0.55)


def bgm():
    """A calm eight-bar loop in C, 24 s; tails wrap so the loop has no seam."""
    beat = 0.75  # 80 beats per minute
    out = silence(32 * beat)
    chords = (("C3", "E4", "G4", "C5"), ("A2", "C4", "E4", "A4"), ("F2", "A3", "C4", "F4"),
              ("G2", "B3", "D4", "G4"), ("A2", "C4", "E4", "A4"), ("F2", "A3", "C4", "F4"),
              ("C3", "E4", "G4", "C5"), ("G2", "B3", "D4", "G4"))
    pad = ((1, 1.0), (2, 0.12))
    pluck = ((1, 1.0), (2, 0.35), (3, 0.1))
    for bar, chord in enumerate(chords):
        start = bar * 4 * beat
        bass, upper = chord[0], chord[1:]
        # Each chord rings on under the next one, so no note is cut off.
        ring = 4 * beat + 1.5
        mix(out, tone(note(bass), ring, attack=0.05, decay=0.9, harmonics=pad), start,
            gain=0.5, wrap=True)
        for name in upper:
            mix(out, tone(note(name), ring, attack=0.4, decay=0.7, harmonics=pad), start,
                gain=0.12, wrap=True)
        pattern = (upper[0], upper[1], upper[2], upper[1]) * 2
        for k, name in enumerate(pattern):
            mix(out, tone(note(name) * 2, 0.6, attack=0.004, decay=6.0, harmonics=pluck),
                start + k * beat / 2, gain=0.16, wrap=True)
    return normalized(out, 0.5)


CLIPS = {
    "Audio/SFX/Accept": accept,
    "Audio/SFX/Decline": decline,
    "Audio/SFX/Win": win,
    "Audio/SFX/Lose": lose,
    "Audio/SFX/Hit": hit,
    "Audio/SFX/Complete": complete,
    "Audio/SFX/Confetti": confetti,
    "Audio/SFX/Pass": passed,
    "Audio/SFX/Pop": pop,
    "Audio/BGM/BGM": bgm,
}


def wav_bytes(samples):
    frames = bytearray()
    for v in samples:
        q = int(round(max(-1.0, min(1.0, v)) * 32767))
        frames += q.to_bytes(2, "little", signed=True)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    return buffer.getvalue()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Synthesizes the game's sound clips.")
    parser.add_argument("--check", action="store_true",
                        help="compare with the committed clips instead of writing them")
    parser.add_argument("--assets", default=os.path.normpath(os.path.join(here, os.pardir, "assets")),
                        help="the assets folder (default: the repository's)")
    args = parser.parse_args()

    differing = []
    for path, make in CLIPS.items():
        data = wav_bytes(make())
        file = os.path.join(args.assets, path + ".wav")
        if args.check:
            try:
                with open(file, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                differing.append(file)
            continue
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "wb") as f:
            f.write(data)
        print(f"{file}: {len(data)} bytes")

    if differing:
        for file in differing:
            print(f"differs from a fresh synthesis: {file}", file=sys.stderr)
        print("run tools/make_sounds.py to regenerate the clips", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
