#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes every SVG picture of the VQ-R30 control panel into this folder.

Usage: python3 make_assets.py [outdir] [--debug-keys FILE]

Only plain shapes, gradients and text are used, because QSvgRenderer
(SVG Tiny 1.2) ignores filters, masks and CSS.
"""
import math
import os
import sys

W, H = 318, 629
FONT = 'font-family="DejaVu Sans" font-weight="bold"'
LCD = "#8e8a61"  # rgb(142,138,97): the frequency fields are drawn over this
GREEN = "#2bff3c"


def f(v):
    """Compact number formatting keeps the SVG small."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ---------------------------------------------------------------- defs
class Defs:
    def __init__(self):
        self.items = {}

    def lin(self, gid, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        if gid not in self.items:
            units = ' gradientUnits="userSpaceOnUse"' if user else ""
            self.items[gid] = (
                f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"{units}>'
                + _stops(stops) + "</linearGradient>")
        return f"url(#{gid})"

    def rad(self, gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        if gid not in self.items:
            units = ' gradientUnits="userSpaceOnUse"' if user else ""
            fx = cx if fx is None else fx
            fy = cy if fy is None else fy
            self.items[gid] = (
                f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fx="{f(fx)}" fy="{f(fy)}"{units}>'
                + _stops(stops) + "</radialGradient>")
        return f"url(#{gid})"

    def svg(self):
        return "<defs>" + "".join(self.items.values()) + "</defs>"


def _stops(stops):
    out = []
    for s in stops:
        off, col = s[0], s[1]
        op = f' stop-opacity="{f(s[2])}"' if len(s) > 2 else ""
        out.append(f'<stop offset="{f(off)}" stop-color="{col}"{op}/>')
    return "".join(out)


def svg_doc(w, h, body, defs, vb=None):
    vb = vb or (0, 0, w, h)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
            f'width="{w}" height="{h}" viewBox="{" ".join(f(v) for v in vb)}">'
            + defs.svg() + body + "</svg>\n")


def rect(x, y, w, h, fill, rx=0, extra=""):
    r = f' rx="{f(rx)}" ry="{f(rx)}"' if rx else ""
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} fill="{fill}"{extra}/>'


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"{extra}/>'


def path(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}"{extra}/>'


def line(x1, y1, x2, y2, col, w, extra=""):
    return (f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{col}" '
            f'stroke-width="{f(w)}"{extra}/>')


def text(x, y, s, size, col, anchor="middle", extra=""):
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return (f'<text x="{f(x)}" y="{f(y)}" {FONT} font-size="{f(size)}" fill="{col}" '
            f'text-anchor="{anchor}"{extra}>{s}</text>')


# ---------------------------------------------------------------- body
def backdrop(d):
    g = d.lin("bgGrad", [(0, "#858b92"), (1, "#5b6066")])
    return rect(0, 0, W, H, g)


