/*
 * Cuts the register's fixed-width hardware and software status answers into THWStatus and
 * TSWStatus, and turns those records into Slovak report lines. Parsing eats the answer from the
 * front with TakeField, so the order and widths of the calls in ParseHWStatus and ParseSWStatus
 * are the answer's layout. A short answer leaves the later fields empty. Numeric flags that do not
 * parse become -1, which Word shows as "neznámy". The single-text reports join the line lists with
 * CR.
 */
#include "tarvex/data/status_records.h"

#include "platform/codepage.h"
#include "tarvex/data/number_text.h"

namespace orvx {
namespace {

int32_t NumberOr(std::u16string_view text, int32_t fallback) {
  int32_t v = 0;
  // `v` is used only when TryParseInt32 reports success, otherwise `fallback`.
  return TryParseInt32(text, v) ? v : fallback;
}

// Cuts `width` characters off the front, and a field that does not parse becomes -1, the value
// Word treats as unknown.
int32_t Flag(std::u16string& text, size_t width) { return NumberOr(TakeField(text, width), -1); }

// A piece of a field that may be short: what there is of it.
std::u16string_view Sub(std::u16string_view text, size_t pos, size_t count) {
  // `substr` clamps `count` to what is left, so a field shorter than expected still gives its
  // characters. A start past the end gives an empty view instead of throwing.
  return pos < text.size() ? text.substr(pos, count) : std::u16string_view();
}

std::u16string U(const std::string& utf8) { return Utf8ToUtf16(utf8); }

// Value 0 gives the first word, a positive value the second, a field that
// was not a number "neznámy".
std::u16string Word(int32_t value, const char* zero, const char* other) {
  // Any negative value, not only the -1 of Flag, shows as unknown.
  if (value < 0) return u"neznámy";
  return U(value == 0 ? zero : other);
}

std::u16string Line(const char* label, const std::u16string& value) { return U(label) + value; }
// Numbers such as ZReportNum print as they are, so a field that did not parse shows as "-1".
std::u16string Line(const char* label, int64_t value) { return Line(label, U(std::to_string(value))); }

// The report as one text: lines separated by a CR, not terminated.
std::u16string JoinLines(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The separator goes before every line but the first, so the text has no trailing CR.
    if (i > 0) text += u'\r';
    text += lines[i];
  }
  return text;
}

}  // namespace

std::u16string TakeField(std::u16string& text, size_t count) {
  std::u16string field = text.substr(0, count);
  // Erases exactly what was taken, so a text shorter than `count` ends up empty and later fields
  // come out empty.
  text.erase(0, field.size());
  return field;
}

// Example: "  012.5 " gives "12.5" and "000" gives an empty text. Only the space character is
// trimmed, not tabs or other blanks.
std::u16string StripLeadingZeros(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == u' ') ++b;
  while (e > b && text[e - 1] == u' ') --e;
  while (b < e && text[b] == u'0') ++b;
  return std::u16string(text.substr(b, e - b));
}

TDateTime DateFromFields(std::u16string_view year, std::u16string_view month, std::u16string_view day,
                         TDateTime fallback) {
  int y = ConvertInt32(year);
  const int m = ConvertInt32(month);
  const int d = ConvertInt32(day);
  // Two-digit years use a window: 24 gives 2024, 30 gives 2030, 31 gives 1931 and 95 gives 1995.
  // Years of 100 and above are kept as they are.
  if (y >= 0 && y < 100) y += y <= 30 ? 2000 : 1900;
  TDateTime out;
  return TryEncodeDate(y, m, d, out) ? out : fallback;
}

TDateTime TimeFromFields(std::u16string_view hour, std::u16string_view minute, std::u16string_view second,
                         TDateTime fallback) {
  const int h = ConvertInt32(hour);
  const int n = ConvertInt32(minute);
  const int s = ConvertInt32(second);
  TDateTime out;
  return TryEncodeTime(h, n, s, out) ? out : fallback;
}

