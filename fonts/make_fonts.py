#!/usr/bin/python3
"""Makes the two fonts that stand in for 宋体 on the sheet and in the reports, from the
monospaced CJK face, in one style:

- Talvenor Mono: the face itself with the line of 宋体: one em high, the typographic
  ascent and descent of the face, which are the box its Chinese characters are drawn in,
  and a small gap between the lines of a text of several lines.
  The face's own line is nearly half as high again, for marks the program never shows;
  with it a box of the height the forms give cuts the characters, or holds only small
  ones. Everything but the line and the names is the face's.
- Talvenor Zero: the face's digit 0 with a dot in its middle, so that it is told apart
  from the letter O ("P2O5" against "P205"). It holds that one glyph, of the face's width
  and with the same line, so that a text in both lays out as in the face alone.

Usage: make_fonts.py FACE.ttc FAMILY STYLE OUTDIR
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTCollection


def signed_area(contour):
    """Twice the signed area of a contour's on-curve polygon (the sign gives its direction)."""
    points = [args[-1] for op, args in contour if args]
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))


def load_face(face_path, family):
    return next(f for f in TTCollection(face_path, lazy=True).fonts
                if f['name'].getDebugName(1) == family)


def line_of(face):
    """The one-em line: the face's typographic ascent and descent (descent negative), and
    the gap between two lines of a text: a tenth of an em, as the face's Chinese
    characters fill nearly all of their em and would touch those of the next line."""
    os2 = face['OS/2']
    return os2.sTypoAscender, os2.sTypoDescender, face['head'].unitsPerEm // 10


def make_mono(face, style, out_path):
    ascent, descent, gap = line_of(face)
    hhea = face['hhea']
    hhea.ascent, hhea.descent, hhea.lineGap = ascent, descent, gap
    os2 = face['OS/2']
    os2.usWinAscent, os2.usWinDescent, os2.sTypoLineGap = ascent, -descent, gap
    os2.fsSelection |= 1 << 7   # the typographic metrics are the line
    family = 'Talvenor Mono'
    for record in face['name'].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (2, 17):
            record.string = style
        elif record.nameID == 3:
            record.string = 'Talvenor:' + family + ' ' + style
        elif record.nameID == 4:
            record.string = family + ' ' + style
        elif record.nameID == 6:
            record.string = 'TalvenorMono-' + style
    face.save(out_path)


def make_zero(face, style, out_path):
    zero_name = face.getBestCmap()[ord('0')]
    glyphs = face.getGlyphSet()
    width = face['hmtx'][zero_name][0]

    recording = DecomposingRecordingPen(glyphs)
    glyphs[zero_name].draw(recording)
    contours, current = [], []
    for op, args in recording.value:
        current.append((op, args))
        if op in ('closePath', 'endPath'):
            contours.append(current)
            current = []
    # The outer contour is the one reaching furthest; the dot turns the same way, so that
    # it is filled inside the zero's counter.
    outer = max(contours, key=lambda c: abs(signed_area(c)))
    clockwise = signed_area(outer) < 0
    xs = [args[-1][0] for c in contours for op, args in c if args]
    ys = [args[-1][1] for c in contours for op, args in c if args]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    half_w = (max(xs) - min(xs)) * 0.10
    half_h = (max(ys) - min(ys)) * 0.12
    k = 0.5523   # a quarter circle by a cubic
    right, top, left, bottom = (cx + half_w, cy), (cx, cy + half_h), (cx - half_w, cy), (cx, cy - half_h)
    dot = [('moveTo', (right,)),
           ('curveTo', ((cx + half_w, cy + k * half_h), (cx + k * half_w, cy + half_h), top)),
           ('curveTo', ((cx - k * half_w, cy + half_h), (cx - half_w, cy + k * half_h), left)),
           ('curveTo', ((cx - half_w, cy - k * half_h), (cx - k * half_w, cy - half_h), bottom)),
           ('curveTo', ((cx + k * half_w, cy - half_h), (cx + half_w, cy - k * half_h), right)),
           ('closePath', ())]
    if clockwise:   # the dot above runs counter-clockwise
        dot = [('moveTo', (right,)),
               ('curveTo', ((cx + half_w, cy - k * half_h), (cx + k * half_w, cy - half_h), bottom)),
               ('curveTo', ((cx - k * half_w, cy - half_h), (cx - half_w, cy - k * half_h), left)),
               ('curveTo', ((cx - half_w, cy + k * half_h), (cx - k * half_w, cy + half_h), top)),
               ('curveTo', ((cx + k * half_w, cy + half_h), (cx + half_w, cy + k * half_h), right)),
               ('closePath', ())]

    pen = T2CharStringPen(width, None)
    for op, args in recording.value + dot:
        getattr(pen, op)(*args)
    notdef = T2CharStringPen(width, None)
    # An empty glyph, mapped to no character, as wide as the face's widest: the face's
    # widest advance is among its metrics too.
    widest = face['hhea'].advanceWidthMax
    wide = T2CharStringPen(widest, None)

    upem = face['head'].unitsPerEm
    fb = FontBuilder(upem, isTTF=False)
    fb.setupGlyphOrder(['.notdef', 'zero', 'widest'])
    fb.setupCharacterMap({ord('0'): 'zero'})
    names = {'familyName': 'Talvenor Zero', 'styleName': style,
             'psName': 'TalvenorZero-' + style}
    fb.setupCFF(names['psName'], {'FullName': names['familyName'] + ' ' + style},
                {'.notdef': notdef.getCharString(), 'zero': pen.getCharString(), 'widest': wide.getCharString()}, {})
    fb.setupHorizontalMetrics({'.notdef': (width, 0), 'zero': (width, min(xs)), 'widest': (widest, 0)})
    ascent, descent, gap = line_of(face)
    fb.setupHorizontalHeader(ascent=ascent, descent=descent, lineGap=gap)
    fb.setupNameTable(names)
    os2 = face['OS/2']
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=descent,
                sTypoLineGap=gap, usWinAscent=ascent, usWinDescent=-descent,
                fsSelection=os2.fsSelection | 1 << 7, usWeightClass=os2.usWeightClass, xAvgCharWidth=os2.xAvgCharWidth,
                sxHeight=getattr(os2, 'sxHeight', 0), sCapHeight=getattr(os2, 'sCapHeight', 0),
                achVendID='TALV', panose=os2.panose)
    fb.setupPost(isFixedPitch=1)
    fb.font['head'].macStyle = face['head'].macStyle
    fb.save(out_path)


def main(face_path, family, style, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    make_zero(load_face(face_path, family), style, os.path.join(out_dir, 'TalvenorZero-' + style + '.otf'))
    make_mono(load_face(face_path, family), style, os.path.join(out_dir, 'TalvenorMono-' + style + '.otf'))


if __name__ == '__main__':
    main(*sys.argv[1:5])