def body(d):
    out = []
    # ground shadow so the body lifts off the backdrop
    for i, op in enumerate((0.10, 0.10, 0.12)):
        k = 3 - i
        out.append(rect(22 + k, 96 + k + 2, 290 + k, 525 + k, "#000", 24 + k, f' fill-opacity="{op}"'))
    out.append(rect(24 + 4, 44 + 4, 54, 70, "#000", 12, ' fill-opacity="0.18"'))

    rim = d.lin("rimGrad", [(0, "#5d6167"), (0.03, "#34373b"), (0.5, "#222427"),
                            (0.97, "#191a1c"), (1, "#0c0c0d")], 0, 0, 1, 0)
    # antenna shoulder and main shell share the rim gradient
    out.append(rect(24, 44, 54, 80, d.lin("shoulderRim", [(0, "#5d6167"), (0.1, "#34373b"),
                                                            (0.9, "#222427"), (1, "#111213")], 0, 0, 1, 0), 11))
    out.append(rect(22, 96, 290, 525, rim, 24))
    # top surfaces catch the light from above
    top = d.lin("topGrad", [(0, "#4a4d52"), (1, "#2e3034")])
    out.append(path("M 38 97 L 296 97 Q 309 97 310 110 L 24 110 Q 25 97 38 97 Z", top))
    out.append(path("M 34 45 L 68 45 Q 77 45 77 56 L 25 56 Q 25 45 34 45 Z", top))
    out.append(line(38, 97.5, 296, 97.5, "#8a8e94", 0.8, ' stroke-opacity="0.6"'))
    out.append(line(34, 45.5, 68, 45.5, "#8a8e94", 0.8, ' stroke-opacity="0.6"'))

    face = d.lin("faceGrad", [(0, "#2b2d31"), (0.35, "#1f2023"), (1, "#151618")])
    out.append(path("M 28 70 Q 28 57 40 57 L 62 57 Q 74 57 74 70 L 74 104 Q 74 110 82 110 "
                    "L 290 110 Q 306 110 306 126 L 306 596 Q 306 614 288 614 L 46 614 "
                    "Q 28 614 28 596 Z", face))
    # bevel line between the rounded rim and the flat front
    out.append(path("M 28 596 L 28 70 Q 28 57 40 57 L 62 57 Q 74 57 74 70 L 74 104 Q 74 110 82 110 L 290 110",
                    "none", ' stroke="#6a6e74" stroke-width="0.8" stroke-opacity="0.55"'))
    out.append(path("M 306 126 L 306 596 Q 306 614 288 614 L 46 614", "none",
                    ' stroke="#000" stroke-width="1" stroke-opacity="0.5"'))
    # rubber side strip that carries the side keys
    strip = d.lin("stripGrad", [(0, "#121314"), (0.5, "#2a2c2f"), (1, "#17181a")], 0, 0, 1, 0)
    out.append(rect(20, 178, 9, 182, strip, 4))
    # screws at the bottom corners
    for sx in (42, 292):
        out.append(ellipse(sx, 603, 4.2, 4.2, d.rad("screwGrad", [(0, "#70747a"), (0.7, "#3a3c40"),
                                                                 (1, "#1a1b1d")], 0.4, 0.35, 0.7)))
        out.append(line(sx - 2.6, 603 - 1, sx + 2.6, 603 + 1, "#111", 1))
    return "".join(out)


def antenna(d):
    out = []
    metal = d.lin("sma", [(0, "#55585c"), (0.25, "#d8dadc"), (0.45, "#9a9da1"),
                          (0.8, "#5c5f63"), (1, "#2e3033")], 0, 0, 1, 0)
    dark = d.lin("smaDark", [(0, "#1b1c1e"), (0.3, "#4b4e52"), (1, "#141516")], 0, 0, 1, 0)
    out.append(ellipse(51, 51, 19, 4.5, "#000", ' fill-opacity="0.35"'))
    # hex nut
    out.append(rect(37, 33, 28, 16, metal, 1.5))
    out.append(line(44, 33.5, 44, 48.5, "#000", 0.6, ' stroke-opacity="0.35"'))
    out.append(line(58, 33.5, 58, 48.5, "#000", 0.6, ' stroke-opacity="0.35"'))
    out.append(ellipse(51, 33, 14, 2.6, "#bfc2c5"))
    # threaded barrel
    out.append(rect(41, 7, 20, 26, metal))
    for y in range(9, 33, 2):
        out.append(path(f"M 41 {y} Q 51 {y + 1.4} 61 {y}", "none",
                        ' stroke="#1b1c1e" stroke-width="0.7" stroke-opacity="0.55"'))
    out.append(ellipse(51, 7, 10, 2.4, "#d0d3d6"))
    out.append(ellipse(51, 7, 7.2, 1.7, dark))
    out.append(ellipse(51, 7, 4.6, 1.1, "#e8e4d8"))  # PTFE insulator
    out.append(ellipse(51, 6.8, 1.3, 0.6, "#c9a54a"))  # centre pin
    return "".join(out)


# ---------------------------------------------------------------- knobs
KY = dict(lower_top=64, lower_bot=102.4, upper_top=27, cap_top=14.5)
K = 0.14  # ellipse flattening: the radio is seen slightly from above


