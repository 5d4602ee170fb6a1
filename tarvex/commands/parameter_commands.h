// The register's programmable parameters: receipt header and footer, tax
// rates, system flags, discount limits, barcode types, currencies, clerks,
// department tax indexes and print density. Texts are 8-bit and fixed-width;
// the in/out functions take a mode character first and, when it asks for a
// read, replace the caller's text with the answer.
//
// Every function returns 0, the register's error number, -1 exception,
// -2 input refused before sending, -4 port closed, or the link's -5..-10.
// In/out texts need room for the largest answer, link::kMaxAnswerData (1016)
// bytes. Only when the result is 0 the answer is copied over them, followed
// by a NUL when it is shorter than that; TransferBuffer, cleared, always
// leaves a terminated text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvx {

// Layouts of the texts, for the callers that build or read them.
inline constexpr size_t kLineWidth = 32;  // header, footer and receipt lines
inline constexpr size_t kHeaderLines = 5;
inline constexpr size_t kFooterLines = 2;
inline constexpr size_t kTaxRateWidth = 4;  // hundredths of a percent
inline constexpr size_t kTaxRatesSet = 4;   // rates one write sends
inline constexpr size_t kTaxRatesRead = 5;  // rates a read gives, one per tax index
inline constexpr size_t kSystemFlags = 5;
inline constexpr size_t kLimitWidth = 4;  // discount, then increase, in hundredths of a percent
inline constexpr size_t kCurrencies = 6;
inline constexpr size_t kCurrencyTextWidth = 23;
// A read currency: one unused character, then these fields in turn.
inline constexpr size_t kCurrencyNameWidth = 10;
inline constexpr size_t kCurrencyRateWidth = 9;
// A read of the clerks: each clerk's password (kClerkPasswordWidth), then
// its name, for all kClerks in turn.
inline constexpr size_t kClerkNameWidth = 10;
inline constexpr size_t kDepartmentTaxes = 8;

// Command 2: line 1..5, "0", the text padded with spaces to 32.
int32_t SetHeaderLine(int32_t line, const char* text);
// Command 3: the five header lines, 32 characters each.
int32_t ReadHeader(uint8_t* answer);
// Command 4: line 1..2, the text padded with spaces to 32.
int32_t SetFooterLine(int32_t line, const char* text);
// Command 92: the two footer lines, 32 characters each.
int32_t ReadFooter(uint8_t* answer);
// Command 33: one receipt line, padded with spaces to 32.
int32_t PrintTextLine(const char* text);

// Command 53: four 4-digit rates in hundredths of a percent, sent as given.
int32_t SetTaxRates(const char* text);
// Command 54: consecutive 4-digit rates.
int32_t ReadTaxRates(uint8_t* answer);

// Command 10. "0..." reads (padded with '0' to 9), "1" + 5 flags + "100" writes.
int32_t TransferSystemFlags(char* text);
// Command 57. "0..." reads (padded with '0' to 9), "1" + discount 4 + increase 4 writes.
int32_t TransferLimits(char* text);
// Command 56: barcode prefix 20..29 and its type 0..36, two digits each.
int32_t SetBarcodeType(int32_t prefix, int32_t type);
// Command 58, exactly 23 characters: "1" + currency 1..6 + 21 '0' reads,
// "0" + currency + name 10 + rate 9 + decimals 1 + print flag 1 writes.
int32_t TransferCurrency(char* text);
// Command 50: "0" + clerk 1..4 + 13 '0' reads all four clerks,
// "1" + clerk + password 3 + name 10 writes one.
int32_t TransferClerk(char* text);
// Command 55: "0" + 8 '0' reads the 8 tax indexes, "1" + 8 digits writes.
int32_t TransferDepartmentTax(char* text);
// Command 9: one digit '1'..'9'.
int32_t SetPrinterDensity(const char* text);

}  // namespace orvx
