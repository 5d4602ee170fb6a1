// The exported functions: each checks its precondition, hands its arguments
// to the Controller or a component, runs one operation and returns a plain
// result. Nothing thrown inside ever reaches the caller.
#include "online/online.h"

#include <cstring>
#include <memory>
#include <string>

#include "online/api/library.h"
#include "online/common/callback_slots.h"
#include "online/common/files.h"
#include "online/kv9/catalogue.h"
#include "platform/host_paths.h"

namespace online {
namespace {

struct TLibrary {
  TLanguage Language;
  std::unique_ptr<TKV9Control> Controller;

  TLibrary() {
    // A failure here must not take the host program down with it.
    try {
      const auto dir = orvx::ProgramDirectory();
      Language.Load(dir);
      Controller = std::make_unique<TKV9Control>(dir);
    } catch (...) {
      Controller.reset();
    }
  }
};

TLibrary& Library() {
  static TLibrary library;
  return library;
}

// Created while the library loads, not at the first call.
[[maybe_unused]] const TLibrary& kLoaded = Library();

// Runs `body`; any exception gives `failure`.
template <class R, class F>
R Guarded(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failure;
  }
}

// A null text argument reads as an empty text.
std::filesystem::path PathArg(const char* text) { return PathFromAnsi(text != nullptr ? text : ""); }

TOnlineBool AsBool(bool b) { return b ? 1 : 0; }

}  // namespace

const TLanguage& Language() { return Library().Language; }
TKV9Control* Controller() { return Library().Controller.get(); }

}  // namespace online

using online::AsBool;
using online::Controller;
using online::Guarded;
using online::PathArg;

extern "C" {

// Always 96.
ONLINE_API int32_t ONLINE_CALL __Count(void) { return online::kCatalogueCount; }

// Row text, or null for an index outside 0..95.
ONLINE_API const char* ONLINE_CALL __Items(int32_t Index) {
  return Guarded<const char*>(nullptr, [&] { return online::CatalogueItem(Index); });
}

// 1 converted; 0 unreadable or truncated source, unwritable target, or no Controller.
ONLINE_API TOnlineBool ONLINE_CALL __ECCConvert(TPercentProc Percent, TCountProc Notice, const char* Source,
                                                const char* Target) {
  return Guarded<TOnlineBool>(0, [&] {
    auto* c = Controller();
    if (c == nullptr) return TOnlineBool{0};
    online::CallbackSlots().Percent = Percent;
    online::CallbackSlots().Count = Notice;
    return AsBool(c->Ecc.EccConvert(PathArg(Source), PathArg(Target), 0));
  });
}

// 0 when Source is null or the journal fails a check.
ONLINE_API TOnlineBool ONLINE_CALL __TransTaxOfFMHexToTxt(const char* Source, const char* Target) {
  return Guarded<TOnlineBool>(0, [&] {
    auto* c = Controller();
    if (c == nullptr || Source == nullptr) return TOnlineBool{0};
    return AsBool(c->FpLinkEcc.JournalToText(PathArg(Source), PathArg(Target)));
  });
}

// 0 when Source is null or empty, or a check fails.
ONLINE_API TOnlineBool ONLINE_CALL __TransTaxOfFMHexToTxtEx(TPercentProc Percent, TCountProc Notice,
                                                            const char* Source, const char* Target) {
  return Guarded<TOnlineBool>(0, [&] {
    auto* c = Controller();
    if (c == nullptr || Source == nullptr || *Source == '\0') return TOnlineBool{0};
    online::CallbackSlots().Percent = Percent;
    online::CallbackSlots().Count = Notice;
    online::ReportPercent(100, 0);
    return AsBool(c->FpLinkEcc.CheckBlockSignedJournal(PathArg(Source), PathArg(Target), c->BlockFileName()));
  });
}

// 0 when Source is null or a record fails its check.
ONLINE_API TOnlineBool ONLINE_CALL __CheckSignature(const char* Source, const char* Target) {
  return Guarded<TOnlineBool>(0, [&] {
    auto* c = Controller();
    if (c == nullptr || Source == nullptr) return TOnlineBool{0};
    online::ReportPercent(100, 0);
    return AsBool(c->FpLinkEcc.CheckSignature(PathArg(Source), PathArg(Target)));
  });
}

// 0 on a bad block, a failed journal check or a file error.
ONLINE_API TOnlineBool ONLINE_CALL __CheckSignatureFirst(const char* Source, const char* Target) {
  return Guarded<TOnlineBool>(0, [&] {
    auto* c = Controller();
    if (c == nullptr) return TOnlineBool{0};
    return AsBool(c->FpLinkEcc.CheckBlocks(PathArg(Source), PathArg(Target)));
  });
}

// 0 when the dump cannot be read or the listing cannot be written.
ONLINE_API TOnlineBool ONLINE_CALL __ConverFmData(const char* Source, const char* Target) {
  return Guarded<TOnlineBool>(0, [&] {
    auto* c = Controller();
    if (c == nullptr) return TOnlineBool{0};
    return AsBool(c->Converter.ConvertToFile(PathArg(Source), PathArg(Target)));
  });
}

// 0 when the source cannot be read, an amount is not a number or the target cannot be written.
ONLINE_API TOnlineBool ONLINE_CALL __ExtractFmDataToText(const char* Source, const char* Target) {
  return Guarded<TOnlineBool>(0, [&] {
    auto* c = Controller();
    if (c == nullptr) return TOnlineBool{0};
    return AsBool(c->Converter.Extract(PathArg(Source), PathArg(Target)));
  });
}

}  // extern "C"
