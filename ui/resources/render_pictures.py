#!/usr/bin/env python3
"""Renders the application icon from its SVG source into the PNGs a desktop's icon theme takes.

The program itself draws its pictures (the icon, the scheme and the logo) from the SVG sources at
the screen's pixel ratio; these PNGs are only installed into the hicolor theme beside the SVG.
Run it after changing morvalet.svg: python3 render_pictures.py
It needs nothing beyond Python's standard library, so it understands only the part of SVG the
sources use: <svg>, <g>, <rect>, <circle>, <line>, <polyline>, <polygon> and <path> (M, L, H, V,
A and Z, absolute and relative), the transforms translate, rotate, scale and matrix, and the
attributes fill, stroke, stroke-width and stroke-linecap (butt, round, square).

The icon is smoothed with 4 x 4 samples per pixel; 0 samples would draw two colours, a pixel
opaque when its centre lies in a shape and transparent otherwise.
"""

import math
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SVG = '{http://www.w3.org/2000/svg}'

# (source, output, size in pixels, samples per pixel side; 0 for two colours)
PICTURES = [('morvalet.svg', 'icons/morvalet-%d.png' % size, size, 4)
             for size in (16, 24, 32, 48, 64, 128, 256)]

NAMED_COLOURS = {'black': (0, 0, 0), 'white': (255, 255, 255), 'red': (255, 0, 0)}


# --- affine transforms: (a, b, c, d, e, f) maps (x, y) to (a x + c y + e, b x + d y + f) ---

def multiply(m, n):
    a, b, c, d, e, f = m
    p, q, r, s, t, u = n
    return (a * p + c * q, b * p + d * q, a * r + c * s, b * r + d * s,
            a * t + c * u + e, b * t + d * u + f)


def apply(m, point):
    a, b, c, d, e, f = m
    x, y = point
    return (a * x + c * y + e, b * x + d * y + f)


def numbers(text):
    return [float(v) for v in re.findall(r'[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?', text)]


def parse_transform(text):
    m = (1, 0, 0, 1, 0, 0)
    for name, args in re.findall(r'(\w+)\s*\(([^)]*)\)', text or ''):
        v = numbers(args)
        if name == 'translate':
            n = (1, 0, 0, 1, v[0], v[1] if len(v) > 1 else 0)
        elif name == 'scale':
            n = (v[0], 0, 0, v[1] if len(v) > 1 else v[0], 0, 0)
        elif name == 'rotate':
            r = math.radians(v[0])
            n = (math.cos(r), math.sin(r), -math.sin(r), math.cos(r), 0, 0)
            if len(v) == 3:
                n = multiply(multiply((1, 0, 0, 1, v[1], v[2]), n), (1, 0, 0, 1, -v[1], -v[2]))
        elif name == 'matrix':
            n = tuple(v)
        else:
            sys.exit('unsupported transform ' + name)
        m = multiply(m, n)
    return m


def parse_colour(text):
    text = text.strip()
    if text == 'none':
        return None
    if text in NAMED_COLOURS:
        return NAMED_COLOURS[text]
    if re.fullmatch(r'#[0-9a-fA-F]{6}', text):
        return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))
    if re.fullmatch(r'#[0-9a-fA-F]{3}', text):
        return tuple(int(text[i] * 2, 16) for i in (1, 2, 3))
    sys.exit('unsupported colour ' + text)


# --- geometry: every shape becomes polylines in picture coordinates ---

def arc_points(start, rx, ry, rotation, large, sweep, end):
    """Points along an SVG elliptical arc, endpoint form, without its start point."""
    x1, y1 = start
    x2, y2 = end
    if rx == 0 or ry == 0 or start == end:
        return [end]
    phi = math.radians(rotation)
    cos_phi, sin_phi = math.cos(phi), math.sin(phi)
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    xp, yp = cos_phi * dx + sin_phi * dy, -sin_phi * dx + cos_phi * dy
    rx, ry = abs(rx), abs(ry)
    grow = xp * xp / (rx * rx) + yp * yp / (ry * ry)
    if grow > 1:
        rx, ry = rx * math.sqrt(grow), ry * math.sqrt(grow)
    num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp
    den = rx * rx * yp * yp + ry * ry * xp * xp
    k = math.sqrt(max(0.0, num / den))
    if large == sweep:
        k = -k
    cxp, cyp = k * rx * yp / ry, -k * ry * xp / rx
    cx = cos_phi * cxp - sin_phi * cyp + (x1 + x2) / 2
    cy = sin_phi * cxp + cos_phi * cyp + (y1 + y2) / 2
    t1 = math.atan2((yp - cyp) / ry, (xp - cxp) / rx)
    t2 = math.atan2((-yp - cyp) / ry, (-xp - cxp) / rx)
    dt = t2 - t1
    if sweep and dt < 0:
        dt += 2 * math.pi
    elif not sweep and dt > 0:
        dt -= 2 * math.pi
    steps = max(8, int(abs(dt) * max(rx, ry) / 0.5))
    points = []
    for i in range(1, steps + 1):
        t = t1 + dt * i / steps
        x, y = rx * math.cos(t), ry * math.sin(t)
        points.append((cos_phi * x - sin_phi * y + cx, sin_phi * x + cos_phi * y + cy))
    points[-1] = end
    return points