// `text` is a copy that TakeField consumes. The widths add up to 55 characters: code, DKP and tax
// ID, six one-character flags, two 4-digit counters, a 5-character voltage, five flags and a
// 3-character device code.
void ParseHWStatus(std::u16string text, THWStatus& s) {
  s.Code = TakeField(text, 2);
  s.DKP = TakeField(text, 16);
  s.TaxID = TakeField(text, 10);
  s.Mode = Flag(text, 1);
  s.Memory = Flag(text, 1);
  s.BatteryErr = Flag(text, 1);
  s.Reset = Flag(text, 1);
  s.ReceiptOpen = Flag(text, 1);
  s.ZReport = Flag(text, 1);
  s.ZReportNum = Flag(text, 4);
  s.ZReportFree = Flag(text, 4);
  // The voltage stays text, with padding spaces and leading zeros removed.
  s.BatteryVoltage = StripLeadingZeros(TakeField(text, 5));
  s.SaleMode = Flag(text, 1);
  s.ZReportDaily = Flag(text, 1);
  s.LCD_Err = Flag(text, 1);
  s.FM_Err = Flag(text, 1);
  s.PA1_Err = Flag(text, 1);
  s.Device = TakeField(text, 3);
}

// The fields take 57 characters in all: an 8-character date ddMMyyyy, a 6-character time HHmmss,
// and after that counters and flags. Two stretches of 6 and 2 characters are skipped and not kept.
void ParseSWStatus(std::u16string text, TSWStatus& s) {
  const std::u16string date = TakeField(text, 8);
  const std::u16string_view d(date);
  // The day, month and year sit at offsets 0, 2 and 4, so "15032024" gives 15 March 2024. An
  // invalid date gives a value-initialised TDateTime.
  const TDateTime day = DateFromFields(Sub(d, 4, 4), Sub(d, 2, 2), Sub(d, 0, 2), TDateTime{});
  const std::u16string time = TakeField(text, 6);
  const std::u16string_view t(time);
  // The date-time is the date plus the time of day. A time that does not decode adds a
  // value-initialised TDateTime.
  s.FM_DateTime = day + TimeFromFields(Sub(t, 0, 2), Sub(t, 2, 2), Sub(t, 4, 2), TDateTime{});
  s.FM_ReceiptNo = Flag(text, 6);
  TakeField(text, 6);
  int64_t subtotal = 0;
  // The subtotal in hundredths becomes 0 when the field does not parse, not -1.
  s.FM_Subtotal = TryParseInt64(TakeField(text, 10), subtotal) ? subtotal : 0;
  s.FM_ReceiptOpen = Flag(text, 1);
  s.FM_PaymentStarted = Flag(text, 1);
  s.FM_ServiceMode = Flag(text, 1);
  s.FM_SuperUser = Flag(text, 1);
  s.FM_NeedZReport = Flag(text, 1);
  s.FM_PrintBuffLeft = Flag(text, 3);
  s.FM_SW_ver = TakeField(text, 5);
  s.FM_RAM_Err = Flag(text, 1);
  TakeField(text, 2);
  s.FM_ResetCnt = Flag(text, 2);
  s.FM_TaxRateCnt = Flag(text, 2);
  // An unparsable clerk field gives 0, so it reads as clerk 0 rather than as unknown.
  s.FM_ClerkId = NumberOr(TakeField(text, 1), 0);
}

