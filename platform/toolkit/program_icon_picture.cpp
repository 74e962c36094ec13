// SPDX-License-Identifier: MIT
#include "platform/toolkit/program_icon_picture.h"

#include <cstddef>

namespace tapisto::icon {

namespace {

// Which side of the line a -> b the point p is on (0 on it).
double side(Point a, Point b, double px, double py)
{
    // The cross product of a -> b and a -> p. Only its sign matters to holds(); which side is
    // positive depends on the order of the corners.
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

bool holds(const Shape& s, double x, double y)
{
    switch (s.kind) {
    case Shape::Kind::Rect:
        // The left and top edges belong to the rectangle, the right and bottom ones do not, so
        // rectangles that abut never both claim a point.
        return x >= s.x && x < s.x + s.width && y >= s.y && y < s.y + s.height;
    case Shape::Kind::Ellipse: {
        const double rx = s.width / 2.0, ry = s.height / 2.0;
        // Scales the offset from the centre by the radii, which turns the ellipse into the unit
        // circle. The sun's box 19, 6, 7, 7 has its centre at (22.5, 9.5) and radii of 3.5.
        const double dx = (x - (s.x + rx)) / rx, dy = (y - (s.y + ry)) / ry;
        return dx * dx + dy * dy <= 1.0;
    }
    case Shape::Kind::Triangle: {
        const auto& c = s.corners;
        const double d0 = side(c[0], c[1], x, y), d1 = side(c[1], c[2], x, y), d2 = side(c[2], c[0], x, y);
        const bool negative = d0 < 0 || d1 < 0 || d2 < 0;
        const bool positive = d0 > 0 || d1 > 0 || d2 > 0;
        // Inside means no two sides disagree, so the corners may run either way round, and a point
        // on an edge (0) counts as inside. For the hill, (12, 15) gives 32, 32 and 80: inside.
        return !(negative && positive);
    }
    }
    return false;
}

}  // namespace

uint8_t inkAt(double x, double y)
{
    uint8_t ink = Teal;
    // Runs through all shapes without stopping at the first hit, because a later shape covers an
    // earlier one.
    for (const Shape& s : kShapes)
        if (holds(s, x, y))
            ink = s.ink;
    return ink;
}

std::vector<uint8_t> indexPixels(int size)
{
    std::vector<uint8_t> out;
    out.reserve(std::size_t(size) * std::size_t(size));
    const double unit = double(kGrid) / size;
    for (int row = 0; row < size; ++row)
        for (int x = 0; x < size; ++x)
            out.push_back(inkAt((x + 0.5) * unit, (row + 0.5) * unit));
    return out;
}

std::vector<Rgb> smoothPixels(int size, int samples)
{
    std::vector<Rgb> out;
    out.reserve(std::size_t(size) * std::size_t(size));
    const double unit = double(kGrid) / size;
    const int n = samples * samples;
    for (int row = 0; row < size; ++row) {
        for (int x = 0; x < size; ++x) {
            int r = 0, g = 0, b = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Rgb& c = kPalette[inkAt((x + (sx + 0.5) / samples) * unit,
                                                  (row + (sy + 0.5) / samples) * unit)];
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            }
            // Adding n / 2 before dividing rounds to the nearest value instead of down: with 4
            // samples a side, a sum of 510 gives 518 / 16 = 32, not 31.
            out.push_back({uint8_t((r + n / 2) / n), uint8_t((g + n / 2) / n), uint8_t((b + n / 2) / n)});
        }
    }
    return out;
}

}  // namespace tapisto::icon