def path_subpaths(d):
    """The subpaths of a path as (points, closed)."""
    tokens = re.findall(r'[MLHVAZmlhvaz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?', d)
    subpaths, points = [], []
    x = y = 0.0
    command = None
    i = 0

    def take(count):
        nonlocal i
        values = [float(v) for v in tokens[i:i + count]]
        i += count
        return values

    while i < len(tokens):
        if re.fullmatch(r'[A-Za-z]', tokens[i]):
            command = tokens[i]
            i += 1
        relative = command.islower()
        c = command.upper()
        if c == 'Z':
            if points:
                subpaths.append((points, True))
                x, y = points[0]
            points = []
            continue
        if c != 'M' and not points:
            points = [(x, y)]  # drawing on after a closed subpath starts from its first point
        if c == 'M':
            if points:
                subpaths.append((points, False))
            px, py = take(2)
            x, y = (x + px, y + py) if relative else (px, py)
            points = [(x, y)]
            command = 'l' if relative else 'L'
        elif c == 'L':
            px, py = take(2)
            x, y = (x + px, y + py) if relative else (px, py)
            points.append((x, y))
        elif c == 'H':
            (px,) = take(1)
            x = x + px if relative else px
            points.append((x, y))
        elif c == 'V':
            (py,) = take(1)
            y = y + py if relative else py
            points.append((x, y))
        elif c == 'A':
            rx, ry, rotation, large, sweep, px, py = take(7)
            end = (x + px, y + py) if relative else (px, py)
            points.extend(arc_points((x, y), rx, ry, rotation, int(large), int(sweep), end))
            x, y = end
    if points:
        subpaths.append((points, False))
    return subpaths


def element_subpaths(element):
    tag = element.tag.replace(SVG, '')
    get = lambda name, default=0.0: float(element.get(name, default))
    if tag == 'rect':
        x, y, w, h = get('x'), get('y'), get('width'), get('height')
        return [([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], True)]
    if tag == 'circle':
        cx, cy, r = get('cx'), get('cy'), get('r')
        steps = max(24, int(2 * math.pi * r / 0.5))
        return [([(cx + r * math.cos(2 * math.pi * k / steps), cy + r * math.sin(2 * math.pi * k / steps))
                  for k in range(steps)], True)]
    if tag == 'line':
        return [([(get('x1'), get('y1')), (get('x2'), get('y2'))], False)]
    if tag in ('polyline', 'polygon'):
        v = numbers(element.get('points'))
        return [(list(zip(v[0::2], v[1::2])), tag == 'polygon')]
    if tag == 'path':
        return path_subpaths(element.get('d'))
    sys.exit('unsupported element ' + tag)


def circle_polygon(centre, radius):
    steps = max(12, int(2 * math.pi * radius / 0.25))
    return [(centre[0] + radius * math.cos(2 * math.pi * k / steps),
             centre[1] + radius * math.sin(2 * math.pi * k / steps)) for k in range(steps)]


def stroke_polygons(points, closed, width, cap):
    """Polygons whose union is the stroke: a band per segment, round joins, the chosen caps."""
    half = width / 2
    polygons = []
    segments = list(zip(points, points[1:] + points[:1] if closed else points[1:]))
    for index, (p, q) in enumerate(segments):
        dx, dy = q[0] - p[0], q[1] - p[1]
        length = math.hypot(dx, dy)
        if length == 0:
            continue
        ux, uy = dx / length, dy / length
        nx, ny = -uy * half, ux * half
        before = after = 0.0
        if cap == 'square' and not closed:
            before = half if index == 0 else 0.0
            after = half if index == len(segments) - 1 else 0.0
        a = (p[0] - ux * before, p[1] - uy * before)
        b = (q[0] + ux * after, q[1] + uy * after)
        polygons.append([(a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny),
                         (b[0] - nx, b[1] - ny), (a[0] - nx, a[1] - ny)])
    joins = points if closed else points[1:-1]
    if len(points) > 2 or closed:
        polygons.extend(circle_polygon(p, half) for p in joins)
    if cap == 'round' and not closed:
        polygons.extend(circle_polygon(p, half) for p in (points[0], points[-1]))
    return polygons


