// The parameters editor's exchanges, one "receive" and one "send" per panel:
// which login comes first and which of its failures stop the sequence, the
// texts sent, and what of the answers reaches the fields. The link is open
// around each; the caller shows progress and reports the result.
//
// Each returns 0 or the code that stopped it: the register's error number,
// -1 exception, -2 input refused, -4 port closed, or the link's -5..-10.
// `step` runs after every exchange (the progress window counts them).
// Receiving hands each piece to `take` as soon as its answer arrives and is
// not empty, so a later failure leaves the earlier pieces with the caller; a
// field that is not a number throws std::invalid_argument out of it.
//
// A failed login ends the sequence, except where a function says that only
// the register's refusal (a positive code) does: a failure of the line is
// then left to the next command, whose result is the one reported.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarvex/commands/parameter_texts.h"

namespace orvx {

using TStep = std::function<void()>;

// The exchanges the procedures are made of, with texts in and out. A read
// into an answer buffer (ReadHeader, ReadTaxRates, ...): on 0 the answer up
// to its first NUL. An in/out exchange (TransferLimits, ...) of `request`: on
// 0 the answer, for a write the text sent, in `answer` when it is given.
int32_t ReadText(int32_t (*read)(uint8_t*), std::u16string& answer);
int32_t TransferText(int32_t (*transfer)(char*), std::u16string_view request,
                     std::u16string* answer = nullptr);

inline constexpr int32_t kFirstBarcodePrefix = 20;
inline constexpr size_t kBarcodePrefixes = 10;  // 20..29
// The type chosen for each prefix; none: the prefix is left as it is.
using TBarcodeTypes = std::array<std::optional<int32_t>, kBarcodePrefixes>;

// Limits: no login for the read, the owner's for the write.
int32_t ReceiveLimits(const TStep& step, const std::function<void(const TLimits&)>& take);
int32_t SendLimits(const TStep& step, const TLimits& limits);

// System flags, after the owner login; when receiving, only its refusal stops.
int32_t ReceiveSystemFlags(const TStep& step, const std::function<void(const TSystemFlags&)>& take);
int32_t SendSystemFlags(const TStep& step, const TSystemFlags& flags);

// Barcode types of prefixes 20..29 in order, after the owner login.
int32_t SendBarcodeTypes(const TStep& step, const TBarcodeTypes& types);

// Currencies 1..6, after the owner login; `take` gets the currency's number.
int32_t ReceiveCurrencies(const TStep& step, const std::function<void(int n, const TCurrency&)>& take);

struct TCurrencySendOutcome {
  int32_t result = 0;
  // The register's flags say foreign currencies are not in use: nothing
  // was sent, and the user is to be told so (kCurrencyNotInUseText).
  bool not_in_use = false;
};
inline constexpr std::u16string_view kCurrencyNotInUseText =
    u"Cudziu menu bude možné zmeniť až po nastavení používania zahraničnej meny v systémových parametroch";
// Reads the flags first; sends only the complete currencies, and only when
// the flags allow foreign currencies (an empty flags answer sends nothing).
TCurrencySendOutcome SendCurrencies(const TStep& step, const std::array<TCurrency, kCurrencies>& currencies);

// Clerks, after the owner login; when sending, only its refusal stops, and a
// clerk without a three-character password or a name is skipped.
int32_t ReceiveClerks(const TStep& step, const std::function<void(const TClerks&)>& take);
int32_t SendClerks(const TStep& step, const TClerks& clerks);

// Print density, one digit. This and the department tax and tax rate
// writes: after the owner login, only its refusal stops.
int32_t SendPrinterDensity(const TStep& step, std::u16string_view density);

// Department tax indexes: no login for the read.
int32_t ReceiveDepartmentTaxes(const TStep& step, const std::function<void(const TDepartmentTaxes&)>& take);
int32_t SendDepartmentTaxes(const TStep& step, const TDepartmentTaxes& taxes);

// The first four tax rates.
int32_t ReceiveTaxRates(const TStep& step, const std::function<void(const TTaxRates&)>& take);
int32_t SendTaxRates(const TStep& step, const TTaxRates& rates);

// The header after the service login, then the footer after the owner's;
// the lines are trimmed. The footer read counts no step.
int32_t ReceiveHeaderFooter(const TStep& step,
                            const std::function<void(const std::vector<std::u16string>&)>& take_header,
                            const std::function<void(const std::vector<std::u16string>&)>& take_footer);
// The footer lines that are not empty after the owner login, then the
// service login and, when `header_allowed` (a register before
// fiscalization), the header lines that are not empty.
int32_t SendHeaderFooter(const TStep& step, const std::vector<std::u16string>& header,
                         const std::vector<std::u16string>& footer, bool header_allowed);

}  // namespace orvx
