// SPDX-License-Identifier: MIT
#pragma once

// The benchmark's mark (bench/win32/wine_bench.sh): the wall-clock time, in
// microseconds since 1970, written to the file the environment variable
// TAPISTO_START_MARK names (a Windows path), at the moment a program reaches
// the step the benchmark times. The benchmark reads it after the fact, so
// nothing watches the program while it starts (a trace of its calls slowed
// a window's start more than a program without one). Plain C: the reference
// programs of bench/win32/ use it too. tapisto.exe writes it only when built
// with -DTAPISTO_START_MARK=ON.

#include <windows.h>

static inline void tapistoStartMark(void)
{
    // Looked up: the programs still start on Windows 7, which lacks it.
    typedef void(WINAPI * PreciseTime)(FILETIME*);
    const PreciseTime precise = (PreciseTime)(void (*)(void))GetProcAddress(
        GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime");
    FILETIME now;
    if (precise)
        precise(&now);
    else
        GetSystemTimeAsFileTime(&now);
    wchar_t path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"TAPISTO_START_MARK", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    // FILETIME counts 100 ns from 1601.
    const ULONGLONG ticks = ((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime;
    const ULONGLONG us = (ticks - 116444736000000000ULL) / 10;
    char text[32];
    const int length = wsprintfA(text, "%I64u\n", us);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text, (DWORD)length, &written, NULL);
    CloseHandle(file);
}
