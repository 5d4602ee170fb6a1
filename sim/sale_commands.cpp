// The simulated register's sales: a receipt is rung up line by line by a
// logged-in clerk, adjusted, paid and kept in the journal; cash goes in and
// out of the drawer. Amounts are whole hundredths, quantities thousandths.
#include "sim/command_rules.h"
#include "sim/register_model.h"

namespace orvx::sim {
namespace {

constexpr size_t kSaleHead = 15;  // department 1, quantity 6, unit price 8
constexpr size_t kNameWidth = 16;
constexpr size_t kAmountWidth = 10;
constexpr size_t kPercentWidth = 4;  // hundredths of a percent
constexpr int kPaymentTypes = 4;     // cash, card, cheque, voucher
const char* const kPaymentNames[kPaymentTypes] = {"HOTOVOST", "KARTA", "SEK", "STRAVNY LISTOK"};

std::optional<TAnswer> RequireClerk(const TRegisterState& s) {
  if (s.clerk != 0) return std::nullopt;
  return TAnswer::Error(kErrNoClerk);
}

std::optional<TAnswer> RequireReceipt(const TRegisterState& s) {
  if (s.receipt.open) return std::nullopt;
  return TAnswer::Error(kErrBadData);
}

std::optional<TAnswer> RequireNoReceipt(const TRegisterState& s) {
  if (!s.receipt.open) return std::nullopt;
  return TAnswer::Error(kErrBadData);
}

void AddLine(TRegisterState& s, const std::string& text) {
  s.receipt.lines.push_back({Fit(text, kLineWidth), false});
}

// A line amount with its label at the left and the amount at the right.
std::string AmountLine(const std::string& label, int64_t hundredths) {
  const std::string amount = AmountText(hundredths);
  return Fit(label, kLineWidth - amount.size() - 1) + " " + amount;
}

// 73 and 74: department, quantity, unit price, name; 74 books it back.
TAnswer SaleLine(TRegisterModel& m, const std::string& d, bool refund) {
  auto& s = m.State();
  if (auto e = First({RequireClerk(s), RequireNoZReportDue(s)})) return *e;
  if (d.size() < kSaleHead || d.size() > kSaleHead + kNameWidth) return TAnswer::Error(kErrDataLength);
  int64_t quantity = 0, price = 0;
  if (!ParseDigits(d.substr(1, 6), quantity) || !ParseDigits(d.substr(7, 8), price)) {
    return TAnswer::Error(kErrBadData);
  }
  if (d[0] < '1' || d[0] > '0' + kDepartmentCount) return TAnswer::Error(kErrNoDepartment);
  const int64_t amount = (quantity * price + 500) / 1000 * (refund ? -1 : 1);
  if (!s.receipt.open) {
    s.receipt = {};
    s.receipt.open = true;
    AddLine(s, "POKLADNICNY DOKLAD c." + std::to_string(s.receipt_no));
  }
  const std::string name = d.size() > kSaleHead ? d.substr(kSaleHead) : "ODDELENIE " + std::string(1, d[0]);
  AddLine(s, AmountLine((refund ? "STORNO " : "") + name, amount));
  s.receipt.sales.push_back(amount);
  s.receipt.total += amount;
  return TAnswer::Ok();
}

// 75: the last sale line comes off the receipt.
TAnswer ErrorCorrection(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  if (auto e = RequireReceipt(s)) return *e;
  if (s.receipt.sales.empty()) return TAnswer::Error(kErrBadData);
  const int64_t amount = s.receipt.sales.back();
  s.receipt.sales.pop_back();
  s.receipt.total -= amount;
  AddLine(s, AmountLine("OPRAVA", -amount));
  return TAnswer::Ok();
}

// 76 and 37 take a percentage off the total so far, 77 adds one; within the
// register's limits (parameter 57: discount, then increase).
TAnswer Percent(TRegisterModel& m, const std::string& d, bool markup) {
  auto& s = m.State();
  if (auto e = First({RequireReceipt(s), RequireLength(d, kPercentWidth)})) return *e;
  int64_t percent = 0;
  if (!ParseDigits(d, percent)) return TAnswer::Error(kErrBadData);
  if (percent > std::stoll(s.limits.substr(markup ? 4 : 0, 4))) return TAnswer::Error(kErrBadData);
  const int64_t change = (s.receipt.total * percent + 5000) / 10000 * (markup ? 1 : -1);
  s.receipt.total += change;
  AddLine(s,
          AmountLine(markup ? "PRIRAZKA " + AmountText(percent) + "%" : "ZLAVA " + AmountText(percent) + "%",
                     change));
  return TAnswer::Ok();
}

// 90: '-' and an amount off the total (discount), '+' and an amount on it.
TAnswer CashAdjustment(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireReceipt(s), RequireLength(d, 1 + 8)})) return *e;
  int64_t amount = 0;
  if ((d[0] != '-' && d[0] != '+') || !ParseDigits(d.substr(1), amount)) return TAnswer::Error(kErrBadData);
  if (d[0] == '-' && amount > s.receipt.total) return TAnswer::Error(kErrBadData);
  const int64_t change = d[0] == '-' ? -amount : amount;
  s.receipt.total += change;
  AddLine(s, AmountLine(d[0] == '-' ? "ZLAVA" : "PRIRAZKA", change));
  return TAnswer::Ok();
}

// 39 prints the subtotal and answers it; 79 only answers it.
TAnswer Subtotal(TRegisterModel& m, bool print) {
  auto& s = m.State();
  if (auto e = RequireReceipt(s)) return *e;
  if (print) AddLine(s, AmountLine("MEDZISUCET", s.receipt.total));
  return TAnswer::Ok(AmountField(s.receipt.total));
}