std::vector<std::u16string> HWStatusReportLines(const THWStatus& s) {
  // The report starts with a title and an underline, and the order of the pushes is the order
  // shown. Device is cut from the answer but does not appear here.
  std::vector<std::u16string> r = {u"HW status FM", u"============"};
  r.push_back(Line("fiskálny kod: ", s.Code));
  r.push_back(Line("daňovy kód pokladnice DKP: ", s.DKP));
  r.push_back(Line("identifikačne číslo IČO: ", s.TaxID));
  // For every flag, 0 selects the first text and a positive value the second. For example Mode 0
  // gives "po fiskalizácií".
  r.push_back(Line("Príznak módu pokladnice: ", Word(s.Mode, "po fiskalizácií", "pred fiskalizáciou")));
  r.push_back(Line("Príznak zaplnenia fiskálnej pamäte: ", Word(s.Memory, "nezaplnená", "plná")));
  r.push_back(Line("príznak stavu batérie: ", Word(s.BatteryErr, "nízka kapacita", "normálna kapacita")));
  r.push_back(Line("príznak stavu stlačenia h/w resetu: ", Word(s.Reset, "nebol stlačeny", "bol stlačeny")));
  r.push_back(Line("príznak stavu dokladu: ", Word(s.ReceiptOpen, "ukončený doklad", "rozpracovaný doklad")));
  r.push_back(Line("príznak stavu dennej uzávierky a možnosti zmeny nastavenia na pokladnici: ",
                   Word(s.ZReport, "po uzávierke je možne meniť nastavenia",
                        "pred uzávierkou nie je možné meniť nastavenia")));
  r.push_back(Line("číslo poslednej dennej uzávierky uloženej vo fiskálne pamäti: ", s.ZReportNum));
  r.push_back(Line("počet volných miest vo fiskálnej pamäti na uloženie denných uzávierok: ", s.ZReportFree));
  // An empty voltage prints as a bare "V".
  r.push_back(Line("napätie batérie: ", s.BatteryVoltage + u"V"));
  r.push_back(Line("príznak online predajného modu: ", Word(s.SaleMode, "neaktívny", "aktívny")));
  r.push_back(Line("príznak nevytlačenia dennej uzávierky po 24:00 hod: ",
                   Word(s.ZReportDaily, "vytlačena", "nevytlačena")));
  r.push_back(Line("príznak poruchy pripojenia LCD displeja: ", Word(s.LCD_Err, "žiadna porucha", "porucha")));
  r.push_back(Line("príznak poruchy fiskálne pamäte: ", Word(s.FM_Err, "žiadna porucha", "porucha")));
  r.push_back(Line("príznak chýbajúceho papiera v tlačiarni: ", Word(s.PA1_Err, "žiadna porucha", "porucha")));
  return r;
}

std::vector<std::u16string> SWStatusReportLines(const TSWStatus& s, char16_t decimal_separator) {
  std::vector<std::u16string> r = {u"SW status FM", u"============"};
  r.push_back(Line("aktuálny dátum a čas na pokladnici: ",
                   U(FormatCivil("dd.MM.yyyy HH:mm:ss", DecodeDateTime(s.FM_DateTime)))));
  r.push_back(Line("čislo aktualného pokladničného dokladu: ", s.FM_ReceiptNo));
  // The hundredths go to HundredthsText with the caller's decimal separator.
  r.push_back(Line("aktuálny medzisúčet: ", HundredthsText(s.FM_Subtotal, decimal_separator)));
  r.push_back(Line("príznak stavu dokladu: ", Word(s.FM_ReceiptOpen, "ukončený doklad", "rozpracovaný doklad")));
  r.push_back(Line("príznak stavu uhrádzania dokladu: ",
                   Word(s.FM_PaymentStarted, "ešte nebol hradený", "uhrádzanie začalo")));
  r.push_back(Line("príznak servisného modu: ", Word(s.FM_ServiceMode, "neaktívny", "aktívny")));
  r.push_back(Line("príznak superuser modu: ", Word(s.FM_SuperUser, "neaktívny", "aktívny")));
  r.push_back(Line("príznak stavu dennej uzávierky a moznosti zmeny nastavenia na pokladnici: ",
                   Word(s.FM_NeedZReport, "po uzávierke je možne meniť nastavenia",
                        "pred uzávierkou nie je možne meniť nastavenia")));
  r.push_back(Line("zaplnenie tlačového buffra: ", s.FM_PrintBuffLeft));
  r.push_back(Line("verzia firmware pokladnice: ", s.FM_SW_ver));
  r.push_back(Line("príznak poruchy kontrolnej sumy RAM: ", Word(s.FM_RAM_Err, "žiadna porucha", "porucha")));
  r.push_back(Line("počet h/w resetov pokladnice: ", s.FM_ResetCnt));
  r.push_back(Line("počet zmien nastavenia daňovych sadzieb: ", s.FM_TaxRateCnt));
  r.push_back(Line("aktuálne prihlásený pokladník: ", s.FM_ClerkId));
  return r;
}

std::u16string HWStatusReport(const THWStatus& s) { return JoinLines(HWStatusReportLines(s)); }

std::u16string SWStatusReport(const TSWStatus& s, char16_t decimal_separator) {
  return JoinLines(SWStatusReportLines(s, decimal_separator));
}

}  // namespace orvx
