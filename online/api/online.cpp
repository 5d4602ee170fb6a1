// The C boundary: each export runs its body (exports.h) on the library's
// Controller. Nothing thrown inside ever reaches the caller, and an export
// finds no Controller only when the library failed to load it.
#include "online/online.h"

#include <memory>

#include "online/api/exports.h"
#include "online/api/u_language.h"
#include "online/kv9/catalogue.h"
#include "platform/host_paths.h"

namespace online {
namespace {

// What the library holds from load to unload, built while it loads: the
// user-visible messages, then the Controller.
struct TLibrary {
  // Built before the Controller, whose transfer messages are taken from these texts.
  TLanguage Language;
  // Stays null when loading or construction throws; every export then returns its failure value.
  std::unique_ptr<TKV9Control> Controller;

  TLibrary() {
    // A failure here must not take the host program down with it.
    try {
      // The messages and the Controller are both set up from the host program's directory.
      const auto dir = orvx::ProgramDirectory();
      Language.Load(dir);
      Controller = std::make_unique<TKV9Control>(
          dir,
          TTransferMessages{Language.ConnFailText, Language.ReportNotClearText, Language.StatusFailText});
    } catch (...) {
      // Leaves no partly built Controller; Language keeps whatever Load reached, or its defaults.
      Controller.reset();
    }
  }
};

TLibrary& Library() {
  // A function-local static, built once on first call; C++ makes its initialization thread-safe.
  static TLibrary library;
  return library;
}

// Created while the library loads, not at the first call.
[[maybe_unused]] const TLibrary& kLoaded = Library();

// Runs `body` on the Controller; no Controller or any exception gives `failure`.
template <class R, class F>
R OnController(R failure, F&& body) noexcept {
  try {
    TKV9Control* c = Library().Controller.get();
    // The cast lets a body return bool, int or TOnlineBool into the export's own type.
    return c != nullptr ? static_cast<R>(body(*c)) : failure;
  } catch (...) {
    return failure;
  }
}

template <class F>
void OnController(F&& body) noexcept {
  // The void form reuses the value form: the body's work runs and the 0 it returns is discarded.
  OnController(0, [&](TKV9Control& c) {
    body(c);
    return 0;
  });
}

// Maps bool to the 1/0 that the C interface returns.
TOnlineBool AsBool(bool b) { return b ? 1 : 0; }

}  // namespace

}  // namespace online

using online::AsBool;
using online::OnController;
using online::TKV9Control;
namespace api = online::api;

extern "C" {

ONLINE_API void ONLINE_CALL __Config(int32_t Timeout, int32_t Retries, int32_t BaudRate,
                                     const char* CommName) {
  OnController([&](TKV9Control& c) { api::Config(c, Timeout, Retries, BaudRate, CommName); });
}

ONLINE_API void ONLINE_CALL __Open(void) {
  OnController([](TKV9Control& c) { api::Open(c); });
}

ONLINE_API void ONLINE_CALL __Close(void) {
  OnController([](TKV9Control& c) { api::Close(c); });
}

ONLINE_API TOnlineBool ONLINE_CALL __Active(void) {
  // With no Controller the export reports 0, the same as a closed port.
  return OnController<TOnlineBool>(0, [](TKV9Control& c) { return AsBool(api::Active(c)); });
}

ONLINE_API void ONLINE_CALL __Setlogfilename(const char* FileName) {
  OnController([&](TKV9Control& c) { api::Setlogfilename(c, FileName); });
}

ONLINE_API int32_t ONLINE_CALL __Execute(int32_t Id, int32_t DataLen, const uint8_t* Data, uint8_t* Out) {
  // No Controller, or an exception, gives -2, which is also one of the codes Execute returns.
  return OnController<int32_t>(-2, [&](TKV9Control& c) { return api::Execute(c, Id, DataLen, Data, Out); });
}

// Needs no Controller and works even when loading failed.
ONLINE_API int32_t ONLINE_CALL __Count(void) { return online::kCatalogueCount; }

ONLINE_API const char* ONLINE_CALL __Items(int32_t Index) {
  // The catalogue lookup also runs without a Controller; any exception gives null.
  try {
    return online::CatalogueItem(Index);
  } catch (...) {
    return nullptr;
  }
}

ONLINE_API TOnlineBool ONLINE_CALL __UploadFmAllData(const char* FileName, TProgressProc Progress) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::UploadFmAllData(c, FileName, Progress)); });
}

ONLINE_API TOnlineBool ONLINE_CALL __UploadFmDataByDate(const char* FileName, const char* FromDate,
                                                        const char* ToDate, TProgressProc Progress) {
  return OnController<TOnlineBool>(0, [&](TKV9Control& c) {
    return AsBool(api::UploadFmDataByDate(c, FileName, FromDate, ToDate, Progress));
  });
}

