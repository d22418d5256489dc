#!/usr/bin/env python3
"""Builds the skin image that brinkvale.exe hands to its skin engine, from res/skin/*.skin.

    make-skin.py SOURCE OUTPUT

The image ("SHE" format, version 3), all numbers little-endian:

    offset  size  field
    0       4     magic ".SHE"
    4       2     version, 3
    6       2     header size, 32
    8       4     total length
    12      2     colour count, 22
    14      2     image count, 6
    16      16    skin name, ANSI, NUL-padded
    32      88    22 colours of 4 bytes each: R, G, B, 0, in the order of COLOURS
    120     30618 6 images at 100% in the order of IMAGES: width x height pixels of 3 bytes
                  (R, G, B), rows top to bottom; FF00FF is transparent
    30738   2     frame: the border's width at 100%
    30740   2     caption: the caption's height below the border at 100%
    30742   2     count of further scales
    30744   ...   each further scale, largest last: its percent (2), then each image in the
                  order of IMAGES as width (2), height (2) and its pixels; width and height 0,
                  with no pixels, for an image the engine makes from the 100% one

Every frame of a multi-frame image sits side by side in one strip. At 100% the engine knows the
sizes, so a designer changes pixels and colours, never the layout. At a further scale each frame
is its 100% size times the scale, rounded half up, as the engine draws it at that scale. The
source gives an image at a scale as "image NAME@PERCENT W H" with its own pixels; an image it does
not give there is left to the engine, which makes it from the 100% one, each frame pixel by pixel
(every target pixel takes the source pixel under its centre), which keeps every edge sharp. Made
there, the pictures of scales the display does not use take no room in the program or in memory.
"""
import struct
import sys

MAGIC = b".SHE"
VERSION = 3
HEADER_SIZE = 32
FIRST_SCALE_SIZE = 30738  # through the images at 100%

COLOURS = [
    "caption_text_active", "caption_text_inactive",
    "frame_outer_active", "frame_inner_active", "frame_outer_inactive", "frame_inner_inactive",
    "button_text", "button_text_hot", "button_text_pressed", "button_text_disabled", "focus_mark",
    "edit_border", "edit_border_focused", "edit_border_disabled",
    "combo_face", "combo_text", "combo_selected_face", "combo_selected_text",
    "combo_border", "combo_border_focused",
    "check_text_disabled", "window_face",
]

IMAGES = [  # name, width, height, frames
    ("button", 90, 18, 5),
    ("check", 78, 13, 6),
    ("caption", 32, 24, 2),
    ("caption_buttons", 96, 14, 6),
    ("combo_arrow", 48, 20, 3),
    ("background", 60, 75, 1),
]
METRICS = ["frame", "caption"]

TRANSPARENT = "FF00FF"


class SkinError(Exception):
    pass


def parse_rgb(text, where):
    if len(text) != 6 or any(c not in "0123456789abcdefABCDEF" for c in text):
        raise SkinError("%s: colour %r is not RRGGBB" % (where, text))
    return bytes.fromhex(text)


def scaled(length, percent):
    return (length * percent + 50) // 100


