// SPDX-License-Identifier: MIT
#pragma once

// The program's icon as data and one drawing of it, in plain C++: the Qt
// window icon, the installed PNGs and SVG, and the Windows .ico (drawn on
// the build machine) all come from here.

#include <array>
#include <cstdint>
#include <vector>

namespace tapisto::icon {

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 16 classic colours the picture is drawn in (the standard VGA palette).
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
}};
enum Ink : uint8_t { Green = 2, Navy = 4, Teal = 6, Grey = 8, Yellow = 11 };

struct Point {
    int x, y;
};

// One shape on the 32 x 32 grid. A rectangle or ellipse fills its box
// (x, y, width, height); a triangle its three corners.
struct Shape {
    enum class Kind { Rect, Ellipse, Triangle } kind;
    Ink ink;
    int x, y, width, height;
    std::array<Point, 3> corners;
};

inline constexpr int kGrid = 32;

// A teal picture frame holding a small landscape, each shape over the ones
// before it.
inline constexpr std::array<Shape, 5> kShapes = {{
    {Shape::Kind::Rect, Teal, 0, 0, 32, 32, {}},             // frame
    {Shape::Kind::Rect, Navy, 3, 3, 26, 26, {}},             // sky
    {Shape::Kind::Rect, Green, 3, 20, 26, 9, {}},            // land
    {Shape::Kind::Ellipse, Yellow, 19, 6, 7, 7, {}},         // sun
    {Shape::Kind::Triangle, Grey, 0, 0, 0, 0, {{{4, 20}, {12, 11}, {20, 20}}}},  // hill
}};

// The palette index at the point (x, y) of the grid: the ink of the last
// shape that holds it (edges included), the frame's outside it.
uint8_t inkAt(double x, double y);

// The picture `size` x `size` pixels, rows from the top: each pixel's
// palette index, sampled at its centre. At 32 it is the grid itself.
std::vector<uint8_t> indexPixels(int size);

// The picture `size` x `size` pixels, rows from the top, each pixel the
// mean colour of `samples` x `samples` points spread over it: edges are
// smoothed, as icon themes draw them.
std::vector<Rgb> smoothPixels(int size, int samples);

}  // namespace tapisto::icon