def cylinder(d, gid, cx, rx, yt, yb, knurl, n_ticks, band=(3, 2)):
    ry = rx * K
    out = []
    side = d.lin(gid, [(0, "#0a0a0b"), (0.12, "#26272a"), (0.3, "#55585d"), (0.42, "#3a3c40"),
                       (0.7, "#1a1b1d"), (0.9, "#2c2d30"), (1, "#08080a")], 0, 0, 1, 0)
    out.append(path(f"M {f(cx - rx)} {f(yt)} L {f(cx - rx)} {f(yb)} "
                    f"A {f(rx)} {f(ry)} 0 0 0 {f(cx + rx)} {f(yb)} L {f(cx + rx)} {f(yt)} "
                    f"A {f(rx)} {f(ry)} 0 0 1 {f(cx - rx)} {f(yt)} Z", side))
    if knurl:
        y0, y1 = yt + band[0], yb - band[1]
        for i in range(1, n_ticks):
            phi = math.pi * i / n_ticks
            s = math.sin(phi)
            x = cx - rx * math.cos(phi)
            dy = ry * s
            w = 0.5 + 0.9 * s
            # groove then lit ridge edge: light comes from the upper left
            out.append(line(x, y0 + dy, x, y1 + dy, "#000", w, ' stroke-opacity="0.75"'))
            lit = 0.10 + 0.35 * max(0.0, math.cos(phi - 1.1))
            out.append(line(x + w * 0.8, y0 + dy, x + w * 0.8, y1 + dy, "#c8ccd2", 0.45 * s + 0.2,
                            f' stroke-opacity="{f(lit)}"'))
        # smooth chamfers above and below the grip band
        out.append(path(f"M {f(cx - rx)} {f(y0)} A {f(rx)} {f(ry)} 0 0 0 {f(cx + rx)} {f(y0)}", "none",
                        ' stroke="#000" stroke-width="0.8" stroke-opacity="0.6"'))
        out.append(path(f"M {f(cx - rx)} {f(y1)} A {f(rx)} {f(ry)} 0 0 0 {f(cx + rx)} {f(y1)}", "none",
                        ' stroke="#000" stroke-width="0.8" stroke-opacity="0.6"'))
    # bright edge where the side meets the top face
    out.append(path(f"M {f(cx - rx + 0.5)} {f(yt + 0.8)} A {f(rx - 0.5)} {f(ry)} 0 0 0 {f(cx + rx - 0.5)} {f(yt + 0.8)}",
                    "none", ' stroke="#9ea2a8" stroke-width="0.9" stroke-opacity="0.5"'))
    return "".join(out)


def top_face(d, gid, cx, rx, y, dark=False):
    ry = rx * K
    if dark:
        g = d.lin(gid, [(0, "#45484c"), (0.5, "#2a2c2f"), (1, "#18191b")], 0, 0, 1, 1)
    else:
        g = d.rad(gid, [(0, "#9b9fa5"), (0.45, "#5d6166"), (0.85, "#33353a"), (1, "#1f2023")],
                  0.4, 0.35, 0.75)
    return ellipse(cx, y, rx, ry, g, ' stroke="#0c0c0d" stroke-width="0.6"')


def knob(d, name, cx, rx_l, rx_u, rx_c, dy_cap=0.0, mark=0.0):
    out = []
    lt, lb, ut, ct = KY["lower_top"], KY["lower_bot"], KY["upper_top"], KY["cap_top"] + dy_cap
    # contact shadow on the top surface of the body
    out.append(ellipse(cx + 5, lb + 2, rx_l + 3, rx_l * K + 2.5, "#000", ' fill-opacity="0.35"'))
    out.append(cylinder(d, "kSide", cx, rx_l, lt, lb, True, 44, (5, 4)))
    out.append(top_face(d, f"{name}LTop", cx, rx_l, lt, dark=True))
    # recess shadow around the inner ring
    out.append(ellipse(cx + 2, lt + 1, rx_u + 3, rx_u * K + 2.2, "#000", ' fill-opacity="0.55"'))
    out.append(cylinder(d, "kSide", cx, rx_u, ut, lt, True, 36, (4, 3)))
    out.append(top_face(d, f"{name}UTop", cx, rx_u, ut, dark=True))
    out.append(ellipse(cx + 1.5, ut + 1, rx_c + 2, rx_c * K + 1.5, "#000", ' fill-opacity="0.5"'))
    out.append(cylinder(d, "capSide", cx, rx_c, ct, ut, False, 0))
    out.append(top_face(d, "capTop", cx, rx_c, ct))
    # machined rings on the cap face
    for k in (0.35, 0.6, 0.85):
        out.append(ellipse(cx, ct, rx_c * k, rx_c * K * k, "none",
                           ' stroke="#ffffff" stroke-width="0.4" stroke-opacity="0.18"'))
    # index marks
    mx = cx + rx_c * 0.55 * math.sin(mark)
    out.append(ellipse(mx, ct + rx_c * K * 0.55, 1.6, 0.7, "#f2f2f2"))
    for rr, yt, yb in ((rx_u, ut, lt), (rx_l, lt, lb)):
        phi = math.pi / 2 - mark
        x = cx - rr * math.cos(phi)
        dy = rr * K * math.sin(phi)
        out.append(line(x, yt + 1.5 + dy, x, yt + 4.5 + dy, "#f2f2f2", 1.4))
    return "".join(out)


