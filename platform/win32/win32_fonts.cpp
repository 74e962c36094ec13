// SPDX-License-Identifier: MIT
#include "platform/win32/win32_fonts.h"

#include "platform/win32/wide_text.h"

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace tapisto::win32 {

namespace {

int screenDpiY()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

LOGFONTW messageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics.lfMessageFont;
    LOGFONTW fallback{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
    return fallback;
}

}  // namespace

HFONT fontFor(const FontChoice& font)
{
    using Key = std::tuple<std::string, double, bool>;
    static std::map<Key, HFONT> fonts;
    const Key key{font.family ? font.family : "", font.points, font.bold};
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second;

    LOGFONTW lf = messageFont();
    if (font.family) {
        const std::wstring family = widen(font.family);
        lstrcpynW(lf.lfFaceName, family.c_str(), LF_FACESIZE);
        bool japanese = false;
        for (wchar_t c : family)
            japanese = japanese || c >= 0x3000;
        lf.lfCharSet = japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
        lf.lfItalic = FALSE;
        lf.lfUnderline = FALSE;
    }
    if (font.points > 0)
        lf.lfHeight = -int(std::lround(font.points * screenDpiY() / 72.0));
    if (font.family || font.bold)
        lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfQuality = CLEARTYPE_QUALITY;
    HFONT made = CreateFontIndirectW(&lf);
    fonts.emplace(key, made);
    return made;
}

}  // namespace tapisto::win32
