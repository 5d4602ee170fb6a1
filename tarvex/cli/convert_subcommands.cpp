// convert: the library's file conversions, no register needed - journal
// dumps corrected, checked and turned into text, fiscal-memory dumps and
// daily summaries turned into listings. Pages that could not be corrected
// are reported on standard error.
#include <cstdio>

#include "online/online.h"
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"

namespace orvx::cli {
namespace {

void ONLINE_CALL PrintBadPage(int32_t record) {
  std::fprintf(stderr, "bad page in record %d\n", record + 1);
}

int RunConvert(TArgs& args, const std::string&) {
  const std::string what = args.Take("ecc, signed, journal, fm or extract");
  const std::string source = Utf8ToAnsi(args.Take("source file"));
  const std::string target = Utf8ToAnsi(args.Take("target file"));
  args.ExpectEnd();
  const char *s = source.c_str(), *t = target.c_str();
  TOutcome out;
  if (what == "ecc") {
    out.result = __ECCConvert(nullptr, PrintBadPage, s, t);
  } else if (what == "signed") {
    out.result = __CheckSignature(s, t);
  } else if (what == "journal") {
    out.result = __TransTaxOfFMHexToTxt(s, t);
  } else if (what == "fm") {
    out.result = __ConverFmData(s, t);
  } else if (what == "extract") {
    out.result = __ExtractFmDataToText(s, t);
  } else {
    throw EUsage("convert takes ecc, signed, journal, fm or extract, not '" + what + "'");
  }
  return ReportAs(out, out.result == 1, "the conversion failed");
}

}  // namespace

void AppendConvertSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"convert", "ecc|signed|journal|fm|extract SOURCE TARGET",
                   "The library's file conversions, without a register: a raw journal dump with its page\n"
                   "errors corrected (bad pages on stderr), a signed journal checked into text, a\n"
                   "header-signed journal into text, a fiscal-memory dump into its listing, daily\n"
                   "summaries into a table. result: 1 converted, 0 failed.",
                   RunConvert});
}

}  // namespace orvx::cli
