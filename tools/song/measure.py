#!/usr/bin/env python3
"""Measures the default song as a listener would: renders it with libopenmpt and libxmp, then reports per
section its loudness (EBU R128 through ffmpeg), its loudest 400 ms and what is written there, octave bands,
the strongest pitch classes, the rise at the rows the show reacts to, the effect commands used, and how many
patterns copy an earlier one. Needs openmpt123, xmp, ffmpeg and python3-numpy; not part of the build.

usage: measure.py SONG.xm [--json OUT]
"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
from collections import Counter

import numpy as np

ROW = 0.12  # seconds a row at speed 6, 125 BPM
RATE = 48000
SECTIONS = [(0, 3, "poem"), (4, 5, "bands"), (6, 9, "blobs"), (10, 11, "credits"), (12, 15, "landscape"),
            (16, 19, "kaleidoscope"), (20, 21, "warp"), (22, 28, "storyboard"), (29, 32, "second warp"),
            (33, 34, "greetings"), (35, 36, "square"), (37, 40, "sphere"), (41, 41, "end")]
ACCENTS = [(10, 0), (23, 0), (35, 36), (36, 36), (40, 7), (40, 23)]
INSTRUMENTS = ["kick", "snare", "clap", "hat", "ohat", "crash", "bass", "pad", "lead", "pluck", "stab",
               "impact", "riser", "tom", "bell", "echo", "sub"]
PITCH = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
FX = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"


def read_xm(path):
    """Order list and patterns (list of rows of (note, ins, vol, fx, param) per channel)."""
    b = open(path, "rb").read()
    header_size = struct.unpack_from("<I", b, 60)[0]
    length, restart, channels, npat, nins, flags, speed, bpm = struct.unpack_from("<8H", b, 64)
    orders = list(b[80:80 + length])
    at = 60 + header_size
    patterns = []
    for _ in range(npat):
        hl, _, rows, size = struct.unpack_from("<IBHH", b, at)
        data = b[at + hl:at + hl + size]
        at += hl + size
        cells, i = [], 0
        for _ in range(rows * channels):
            f = data[i]
            if f & 0x80:
                i += 1
                vals = []
                for bit in range(5):
                    if f & (1 << bit):
                        vals.append(data[i])
                        i += 1
                    else:
                        vals.append(0)
            else:
                vals = list(data[i:i + 5])
                i += 5
            cells.append(tuple(vals))
        patterns.append([cells[r * channels:(r + 1) * channels] for r in range(rows)])
    return dict(orders=orders, restart=restart, channels=channels, speed=speed, bpm=bpm, patterns=patterns)


def render(song, tmp):
    copy = os.path.join(tmp, "song.xm")  # --render writes FILE.wav beside FILE
    with open(song, "rb") as src, open(copy, "wb") as dst:
        dst.write(src.read())
    subprocess.run(["openmpt123", "--quiet", "--render", "--channels", "1", "--samplerate", str(RATE),
                    "--force", copy], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mpt = copy + ".wav"
    xmp = os.path.join(tmp, "xmp.wav")
    subprocess.run(["xmp", "--norc", "-q", "-m", "-f", str(RATE), "-o", xmp, song], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return mpt, xmp


def load_wav(path):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-ac", "1", "-ar", str(RATE), "-f", "f32le",
                          "-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype=np.float32)


def ebur128(path, start=None, length=None):
    cmd = ["ffmpeg", "-v", "verbose", "-nostats", "-hide_banner"]
    if start is not None:
        cmd += ["-ss", f"{start:.3f}", "-t", f"{length:.3f}"]
    cmd += ["-i", path, "-af", "ebur128=framelog=verbose", "-f", "null", "-"]
    err = subprocess.run(cmd, capture_output=True, text=True).stderr
    summary = err[err.rfind("Summary:"):]
    integrated = float(re.search(r"I:\s+(-?[\d.]+|-inf)", summary).group(1))
    lra = float(re.search(r"LRA:\s+(-?[\d.]+)", summary).group(1))
    momentary = [(float(t), float(m)) for t, m in re.findall(r"t:\s*([\d.]+)\s+TARGET.*?M:\s*(-?[\d.]+|-inf)",
                                                            err)]
    return integrated, lra, momentary


def cell_text(c):
    n, ins, vol, fx, par = c
    if n == 97:
        return "off"
    name = INSTRUMENTS[ins - 1] if 0 < ins <= len(INSTRUMENTS) else ""
    if n:
        return f"{name}{PITCH[(n - 1) % 12]}{(n - 1) // 12}" if name else f"{PITCH[(n - 1) % 12]}{(n - 1) // 12}"
    return ""


def main():
    song = sys.argv[1]
    out_json = sys.argv[sys.argv.index("--json") + 1] if "--json" in sys.argv else None
    xm = read_xm(song)
    pats = xm["patterns"]
    result = {}
    with tempfile.TemporaryDirectory() as tmp:
        mpt_path, xmp_path = render(song, tmp)
        mpt, xmp = load_wav(mpt_path), load_wav(xmp_path)
        whole_i, whole_lra, momentary = ebur128(mpt_path)
        xmp_i, _, _ = ebur128(xmp_path)
        peak = 20 * np.log10(np.max(np.abs(mpt)) + 1e-12)
        peak_xmp = 20 * np.log10(np.max(np.abs(xmp)) + 1e-12)
        print(f"whole: {whole_i:.1f} LUFS (xmp {xmp_i:.1f}), LRA {whole_lra:.1f} LU, peak {peak:.2f} dBFS "
              f"(xmp {peak_xmp:.2f}), {len(mpt) / RATE:.2f} s")
        result["whole"] = dict(lufs=whole_i, lufs_xmp=xmp_i, lra=whole_lra, peak=peak, peak_xmp=peak_xmp)

        # Octave bands of the whole song, relative to the loudest band.
        spec = np.abs(np.fft.rfft(mpt[:len(mpt) // 2 * 2])) ** 2
        freqs = np.fft.rfftfreq(len(mpt) // 2 * 2, 1 / RATE)
        bands = [63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000]
        energy = [spec[(freqs >= f / 1.414) & (freqs < f * 1.414)].sum() for f in bands]
        top = max(energy)
        octaves = {f: 10 * np.log10(e / top + 1e-20) for f, e in zip(bands, energy)}
        print("octave bands (dB under the loudest): " +
              " ".join(f"{f}:{v:.1f}" for f, v in octaves.items()))
        result["octaves"] = octaves

        sections = []
        loudest_all = []
        print(f"{'section':13} {'pos':>5} {'LUFS':>6} {'xmp':>6} {'loudest 400 ms':>16}  in it; chroma")
        for first, last, name in SECTIONS:
            start, end = first * 64 * ROW, (last + 1) * 64 * ROW
            lufs, _, _ = ebur128(mpt_path, start, end - start)
            lufs_x, _, _ = ebur128(xmp_path, start, end - start)
            # ffmpeg's momentary value at time t covers t-0.4 .. t.
            window = [(m, t) for t, m in momentary if start + 0.4 <= t <= end]
            m, t = max(window)
            row0 = int((t - 0.4) / ROW + 0.5)
            pos, row = divmod(row0, 64)
            content = []
            for r in range(row0, min(row0 + 4, 42 * 64)):
                p, rr = divmod(r, 64)
                cells = [cell_text(c) for c in pats[xm["orders"][p]][rr] if cell_text(c) not in ("", "off")]
                if cells:
                    content.append(f"{rr}:" + "+".join(cells))
            seg = mpt[int(start * RATE):int(end * RATE)]
            s = np.abs(np.fft.rfft(seg)) ** 2
            f = np.fft.rfftfreq(len(seg), 1 / RATE)
            sel = (f > 60) & (f < 2000)
            pc = np.round(12 * np.log2(f[sel] / 261.35)).astype(int) % 12
            chroma = np.bincount(pc, weights=s[sel], minlength=12)
            chroma /= chroma.max()
            strongest = [PITCH[i] for i in np.argsort(chroma)[::-1][:4]]
            print(f"{name:13} {first:2d}-{last:2d} {lufs:6.1f} {lufs_x:6.1f} {m:6.1f} at {pos:2d}:{row:02d}  "
                  f"{' '.join(content)}; {' '.join(strongest)}")
            sections.append(dict(name=name, first=first, last=last, lufs=lufs, lufs_xmp=lufs_x, loudest=m,
                                 at=f"{pos}:{row}", content=content, chroma=strongest))
        result["sections"] = sections

        # The 15 loudest 400 ms windows of the song (not overlapping), and whether a hit is in them.
        taken = []
        for m, t in sorted(((m, t) for t, m in momentary), reverse=True):
            if all(abs(t - u) >= 0.4 for _, u in taken):
                taken.append((m, t))
            if len(taken) == 15:
                break
        print("15 loudest 400 ms: " + ", ".join(
            f"{m:.1f}@{int((t - 0.4) / ROW + 0.5) // 64}:{int((t - 0.4) / ROW + 0.5) % 64}" for m, t in taken))

        # Rise at the accents: first half of the row against the last half of the row before.
        def rms(a, b):
            return 10 * np.log10(np.mean(mpt[a:b].astype(np.float64) ** 2) + 1e-20)
        rises = []
        for p, r in ACCENTS:
            s0 = int((p * 64 + r) * ROW * RATE)
            half = int(ROW * RATE / 2)
            rises.append(rms(s0, s0 + half) - rms(s0 - half, s0))
        print("rise at accents: " + ", ".join(f"{p}:{r} {d:+.1f} dB" for (p, r), d in zip(ACCENTS, rises)))
        result["accent_rise"] = rises

        # Players agree: per-section level difference.
        diffs = [abs(a["lufs"] - a["lufs_xmp"]) for a in sections]
        print(f"largest section difference libopenmpt/libxmp: {max(diffs):.2f} LU")

    # Effects used (effect column and volume column), and pattern copies.
    fx, vol = Counter(), Counter()
    for p in pats:
        for row in p:
            for n, ins, v, e, par in row:
                if e or par:
                    key = FX[e] if e < len(FX) else f"{e:02X}"
                    if e == 0x0E:
                        key = f"E{par >> 4:X}"
                    fx[key] += 1
                if 0x60 <= v:
                    vol["-+DUSVPLRM"[(v >> 4) - 6] if (v >> 4) - 6 < 10 else "?"] += 1
    print("effect column: " + " ".join(f"{k}x{c}" for k, c in sorted(fx.items())))
    print("volume column: " + " ".join(f"{k}x{c}" for k, c in sorted(vol.items())) +
          "  (- down, + up, D/U fine, S vib speed, V vibrato, P pan, L/R pan slide, M porta)")
    copies = 0
    for i in range(len(xm["orders"])):
        a = pats[xm["orders"][i]]
        for j in range(i):
            b = pats[xm["orders"][j]]
            # Cells written in either pattern; empty in both does not count as a copy.
            used = [(ca, cb) for ra, rb in zip(a, b) for ca, cb in zip(ra, rb) if any(ca) or any(cb)]
            if used and sum(ca == cb for ca, cb in used) >= 0.84 * len(used):
                copies += 1
                break
    print(f"patterns copying an earlier one (>= 84% of the written cells identical): {copies} of {len(xm['orders'])}")
    result.update(effects=dict(fx), volume=dict(vol), copies=copies)
    if out_json:
        json.dump(result, open(out_json, "w"), indent=1, default=float)


if __name__ == "__main__":
    main()
