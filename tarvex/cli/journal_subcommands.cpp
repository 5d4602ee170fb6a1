// journal-block and display: one request of a journal download, and the
// register's display lines that show a download's progress.
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/journal_commands.h"

namespace orvx::cli {
namespace {

int RunJournalBlock(TArgs& args, const std::string& port) {
  const std::string mode = args.Take("mode (A, N or T)");
  const std::string kind = args.Take("range kind (A, D, R or S)");
  const std::string start = args.Take("start flag (0 or 1)");
  const std::string subtype = args.Take("document type (0..4)");
  const std::string range = args.TakeOptional().value_or("");
  args.ExpectEnd();
  return RunOnLink(port, [&] {
    TTextBuffer block;
    int32_t count = 0;
    TOutcome out = LinkOutcome(ReadJournalBlock(mode.c_str(), kind.c_str(), start.c_str(), count,
                                                block.Bytes(), subtype.c_str(), range.c_str()));
    if (out.result == 0) out.extra.push_back("count: " + std::to_string(count));
    return out;
  });
}

int RunDisplay(TArgs& args, const std::string& port) {
  const std::string first = args.Take("number, or text MODE LINE TEXT");
  if (first == "text") {
    const int32_t mode = ParseInt(args.Take("mode"), 0, 2, "the mode");
    const int32_t line = ParseInt(args.Take("line"), 0, 9, "the line");
    const std::string text = Utf8ToAnsi(args.Take("text"));
    args.ExpectEnd();
    return RunOnLink(port, [&] { return LinkOutcome(DisplayText(mode, line, text.c_str())); });
  }
  const int32_t n = ParseInt(first, INT32_MIN, INT32_MAX, "the display number");
  args.ExpectEnd();
  return RunOnLink(port, [&] { return LinkOutcome(DisplayControl(n)); });
}

}  // namespace

void AppendJournalSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"journal-block", "MODE KIND START SUBTYPE [RANGE]",
                   "One journal block request (95); prints the block and its count (negative for the last).",
                   RunJournalBlock});
  table.push_back({"display", "N | text MODE LINE TEXT",
                   "Display control 1..6 (30, 31, 32) or a display line (32).", RunDisplay});
}

}  // namespace orvx::cli