def scaled_size(width, height, frames, percent):
    """The size of an image at a scale: each frame scaled on its own."""
    return scaled(width // frames, percent) * frames, scaled(height, percent)


def parse(lines):
    """Returns (name, {colour: rgb}, {image: (w, h, pixel bytes)}, {metric: n}, [percent]) from the source's lines.

    An image at a further scale is keyed "NAME@PERCENT"."""
    name, colours, images, metrics, scales = "", {}, {}, {}, []
    i = 0
    while i < len(lines):
        where = "line %d" % (i + 1)
        words = lines[i].split()
        i += 1
        if not words or words[0].startswith("#"):
            continue
        if words[0] == "name":
            name = " ".join(words[1:])
        elif words[0] == "colour" and len(words) == 3:
            colours[words[1]] = parse_rgb(words[2], where)
        elif words[0] == "metric" and len(words) == 3 and words[2].isdigit():
            metrics[words[1]] = int(words[2])
        elif words[0] == "scale" and len(words) == 2 and words[1].isdigit():
            scales.append(int(words[1]))
        elif words[0] == "image" and len(words) == 4:
            image, width, height = words[1], int(words[2]), int(words[3])
            legend = {".": bytes.fromhex(TRANSPARENT)}
            while i < len(lines) and lines[i].split() != ["pixels"]:
                entry = lines[i].split()
                i += 1
                if entry and not entry[0].startswith("#"):
                    if len(entry) != 2 or len(entry[0]) != 1:
                        raise SkinError("line %d: a pixel letter and its colour expected" % i)
                    legend[entry[0]] = parse_rgb(entry[1], "line %d" % i)
            i += 1
            rows = lines[i:i + height]
            i += height
            if lines[i:i + 1] != ["end"]:
                raise SkinError("%s: image %s needs %d rows and then 'end'" % (where, image, height))
            i += 1
            pixels = bytearray()
            for number, row in enumerate(rows):
                if len(row) != width:
                    raise SkinError("image %s row %d: %d pixels, %d expected" % (image, number + 1, len(row), width))
                for letter in row:
                    if letter not in legend:
                        raise SkinError("image %s row %d: unknown pixel letter %r" % (image, number + 1, letter))
                    pixels += legend[letter]
            images[image] = (width, height, bytes(pixels))
        else:
            raise SkinError("%s: cannot read %r" % (where, lines[i - 1]))
    return name, colours, images, metrics, scales


def build(name, colours, images, metrics, scales):
    out = bytearray(MAGIC)
    encoded_name = name.encode("gbk")
    if len(encoded_name) > 15:
        raise SkinError("skin name longer than 15 bytes")
    out += struct.pack("<HHIHH", VERSION, HEADER_SIZE, 0, len(COLOURS), len(IMAGES))
    out += encoded_name.ljust(16, b"\0")
    for colour in COLOURS:
        if colour not in colours:
            raise SkinError("colour %s missing" % colour)
        out += colours[colour] + b"\0"
    for image, width, height, _ in IMAGES:
        if image not in images:
            raise SkinError("image %s missing" % image)
        if images[image][:2] != (width, height):
            raise SkinError("image %s must be %dx%d" % (image, width, height))
        out += images[image][2]
    assert len(out) == FIRST_SCALE_SIZE, len(out)
    for metric in METRICS:
        if metric not in metrics:
            raise SkinError("metric %s missing" % metric)
        out += struct.pack("<H", metrics[metric])
    if scales != sorted(set(scales)) or any(p <= 100 or p > 400 for p in scales):
        raise SkinError("scales must rise, each above 100 and at most 400")
    out += struct.pack("<H", len(scales))
    given = set()
    for percent in scales:
        out += struct.pack("<H", percent)
        for image, width, height, frames in IMAGES:
            key = "%s@%d" % (image, percent)
            if key not in images:
                out += struct.pack("<HH", 0, 0)
                continue
            given.add(key)
            size = scaled_size(width, height, frames, percent)
            if images[key][:2] != size:
                raise SkinError("image %s must be %dx%d" % (key, size[0], size[1]))
            out += struct.pack("<HH", size[0], size[1]) + images[key][2]
    extra = (set(colours) - set(COLOURS) | set(metrics) - set(METRICS)
             | set(images) - {n for n, _, _, _ in IMAGES} - given)
    if extra:
        raise SkinError("unknown entries: %s" % ", ".join(sorted(extra)))
    out[8:12] = struct.pack("<I", len(out))
    return bytes(out)


def main(argv):
    if len(argv) != 3:
        print("usage: make-skin.py SOURCE OUTPUT", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as source:
        lines = source.read().splitlines()
    try:
        image = build(*parse(lines))
    except SkinError as error:
        print("%s: %s" % (argv[1], error), file=sys.stderr)
        return 1
    with open(argv[2], "wb") as output:
        output.write(image)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
