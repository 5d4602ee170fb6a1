// The register's fiscal identity - company number, tax identifier, DKP code -
// and the switch into fiscal mode, which a register can never leave. Sent
// after a service login; numbers are '0'-filled on the right.
//
// Each returns 0, the register's error number, -1 exception, -4 port closed,
// or the link's -5..-10.
#pragma once

#include <cstdint>

namespace orvx {

// Command 14: the company number (IČO) padded with '0' to 8.
int32_t SetCompanyNumber(const char* text);
// Command 15: kind (1 VAT payer, 2 otherwise) and the tax id padded with '0' to 10.
int32_t SetTaxId(int32_t kind, const char* text);
// Command 16: the DKP code padded with '0' to 16.
int32_t SetIdCode(const char* text);
// Command 17: "1" and the DKP code again, confirming it.
int32_t ConfirmNumber(const char* text);
// Command 18: the DKP code; enters fiscal mode.
int32_t EnterFiscalMode(const char* text);

}  // namespace orvx