LEFT_KNOB = dict(name="kL", cx=131, rx_l=54, rx_u=42, rx_c=21.5, dy_cap=0.0, mark=-0.5)
RIGHT_KNOB = dict(name="kR", cx=240.5, rx_l=53, rx_u=41, rx_c=21.5, dy_cap=-1.0, mark=0.4)


def knobs(d):
    return knob(d, **LEFT_KNOB) + knob(d, **RIGHT_KNOB)


# ---------------------------------------------------------------- front panel
def brand(d):
    out = []
    out.append(text(104, 144, "VARIMO", 15, "#d9dbde", extra=' font-style="italic"'))
    out.append(text(286, 143, "VQ-R30", 10, "#b7babf", "end"))
    out.append(line(60, 150, 148, 150, "#c84b2a", 1.4))
    # busy lamp
    out.append(ellipse(290, 124, 4, 3, "#0b0b0c"))
    out.append(ellipse(290, 124, 2.6, 1.9, d.rad("ledGrad", [(0, "#7dff8a"), (0.6, "#1e8a2c"), (1, "#0d3a14")],
                                                   0.4, 0.35, 0.7)))
    out.append(text(276, 126, "BUSY", 5, "#8c9096", "end"))
    return "".join(out)


def display(d):
    out = []
    # bezel: outer shadow, bevelled frame, dark glass edge, LCD
    out.append(rect(76, 157, 186, 90, "#000", 10, ' fill-opacity="0.35"'))
    bez = d.lin("bezelGrad", [(0, "#5a5e64"), (0.08, "#34373b"), (0.9, "#1c1d20"), (1, "#0e0f10")])
    out.append(rect(78, 158, 181, 85, bez, 9))
    out.append(rect(80.5, 160.5, 176, 80, "#0d0e0f", 6))
    out.append(rect(83, 163, 171, 75, LCD))
    # inner shadow kept to the margins so the field area stays flat LCD colour
    out.append(rect(83, 163, 171, 2.5, "#2c2a1b", 0, ' fill-opacity="0.35"'))
    out.append(rect(83, 165.5, 2.5, 72.5, "#2c2a1b", 0, ' fill-opacity="0.25"'))
    out.append(rect(83, 237, 171, 1, "#ffffff", 0, ' fill-opacity="0.12"'))
    # legend printed below the window
    out.append(text(168, 258, "WIDE BAND COMMUNICATIONS RECEIVER", 6, "#8f9399"))
    out.append(path("M 50 272 Q 168 264 286 272", "none",
                    ' stroke="#7b7f86" stroke-width="0.8" stroke-opacity="0.6"'))
    return "".join(out)


# key hot-zones in inclusive pixel ranges: (label, x0, x1, y0, y1, kind, size, angle)
KEYS = [
    ("1", 64, 95, 309, 328, "num", 11, 0), ("2", 108, 135, 315, 331, "num", 11, 0),
    ("3", 152, 175, 318, 334, "num", 11, 0), ("4", 65, 94, 345, 365, "num", 11, 0),
    ("5", 108, 133, 353, 368, "num", 11, 0), ("6", 151, 175, 355, 371, "num", 11, 0),
    ("7", 65, 94, 384, 404, "num", 11, 0), ("8", 109, 134, 391, 407, "num", 11, 0),
    ("9", 150, 175, 393, 410, "num", 11, 0), ("SCAN", 73, 115, 423, 444, "fn", 8, 0),
    ("CLR", 194, 217, 316, 330, "clr", 5.5, 0), ("0", 194, 216, 352, 370, "num", 11, 0),
    ("ENT", 193, 215, 392, 406, "fn", 7, 0), ("MAIN", 236, 260, 312, 322, "side", 6, 0),
    ("SUB", 234, 260, 349, 363, "side", 6.5, -5), ("SCOPE", 234, 260, 385, 400, "side", 6, -5),
    ("V/P/M", 213, 253, 425, 441, "fn", 8, 0),
]


