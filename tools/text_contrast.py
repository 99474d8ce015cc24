#!/usr/bin/env python3
"""Measures how well the game's texts stand out from what is behind them.

    tools/text_contrast.py SHOT.png DUMP.json [--min 4.5]
    tools/text_contrast.py --game build/dev/posewall [--out DIR] [--min 4.5]

The first form reads one `--screenshot` and the `--dump` written at the same moment. The
second runs the game in a window (under the current DISPLAY) for the menu, the in-game screen,
the win and the lose screen at 540x960, 540x1170 and 600x800, and checks each.

For every text in the dump with an `ink` rect and a `color`, the picture is read where the
glyphs are: pixels of the text's own colour are its fill; pixels just beside the fill that are
not fill are its outline; a band just outside the ink rect is what lies behind the text. A text
reads when its fill stands out, by the WCAG contrast ratio, from the pixels behind it (the
darkest or lightest tenth of the band, whichever is closer to the fill) or from its own outline
(the median outline pixel). Prints one line a text and exits 1 if any text falls short.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from picture_strip import read_png  # noqa: E402

FILL_CLOSE = 28  # a channel this near the text's colour counts as its fill
MIN_FILL = 12  # fewer fill pixels than this and the text is too small or faded to judge
BAND = 4  # width of the band behind the text, in pixels
NEAR = 2  # how far beside the fill its outline is looked for, in pixels


def linear(channel):
    c = channel / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


def percentile(values, fraction):
    values = sorted(values)
    return values[min(len(values) - 1, int(fraction * len(values)))]


def measure(rows, widget):
    height, width = len(rows), len(rows[0])
    x, y, w, h = widget["ink"]
    fill = tuple(round(255 * c) for c in widget["color"][:3])
    # Screen rects start at the bottom-left; picture rows at the top.
    left, right = max(0, int(x)), min(width, int(x + w + 0.999))
    top, bottom = max(0, int(height - (y + h))), min(height, int(height - y + 0.999))
    reach = max(2, round(0.06 * h)) + 1
    is_fill = {}
    for py in range(top, bottom):
        for px in range(left, right):
            p = rows[py][px]
            if max(abs(p[i] - fill[i]) for i in range(3)) <= FILL_CLOSE:
                is_fill[(px, py)] = True
    if len(is_fill) < MIN_FILL:
        return None
    outline = set()
    for (px, py) in is_fill:
        for dx in range(-NEAR, NEAR + 1):
            for dy in range(-NEAR, NEAR + 1):
                q = (px + dx, py + dy)
                if q not in is_fill and 0 <= q[0] < width and 0 <= q[1] < height:
                    outline.add(q)
    outline_ratio = percentile([contrast(fill, rows[q[1]][q[0]]) for q in outline], 0.5)
    behind = []
    grow_in, grow_out = reach + 1, reach + 1 + BAND
    for py in range(top - grow_out, bottom + grow_out):
        for px in range(left - grow_out, right + grow_out):
            if not (0 <= px < width and 0 <= py < height):
                continue
            inside = (left - grow_in <= px < right + grow_in and
                      top - grow_in <= py < bottom + grow_in)
            if not inside:
                behind.append(contrast(fill, rows[py][px]))
    behind_ratio = percentile(behind, 0.1) if behind else 0.0
    return behind_ratio, outline_ratio


def check(shot, dump_path, minimum, label=""):
    rows = read_png(shot)
    with open(dump_path, encoding="utf-8") as f:
        dump = json.load(f)
    worst, failed = None, []
    for widget in dump["widgets"]:
        if widget["kind"] != "text" or "ink" not in widget or "color" not in widget:
            continue
        if widget["ink"][2] <= 0 or widget["ink"][3] <= 0:
            continue
        result = measure(rows, widget)
        name = "%s %s \"%s\"" % (label, widget["path"], widget["text"])
        if result is None:
            print("%-60s  too small or faded to measure" % name)
            continue
        behind, outline = result
        best = max(behind, outline)
        worst = best if worst is None else min(worst, best)
        verdict = "ok" if best >= minimum else "LOW"
        print("%-60s  behind %5.1f  outline %5.1f  %s" % (name, behind, outline, verdict))
        if best < minimum:
            failed.append(name)
    return worst, failed


# The moments to look at: (name, seconds, input lines). The win is the autoplayer's second
# (it presses on from its first before the panel has grown), with no input lines.
MOMENTS = [
    ("menu", 3.5, []),
    ("hud", 5.0, ["3.3 tap {play}"]),
    ("win", 18.8, None),
    ("lose", 16.5, ["3.3 tap {play}"]),
]
SIZES = [(540, 960), (540, 1170), (600, 800)]


def play_button(game, size, folder):
    """Where the menu's play button is at this size, from a headless dump."""
    dump = os.path.join(folder, "menu.json")
    subprocess.run([game, "--headless", "--size", "%dx%d" % size, "--run-seconds", "3.5",
                    "--data-dir", os.path.join(folder, "probe"), "--dump", dump,
                    "--log-level", "error"], check=True)
    with open(dump, encoding="utf-8") as f:
        for w in json.load(f)["widgets"]:
            if w["path"].endswith("PlayButton"):
                x, y, wide, tall = w["rect"]
                return "%d %d" % (x + wide / 2, y + tall / 2)
    raise SystemExit("no play button on the menu at %dx%d" % size)


def run_game(game, out, minimum):
    worst, failed = None, []
    with tempfile.TemporaryDirectory() as folder:
        for size in SIZES:
            play = play_button(game, size, folder)
            for name, seconds, lines in MOMENTS:
                label = "%s %dx%d" % (name, size[0], size[1])
                stem = os.path.join(out, "%s-%dx%d" % (name, size[0], size[1]))
                script = os.path.join(folder, "input.txt")
                with open(script, "w", encoding="utf-8") as f:
                    f.write("".join(line.format(play=play) + "\n" for line in lines or []))
                data = os.path.join(folder, label.replace(" ", "-"))
                command = [game, "--size", "%dx%d" % size, "--virtual-clock", "--seed", "7",
                           "--run-seconds", str(seconds),
                           "--data-dir", data,
                           "--input", script, "--screenshot", stem + ".png",
                           "--dump", stem + ".json", "--log-level", "error"]
                if lines is None:
                    command.append("--autoplay")
                subprocess.run(command, check=True, stderr=subprocess.DEVNULL)
                with open(stem + ".json", encoding="utf-8") as f:
                    shown = json.load(f)["uiState"]
                if name in ("win", "lose") and shown != name.upper():
                    print("%s: the window showed %s at that moment; not measured" %
                          (label, shown))
                    failed.append(label + " not shown")
                    continue
                w, f = check(stem + ".png", stem + ".json", minimum, label)
                if w is not None:
                    worst = w if worst is None else min(worst, w)
                failed += f
    return worst, failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("shot", nargs="?")
    parser.add_argument("dump", nargs="?")
    parser.add_argument("--game", help="run this game binary over every screen and size")
    parser.add_argument("--out", default=None, help="where --game leaves its pictures")
    parser.add_argument("--min", type=float, default=4.5)
    args = parser.parse_args()
    if args.game:
        out = args.out or tempfile.mkdtemp(prefix="posewall-contrast-")
        os.makedirs(out, exist_ok=True)
        worst, failed = run_game(args.game, out, args.min)
    elif args.shot and args.dump:
        worst, failed = check(args.shot, args.dump, args.min)
    else:
        parser.error("give SHOT.png DUMP.json, or --game BINARY")
    print("lowest: %s; %d below %.1f" % ("%.1f" % worst if worst else "-", len(failed), args.min))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
