// SPDX-License-Identifier: MIT
#include "platform/win32/win32_accessible.h"

#include <commctrl.h>
#include <oleacc.h>

#include "platform/win32/wide_text.h"

namespace tapisto::win32 {

namespace {

bool self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

BSTR bstrOf(const std::string& text) { return SysAllocString(widen(text).c_str()); }

// IID_IAccessible is __uuidof(IAccessible) here: mingw-w64's import library
// of oleacc resolves the former to a wrong address.

// The standard client object of a window, with the control's own facts put
// in front of it; everything else goes to the standard object.
class Accessible final : public IAccessible {
public:
    Accessible(IAccessible* standard, HWND hwnd, const AccessibleSource& source)
        : standard_(standard), hwnd_(hwnd), source_(source)
    {
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // The standard object enumerates its children (list rows) and knows
        // its window; children that are decoration are not enumerated.
        if (iid == IID_IEnumVARIANT && facts().hidesChildren) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return standard_->QueryInterface(iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = InterlockedDecrement(&refs_);
        if (left == 0) {
            standard_->Release();
            delete this;
        }
        return left;
    }

    // IDispatch: not scriptable.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible: the control's facts, else the standard answer.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override
    {
        if (!count)
            return E_POINTER;
        if (facts().hidesChildren) {
            *count = 0;
            return S_OK;
        }
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override
    {
        if (facts().hidesChildren) {
            if (out)
                *out = nullptr;
            return E_INVALIDARG;
        }
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (self(child) && name) {
            const AccessibleFacts f = facts();
            if (!f.name.empty()) {
                *name = bstrOf(f.name);
                return S_OK;
            }
        }
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        if (self(child) && value) {
            const AccessibleFacts f = facts();
            if (f.value) {
                *value = bstrOf(*f.value);
                return S_OK;
            }
        }
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override
    {
        return standard_->get_accDescription(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        if (self(child) && role) {
            const AccessibleFacts f = facts();
            if (f.role) {
                VariantInit(role);
                role->vt = VT_I4;
                role->lVal = f.role;
                return S_OK;
            }
        }
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override { return standard_->get_accHelp(child, out); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override
    {
        return standard_->get_accKeyboardShortcut(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override { return standard_->get_accFocus(out); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override { return standard_->get_accSelection(out); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override
    {
        return standard_->get_accDefaultAction(child, out);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override { return standard_->accSelect(flags, child); }
    HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h, VARIANT child) override
    {
        return standard_->accLocation(x, y, w, h, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* out) override
    {
        if (facts().hidesChildren && (dir == NAVDIR_FIRSTCHILD || dir == NAVDIR_LASTCHILD)) {
            if (out)
                VariantInit(out);
            return S_FALSE;
        }
        return standard_->accNavigate(dir, start, out);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override
    {
        if (facts().hidesChildren && out) {
            // Over a mark is over the gauge.
            const HRESULT hr = standard_->accHitTest(x, y, out);
            if (SUCCEEDED(hr) && out->vt == VT_DISPATCH) {
                out->pdispVal->Release();
                out->vt = VT_I4;
                out->lVal = CHILDID_SELF;
            }
            return hr;
        }
        return standard_->accHitTest(x, y, out);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return standard_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return standard_->put_accValue(child, value);
    }

private:
    // A window outlives none of its objects: a client may hold one after the
    // control has gone, and then gets the standard answers only.
    AccessibleFacts facts() const { return IsWindow(hwnd_) ? source_.accessibleFacts() : AccessibleFacts{}; }

    LONG refs_ = 1;
    IAccessible* standard_;
    HWND hwnd_;
    const AccessibleSource& source_;
};

// COM on the window's thread, for the marshalling of the answer.
void comOnThisThread()
{
    thread_local const bool ready = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)ready;
}

LRESULT CALLBACK accessibleSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR data)
{
    LRESULT result = 0;
    if (message == WM_GETOBJECT &&
        answerGetObject(hwnd, *reinterpret_cast<const AccessibleSource*>(data), wParam, lParam, result))
        return result;
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

bool answerGetObject(HWND hwnd, const AccessibleSource& source, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT))
        return false;
    comOnThisThread();
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
        !standard)
        return false;
    auto* object = new Accessible(standard, hwnd, source);
    result = LresultFromObject(__uuidof(IAccessible), wParam, object);
    object->Release();  // the answer holds its own reference
    return result > 0;
}

void subclassForAccessibility(HWND hwnd, const AccessibleSource& source)
{
    SetWindowSubclass(hwnd, accessibleSubclass, 1, reinterpret_cast<DWORD_PTR>(&source));
}

void announceValueChange(HWND hwnd) { NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF); }
void announceNameChange(HWND hwnd) { NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_CLIENT, CHILDID_SELF); }

}  // namespace tapisto::win32