# --- coverage tests ---

class Region:
    """Polygons combined by the non-zero winding rule (fill) or by union (stroke)."""

    def __init__(self, polygons, union):
        self.polygons = [p for p in polygons if len(p) >= 3]
        self.union = union
        self.boxes = [(min(x for x, _ in p), min(y for _, y in p), max(x for x, _ in p), max(y for _, y in p))
                      for p in self.polygons]

    def contains(self, x, y):
        winding = 0
        for polygon, (x0, y0, x1, y1) in zip(self.polygons, self.boxes):
            if x < x0 or x > x1 or y < y0 or y > y1:
                continue
            w = winding_number(polygon, x, y)
            if self.union and w != 0:
                return True
            winding += w
        return winding != 0


def winding_number(polygon, x, y):
    w = 0
    n = len(polygon)
    for i in range(n):
        x0, y0 = polygon[i]
        x1, y1 = polygon[(i + 1) % n]
        if y0 <= y < y1 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) > 0:
            w += 1
        elif y1 <= y < y0 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) < 0:
            w -= 1
    return w


def collect_shapes(element, matrix, style, shapes):
    matrix = multiply(matrix, parse_transform(element.get('transform')))
    style = dict(style)
    for name in ('fill', 'stroke', 'stroke-width', 'stroke-linecap'):
        if element.get(name) is not None:
            style[name] = element.get(name)
    tag = element.tag.replace(SVG, '')
    if tag in ('svg', 'g'):
        for child in element:
            collect_shapes(child, matrix, style, shapes)
        return
    if tag in ('title', 'desc'):
        return
    subpaths = element_subpaths(element)
    scale = math.sqrt(abs(matrix[0] * matrix[3] - matrix[1] * matrix[2]))
    fill = parse_colour(style['fill'])
    if fill is not None and tag not in ('line', 'polyline'):
        polygons = [[apply(matrix, p) for p in points] for points, _ in subpaths]
        shapes.append((Region(polygons, union=False), fill))
    stroke = parse_colour(style['stroke'])
    if stroke is not None:
        polygons = []
        width = float(style['stroke-width']) * scale
        for points, closed in subpaths:
            points = [apply(matrix, p) for p in points]
            polygons.extend(stroke_polygons(points, closed, width, style['stroke-linecap']))
        shapes.append((Region(polygons, union=True), stroke))


# --- output ---

def render(source, size, samples):
    root = ElementTree.parse(os.path.join(HERE, source)).getroot()
    width, height = int(float(root.get('width'))), int(float(root.get('height')))
    matrix = (1, 0, 0, 1, 0, 0)
    if size is not None:
        matrix = (size / width, 0, 0, size / height, 0, 0)
        width = height = size
    shapes = []
    style = {'fill': 'black', 'stroke': 'none', 'stroke-width': '1', 'stroke-linecap': 'butt'}
    collect_shapes(root, matrix, style, shapes)
    offsets = [0.5] if samples == 0 else [(k + 0.5) / samples for k in range(samples)]
    rows = []
    for py in range(height):
        row = bytearray()
        for px in range(width):
            red = green = blue = covered = 0
            for oy in offsets:
                for ox in offsets:
                    colour = None
                    for region, paint in reversed(shapes):
                        if region.contains(px + ox, py + oy):
                            colour = paint
                            break
                    if colour is not None:
                        red, green, blue = red + colour[0], green + colour[1], blue + colour[2]
                        covered += 1
            if covered == 0:
                row += bytes(4)
            else:
                total = len(offsets) ** 2
                row += bytes((round(red / covered), round(green / covered), round(blue / covered),
                              round(255 * covered / total)))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b''.join(b'\x00' + row for row in rows)
    png = (b'\x89PNG\r\n\x1a\n'
           + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
           + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    with open(path, 'wb') as output:
        output.write(png)


def main():
    for source, output, size, samples in PICTURES:
        width, height, rows = render(source, size, samples)
        write_png(os.path.join(HERE, output), width, height, rows)
        print('%s -> %s (%d x %d)' % (source, output, width, height))


if __name__ == '__main__':
    main()
