// SPDX-License-Identifier: MIT
// A small MSAA client, in a process of its own as a screen reader is: for
// every control of every shown window of the program it prints the role,
// name and value the control's client object gives, and its child count,
// one line each: "role<TAB>name<TAB>value<TAB>children".

#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string narrow(BSTR text)
{
    if (!text)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    SysFreeString(text);
    return out;
}

BOOL CALLBACK printControl(HWND hwnd, LPARAM)
{
    IAccessible* object = nullptr;
    // __uuidof: mingw-w64's oleacc import library resolves IID_IAccessible wrongly.
    if (FAILED(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) || !object)
        return TRUE;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    object->get_accRole(self, &role);
    BSTR name = nullptr, value = nullptr;
    object->get_accName(self, &name);
    object->get_accValue(self, &value);
    long children = -1;
    object->get_accChildCount(&children);
    std::printf("%ld\t%s\t%s\t%ld\n", role.vt == VT_I4 ? role.lVal : -1, narrow(name).c_str(),
                narrow(value).c_str(), children);
    object->Release();
    return TRUE;
}

BOOL CALLBACK printWindow(HWND hwnd, LPARAM)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (std::wstring(cls) == L"TapistoWindow" && IsWindowVisible(hwnd))
        EnumChildWindows(hwnd, printControl, 0);
    return TRUE;
}

}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EnumWindows(printWindow, 0);
    std::fflush(stdout);
    return 0;
}
