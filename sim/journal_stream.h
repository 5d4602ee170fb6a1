// The electronic journal as the register streams it: each document is one
// record - marker, 3-byte length, a header of the model's size, lines of 32
// bytes (96 after the triple-height switch), the end mark and a tail long
// enough that a reader reaches the end mark - cut into blocks on request.
#pragma once

#include <string>
#include <vector>

#include "sim/register_model.h"

namespace orvx::sim {

// Header bytes of a record: 66 on the default model, 16 on the ORV model.
size_t JournalHeaderSize(TModelKind kind);
std::string JournalRecord(const TJournalDocument& doc, TModelKind kind);

// A request's selection: mode 'A'/'N'/'T', kind 'A' (dates) or 'R'
// (numbers), the 16-character range, document type '0' all, '1' fiscal,
// '4' non-fiscal. False when the range is not digits.
bool SelectDocuments(const std::vector<TJournalDocument>& journal, char mode, char kind,
                     const std::string& range, char subtype, std::vector<const TJournalDocument*>& out);

}  // namespace orvx::sim