void CloseReceipt(TRegisterState& s, const std::string& last_line, bool fiscal) {
  AddLine(s, last_line);
  for (const auto& f : s.footer) {
    if (f.find_first_not_of(' ') != std::string::npos) AddLine(s, f);
  }
  if (!s.temporary_footer.empty()) AddLine(s, s.temporary_footer);
  s.temporary_footer.clear();
  s.last_receipt = s.receipt.lines;
  PrintDocument(s, s.receipt.lines, fiscal);
  s.receipt = {};
  ++s.receipt_no;
}

// 81: payment type and the amount tendered (0: exactly the total); the
// receipt closes and the change is answered. Only cash stays in the drawer.
TAnswer Payment(TRegisterModel& m, const std::string& d) {
  auto& s = m.State();
  if (auto e = First({RequireReceipt(s), RequireLength(d, 1 + kAmountWidth)})) return *e;
  int64_t tendered = 0;
  if (d[0] < '0' || d[0] >= '0' + kPaymentTypes || !ParseDigits(d.substr(1), tendered)) {
    return TAnswer::Error(kErrBadData);
  }
  const int64_t total = s.receipt.total;
  if (tendered == 0) tendered = total;
  if (total < 0 || tendered < total) return TAnswer::Error(kErrBadData);
  const int64_t change = tendered - total;
  AddLine(s, AmountLine("SPOLU EUR", total));
  AddLine(s, AmountLine(kPaymentNames[d[0] - '0'], tendered));
  if (d[0] == '0') s.drawer_cash += total;
  ++s.drawer_openings;
  CloseReceipt(s, AmountLine("VYDAVOK", change), true);
  return TAnswer::Ok(AmountField(change));
}

// 78: the whole receipt is cancelled.
TAnswer AllVoid(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  if (auto e = RequireReceipt(s)) return *e;
  CloseReceipt(s, "ZRUSENY DOKLAD", false);
  return TAnswer::Ok();
}

// 83 puts cash in the drawer, 84 takes it out.
TAnswer DrawerCash(TRegisterModel& m, const std::string& d, bool in) {
  auto& s = m.State();
  if (auto e = First({RequireClerk(s), RequireNoReceipt(s), RequireLength(d, kAmountWidth)})) return *e;
  int64_t amount = 0;
  if (!ParseDigits(d, amount) || (!in && amount > s.drawer_cash)) return TAnswer::Error(kErrBadData);
  s.drawer_cash += in ? amount : -amount;
  ++s.drawer_openings;
  PrintDocument(s, {{in ? "VKLAD" : "VYBER", true}, {AmountLine("HOTOVOST", amount), false}}, false);
  return TAnswer::Ok();
}

// 72: a copy of the last receipt.
TAnswer ReceiptCopy(TRegisterModel& m, const std::string&) {
  auto& s = m.State();
  if (s.last_receipt.empty()) return TAnswer::Error(kErrJournalNotFound);
  std::vector<TJournalLine> copy = {{"KOPIA", true}};
  copy.insert(copy.end(), s.last_receipt.begin(), s.last_receipt.end());
  PrintDocument(s, copy, false);
  return TAnswer::Ok();
}

// 34, 80 and 28: a text on the open receipt (free text, the buyer, the
// buyer's tax number).
TAnswer ReceiptText(TRegisterModel& m, const std::string& d, const std::string& label, size_t width) {
  auto& s = m.State();
  if (auto e = RequireReceipt(s)) return *e;
  if (d.empty() || d.size() > width) return TAnswer::Error(kErrDataLength);
  AddLine(s, label + d);
  return TAnswer::Ok();
}

// 6: a line under the next receipt only.
TAnswer TemporaryFooter(TRegisterModel& m, const std::string& d) {
  if (d.size() > kLineWidth) return TAnswer::Error(kErrDataLength);
  m.State().temporary_footer = d;
  return TAnswer::Ok();
}

}  // namespace

void RegisterSaleCommands(TRegisterModel& model) {
  model.Handle(73, [](TRegisterModel& m, const std::string& d) { return SaleLine(m, d, false); });
  model.Handle(74, [](TRegisterModel& m, const std::string& d) { return SaleLine(m, d, true); });
  model.Handle(75, ErrorCorrection);
  model.Handle(76, [](TRegisterModel& m, const std::string& d) { return Percent(m, d, false); });
  model.Handle(37, [](TRegisterModel& m, const std::string& d) { return Percent(m, d, false); });
  model.Handle(77, [](TRegisterModel& m, const std::string& d) { return Percent(m, d, true); });
  model.Handle(90, CashAdjustment);
  model.Handle(39, [](TRegisterModel& m, const std::string&) { return Subtotal(m, true); });
  model.Handle(79, [](TRegisterModel& m, const std::string&) { return Subtotal(m, false); });
  model.Handle(81, Payment);
  model.Handle(78, AllVoid);
  model.Handle(83, [](TRegisterModel& m, const std::string& d) { return DrawerCash(m, d, true); });
  model.Handle(84, [](TRegisterModel& m, const std::string& d) { return DrawerCash(m, d, false); });
  model.Handle(88, [](TRegisterModel& m, const std::string&) {
    ++m.State().drawer_openings;
    return TAnswer::Ok();
  });
  model.Handle(72, ReceiptCopy);
  model.Handle(34, [](TRegisterModel& m, const std::string& d) { return ReceiptText(m, d, "", kLineWidth); });
  model.Handle(80,
               [](TRegisterModel& m, const std::string& d) { return ReceiptText(m, d, "ODBERATEL: ", 21); });
  model.Handle(
      28, [](TRegisterModel& m, const std::string& d) { return ReceiptText(m, d, "IC DPH ODB.: ", 12); });
  model.Handle(6, TemporaryFooter);
}

}  // namespace orvx::sim
