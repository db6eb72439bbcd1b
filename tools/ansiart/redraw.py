"""Draws every gallery piece and the saved game again into assets/gallery/.

    python3 tools/ansiart/redraw.py [PREVIEW_DIR]

The .ANS files it writes are the sources the build packs; with PREVIEW_DIR each piece is also
written as a PNG (8x16 cells) to look at without running the magazine."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ansiart as aa  # noqa: E402
import lamplit  # noqa: E402
import mothlite  # noqa: E402
import orbit  # noqa: E402
import savegame  # noqa: E402
import valley  # noqa: E402
import vigil  # noqa: E402
import zephyr  # noqa: E402

GALLERY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "gallery")

PIECES = [  # file, module, SAUCE title, author, group, date
    ("ZEPHYR.ANS", zephyr, "Zephyr", "Vellum", "Zephyr", "19950914"),
    ("VALLEY.ANS", valley, "Valley", "Sable", "Mothlight", "19950902"),
    ("MOTHLITE.ANS", mothlite, "Mothlight", "Flint", "Mothlight", "19950820"),
    ("LAMPLIT.ANS", lamplit, "Lamplit Room BBS", "Juniper", "Mothlight", "19950828"),
    ("ORBIT.ANS", orbit, "Orbit", "Fennec", "Mothlight", "19950911"),
    ("VIGIL.ANS", vigil, "Vigil", "Quill", "Mothlight", "19950906"),
]


def main():
    preview = sys.argv[1] if len(sys.argv) > 1 else None
    for name, module, title, author, group, date in PIECES:
        cells = module.Draw()
        aa.Write(os.path.join(GALLERY, name), cells, title, author, group, date)
        if preview:
            aa.Preview(cells, os.path.join(preview, name.lower().replace(".ans", ".png")))
    with open(os.path.join(GALLERY, "savegame", "SEAGLAS5.SAV"), "wb") as f:
        f.write(savegame.Build())


if __name__ == "__main__":
    main()
