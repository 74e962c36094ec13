// SPDX-License-Identifier: MIT
// The fonts of the Japanese captions, run twice: in the test prefix, whose
// interface fonts Windows-style font links join to a Japanese face, and in
// one with wine's own font set-up only (tests/win32/run_with_wine.sh
// --no-font-links), where they draw kana and kanji as boxes.

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

namespace tapisto {
namespace {

// The pixels of one character drawn in `font`.
std::vector<uint32_t> drawn(HFONT font, wchar_t c)
{
    constexpr int size = 48;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const RECT all{0, 0, size, size};
    SetBkColor(dc, RGB(255, 255, 255));
    ExtTextOutW(dc, 2, 2, ETO_OPAQUE, &all, &c, 1, nullptr);
    GdiFlush();
    std::vector<uint32_t> out(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size * size);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

// Whether every character of `text` is drawn, not as the box of a
// character that no font has.
bool drawsAll(HFONT font, const std::wstring& text)
{
    const std::vector<uint32_t> box = drawn(font, 0xE000);
    for (wchar_t c : text)
        if (drawn(font, c) == box)
            return false;
    return true;
}

std::wstring faceOf(HFONT font)
{
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    return lf.lfFaceName;
}

LONG heightOf(HFONT font)
{
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    return lf.lfHeight;
}

TEST(JapaneseFonts, TheCaptionsAreDrawnInEveryFontTheyUse)
{
    const struct {
        FontChoice font;
        std::wstring text;
    } cases[] = {
        {{}, L"設定終了常に前面に表示"},                     // the default font
        {{"ＭＳ Ｐゴシック", 9, true}, L"壁紙のフォルダ"},
        {{"ＭＳ Ｐゴシック", 9, false}, L"了　解取り消し"},
        {{"ＭＳ 明朝", 12, false}, L"ファイル名ドライブ名"},
        {{"ＭＳ 明朝", 9.6, false}, L"ファイルの数"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(drawsAll(win32::fontFor(c.font), c.text))
            << (c.font.family ? c.font.family : "default") << " draws boxes, face "
            << win32::narrow(faceOf(win32::fontFor(c.font)));
}

TEST(JapaneseFonts, TheDefaultFontKeepsTheSystemsFaceWhereItsLinksDrawJapanese)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT font = win32::fontFor({});
    EXPECT_EQ(heightOf(font), metrics.lfMessageFont.lfHeight);
    if (std::getenv("TAPISTO_PLAIN_FONTS"))
        EXPECT_NE(faceOf(font), std::wstring(metrics.lfMessageFont.lfFaceName));  // it had to change
    else
        EXPECT_EQ(faceOf(font), std::wstring(metrics.lfMessageFont.lfFaceName));
    // Latin text keeps its own font.
    EXPECT_EQ(faceOf(win32::fontFor({"Times New Roman", 9, false})), L"Times New Roman");
}

// The labels' Times New Roman is drawn in a face of its metrics, as on
// Windows (the test prefix maps it to Liberation Serif), not in the taller
// sans face wine falls back to, which the labels' boxes cut.
TEST(LatinFonts, TimesNewRomanIsDrawnInAFaceOfItsMetrics)
{
    HFONT times = win32::fontFor({"Times New Roman", 9, false});
    LOGFONTW lf{};
    GetObjectW(times, sizeof lf, &lf);
    wcscpy(lf.lfFaceName, L"Liberation Serif");
    HFONT liberation = CreateFontIndirectW(&lf);
    for (wchar_t c : std::wstring(L"CPUMemoryPentium"))
        EXPECT_EQ(drawn(times, c), drawn(liberation, c)) << char(c);
    DeleteObject(liberation);
}

}  // namespace
}  // namespace tapisto
