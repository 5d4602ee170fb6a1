// Taking a new register into fiscal operation: its clock, its identity
// numbers, and the switch into fiscal mode, which it can never leave - so a
// switch whose answer went astray counts only once the register itself says
// it is in fiscal mode. The link is open around each; the caller reports.
//
// Each returns 0 or the code that stopped it: the register's error number,
// -1 exception, -4 port closed, or the link's -5..-10.
#pragma once

#include <cstdint>
#include <string>

namespace orvx {

// The register's answer when its journal module still holds the documents
// of an earlier life; the fiscalization goes on without them erased.
inline constexpr int32_t kErrJournalNotErased = 126;

// The date "ddmmyyyy" and the time "hhmmss": on the default model after the
// service login, on the ORV model without one.
int32_t SetRegisterDateTime(uint8_t model, const char* date, const char* time);

// What the owner types for the register's identity.
struct TFiscalIdentity {
  std::u16string ico;     // company number (IČO)
  bool vat_payer = true;  // the tax id is an IČ DPH, else a DIČ
  std::u16string dic;     // the tax id without the "SK" of an IČ DPH
  std::u16string dkp;     // the register's DKP code
};

// IČO, tax id (kind 1 for a VAT payer, 2 otherwise) and DKP, after the
// service login.
int32_t StoreFiscalIdentity(const TFiscalIdentity& identity);

// The service login; on the default model the DKP confirmed and the journal
// module opened (its refusal kErrJournalNotErased is cleared, and the service
// login repeated); then fiscal mode entered with `dkp`. An answer with
// another packet number (-7) counts only when the hardware status then
// reports fiscal mode; otherwise -7 is the result. 0: the register is in
// fiscal mode.
int32_t Fiscalize(uint8_t model, const char* dkp);

}  // namespace orvx