def key(d, label, x0, x1, y0, y1, kind, size, angle):
    # cap plus its 1 px drop shadow must fit in [x0+0.5, x1+0.5] so antialiasing stays in the zone
    aw, ah = x1 - x0, y1 - y0
    cx, cy = (x0 + x1 + 1) / 2, (y0 + y1 + 1) / 2
    if angle:
        a = math.radians(abs(angle))
        sa, ca = math.sin(a), math.cos(a)
        w = aw - 1.0
        tall = (ah - w * sa) / ca
        w = min(w, (aw - tall * sa) / ca)
        h = tall - 1.3
    else:
        w, h = aw, ah - 1
    x, y = -w / 2, -(h + 1) / 2
    r = min(5.0, h * 0.38)
    skirt = d.lin("keySkirt", [(0, "#3c3e42"), (1, "#0f1011")])
    if kind == "side":
        topg = d.lin("keyTopSide", [(0, "#4a4e55"), (0.5, "#2f3237"), (1, "#23252a")])
    else:
        topg = d.lin("keyTop", [(0, "#4b4d52"), (0.45, "#323438"), (1, "#242528")])
    out = [f'<g transform="translate({f(cx)},{f(cy)}) rotate({f(angle)})">']
    out.append(rect(x + 0.3, y + 1.0, w - 0.6, h, "#000", r, ' fill-opacity="0.55"'))
    out.append(rect(x, y, w, h, skirt, r))
    out.append(rect(x + 1.2, y + 0.7, w - 2.4, h - 2.6, topg, max(r - 1, 1)))
    out.append(rect(x + 2.5, y + 1.1, w - 5, 0.8, "#ffffff", 0.4, ' fill-opacity="0.16"'))
    col = "#f1f1f1" if kind != "side" else "#ffd28a"
    ty = y + (h - 1.9) / 2 + size * 0.36
    if kind == "clr":
        out.append(ellipse(0, y + 3.0, 1.2, 1.2, "#f1f1f1"))
        out.append(text(0, y + h - 2.4, "CLR", size, col))
    else:
        out.append(text(0, ty, label, size, col))
    out.append("</g>")
    return "".join(out)


def keypad(d):
    out = []
    well = d.lin("wellGrad", [(0, "#0d0e0f"), (0.08, "#17181a"), (1, "#1c1d20")])
    out.append(rect(52, 297, 224, 160, "#5c6066", 16, ' fill-opacity="0.35"'))
    out.append(rect(52, 296, 224, 160, well, 16))
    # faint printed dividers between the numeric block and the function column
    out.append(line(185, 308, 185, 414, "#3a3c41", 0.8))
    out.append(line(227, 304, 227, 414, "#3a3c41", 0.8))
    out.append(out_keys(d))
    return "".join(out)


def out_keys(d):
    return '<g id="keys">' + "".join(key(d, *k) for k in KEYS) + "</g>"


def grille(d):
    out = []
    gx0, gy0, gw, gh = 62, 470, 210, 124
    out.append(rect(gx0 - 2, gy0 - 2, gw + 4, gh + 4, "#000", 20, ' fill-opacity="0.45"'))
    out.append(rect(gx0, gy0, gw, gh, d.lin("grilleGrad", [(0, "#1a1b1d"), (1, "#242528")]), 18))
    out.append(rect(gx0 + 0.5, gy0 + gh - 1, gw - 1, 1, "#ffffff", 0, ' fill-opacity="0.08"'))
    hole = d.rad("holeGrad", [(0, "#000000"), (0.7, "#050505"), (1, "#3a3c40")], 0.5, 0.4, 0.6)
    step, row = 6.6, 5.8
    cx, cy = gx0 + gw / 2, gy0 + gh / 2
    ny = int((gh - 14) / row)
    for j in range(ny + 1):
        y = gy0 + 7 + j * row
        off = step / 2 if j % 2 else 0
        x = gx0 + 10 + off
        while x < gx0 + gw - 9:
            # rounded-rectangle pattern edge: drop holes near the corners
            ex = max(0.0, abs(x - cx) - (gw / 2 - 30)) / 22
            ey = max(0.0, abs(y - cy) - (gh / 2 - 30)) / 22
            if ex * ex + ey * ey <= 1.0:
                out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="1.9" fill="{hole}"/>')
            x += step
    # microphone hole
    out.append(ellipse(167, 604, 2, 2, "#050505", ' stroke="#3f4247" stroke-width="0.6"'))
    return "".join(out)


