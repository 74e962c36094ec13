// SPDX-License-Identifier: MIT
#include "app/win32/command_line.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cstdlib>

namespace tapisto {

namespace {

const char usage[] =
    "Usage: tapisto [options]\r\n"
    "Puts a bitmap picked at random from one folder on the desktop, at start-up\r\n"
    "or every N minutes. Everything else is set in the program's window.\r\n"
    "\r\n"
    "Options:\r\n"
    "  -h, --help     Print this help and exit.\r\n"
    "  -v, --version  Print the version and exit.\r\n";

bool isHandle(HANDLE h)
{
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

// Writes to the standard handle the program was given (a redirection, a
// pipe, or the console of a console parent that passes it on); otherwise
// to the console of the process that started it, if it has one. A
// Windows-subsystem program gets no console of its own, so a start from
// Explorer or a shortcut never shows one, and prints nowhere.
void print(DWORD which, const std::string& text)
{
    if (text.empty())
        return;
    const std::wstring wide = win32::widen(text);
    HANDLE h = GetStdHandle(which);
    if (isHandle(h)) {
        DWORD mode = 0, written = 0;
        if (GetConsoleMode(h, &mode)) {
            WriteConsoleW(h, wide.data(), DWORD(wide.size()), &written, nullptr);
        } else {
            // A file or a pipe takes the system's code page, as the C
            // runtime's narrow output does.
            const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0,
                                              nullptr, nullptr);
            std::string bytes(size_t(n), '\0');
            WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), bytes.data(), n, nullptr,
                                nullptr);
            WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        }
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        // The parent's prompt is back already: start on a line of its own.
        WriteConsoleW(console, L"\r\n", 2, &written, nullptr);
        WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr);
        CloseHandle(console);
    }
    FreeConsole();
}

}  // namespace

std::optional<CommandLineAnswer> parseCommandLine(const std::vector<std::string>& arguments)
{
    bool help = false, version = false, optionsEnded = false;
    for (const std::string& a : arguments) {
        if (optionsEnded) {
            return CommandLineAnswer{2, {}, "tapisto: unexpected argument '" + a + "'\r\n" + usage};
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "-h" || a == "--help") {
            help = true;
        } else if (a == "-v" || a == "--version") {
            version = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return CommandLineAnswer{2, {}, "tapisto: unknown option '" + a + "'\r\n" + usage};
        } else {
            return CommandLineAnswer{2, {}, "tapisto: unexpected argument '" + a + "'\r\n" + usage};
        }
    }
    if (help)
        return CommandLineAnswer{0, usage, {}};
    if (version)
        return CommandLineAnswer{0, "tapisto " TAPISTO_VERSION "\r\n", {}};
    return std::nullopt;
}

std::optional<int> handleCommandLine()
{
    // The C runtime has split the command line already, by Windows' rules.
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i)
        arguments.push_back(win32::narrow(__wargv[i]));
    const auto answer = parseCommandLine(arguments);
    if (!answer)
        return std::nullopt;
    print(STD_OUTPUT_HANDLE, answer->out);
    print(STD_ERROR_HANDLE, answer->err);
    return answer->exitCode;
}

}  // namespace tapisto
