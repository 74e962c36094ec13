// SPDX-License-Identifier: MIT
// A bare Win32 tool window with as many controls of each kind as
// tapisto.exe's main window and the same manifest (common controls 6), a
// one-second timer, and nothing else: the reference for its memory. With
// "clock" on its command line the timer puts the time in its caption, as
// tapisto.exe's clock does and in its form, the ideographic space included
// (its glyph comes from a linked font at each redraw): the reference for
// its idle CPU. It writes the
// benchmark's mark once it is shown.
#include <windows.h>

#include "platform/win32/win32_start_mark.h"

static BOOL clock;

static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_TIMER && clock) {
        static const wchar_t* const days[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
        wchar_t text[64];
        SYSTEMTIME now;
        GetLocalTime(&now);
        const int hour12 = now.wHour % 12 == 0 ? 12 : now.wHour % 12;
        wsprintfW(text, L"'%02d %02d/%02d (%s) %s %02d:%02d:%02d\x3000Tapisto", now.wYear % 100, now.wMonth,
                  now.wDay, days[now.wDayOfWeek % 7], now.wHour < 12 ? L"AM" : L"PM", hour12, now.wMinute,
                  now.wSecond);
        SetWindowTextW(window, text);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

static void control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int* y)
{
    CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, *y, 120, 8, parent, NULL,
                    GetModuleHandleW(NULL), NULL);
    *y += 8;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int show)
{
    (void)previous;
    clock = lstrcmpiW(commandLine, L"clock") == 0;
    WNDCLASSW wc = {0};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"bare";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"bare", L"bare", WS_CAPTION | WS_SYSMENU, 100, 100,
                                  190, 220, NULL, NULL, instance, NULL);
    int y = 0;
    for (int i = 0; i < 12; ++i)
        control(window, L"STATIC", L"label", SS_LEFT, &y);
    for (int i = 0; i < 5; ++i)
        control(window, L"BUTTON", L"button", BS_PUSHBUTTON, &y);
    control(window, L"BUTTON", L"frame", BS_GROUPBOX, &y);
    control(window, L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL, &y);
    control(window, L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL, &y);
    control(window, L"BUTTON", L"one", BS_AUTORADIOBUTTON, &y);
    control(window, L"BUTTON", L"two", BS_AUTORADIOBUTTON, &y);
    control(window, L"BUTTON", L"check", BS_AUTOCHECKBOX, &y);
    control(window, L"LISTBOX", L"", WS_BORDER | WS_VSCROLL, &y);
    SetTimer(window, 1, 1000, NULL);
    ShowWindow(window, show);
    tapistoStartMark();
    MSG msg;
    while (GetMessageW(&msg, NULL, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