def side_keys(d):
    out = []
    keyg = d.lin("sideKeyGrad", [(0, "#5b5f65"), (0.25, "#3a3c40"), (0.75, "#232427"), (1, "#141516")], 0, 0, 1, 0)
    for (y0, y1, x1, lab) in ((192, 239, 29, "F"), (296, 343, 30, "MONI")):
        h = y1 - y0 + 1
        out.append(rect(3, y0 + 2, 22, h - 2, "#000", 6, ' fill-opacity="0.4"'))
        out.append(rect(2, y0 + 1, 24, h - 3, keyg, 6))
        out.append(rect(4, y0 + 4, 2, h - 10, "#ffffff", 1, ' fill-opacity="0.18"'))
        # ribs give the rubber key a grip
        for yy in range(y0 + 10, y1 - 8, 5):
            out.append(line(7, yy, 19, yy, "#0b0b0c", 0.9, ' stroke-opacity="0.6"'))
            out.append(line(7, yy + 1, 19, yy + 1, "#8c9096", 0.5, ' stroke-opacity="0.3"'))
        # legend on the body next to the key
        if lab == "F":
            out.append(text(36, (y0 + y1) / 2 + 3.5, "F", 9, "#c9ccd0"))
        else:
            out.append(text(0, 0, lab, 6.5, "#c9ccd0",
                            extra=f' transform="translate({f(38)},{f((y0 + y1) / 2)}) rotate(-90)"'))
    return "".join(out)


# ---------------------------------------------------------------- composition
def panel_layers(d):
    return {
        "backdrop": backdrop(d), "body": body(d), "antenna": antenna(d), "knobs": knobs(d),
        "brand": brand(d), "display": display(d), "keypad": keypad(d), "grille": grille(d),
        "side": side_keys(d),
    }


ORDER = ["backdrop", "body", "antenna", "side", "knobs", "brand", "display", "keypad", "grille"]


def panel_svg():
    d = Defs()
    lay = panel_layers(d)
    return svg_doc(W, H, "".join(lay[k] for k in ORDER), d)


# ---------------------------------------------------------------- overlays
def arrow_head(x, y, ang, size):
    """Triangle with its tip at (x, y) pointing along ang (radians)."""
    bx, by = x - size * math.cos(ang), y - size * math.sin(ang)
    px, py = -math.sin(ang) * size * 0.62, math.cos(ang) * size * 0.62
    return f"M {f(x)} {f(y)} L {f(bx + px)} {f(by + py)} L {f(bx - px)} {f(by - py)} Z"


def curved_arrow(cx, cy, rx, ry, a0, a1, width=3.2, head=8.5):
    """Arrow along the front of an ellipse from angle a0 to a1 (degrees, 90 = front)."""
    pts = []
    n = 24
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    # stop the shaft short so the head's tip is the arrow's end
    ex, ey = pts[-1]
    px, py = pts[-3]
    ang = math.atan2(ey - py, ex - px)
    shaft = pts[:-2]
    dpath = "M " + " L ".join(f"{f(x)} {f(y)}" for x, y in shaft)
    head_d = arrow_head(ex, ey, ang, head)
    out = [path(dpath, "none", f' stroke="#000" stroke-opacity="0.7" stroke-width="{f(width + 2.4)}" '
                               'stroke-linecap="round" stroke-linejoin="round"'),
           path(head_d, "#000", ' fill-opacity="0.7" stroke="#000" stroke-opacity="0.7" stroke-width="2.4" '
                                'stroke-linejoin="round"'),
           path(dpath, "none", f' stroke="{GREEN}" stroke-width="{f(width)}" stroke-linecap="round" '
                               'stroke-linejoin="round"'),
           path(head_d, GREEN)]
    return "".join(out)


