// The class record, the class factory and the application object of the automation server.
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <initguid.h>

#include "trova_idl.h"

#include <new>
#include <string>

#include "automation/automation.h"
#include "automation/com_server_win32.h"
#include "foundation/out_of_memory.h"
#include "platform/win32/wide_text.h"
#include "shell/shell_win32.h"

namespace {

// Nothing a method throws may unwind into COM's C frames.
template <typename Body>
HRESULT ComGuard(Body &&body) noexcept {
  try {
    return body();
  } catch (const COutOfMemory &) {
    return E_OUTOFMEMORY;
  } catch (const std::bad_alloc &) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The IApplication part of the library, or null. For the dual interface the library gives its
// dispatch description; Invoke calls through the interface's own, the vtable one.
ITypeInfo *LoadApplicationTypeInfo() {
  ITypeLib *library = nullptr;
  if (FAILED(LoadRegTypeLib(LIBID_ChartForge, 1, 0, LOCALE_NEUTRAL, &library)) || !library) return nullptr;
  ITypeInfo *info = nullptr;
  if (FAILED(library->GetTypeInfoOfGuid(IID_IApplication, &info))) info = nullptr;
  library->Release();
  if (!info) return nullptr;
  TYPEATTR *attributes = nullptr;
  if (SUCCEEDED(info->GetTypeAttr(&attributes)) && attributes) {
    const bool dispatch = attributes->typekind == TKIND_DISPATCH;
    info->ReleaseTypeAttr(attributes);
    HREFTYPE vtable = 0;
    ITypeInfo *own = nullptr;
    if (dispatch && SUCCEEDED(info->GetRefTypeOfImplType(-1, &vtable)) &&
        SUCCEEDED(info->GetRefTypeInfo(vtable, &own)) && own) {
      info->Release();
      info = own;
    }
  }
  return info;
}

// Sends the request to the main window and waits for its answer there. A window that is gone
// (or goes while the request waits) leaves the request's failure in place.
HRESULT CarryOutOnUiThread(automation_request_t &request) {
  HWND window = MainWindow;
  if (!window || !IsWindow(window)) return CO_E_SERVER_STOPPING;
  request.result = CO_E_SERVER_STOPPING;
  SendMessageW(window, kMsgAutomationRequest, 0, reinterpret_cast<LPARAM>(&request));
  return request.result;
}

std::u16string FromBstr(BSTR text) { return text ? std::u16string(AsU16(text), SysStringLen(text)) : std::u16string(); }

// QueryInterface, AddRef and Release of an object with one interface part; the count is changed
// with interlocked operations, the object deletes itself at 0.
template <typename Interface>
class CComBase : public Interface {
 public:
  virtual ~CComBase() = default;
  CComBase(const CComBase &) = delete;
  CComBase &operator=(const CComBase &) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || Answers(iid)) {
      *out = static_cast<Interface *>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&count_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  explicit CComBase(LONG count) : count_(count) {}
  // The interfaces besides IUnknown that the part answers for.
  virtual bool Answers(REFIID iid) const = 0;

 private:
  LONG count_;
};

class CApplicationObject final : public CComBase<IApplication> {
 public:
  // Made with a count of 0: the creator's caller takes the first reference.
  CApplicationObject() : CComBase(0), type_info_(LoadApplicationTypeInfo()) {}
  ~CApplicationObject() override {
    if (type_info_) type_info_->Release();
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
    if (!count) return E_POINTER;
    *count = type_info_ ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo **out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0 || !type_info_) return DISP_E_BADINDEX;
    type_info_->AddRef();
    *out = type_info_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT count, LCID, DISPID *ids) override {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!type_info_) return E_NOTIMPL;
    return type_info_->GetIDsOfNames(names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS *params, VARIANT *result,
                                   EXCEPINFO *exception, UINT *bad_argument) override {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!type_info_) return E_NOTIMPL;
    return type_info_->Invoke(static_cast<IApplication *>(this), member, flags, params, result, exception,
                              bad_argument);
  }

