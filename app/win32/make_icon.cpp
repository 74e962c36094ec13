// SPDX-License-Identifier: MIT
// Writes the program's icon file for the Windows resources: the 32 x 32,
// 16-colour picture the window shows (a sun over a hill in a teal frame),
// with a 16 x 16 one for small captions and 48 and 256 pixel true-colour
// ones for Explorer. Plain C++ over the icon's one picture
// (platform/toolkit/program_icon_picture.h), and zlib for the PNG entry: it
// runs on the build machine.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/toolkit/program_icon_picture.h"

namespace {

using tapisto::icon::kPalette;
using tapisto::icon::Rgb;

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One icon image: a BITMAPINFOHEADER of twice the height (colour, then the
// mask), the palette for 4 bits, the rows bottom-up, an all-opaque mask.
std::vector<uint8_t> image(int size, int bits)
{
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, uint32_t(size));
    put32(out, uint32_t(size * 2));
    put16(out, 1);
    put16(out, uint16_t(bits));
    for (int i = 0; i < 6; ++i)
        put32(out, 0);
    if (bits == 4) {
        for (const Rgb& c : kPalette) {
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
            out.push_back(0);
        }
    }
    const double unit = 32.0 / size;
    for (int row = size - 1; row >= 0; --row) {
        std::vector<uint8_t> line;
        for (int x = 0; x < size; ++x) {
            const uint8_t index = tapisto::icon::inkAt((x + 0.5) * unit, (row + 0.5) * unit);
            if (bits == 4) {
                if (x % 2 == 0)
                    line.push_back(uint8_t(index << 4));
                else
                    line.back() |= index;
            } else {
                const Rgb& c = kPalette[index];
                line.insert(line.end(), {c.b, c.g, c.r, 255});
            }
        }
        while (line.size() % 4)
            line.push_back(0);
        out.insert(out.end(), line.begin(), line.end());
    }
    const size_t maskRow = ((size_t(size) + 31) / 32) * 4;
    out.insert(out.end(), maskRow * size_t(size), 0);
    return out;
}

void putBig32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// One PNG chunk: length, type, data, and the CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data)
{
    putBig32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// The same picture as a true-colour PNG with alpha. Windows reads PNG icon
// entries since Vista; as a bitmap the 256 pixel entry alone would be
// 270 KB of the exe, compressed it is a few hundred bytes.
std::vector<uint8_t> png(int size)
{
    std::vector<uint8_t> raw;
    const double unit = 32.0 / size;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // no filter: zlib finds the runs by itself
        for (int x = 0; x < size; ++x) {
            const Rgb& c = kPalette[tapisto::icon::inkAt((x + 0.5) * unit, (y + 0.5) * unit)];
            raw.insert(raw.end(), {c.r, c.g, c.b, 255});
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    putBig32(header, uint32_t(size));
    putBig32(header, uint32_t(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits per channel, RGBA, deflate, no interlace
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
        return 2;
    }
    const struct {
        int size, bits;
    } entries[] = {{32, 4}, {16, 4}, {48, 32}, {256, 32}};
    std::vector<std::vector<uint8_t>> images;
    for (const auto& e : entries)
        images.push_back(e.size == 256 ? png(e.size) : image(e.size, e.bits));
    for (const auto& img : images) {
        if (img.empty()) {
            std::fprintf(stderr, "make_icon: cannot compress the picture\n");
            return 1;
        }
    }

    std::vector<uint8_t> file;
    put16(file, 0);
    put16(file, 1);  // icon
    put16(file, uint16_t(images.size()));
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int size = entries[i].size;
        file.push_back(uint8_t(size == 256 ? 0 : size));
        file.push_back(uint8_t(size == 256 ? 0 : size));
        file.push_back(uint8_t(entries[i].bits == 4 ? 16 : 0));
        file.push_back(0);
        put16(file, 1);
        put16(file, uint16_t(entries[i].bits));
        put32(file, uint32_t(images[i].size()));
        put32(file, offset);
        offset += uint32_t(images[i].size());
    }
    for (const auto& img : images)
        file.insert(file.end(), img.begin(), img.end());

    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
