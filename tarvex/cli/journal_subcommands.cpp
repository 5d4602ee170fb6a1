// journal: the electronic journal downloaded as the desktop program does
// it, shown or saved to files; journal-block and display: one request of a
// download, and the register's display lines that show its progress.
#include <cstdio>
#include <filesystem>

#include "platform/civil_date.h"
#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/journal_commands.h"
#include "tarvex/commands/journal_procedures.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/result_codes.h"

namespace orvx::cli {
namespace {

// The upper bound for both --by-z numbers, which are parsed in 0..kLastZReport.
constexpr int kLastZReport = 9999;  // four digits in a range

// The value of --name among `names` (the enum's order), `fallback` when absent.
template <typename Enum>
Enum TakeChoice(TArgs& args, const std::string& name, std::initializer_list<const char*> names,
                Enum fallback) {
  // An absent option gives fallback; otherwise the matching name's position is cast to Enum, so
  // --mode both gives index 2. With no match, the names joined by | form the error text, as in
  // training|normal|both.
  const auto given = args.TakeOption(name);
  if (!given) return fallback;
  int index = 0;
  std::string all;
  for (const char* n : names) {
    if (*given == n) return static_cast<Enum>(index);
    all += (index++ == 0 ? "" : "|") + std::string(n);
  }
  throw EUsage(name + " takes " + all + ", not '" + *given + "'");
}

TCivilTime ParseDate(const std::string& text) {
  TCivilTime date;
  // Used only for --by-date; any text that ParseDdMmYyyy refuses becomes a usage error naming the
  // option.
  if (!ParseDdMmYyyy(text, date)) throw EUsage("--by-date takes two dates DDMMYYYY, not '" + text + "'");
  return date;
}

// What the journal subcommand asks for: the request without its range, and
// the ranges - one, or with --save the saving download's split.
struct TJournalJob {
  // ParseJournalJob sets mode, documents and kind once, and RunJournalJob fills in range anew for
  // each entry of ranges.
  TJournalRequest request;
  std::vector<std::string> ranges;
  // When model is unset, the model is read from the register; save_dir is set only after it has
  // been checked to be a directory.
  std::optional<uint8_t> model;
  std::optional<std::filesystem::path> save_dir;
  bool resume = false;  // skip the ranges an earlier save finished
};

std::vector<std::string> DateRanges(const std::vector<std::string>& dates, bool saving) {
  const TCivilTime from = ParseDate(dates[0]), to = ParseDate(dates[1]);
  // Without --save the whole span is one range. With it, BuildJournalRanges splits the span, and a
  // to-date in an earlier month than the from-date is a usage error.
  if (!saving) return {JournalDateRange(from, to)};
  auto ranges = BuildJournalRanges(from, to);
  if (!ranges) throw EUsage("--by-date: the to-date lies in an earlier month than the from-date");
  return *ranges;
}

std::vector<std::string> NumberRanges(const std::vector<std::string>& numbers, bool saving) {
  const int from = ParseInt(numbers[0], 0, kLastZReport, "--by-z FROM");
  const int to = ParseInt(numbers[1], 0, kLastZReport, "--by-z TO");
  // Without --save one range covers FROM..TO as given. The saving split may come back empty, which
  // RunJournal treats as nothing to do.
  if (!saving) return {JournalNumberRange(from, to)};
  return BuildJournalRanges(from, to);
}

TJournalJob ParseJournalJob(TArgs& args) {
  TJournalJob job;
  const auto by_date = args.TakeOptionValues("--by-date", 2);
  const auto by_z = args.TakeOptionValues("--by-z", 2);
  // Exactly one of --by-date and --by-z is accepted; giving both or neither fails here.
  if (by_date.has_value() == by_z.has_value())
    throw EUsage("journal takes --by-date FROM TO or --by-z FROM TO");
  job.request.mode = TakeChoice(args, "--mode", {"training", "normal", "both"}, TJournalMode::kNormal);
  job.request.documents = TakeChoice(args, "--docs", {"all", "fiscal", "nonfiscal"}, TJournalDocuments::kAll);
  job.model = TakeModelOption(args);
  if (const auto dir = args.TakeOption("--save")) {
    std::error_code ec;
    // The error_code overload keeps is_directory from throwing, so a missing path and a plain file
    // are rejected alike.
    if (!std::filesystem::is_directory(*dir, ec)) throw EUsage("--save: '" + *dir + "' is not a directory");
    job.save_dir = *dir;
  }
  job.resume = args.TakeFlag("--resume");
  if (job.resume && !job.save_dir) throw EUsage("--resume goes with --save DIR");
  args.ExpectEnd();
  job.request.kind = by_date ? TJournalRangeKind::kByDate : TJournalRangeKind::kByNumber;
  // Ranges are built only after ExpectEnd, so stray arguments are reported before any date or
  // number error.
  job.ranges = by_date ? DateRanges(*by_date, job.save_dir.has_value())
                       : NumberRanges(*by_z, job.save_dir.has_value());
  return job;
}

// Without --save: the lines, then the result. With it: each range's file,
// named after it. A failed download prints nothing of its own.
TOutcome RunJournalJob(TJournalJob& job) {
  TOutcome out;
  // The model is resolved once, before any range, and all downloads share it.
  uint8_t model = kModelDefault;
  out.result = ResolveModel(job.model, model);
  if (out.result != 0) return out;
  TProgressLine progress;
  const auto show = [&progress](int packets) { progress.Show(PacketCounterText(packets)); };
  try {
    for (const auto& range : job.ranges) {
      job.request.range = range;
      // Each range is printed, skipped when --resume finds it already saved, or saved to a file.
      // The progress line is ended before that range's own output is printed.
      if (!job.save_dir) {
        const auto lines = DownloadJournal(job.request, model, /*not_found_ends=*/false, show);
        progress.End();
        for (const auto& line : lines) std::printf("%s\n", Utf16ToUtf8(line).c_str());
      } else if (job.resume && JournalRangeSaved(job.request, *job.save_dir)) {
        std::printf("skipped: %s\n", JournalFileName(job.request).c_str());
      } else {
        const auto path = SaveJournalRange(job.request, model, *job.save_dir, show);
        progress.End();
        std::printf("file: %s\n", path.filename().string().c_str());
      }
      // Flushing after each range lets a reader of a pipe see every file or skipped line as soon
      // as its range ends.
      std::fflush(stdout);
    }
  } catch (const EFMZelto& e) {
    out.result = e.Err();
  }
  return out;
}

int RunJournal(TArgs& args, const std::string& port) {
  TJournalJob job = ParseJournalJob(args);
  // By Z report with the to-number first: nothing to save.
  if (job.ranges.empty()) return Report(TOutcome{});
  return RunOnLink(port, [&] { return RunJournalJob(job); });
}

int RunJournalBlock(TArgs& args, const std::string& port) {
  // Sends the same request as the device journal-block: four words and an optional range passed
  // unchecked, with only the count shown on success. The block goes into a local TTextBuffer.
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

// Registers journal, journal-block and display, each with its usage, help text and handler, in
// that order.
void AppendJournalSubcommands(std::vector<TSubcommand>& table) {
  table.push_back({"journal",
                   "--by-date DDMMYYYY DDMMYYYY | --by-z FROM TO [--mode training|normal|both]\n"
                   "      [--docs all|fiscal|nonfiscal] [--model 0|1] [--save DIR [--resume]]",
                   "The electronic journal as the desktop program downloads it: its lines (32 characters)\n"
                   "before the result, or with --save one file per month or per Z report in DIR, each\n"
                   "followed by 'file: NAME' and marked whole by NAME.done. --resume skips a range whose\n"
                   "file an earlier save finished ('skipped: NAME'). The model (0 default, 1 ORV) is read\n"
                   "from the register unless given. Defaults: normal, all.",
                   RunJournal});
  table.push_back({"journal-block", "MODE KIND START SUBTYPE [RANGE]",
                   "One journal block request (95); prints the block and its count (negative for the last).",
                   RunJournalBlock});
  table.push_back({"display", "N | text MODE LINE TEXT",
                   "Display control 1..6 (30, 31, 32) or a display line (32).", RunDisplay});
}

}  // namespace orvx::cli