def down_arrow(cx, y0, y1):
    shaft = f"M {f(cx)} {f(y0)} L {f(cx)} {f(y1 - 6)}"
    head_d = arrow_head(cx, y1, math.pi / 2, 8)
    return "".join([
        path(shaft, "none", ' stroke="#000" stroke-opacity="0.7" stroke-width="6" stroke-linecap="round"'),
        path(head_d, "#000", ' fill-opacity="0.7" stroke="#000" stroke-opacity="0.7" stroke-width="2.4" '
                             'stroke-linejoin="round"'),
        path(shaft, "none", f' stroke="{GREEN}" stroke-width="3.4" stroke-linecap="round"'),
        path(head_d, GREEN),
    ])


# name: (x, y, w, h, knob, ring, half)
OVERLAYS = {
    "left-knob-lower-left-half": (77, 71, 55, 39, LEFT_KNOB, "lower", "left"),
    "left-knob-upper-left-half": (77, 32, 55, 39, LEFT_KNOB, "upper", "left"),
    "right-knob-lower-left-half": (187, 71, 53, 39, RIGHT_KNOB, "lower", "left"),
    "right-knob-upper-left-half": (187, 32, 53, 39, RIGHT_KNOB, "upper", "left"),
    "left-knob-lower-right-half": (132, 71, 55, 39, LEFT_KNOB, "lower", "right"),
    "left-knob-upper-right-half": (132, 32, 55, 39, LEFT_KNOB, "upper", "right"),
    "right-knob-lower-right-half": (240, 71, 55, 39, RIGHT_KNOB, "lower", "right"),
    "right-knob-upper-right-half": (240, 32, 55, 39, RIGHT_KNOB, "upper", "right"),
    "left-knob-top": (108, 11, 45, 21, LEFT_KNOB, "top", None),
    "right-knob-top": (219, 10, 45, 22, RIGHT_KNOB, "top", None),
}


def knob_overlay(x, y, w, h, kn, ring, half):
    d = Defs()
    lay = panel_layers(d)
    # everything drawn under the knobs, so the crop matches the panel pixel for pixel
    base = lay["backdrop"] + lay["body"] + lay["antenna"] + lay["knobs"]
    cx = kn["cx"]
    if ring == "top":
        arrow = down_arrow(cx, y + 1.5, y + h - 3)
    else:
        if ring == "lower":
            rx, yt, yb = kn["rx_l"], KY["lower_top"], KY["lower_bot"]
        else:
            rx, yt, yb = kn["rx_u"], KY["upper_top"], KY["lower_top"]
        cy = (yt + yb) / 2 - 4
        ry = rx * K + 9
        # sweep from the outer edge of this half towards the middle
        if half == "left":
            a0, a1 = (165, 100) if ring == "lower" else (160, 100)
        else:
            a0, a1 = (15, 80) if ring == "lower" else (20, 80)
        arrow = curved_arrow(cx, cy, rx - 6, ry, a0, a1)
    return svg_doc(w, h, base + arrow, d, (x, y, w, h))


def side_overlay(w, h, letter):
    d = Defs()
    g = d.lin("ovKey", [(0, "#101010"), (1, "#000000")], 0, 0, 1, 0)
    body_ = rect(0, 0, w, h, g, 5)
    body_ += rect(0.75, 0.75, w - 1.5, h - 1.5, "none", 4.5, f' stroke="{GREEN}" stroke-width="1.5"')
    body_ += text(w / 2, h / 2 + 8, letter, 22, GREEN)
    return svg_doc(w, h, body_, d)


