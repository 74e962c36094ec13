// SPDX-License-Identifier: MIT
#include "platform/win32/win32_controls.h"

#include "platform/toolkit/gauge_bar.h"
#include "platform/win32/wide_text.h"

#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_fonts.h"
#include "platform/win32/win32_high_contrast.h"

#include <oleacc.h>
#include <uxtheme.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tapisto::win32 {

namespace {

// Draws and drives the individual controls on top of ControlCore. Buttons, edits, option buttons
// and check boxes wrap native windows: the parent passes on their notifications, and values such
// as text and check state are read back from the window itself. Labels, the gauge, the picture
// box, frames, shapes and lines use the toolkit's own class and draw themselves in paint(), so
// their setters store a value and then ask for a repaint. Constructors call create() after the
// base has taken the row, and the other methods rely on the handle it makes.
std::wstring captionOf(const ControlRow& row)
{
    return widen(row.caption ? row.caption : "");
}

// One more character than the length leaves room for the terminating null. The string is then cut
// to the count really copied, since the reported length may be larger than the text.
std::wstring windowText(HWND hwnd)
{
    std::wstring text(size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

// An opaque text call with no text paints the rectangle in the background colour, so no brush has
// to be made and freed. The device context keeps that background colour, which is why callers that
// draw text afterwards switch to transparent mode.
void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    SetBkColor(dc, colour);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// The first and last rows that `text` in `font` inks, drawn from the top
// of its line: a face's line may be taller than its glyphs (the Japanese
// faces wine substitutes: half an em more), which says nothing of the ink.
std::pair<int, int> inkRows(HFONT font, const std::wstring& text)
{
    // Drawing the text and scanning its pixels is slow for something asked on each paint of a
    // label, so results are kept by font handle and text.
    static std::map<std::pair<HFONT, std::wstring>, std::pair<int, int>> known;
    if (const auto it = known.find({font, text}); it != known.end())
        return it->second;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    // Three lines' room: a linked face's glyphs may reach past the line.
    const int line = int(tm.tmHeight), width = int(size.cx) + 4, height = 3 * line;
    BITMAPINFO info{};
    // The negative height makes row 0 the top one, and at 32 bits a pixel the rows have no
    // padding, so a pixel is found at y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Last before first means no ink was found. It also stands when the bitmap cannot be made, and
    // inkShift() then leaves the text where it is.
    std::pair<int, int> rows{0, -1};
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        const RECT all{0, 0, width, height};
        fill(dc, all, RGB(255, 255, 255));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        // Drawn one line down, so there is a line of room above and below; the scan subtracts it
        // again. With a line of 16, ink in bitmap row 18 counts as row 2 of the text.
        TextOutW(dc, 2, line, text.c_str(), int(text.size()));
        // GDI may batch its drawing; the pixels can be read directly only after a flush.
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((pixels[y * width + x] & 0xFF) < 0xC0) {  // darker than a faint edge
                    if (rows.second < 0)
                        rows.first = y - line;
                    rows.second = y - line;
                    break;
                }
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back first.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    // Keeps the cache bounded where captions change often: it is emptied as a whole and fills up
    // again with what is in use.
    if (known.size() > 256)
        known.clear();
    known[{font, text}] = rows;
    return rows;
}

// How far one line of `text` moves down (up when negative) from the top of
// `client` so that its ink shows whole: the least move, the ink centred
// where it is taller than the box; none where it shows whole already.
int inkShift(HFONT font, const std::wstring& text, const RECT& client)
{
    // Text with line breaks is left alone, as inkRows() measures a single line.
    if (text.empty() || text.find(L'\n') != std::wstring::npos)
        return 0;
    const int height = int(client.bottom - client.top);
    const auto [first, last] = inkRows(font, text);
    if (last < first || (first >= 0 && last < height))
        return 0;
    // Ink in rows 3 to 26 is 24 high. In a box of 20 the shift is (20 - 24) / 2 - 3 = -5, which
    // puts it in rows -2 to 21 and cuts two rows at each end.
    if (last - first + 1 > height)
        return (height - (last - first + 1)) / 2 - first;
    // Ink in rows 8 to 22 of a box 20 high gives 20 - 1 - 22 = -3, so its last row lands on row
    // 19, the bottom one.
    return last >= height ? height - 1 - last : -first;
}

// Native option buttons and check boxes draw their text in the colour the
// parent gives only without visual styles.
void plainLook(HWND hwnd)
{
    SetWindowTheme(hwnd, L"", L"");
}

}  // namespace

Win32Label::Win32Label(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32MouseControl(row, parent), caption_(row.caption ? row.caption : ""), centred_(row.centred)
{
    create(parentWindow, nullptr, 0, 0, captionOf(row));
    // The font asked for, kept apart from font_, which fitCaption() may replace with a smaller
    // one. Each fit starts again from this size, so a label can also grow back.
    font_choice_ = fontChoice_;
}

AccessibleFacts Win32Label::accessibleFacts() const
{
    return {ROLE_SYSTEM_STATICTEXT, accessibleName_.empty() ? caption_ : accessibleName_, std::nullopt, false};
}

void Win32Label::setCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    // paint() draws from this copy; the window's text is set as well so that both stay the same.
    caption_ = caption;
    SetWindowTextW(hwnd_, widen(caption).c_str());
    repaint();
}

void Win32Label::setFont(const FontChoice& font)
{
    font_choice_ = font;
    coreSetFont(font);
}

void Win32Label::onDpiChanged(int dpi)
{
    // The base puts back the font at its full size, so a label that was fitted before has to be
    // fitted again. fittedTo_ is above zero only after such a fit.
    ControlCore::onDpiChanged(dpi);
    if (fittedTo_ > 0)
        fitCaption(fittedTo_);
}

void Win32Label::fitCaption(double smallestPoints)
{
    fittedTo_ = smallestPoints;
    RECT client{};
    GetClientRect(hwnd_, &client);
    const std::wstring text = widen(caption_);
    HDC dc = GetDC(hwnd_);
    FontChoice choice = font_choice_;
    if (choice.points <= 0) {
        // The default font: its size in points, to shrink from.
        LOGFONTW lf{};
        // A negative lfHeight is the character height in pixels: -12 at 96 DPI gives 12 * 72 / 96
        // = 9 points.
        GetObjectW(font_, sizeof lf, &lf);
        choice.points = -lf.lfHeight * 72.0 / layoutDpi();
    }
    // Tenths of a point, counted as integers so the steps do not drift.
    const long smallest = std::lround(smallestPoints * 10);
    // From 9 points down to 7 this tries 90, 89 and so on to 70, and stops at the first width that
    // fits. The smallest size is taken even if the text is still too wide. When the starting size
    // is already below it, the loop does not run and font_ stays as it was.
    for (long tenths = std::lround(choice.points * 10); tenths >= smallest; --tenths) {
        choice.points = double(tenths) / 10;
        HFONT candidate = fontFor(choice);
        HGDIOBJ old = SelectObject(dc, candidate);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        // The candidate is deselected before the device context is released. It is not deleted,
        // because fontFor() hands out shared fonts.
        SelectObject(dc, old);
        if (size.cx <= client.right || tenths == smallest) {
            font_ = candidate;
            break;
        }
    }
    ReleaseDC(hwnd_, dc);
    repaint();
}

void Win32Label::paint(HDC dc, const RECT& client)
{
    if (back_ && !highContrast())
        fill(dc, client, COLORREF(*back_));
    else
        paintBehind(dc, client);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour(highContrast() ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, font_);
    RECT r = client;
    const std::wstring text = widen(caption_);
    // Up from the top of the box where the ink would pass its bottom; the
    // bottom stays, as DrawTextW clips to the rectangle.
    r.top += inkShift(font_, text, client);
    DrawTextW(dc, text.c_str(), int(text.size()), &r,
              DT_WORDBREAK | DT_NOPREFIX | (centred_ ? DT_CENTER : DT_LEFT));
    SelectObject(dc, old);
}

void Win32Label::paintBehind(HDC dc, const RECT& client)
{
    // A label without a colour of its own lets what lies behind it show: the
    // parent's colour, then the program's own drawn siblings below it that
    // reach under it (the rounded rectangle's border), bottom first.
    fill(dc, client, effectiveBack());
    RECT mine{};
    GetWindowRect(hwnd_, &mine);
    std::vector<std::pair<ControlCore*, RECT>> below;
    // The walk goes down the stacking order from this label, so the list starts with the nearest
    // sibling; painting runs through it backwards to let nearer ones cover farther ones.
    for (HWND h = GetWindow(hwnd_, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
        ControlCore* core = ControlCore::of(h);
        RECT theirs{}, common{};
        GetWindowRect(h, &theirs);
        if (core && core->coreVisible() && IntersectRect(&common, &mine, &theirs))
            below.emplace_back(core, theirs);
    }
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        const RECT& r = it->second;
        ::POINT origin{};
        // Moves the origin so that the sibling can paint from its own 0, 0 into this label's
        // surface. With the sibling at 100 and the label at 130 the origin is -30, and the
        // sibling's column 30 falls on the label's left edge.
        SetViewportOrgEx(dc, r.left - mine.left, r.top - mine.top, &origin);
        it->first->paint(dc, RECT{0, 0, r.right - r.left, r.bottom - r.top});
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    }
}

Win32CommandButton::Win32CommandButton(const ControlRow& row, ControlCore* parent,
                                       HWND parentWindow)
    : Win32Control(row, parent)
{
    // Each control the tab order names starts a group of its own (option
    // buttons aside): made with the style setTabOrder() gives it.
    create(parentWindow, L"BUTTON", WS_TABSTOP | WS_GROUP | buttonType(), 0, captionOf(row));
}

// The base constructor has filled in the colours only for a placed control, which is then created
// with the right type. Any other starts as a push button and changes over in setColours().
DWORD Win32CommandButton::buttonType() const
{
    // The system's button draws no colours of its own.
    return (back_ || fore_) ? BS_OWNERDRAW : BS_PUSHBUTTON;
}

bool Win32CommandButton::onCommand(WORD code)
{
    if (code != BN_CLICKED)
        return false;
    run(click_);
    return true;
}

void Win32CommandButton::setColours(std::optional<Colour> back, std::optional<Colour> fore)
{
    if (!takeColours(back, fore))
        return;
    // Button types are numbers in the low bits, not separate flags, so the old type is cleared
    // before the new one goes in.
    setStyle(hwnd_, (GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~LONG_PTR(BS_TYPEMASK)) | LONG_PTR(buttonType()));
    repaint();
}

// Sent only while the button has the owner-draw type, so the pushed, disabled and focused looks
// all have to be drawn here.
bool Win32CommandButton::onDrawItem(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool pushed = item.itemState & ODS_SELECTED;
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    RECT face = r;
    InflateRect(&face, -2, -2);
    fill(dc, face, back_ && !highContrast() ? COLORREF(*back_) : GetSysColor(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    const bool disabled = item.itemState & ODS_DISABLED;
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : textColour(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, font_);
    const std::wstring text = windowText(hwnd_);
    RECT t = face;
    // The text moves a pixel right and down with the pressed face.
    if (pushed)
        OffsetRect(&t, 1, 1);
    DrawTextW(dc, text.c_str(), int(text.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    if (item.itemState & ODS_FOCUS) {
        InflateRect(&face, -1, -1);
        DrawFocusRect(dc, &face);
    }
    return true;
}

Win32TextBox::Win32TextBox(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32Control(row, parent)
{
    create(parentWindow, L"EDIT", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE,
           captionOf(row));
}

// Read from the window each time: the user edits the text there, and no copy is kept that could
// fall behind.
std::string Win32TextBox::text() const
{
    return narrow(windowText(hwnd_));
}

void Win32TextBox::setText(const std::string& text)
{
    SetWindowTextW(hwnd_, widen(text).c_str());
}

void Win32TextBox::setReadOnly(bool readOnly)
{
    SendMessageW(hwnd_, EM_SETREADONLY, readOnly, 0);
}

Win32OptionButton::Win32OptionButton(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32Control(row, parent)
{
    // Automatic: the dialog navigation's arrow keys select the button they
    // move to (a click the program then hears as BN_CLICKED).
    create(parentWindow, L"BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON, 0, captionOf(row));
    plainLook(hwnd_);
}

bool Win32OptionButton::value() const
{
    return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Selecting clears the others, checks this button, moves the Tab stops and then runs the click
// handler, even if the button was selected already. Deselecting clears this button alone and runs
// no handler.
void Win32OptionButton::setValue(bool selected)
{
    // The others of the group: the option buttons of the same parent window.
    std::vector<HWND> group;
    HWND parent = GetParent(hwnd_);
    for (HWND sibling = GetWindow(parent, GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (dynamic_cast<Win32OptionButton*>(ControlCore::of(sibling)))
            group.push_back(sibling);
    }
    for (HWND button : group) {
        // When selecting, this clears each button but this one; when deselecting, only this one.
        if (button == hwnd_ ? !selected : selected)
            SendMessageW(button, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    if (selected)
        SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
    // Tab stops on the group's selected button, or on each while none is.
    bool any = false;
    // Asked after the changes above, so the Tab stops follow the new state.
    for (HWND button : group)
        any = any || SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
    for (HWND button : group) {
        const bool stop = !any || SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
        const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
        // Goes through setStyle() so that buttons whose Tab stop does not change are not redrawn.
        setStyle(button, stop ? style | WS_TABSTOP : style & ~LONG_PTR(WS_TABSTOP));
    }
    // Last, so that the handler finds the group in its final state.
    if (selected)
        run(click_);
}

bool Win32OptionButton::onCommand(WORD code)
{
    if (code != BN_CLICKED)
        return false;
    // Windows has already checked the button by now. The call clears the other option buttons
    // under the same parent, sets the Tab stops and runs the handler.
    setValue(true);
    return true;
}

Win32CheckBox::Win32CheckBox(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32Control(row, parent)
{
    // BS_3STATE is not automatic: a click only notifies the parent, and onCommand() changes the
    // state.
    create(parentWindow, L"BUTTON", WS_TABSTOP | WS_GROUP | BS_3STATE, 0, captionOf(row));
    plainLook(hwnd_);
}

int16_t Win32CheckBox::value() const
{
    switch (SendMessageW(hwnd_, BM_GETCHECK, 0, 0)) {
    case BST_CHECKED: return 1;
    case BST_INDETERMINATE: return 2;
    default: return 0;
    }
}

void Win32CheckBox::setValue(int16_t value)
{
    // Values other than 1 and 2 clear the box.
    const WPARAM state = value == 1 ? BST_CHECKED : value == 2 ? BST_INDETERMINATE : BST_UNCHECKED;
    SendMessageW(hwnd_, BM_SETCHECK, state, 0);
}

bool Win32CheckBox::onCommand(WORD code)
{
    if (code != BN_CLICKED)
        return false;
    // A click turns 0 into 1 and 1 into 0. The third state, 2, goes to 1, and no click leads back
    // to it; only setValue(2) does.
    setValue(value() == 1 ? 0 : 1);
    return true;
}

Win32GaugePanel::Win32GaugePanel(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32MouseControl(row, parent)
{
    // Clipping the children keeps paint(), which fills the whole area, from drawing over controls
    // placed inside the gauge.
    create(parentWindow, nullptr, WS_CLIPCHILDREN, 0, captionOf(row));
}

void Win32GaugePanel::setFillPercent(int percent)
{
    // Clamped before the comparison, so a value past the limit that is already shown causes
    // neither a repaint nor an announcement.
    percent = clampedGaugePercent(percent);
    if (percent == percent_)
        return;
    percent_ = percent;
    repaint();
    announceValueChange(hwnd_);
}

AccessibleFacts Win32GaugePanel::accessibleFacts() const
{
    // The value is the percentage as text, such as 45%.
    return {ROLE_SYSTEM_PROGRESSBAR, accessibleName_, std::to_string(percent_) + "%", true};
}

void Win32GaugePanel::setFillColor(Colour bgr)
{
    if (bgr == fill_)
        return;
    fill_ = bgr;
    repaint();
}

void Win32GaugePanel::paint(HDC dc, const RECT& client)
{
    RECT r = client;
    fill(dc, r, GetSysColor(COLOR_BTNFACE));
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    // The bar is worked out from the full client size and its position is relative to the client's
    // corner, which is added back below.
    const GaugeBar g = gaugeBar(client.right - client.left, client.bottom - client.top, percent_, fill_);
    RECT bar{client.left + g.bar.x, client.top + g.bar.y, client.left + g.bar.x + g.bar.width,
             client.top + g.bar.y + g.bar.height};
    if (g.bar.width > 0)
        fill(dc, bar, COLORREF(g.colour));
}

Win32PictureBox::Win32PictureBox(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32Control(row, parent)
{
    // The chooser's focus order ends on it.
    create(parentWindow, nullptr, WS_TABSTOP, WS_EX_CLIENTEDGE, captionOf(row));
}

void Win32PictureBox::Cls()
{
    printed_.clear();
    repaint();
    announceValueChange(hwnd_);
}

AccessibleFacts Win32PictureBox::accessibleFacts() const
{
    // Without the blank the runtime prints before a number.
    const size_t first = printed_.find_first_not_of(' ');
    // After Print(42) the stored text has a leading blank and the value given is 42. With nothing
    // printed the value is empty but present, so it still replaces the standard object's.
    return {ROLE_SYSTEM_STATICTEXT, accessibleName_,
            first == std::string::npos ? std::string() : printed_.substr(first), false};
}

bool Win32PictureBox::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // paint() draws the focus rectangle, so gaining or losing the focus needs a redraw. The
    // message is then passed on, and the default handling still sees it.
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS)
        repaint();
    return Win32Control::onMessage(message, wParam, lParam, result);
}

void Win32PictureBox::Print(int number)
{
    // The blank stands where a minus sign would: 5 followed by -3 is stored as a blank, then 5-3.
    // Numbers add up on one line until Cls().
    if (number >= 0)
        printed_ += ' ';
    printed_ += std::to_string(number);
    repaint();
    announceValueChange(hwnd_);
}

void Win32PictureBox::paint(HDC dc, const RECT& client)
{
    fill(dc, client, back_ && !highContrast() ? COLORREF(*back_) : GetSysColor(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, font_);
    const std::wstring text = widen(printed_);
    RECT r = client;
    DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_LEFT | DT_TOP | DT_NOPREFIX);
    SelectObject(dc, old);
    if (GetFocus() == hwnd_) {
        RECT focus = client;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
}

Win32Frame::Win32Frame(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32Control(row, parent), caption_(row.caption ? row.caption : "")
{
    // Tab moves into the controls inside.
    create(parentWindow, nullptr, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, captionOf(row));
}

AccessibleFacts Win32Frame::accessibleFacts() const
{
    return {ROLE_SYSTEM_GROUPING, accessibleName_.empty() ? caption_ : accessibleName_, std::nullopt, false};
}

void Win32Frame::paint(HDC dc, const RECT& client)
{
    fill(dc, client, effectiveBack());
    HGDIOBJ old = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    RECT edge = client;
    // The border starts at half the text height, so its top edge runs through the middle of the
    // caption: 8 pixels down for a height of 16.
    edge.top += tm.tmHeight / 2;
    DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
    const std::wstring text = widen(caption_);
    if (!text.empty()) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        RECT label{client.left + 6, client.top, client.left + 10 + size.cx, client.top + tm.tmHeight};
        // Wipes out the border behind the caption, with 2 pixels to spare on each side of the
        // text. Without a caption the border stays unbroken.
        fill(dc, label, effectiveBack());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, textColour(highContrast() ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
        TextOutW(dc, label.left + 2, label.top, text.c_str(), int(text.size()));
    }
    SelectObject(dc, old);
}

Win32Shape::Win32Shape(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32Control(row, parent)
{
    create(parentWindow, nullptr, 0, 0, L"");
}

void Win32Shape::paint(HDC dc, const RECT& client)
{
    fill(dc, client, effectiveBack());
    // PS_INSIDEFRAME keeps the 2-pixel line within the rectangle; a plain pen is centred on the
    // edge, and part of it would be clipped.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 2, textColour(highContrast() ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    // A third of the shorter side, so 90 by 60 gives corners cut from a circle 20 across.
    const int radius = std::min(client.right, client.bottom) / 3;
    RoundRect(dc, client.left, client.top, client.right, client.bottom, radius, radius);
    SelectObject(dc, oldBrush);
    // The pen must be out of the device context before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

Win32Line::Win32Line(const ControlRow& row, ControlCore* parent, HWND parentWindow)
    : Win32Control(row, parent)
{
    create(parentWindow, nullptr, 0, 0, L"");
}

void Win32Line::paint(HDC dc, const RECT& client)
{
    // The line is the whole client area in the text colour, so its thickness and direction come
    // from the geometry alone.
    fill(dc, client, textColour(highContrast() ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
}

}  // namespace tapisto::win32
