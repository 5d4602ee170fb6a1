/*
 * Holds the command table in a constant array and answers lookups by row index (CatalogueRow,
 * CatalogueItem) or by Id (FindOpCode). CatalogueItem's tab-joined texts are built from the same
 * rows on first use and are kept for the life of the program, so the pointers it returns stay
 * valid.
 */
#include "online/kv9/catalogue.h"

#include <array>

namespace online {
namespace {

// The braces list exactly kCatalogueCount rows: Ids 1 to 84, then 88 to 99. Index and Id therefore
// part after index 83: row 83 holds Id 88 and row 95 holds Id 99. Adding a row means raising
// kCatalogueCount, because more initializers than elements do not compile.
constexpr std::array<ROpCode, kCatalogueCount> kCatalogue = {{
    {1, 48, "02", "Head message set"},
    {2, -1, "53", "VAT rate set"},
    {3, -1, "07", "Time set (within +- hour)"},
    {4, -1, "63", "X report print"},
    {5, -1, "64", "Z report print"},
    {6, -1, "21", "Fiscal memory report print by Z no."},
    {7, -1, "65", "Fiscal memory report by date"},
    {8, 13, "73", "Sale line"},
    {9, 13, "74", "Sale cancel"},
    {10, -1, "76", "-%"},
    {11, -1, "81", "Payment"},
    {12, 48, "04", "Set foot message"},
    {13, -1, "83", "Cash entry to drawer"},
    {14, -1, "84", "Paid out from drawer"},
    {15, -1, "77", "+%"},
    {16, 0, "39", "Print subtotal"},
    {17, 7, "85", "Status check -hardware"},
    {18, 8, "86", "Status check-software"},
    {19, -1, "08", "Date set(no earlier than last date)"},
    {20, -1, "26", "Recovery"},
    {21, -1, "44", "SRAM Dump"},
    {22, -1, "28", "EPROM Dump"},
    {23, 7, "18", "Entry Fiscal mode"},
    {24, -1, "87", "Printer Status"},
    {25, -1, "27", "ROM Dump"},
    {26, 8, "16", "Set ID code & number"},
    {27, 12, "12", "Set JIB  NO"},
    {28, 9, "10", "System Flag"},
    {29, 0, "88", "Open Drawer"},
    {30, -1, "28", "Buyer TIN"},
    {31, 0, "66", "ClerkReport"},
    {32, 0, "67", "Drawer Report"},
    {33, 16, "54", "Upload Tax rates"},
    {34, 32, "03", "Upload head message"},
    {35, -1, "01", "Service Login"},
    {36, -1, "50", "Set Clerk Password\t"},
    {37, -1, "70", "Clerk Login"},
    {38, 4, "40", "Open EJ Module"},
    {39, 4, "41", "Close EJ Module"},
    {40, 4, "72", "Receipt Copy"},
    {41, 4, "24", "Write Gprs set"},
    {42, 4, "25", "Write Gprs command file"},
    {43, 4, "22", "Read Gprs set"},
    {44, 4, "23", "Read Gprs command file"},
    {45, 4, "37", "Discount"},
    {46, 4, "43", "EJ Z-Info"},
    {47, 4, "44", "EJ Summary Info by date"},
    {48, 4, "45", "EJ Summary Info by No."},
    {49, 4, "46", "EJ Module Info"},
    {50, 4, "47", "EJ Receipt by date"},
    {51, 4, "48", "EJ Receipt by No."},
    {52, 4, "75", "EC"},
    {53, 4, "42", "Erase EJ Module"},
    {54, 6, "79", "Deal Amt"},
    {55, 12, "14", "Set Company number"},
    {56, 12, "13", "confirm JIB"},
    {57, 12, "15", "Set TaxId"},
    {58, 1, "82", "Paper feed"},
    {59, 1, "09", "Set Printer Density"},
    {60, 1, "19", "SET SERVICE"},
    {61, 1, "71", "IOSA SET/LOGIN"},
    {62, 1, "51", "OWNER LOGIN"},
    {63, 1, "78", "ALL VOID"},
    {64, 1, "17", "confirm number"},
    {65, 1, "68", "UPLOAD Drawer Report"},
    {66, 1, "92", "Upload TAIL message"},
    {67, 1, "60", "Print PLU report header"},
    {68, 1, "52", "OWNER PASSWORD SET"},
    {69, 1, "80", "SET  Client data"},
    {70, -1, "06", "set Receipt temporary  footer"},
    {71, -1, "43", "EJ Receipt"},
    {72, -1, "86", "SET GPRS CMDFILE"},
    {73, -1, "20", "SET Terminal Date/time"},
    {74, -1, "21", "Reading Terminal Date/time"},
    {75, -1, "05", "Terminal Reset"},
    {76, -1, "11", "Set Service Password"},
    {77, -1, "62", "End Print report"},
    {78, 2, "61", "Set decimal"},
    {79, 11, "90", "Discount Cash"},
    {80, 11, "90", "Markup Cash"},
    {81, 10, "30", "Clear All Display"},
    {82, 10, "31", "Clear One Line Display"},
    {83, 10, "32", "Show One Line"},
    {84, 10, "33", "Print One Line on Receipt"},
    {88, 10, "34", "FreeTextOnEnd"},
    {89, 10, "55", "upload or download department taxId"},
    {90, 10, "56", "Set Barcode Type"},
    {91, 10, "57", "upload MPPer Limit"},
    {92, 10, "58", "Set Currency"},
    {93, 10, "59", "Down plu"},
    {94, 10, "93", "Set maintain day"},
    {95, 10, "94", "Test Fun"},
    {96, 10, "69", "UPLOAD PLU REPORT"},
    {97, 10, "95", "UPLOAD EJ REPORT"},
    {98, 10, "49", "UPLOAD DEP"},
    {99, 10, "96", "UPLOAD lastupdate"},
}};

// Built once; __Items hands out pointers into it.
const std::array<std::string, kCatalogueCount>& Items() {
  // A function-local static is initialized once, even with concurrent first calls, and destroyed
  // only at program exit, which keeps every c_str() pointer alive.
  static const auto items = [] {
    std::array<std::string, kCatalogueCount> texts;
    for (int32_t i = 0; i < kCatalogueCount; ++i) {
      const ROpCode& row = kCatalogue[static_cast<size_t>(i)];
      // Row 0 gives "1\t48\t02\tHead message set". A -1 Info prints as "-1", and Id 36's name
      // keeps its trailing tab, so its text ends in a tab.
      texts[static_cast<size_t>(i)] = std::to_string(row.Id) + '\t' + std::to_string(row.Info) + '\t' + row.Code + '\t' + row.Name;
    }
    return texts;
  }();
  return items;
}

}  // namespace

// Negative indexes and indexes of 96 or more yield null rather than reading past the array.
const ROpCode* CatalogueRow(int32_t index) {
  return index >= 0 && index < kCatalogueCount ? &kCatalogue[static_cast<size_t>(index)] : nullptr;
}

// This is a linear scan over all 96 rows. Ids in the table are distinct, so the first match is the
// only one, and Ids 85 to 87 give null.
const ROpCode* FindOpCode(int32_t id) {
  for (const ROpCode& row : kCatalogue)
    if (row.Id == id) return &row;
  return nullptr;
}

// The same bounds check as CatalogueRow guards the index into the built texts.
const char* CatalogueItem(int32_t index) {
  return index >= 0 && index < kCatalogueCount ? Items()[static_cast<size_t>(index)].c_str() : nullptr;
}

}  // namespace online