# ---------------------------------------------------------------- icon and about
def icon_svg():
    d = Defs()
    o = []
    bodyg = d.lin("iBody", [(0, "#5a5e64"), (0.12, "#2e3034"), (0.85, "#1b1c1f"), (1, "#0b0b0c")], 0, 0, 1, 0)
    metal = d.lin("iMetal", [(0, "#55585c"), (0.35, "#e0e2e4"), (1, "#3a3c3f")], 0, 0, 1, 0)
    knobg = d.lin("iKnob", [(0, "#0c0c0d"), (0.3, "#6a6e74"), (0.6, "#26282b"), (1, "#0c0c0d")], 0, 0, 1, 0)
    o.append(rect(14, 4, 6, 12, metal, 1))
    o.append(ellipse(17, 4, 3, 1, "#e8e4d8"))
    # two knurled knobs on the top edge
    for kx, kw, ky in ((24, 16, 2), (42, 15, 3)):
        o.append(rect(kx, ky + 4, kw, 10, knobg, 1.5))
        o.append(rect(kx + 3, ky, kw - 6, 5, knobg, 1.5))
        for i in range(1, 7):
            xx = kx + kw * i / 7
            o.append(line(xx, ky + 5.5, xx, ky + 13, "#000", 0.6, ' stroke-opacity="0.7"'))
    o.append(rect(10, 13, 46, 50, "#000", 8, ' fill-opacity="0.3"'))
    o.append(rect(9, 12, 46, 50, bodyg, 8))
    o.append(rect(12.5, 15, 39, 44, "#1d1e21", 6))
    o.append(rect(16, 18, 32, 15, "#3a3c40", 2.5))
    o.append(rect(17.5, 19.5, 29, 12, LCD))
    o.append(rect(21, 21.5, 23, 3.2, "#3b3a28", 0.6))
    o.append(rect(25, 26.3, 19, 3.2, "#3b3a28", 0.6))
    for j in range(3):
        for i in range(4):
            col = "#5a5e64" if i < 3 else "#c08a3e"
            o.append(rect(16 + i * 8.3, 36 + j * 5.2, 6.4, 3.6, col, 1.4))
    for i in range(4):
        o.append(rect(19, 52.5 + i * 1.6, 26, 0.8, "#000", 0.4, ' fill-opacity="0.8"'))
    o.append(rect(6.5, 26, 3, 9, "#3a3c40", 1.2))
    return svg_doc(64, 64, "".join(o), d)


def about_svg():
    aw, ah = 303, 598
    d = Defs()
    lay = panel_layers(d)
    o = []
    o.append(rect(0, 0, aw, ah, d.rad("aboutBg", [(0, "#f4f4f2"), (0.6, "#d9dad8"), (1, "#a9abad")],
                                      0.45, 0.35, 0.85)))
    s = 0.9
    tx, ty = (aw - W * s) / 2 + 2, (ah - H * s) / 2 + 8
    # soft shadow cast down-right, built from stacked translucent shapes
    for i in range(10):
        g = 16 - i * 1.6
        o.append(rect(tx + (22 + 7 - g) * s, ty + (96 + 10 - g) * s, (290 + 2 * g) * s, (525 + 2 * g) * s,
                      "#000", (24 + g) * s, f' fill-opacity="{f(0.03 + i * 0.006)}"'))
    content = "".join(lay[k] for k in ORDER if k != "backdrop")
    o.append(f'<g transform="translate({f(tx)},{f(ty)}) scale({f(s)})">{content}')
    # sample readout so the display looks switched on
    seg = "#2a281b"
    o.append(text(246, 194, "145.500.00", 21, seg, "end"))
    o.append(text(246, 226, "438.250.00", 21, seg, "end"))
    o.append(text(92, 180, "FM", 7, seg, "start"))
    o.append(text(92, 212, "AM", 7, seg, "start"))
    # glass reflection across the display window
    o.append(path("M 83 163 L 160 163 L 120 238 L 83 238 Z", "#ffffff", ' fill-opacity="0.10"'))
    # studio light sweeping over the upper left of the body
    o.append(path("M 28 70 Q 28 57 40 57 L 62 57 Q 74 57 74 70 L 74 104 Q 74 110 82 110 L 200 110 L 28 420 Z",
                  d.lin("sheen", [(0, "#ffffff", 0.14), (1, "#ffffff", 0.0)], 0, 0, 1, 1)))
    o.append("</g>")
    return svg_doc(aw, ah, "".join(o), d)


def keys_debug_svg():
    d = Defs()
    return svg_doc(W, H, out_keys(d), d)


def main():
    args = sys.argv[1:]
    debug = None
    if "--debug-keys" in args:
        i = args.index("--debug-keys")
        debug = args[i + 1]
        del args[i:i + 2]
    outdir = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    files = {"panel.svg": panel_svg(), "icon.svg": icon_svg(), "about.svg": about_svg(),
             "function-key.svg": side_overlay(30, 48, "F"), "monitor-key.svg": side_overlay(31, 48, "M")}
    for name, (x, y, w, h, kn, ring, half) in OVERLAYS.items():
        files[name + ".svg"] = knob_overlay(x, y, w, h, kn, ring, half)
    for name, data in files.items():
        with open(os.path.join(outdir, name), "w", encoding="utf-8") as fh:
            fh.write(data)
    if debug:
        with open(debug, "w", encoding="utf-8") as fh:
            fh.write(keys_debug_svg())


if __name__ == "__main__":
    main()
