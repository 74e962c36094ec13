// SPDX-License-Identifier: MIT
#include "platform/win32/win32_fonts.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_dpi.h"

#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tapisto::win32 {

namespace {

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

bool isJapanese(std::wstring_view family)
{
    for (wchar_t c : family)
        if (c >= 0x3000)
            return true;
    return false;
}

// Characters of the window's Japanese texts, kana and kanji.
constexpr wchar_t JapaneseSample[] = L"設定終了参照分時間で変更ファイル名";
// A character no font has: what a font draws for it is its missing-glyph box.
constexpr wchar_t NoSuchCharacter = 0xE000;

// Draws text in one font, a character at a time, into a small bitmap, and
// compares each with the font's box. What is measured is what the window
// will show, with Windows' font linking (and wine's) applied.
class GlyphProbe {
public:
    explicit GlyphProbe(HFONT font)
    {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), Size, -Size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        oldBitmap_ = SelectObject(dc_, bitmap_);
        oldFont_ = SelectObject(dc_, font);
        SetBkColor(dc_, RGB(255, 255, 255));
        SetTextColor(dc_, RGB(0, 0, 0));
    }
    ~GlyphProbe()
    {
        SelectObject(dc_, oldFont_);
        SelectObject(dc_, oldBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    GlyphProbe(const GlyphProbe&) = delete;
    GlyphProbe& operator=(const GlyphProbe&) = delete;

    bool drawsAll(std::wstring_view text)
    {
        if (!bits_)
            return true;  // nothing to measure with: trust the font
        const std::vector<uint32_t> box = draw(NoSuchCharacter);
        for (wchar_t c : text)
            if (draw(c) == box)
                return false;
        return true;
    }

private:
    static constexpr int Size = 48;

    std::vector<uint32_t> draw(wchar_t c)
    {
        const RECT all{0, 0, Size, Size};
        ExtTextOutW(dc_, 2, 2, ETO_OPAQUE, &all, &c, 1, nullptr);
        GdiFlush();
        const auto* p = static_cast<const uint32_t*>(bits_);
        return std::vector<uint32_t>(p, p + Size * Size);
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    void* bits_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
};

bool drawsJapanese(const LOGFONTW& lf)
{
    HFONT font = CreateFontIndirectW(&lf);
    if (!font)
        return false;
    bool ok;
    {
        GlyphProbe probe(font);
        ok = probe.drawsAll(JapaneseSample);
    }
    DeleteObject(font);
    return ok;
}

int CALLBACK collectFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM out)
{
    if (lf->lfFaceName[0] != L'@')  // not the vertical faces
        reinterpret_cast<std::vector<std::wstring>*>(out)->push_back(lf->lfFaceName);
    return 1;
}

// The installed faces of the Japanese character set, enumerated once: each
// Japanese font of the window asks, and a Western system without font
// links asks for every one of them.
const std::vector<std::wstring>& japaneseFamilies()
{
    static const std::vector<std::wstring> installed = [] {
        std::vector<std::wstring> found;
        HDC dc = GetDC(nullptr);
        LOGFONTW query{};
        query.lfCharSet = SHIFTJIS_CHARSET;
        EnumFontFamiliesExW(dc, &query, collectFamily, reinterpret_cast<LPARAM>(&found), 0);
        ReleaseDC(nullptr, dc);
        return found;
    }();
    return installed;
}

// An installed face that draws Japanese, like `lf` otherwise: the Japanese
// user-interface faces of Windows first (gothic or mincho as `lf` asks), then
// the common free ones, then any face of the Japanese character set.
std::optional<std::wstring> japaneseFace(const LOGFONTW& lf, bool mincho)
{
    static const wchar_t* const gothics[] = {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic", L"Meiryo",
                                             L"Yu Gothic", L"MS PGothic", L"MS Gothic", L"Noto Sans CJK JP",
                                             L"Noto Sans JP", L"IPAPGothic", L"IPAGothic", L"VL PGothic"};
    static const wchar_t* const minchos[] = {L"Yu Mincho", L"MS PMincho", L"MS Mincho",
                                             L"Noto Serif CJK JP", L"IPAPMincho", L"IPAMincho"};
    const std::vector<std::wstring>& installed = japaneseFamilies();
    std::vector<std::wstring> candidates;
    for (const auto* list : {mincho ? minchos : gothics, mincho ? gothics : minchos}) {
        const size_t n = list == gothics ? std::size(gothics) : std::size(minchos);
        for (size_t i = 0; i < n; ++i)
            for (const std::wstring& face : installed)
                if (lstrcmpiW(face.c_str(), list[i]) == 0)
                    candidates.push_back(face);
    }
    candidates.insert(candidates.end(), installed.begin(), installed.end());
    for (const std::wstring& face : candidates) {
        LOGFONTW trial = lf;
        lstrcpynW(trial.lfFaceName, face.c_str(), LF_FACESIZE);
        trial.lfCharSet = SHIFTJIS_CHARSET;
        if (drawsJapanese(trial))
            return face;
    }
    return std::nullopt;
}

// Where neither the font nor the faces Windows links to it draw Japanese
// (the tables' face not installed, a Western system without the Japanese
// fonts linked), the font becomes an installed Japanese face.
void ensureJapanese(LOGFONTW& lf, bool mincho)
{
    if (drawsJapanese(lf))
        return;
    if (const auto face = japaneseFace(lf, mincho)) {
        lstrcpynW(lf.lfFaceName, face->c_str(), LF_FACESIZE);
        lf.lfCharSet = SHIFTJIS_CHARSET;
    }
}

}  // namespace

HFONT fontFor(const FontChoice& font, int dpi)
{
    if (dpi <= 0)
        dpi = layoutDpi();
    using Key = std::tuple<std::string, double, bool, int>;
    static std::map<Key, HFONT> fonts;
    const Key key{font.family ? font.family : "", font.points, font.bold, dpi};
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second;

    LOGFONTW lf = messageFont();
    // The message font is the system DPI's; on a monitor of another DPI it
    // is that much larger or smaller.
    lf.lfHeight = MulDiv(lf.lfHeight, dpi, systemDpi());
    bool japanese = !font.family;  // the default font shows the Japanese captions
    bool mincho = false;
    if (font.family) {
        const std::wstring family = widen(font.family);
        lstrcpynW(lf.lfFaceName, family.c_str(), LF_FACESIZE);
        japanese = isJapanese(family);
        mincho = family.find(L"明朝") != std::wstring::npos;
        lf.lfCharSet = japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
        lf.lfItalic = FALSE;
        lf.lfUnderline = FALSE;
    }
    if (font.points > 0)
        lf.lfHeight = -int(std::lround(font.points * dpi / 72.0));
    if (font.family || font.bold)
        lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfQuality = CLEARTYPE_QUALITY;
    if (japanese)
        ensureJapanese(lf, mincho);
    HFONT made = CreateFontIndirectW(&lf);
    fonts.emplace(key, made);
    return made;
}

}  // namespace tapisto::win32
