// The fixed table of register commands a caller can run by catalogue number.
// Callers list it to fill menus and pass an Id to the generic exchange, which
// sends the row's two-digit code; codes repeat, Ids do not.
#pragma once

#include <cstdint>
#include <string>

namespace online {

struct ROpCode {
  int32_t Id;
  int32_t Info;  // carried for listing only
  const char* Code;
  const char* Name;  // byte for byte, double blanks and a trailing tab included
};

constexpr int32_t kCatalogueCount = 96;

// Row 0..95, or null.
const ROpCode* CatalogueRow(int32_t index);
// The first row with this Id, or null.
const ROpCode* FindOpCode(int32_t id);
// "Id<TAB>Info<TAB>Code<TAB>Name" of row 0..95, or null. The texts live for
// the whole life of the library.
const char* CatalogueItem(int32_t index);

}  // namespace online
