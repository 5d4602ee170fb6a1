#include "sim/text_uploads.h"

#include <algorithm>

#include "sim/command_rules.h"
#include "sim/journal_stream.h"
#include "sim/register_clock.h"

namespace orvx::sim {
namespace {

constexpr int kZReportReceipt = 9999;
const std::string kLineEnd = "\r\n";

// A document as text: a heading with its Z period, number and date, then its
// lines without their padding.
std::string DocumentText(const TJournalDocument& doc) {
  std::string text = "Z" + ZeroPad(doc.z_number, 4) + " R" + ZeroPad(doc.receipt_no, 4) + " " +
                     FormatCivil(kDigitsYyyyMmDd, SecondsToCivil(doc.time)) + kLineEnd;
  for (const auto& line : doc.lines) {
    std::string l = line.text;
    l.erase(l.find_last_not_of(' ') + 1);
    text += l + kLineEnd;
  }
  return text;
}

// Documents in the 16-digit range (kind 'A' dates, 'R' Z period and receipt
// numbers), at most `limit`.
std::vector<std::string> Documents(const TRegisterState& s, char kind, const std::string& range, bool z_only,
                                   size_t limit) {
  std::vector<const TJournalDocument*> docs;
  std::vector<std::string> texts;
  if (!SelectDocuments(s.journal, 'A', kind, range, '0', docs)) return texts;
  for (const auto* doc : docs) {
    if (texts.size() == limit) break;
    if (!z_only || doc->receipt_no == kZReportReceipt) texts.push_back(DocumentText(*doc));
  }
  return texts;
}

// The count that follows a selector's range; none when it is not a number.
size_t Limit(const std::string& text) {
  return !text.empty() && AllDigits(text) && text.size() <= 6 ? std::stoul(text) : 0;
}

}  // namespace

std::vector<std::string> UploadTexts(const TRegisterState& s, const std::string& request) {
  const std::string body = request.size() > 1 ? request.substr(1) : std::string();
  const size_t all = SIZE_MAX;
  if (request == "QORA") return {"ORVX " + s.model_code + " " + s.firmware_version + kLineEnd};
  if (request == "ERASE") return Documents(s, 'A', "0000000099999999", false, all);
  if (request.empty()) return {};
  switch (request[0]) {
    case 'F':  // yymmdd yymmdd
      if (body.size() != 12) return {};
      return Documents(s, 'A', "20" + body.substr(0, 6) + "20" + body.substr(6), true, all);
    case 'Z':  // 00 zzzz 00 zzzz
      if (body.size() != 12) return {};
      return Documents(s, 'R', body.substr(2, 4) + "0000" + body.substr(8, 4) + "9999", true, all);
    case 'R':
    case 'A':
      if (body.size() != 16) return {};
      return Documents(s, request[0], body, false, all);
    case 'S':
    case 'D':
      if (body.size() < 16) return {};
      return Documents(s, request[0] == 'S' ? 'R' : 'A', body.substr(0, 16), false, Limit(body.substr(16)));
    default: return {};
  }
}

}  // namespace orvx::sim