  HRESULT STDMETHODCALLTYPE GetVersion(BSTR *version) override {
    if (!version) return E_POINTER;
    *version = SysAllocString(L"1.1");
    return *version ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE Minimize() override { return Carry(automation_call::kMinimize); }
  HRESULT STDMETHODCALLTYPE Restore() override { return Carry(automation_call::kRestore); }
  HRESULT STDMETHODCALLTYPE Quit() override {
    // Closed as by Exit: a modified map is offered for saving first.
    HWND window = MainWindow;
    if (!window || !IsWindow(window) || !PostMessageW(window, WM_CLOSE, 0, 0)) return CO_E_SERVER_STOPPING;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Open(BSTR path, VARIANT_BOOL add, VARIANT_BOOL wait) override {
    return ComGuard([&] {
      automation_request_t request{automation_call::kOpen, FromBstr(path), {}};
      if (!IsAcceptableClientPath(request.path.data(), request.path.size())) return E_INVALIDARG;
      request.add = add != 0;
      request.wait = wait != 0;
      return CarryOutOnUiThread(request);
    });
  }
  HRESULT STDMETHODCALLTYPE SaveAs(BSTR path, BSTR format) override {
    return ComGuard([&] {
      automation_request_t request{automation_call::kSaveAs, FromBstr(path), FromBstr(format)};
      if (!IsAcceptableClientPath(request.path.data(), request.path.size())) return E_INVALIDARG;
      return CarryOutOnUiThread(request);
    });
  }

 private:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, IID_IApplication) || IsEqualIID(iid, IID_IDispatch); }

  HRESULT Carry(automation_call call) {
    return ComGuard([&] {
      automation_request_t request{call, {}, {}};
      return CarryOutOnUiThread(request);
    });
  }

  ITypeInfo *type_info_;
};

class CComClassFactory final : public CComBase<IClassFactory> {
 public:
  // One reference for the maker.
  explicit CComClassFactory(IDispatch *(*creator)()) : CComBase(1), creator_(creator) {}
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID iid, void **out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return ComGuard([&] {
      IDispatch *object = creator_ ? creator_() : nullptr;
      if (!object) return E_OUTOFMEMORY;
      // Held while the query runs, so that an interface it does not have frees it again.
      object->AddRef();
      const HRESULT result = object->QueryInterface(iid, out);
      object->Release();
      return result;
    });
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, IID_IClassFactory); }

  IDispatch *(*creator_)();
};

com_class_record_t ApplicationRecord{kAutomationProgId, kAutomationClsid, CreateApplicationObject, nullptr};

// Cookies of the factories COM holds, one per class record (there is one).
DWORD FactoryCookie = 0;

}  // namespace

com_class_record_t *ComClassRecords() { return &ApplicationRecord; }

IDispatch *CreateApplicationObject() {
  try {
    return new (std::nothrow) CApplicationObject;
  } catch (...) {
    return nullptr;
  }
}

IClassFactory *NewComClassFactory(IDispatch *(*creator)()) {
  try {
    return new (std::nothrow) CComClassFactory(creator);
  } catch (...) {
    return nullptr;
  }
}

void RegisterClassFactories() {
  for (com_class_record_t *record = ComClassRecords(); record; record = record->next) {
    CLSID clsid;
    if (FAILED(CLSIDFromString(AsWide(const_cast<char16_t *>(record->clsid)), &clsid))) continue;
    IClassFactory *factory = NewComClassFactory(record->creator);
    if (!factory) continue;
    DWORD cookie = 0;
    // COM keeps its own reference while the factory is registered.
    if (SUCCEEDED(CoRegisterClassObject(clsid, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
      FactoryCookie = cookie;
    factory->Release();
  }
}

void RevokeClassFactories() {
  if (!FactoryCookie) return;
  CoRevokeClassObject(FactoryCookie);
  FactoryCookie = 0;
}
