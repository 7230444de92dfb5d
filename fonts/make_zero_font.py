#!/usr/bin/python3
"""Makes the font that gives the digit 0 of the sheet's and the reports' monospaced CJK face
a dot in its middle, so that it is told apart from the letter O ("P2O5" against "P205").

The font holds that one glyph: the face's own zero with a dot added, of the face's width
and with the face's vertical metrics, so that a text in both lays out exactly as in the
face alone. Usage: make_zero_font.py FACE.ttc FAMILY STYLE OUT.otf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTCollection


def signed_area(contour):
    """Twice the signed area of a contour's on-curve polygon (the sign gives its direction)."""
    points = [args[-1] for op, args in contour if args]
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))


def main(face_path, family, style, out_path):
    face = next(f for f in TTCollection(face_path, lazy=True).fonts
                if f['name'].getDebugName(1) == family)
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
    hhea = face['hhea']
    fb.setupHorizontalHeader(ascent=hhea.ascent, descent=hhea.descent, lineGap=hhea.lineGap)
    fb.setupNameTable(names)
    os2 = face['OS/2']
    fb.setupOS2(sTypoAscender=os2.sTypoAscender, sTypoDescender=os2.sTypoDescender,
                sTypoLineGap=os2.sTypoLineGap, usWinAscent=os2.usWinAscent, usWinDescent=os2.usWinDescent,
                fsSelection=os2.fsSelection, usWeightClass=os2.usWeightClass, xAvgCharWidth=os2.xAvgCharWidth,
                sxHeight=getattr(os2, 'sxHeight', 0), sCapHeight=getattr(os2, 'sCapHeight', 0),
                achVendID='TALV', panose=os2.panose)
    fb.setupPost(isFixedPitch=1)
    fb.font['head'].macStyle = face['head'].macStyle
    fb.save(out_path)


if __name__ == '__main__':
    main(*sys.argv[1:5])
