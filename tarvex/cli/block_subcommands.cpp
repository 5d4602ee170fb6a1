// plu-block and dept-block: one block of PLU or department records, written
// from text records or read back into them.
#include <cstdio>

#include "platform/codepage.h"
#include "tarvex/cli/subcommands.h"
#include "tarvex/commands/block_commands.h"
#include "tarvex/data/number_text.h"

namespace orvx::cli {
namespace {

// The 8 text records of a write, each exactly `width` characters.
std::string Records(TArgs& args, size_t width) {
  std::string records;
  for (size_t i = 0; i < kRecordsPerBlock; ++i) {
    const std::string r = Utf8ToAnsi(args.Take("8 records"));
    if (r.size() != width) {
      throw EUsage("record " + std::to_string(i + 1) + " must have " + std::to_string(width) +
                   " characters, not " + std::to_string(r.size()));
    }
    records += r;
  }
  return records;
}

// "read" or "write"; true for a read.
bool Direction(TArgs& args, const char* subcommand) {
  const std::string dir = args.Take("read or write");
  if (dir != "read" && dir != "write") throw EUsage(std::string(subcommand) + " takes read or write");
  return dir == "read";
}

// Runs one block transfer on the tool's buffer. A read adds the records
// (after `header` characters of the read-back text); a refused record is
// named.
int RunBlock(const std::string& port, int32_t (*transfer)(char*, int32_t*), const std::string& text,
             bool reading, size_t header, size_t width) {
  return RunOnLink(port, [&] {
    TTextBuffer buffer(text);
    int32_t refused = -1;
    TOutcome out = LinkOutcome(transfer(buffer.Text(), &refused));
    if (refused >= 0) {
      // The contract prints nothing after a failure; the record goes to stderr.
      std::fprintf(stderr, "tarvex-cli: record %d holds a value the register could not give back ('?')\n",
                   refused + 1);
    }
    if (out.result != 0 || !reading) return out;
    const std::string_view read_back = buffer.View(header + kRecordsPerBlock * width);
    if (header > 0) AddField(out, read_back, "block", 1, kPluBlockNumberWidth);  // a PLU block's number
    AddFields(out, read_back, "record", kRecordsPerBlock, width, width, header);
    return out;
  });
}

int RunPluBlock(TArgs& args, const std::string& port) {
  const bool reading = Direction(args, "plu-block");
  const std::string block = Utf16ToAnsi(
      ZeroPadded(ParseInt(args.Take("block number"), 0, 9999, "the block number"), kPluBlockNumberWidth));
  const std::string records =
      reading ? std::string(kRecordsPerBlock * kPluTextSize, '0') : Records(args, kPluTextSize);
  args.ExpectEnd();
  return RunBlock(port, TransferPluBlock, (reading ? "0" : "1") + block + records, reading,
                  1 + kPluBlockNumberWidth, kPluTextSize);
}

int RunDeptBlock(TArgs& args, const std::string& port) {
  const bool reading = Direction(args, "dept-block");
  const std::string records =
      reading ? std::string(kRecordsPerBlock * kDepartmentTextSize, '0') : Records(args, kDepartmentTextSize);
  args.ExpectEnd();
  // A department read-back has no mode character in front.
  return RunBlock(port, TransferDepartments, (reading ? "0" : "1") + records, reading, 0,
                  kDepartmentTextSize);
}

}  // namespace

void AppendBlockSubcommands(std::vector<TSubcommand>& table) {
  table.push_back(
      {"plu-block", "read N | write N REC1 .. REC8",
       "Reads or writes PLU block N (PLUs 8N+1..8N+8, command 59); records are the 51-character\n"
       "texts (code 14, name 16, price 10, department 1, stock 10); all spaces is an empty slot.\n"
       "'?' in a read-back record marks a value no field can show; such a record is not written.",
       RunPluBlock});
  table.push_back({"dept-block", "read | write REC1 .. REC8",
                   "Reads or writes the 8 departments (49); records are the 40-character texts (name 18,\n"
                   "tax 1, single item 1, price 10, limit 10).",
                   RunDeptBlock});
}

}  // namespace orvx::cli