ONLINE_API TOnlineBool ONLINE_CALL __UploadFmDataByZCount(const char* FileName, const char* FromZ,
                                                          const char* ToZ, TProgressProc Progress) {
  return OnController<TOnlineBool>(0, [&](TKV9Control& c) {
    return AsBool(api::UploadFmDataByZCount(c, FileName, FromZ, ToZ, Progress));
  });
}

ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyNO(const char* From, const char* To, const char* FileName,
                                                  TProgressProc Progress) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::ReadRcptbyNO(c, From, To, FileName, Progress)); });
}

ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyZDate(const char* From, const char* To, const char* FileName,
                                                     TProgressProc Progress) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::ReadRcptbyZDate(c, From, To, FileName, Progress)); });
}

ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyNOEx(const char* From, const char* To, const char* FileName,
                                                    TProgressProc Progress, int32_t Number) {
  return OnController<TOnlineBool>(0, [&](TKV9Control& c) {
    return AsBool(api::ReadRcptbyNOEx(c, From, To, FileName, Progress, Number));
  });
}

ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyZDateEx(const char* From, const char* To, const char* FileName,
                                                       TProgressProc Progress, int32_t Number) {
  return OnController<TOnlineBool>(0, [&](TKV9Control& c) {
    return AsBool(api::ReadRcptbyZDateEx(c, From, To, FileName, Progress, Number));
  });
}

ONLINE_API TOnlineBool ONLINE_CALL __ReadRcptbyAllDate(const char* FileName, TProgressProc Progress) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::ReadRcptbyAllDate(c, FileName, Progress)); });
}

// -1 on no Controller matches this group's 0/-1 convention.
ONLINE_API int32_t ONLINE_CALL __UploadDepartment(const char* FileName) {
  return OnController<int32_t>(-1, [&](TKV9Control& c) { return api::UploadDepartment(c, FileName); });
}

ONLINE_API int32_t ONLINE_CALL __DownLoadDepartment(const char* FileName) {
  return OnController<int32_t>(-1, [&](TKV9Control& c) { return api::DownLoadDepartment(c, FileName); });
}

ONLINE_API int32_t ONLINE_CALL __DownLoadPLU(const char* FileName, TTransferProc Progress) {
  return OnController<int32_t>(-1, [&](TKV9Control& c) { return api::DownLoadPLU(c, FileName, Progress); });
}

ONLINE_API int32_t ONLINE_CALL __GetECRState(void) {
  // No Controller gives -1, the same value as an inactive port.
  return OnController<int32_t>(-1, [](TKV9Control& c) { return api::GetECRState(c); });
}

ONLINE_API TOnlineBool ONLINE_CALL __Testcommunication(void) {
  return OnController<TOnlineBool>(0, [](TKV9Control& c) { return AsBool(api::Testcommunication(c)); });
}

ONLINE_API int32_t ONLINE_CALL __DownLoadProgram(const char* FileName, TTransferProc Progress) {
  // Failure is 1, matching DownLoadProgram's own failure code rather than -1.
  return OnController<int32_t>(1,
                               [&](TKV9Control& c) { return api::DownLoadProgram(c, FileName, Progress); });
}

// Conversions also need the Controller, because their converters are its members.
ONLINE_API TOnlineBool ONLINE_CALL __ConverFmData(const char* Source, const char* Target) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::ConverFmData(c, Source, Target)); });
}

ONLINE_API TOnlineBool ONLINE_CALL __ExtractFmDataToText(const char* Source, const char* Target) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::ExtractFmDataToText(c, Source, Target)); });
}

ONLINE_API TOnlineBool ONLINE_CALL __ECCConvert(TPercentProc Percent, TCountProc Notice, const char* Source,
                                                const char* Target) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::ECCConvert(c, Percent, Notice, Source, Target)); });
}

ONLINE_API TOnlineBool ONLINE_CALL __TransTaxOfFMHexToTxt(const char* Source, const char* Target) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::TransTaxOfFMHexToTxt(c, Source, Target)); });
}

ONLINE_API TOnlineBool ONLINE_CALL __TransTaxOfFMHexToTxtEx(TPercentProc Percent, TCountProc Notice,
                                                            const char* Source, const char* Target) {
  return OnController<TOnlineBool>(0, [&](TKV9Control& c) {
    return AsBool(api::TransTaxOfFMHexToTxtEx(c, Percent, Notice, Source, Target));
  });
}

ONLINE_API TOnlineBool ONLINE_CALL __CheckSignature(const char* Source, const char* Target) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::CheckSignature(c, Source, Target)); });
}

ONLINE_API TOnlineBool ONLINE_CALL __CheckSignatureFirst(const char* Source, const char* Target) {
  return OnController<TOnlineBool>(
      0, [&](TKV9Control& c) { return AsBool(api::CheckSignatureFirst(c, Source, Target)); });
}

}  // extern "C"
