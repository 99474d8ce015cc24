#!/usr/bin/env python3
"""Writes a benchmark fixture stage: stage one with N characters side by side or N walls.

The benchmarks copy the content, put this in place of Stage1.json and time a frame of it, so
that the cost of one more character or one more wall can be read off. The walls crawl, so that
none reaches the characters while the frames are timed. Each wall's meshes are written beside
the stage, into the content folder that holds it.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_content  # noqa: E402
import stages  # noqa: E402

CHARACTER_SPACING = 1.6


def fixture(characters, walls):
    poses = list(stages.POSES)
    xs = [(i - (characters - 1) / 2.0) * CHARACTER_SPACING for i in range(characters)]
    row = {"speed": 0.2, "boost": 5.0, "spacing": 5.5, "xs": xs,
           "width": max(make_content.WALL_WIDTH, CHARACTER_SPACING * characters + 2.0),
           "walls": [[poses[(w + c) % len(poses)] for c in range(characters)]
                     for w in range(walls)]}
    return make_content.stage_template(1, row, make_content.Rig())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--characters", type=int, default=1)
    parser.add_argument("--walls", type=int, default=1)
    parser.add_argument("--out", required=True,
                        help="the Stage1.json to write, in a copy of the content folder")
    args = parser.parse_args()
    if not (1 <= args.characters <= 16 and 1 <= args.walls <= 100):
        parser.error("1 to 16 characters and 1 to 100 walls")
    stage = fixture(args.characters, args.walls)
    assets = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(args.out))))
    for path, mesh in make_content.MESHES.items():
        folder = os.path.join(assets, os.path.dirname(path))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(assets, path + ".json"), "w", encoding="utf-8", newline="\n") as f:
            f.write(json.dumps(mesh, separators=(",", ":")) + "\n")
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(make_content.render(stage))
    return 0


if __name__ == "__main__":
    sys.exit(main())
