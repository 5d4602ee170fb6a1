// Whatever the register answers - nothing, too little, NUL bytes, far too
// much - every read subcommand keeps the output contract: the result line
// first, after a failure the message and nothing else, one line per field,
// and no more field lines than the answer's layout has.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace orvx {
namespace {

struct TReadRow {
  const char* args;
  int cmd;           // the command whose answer is replaced
  size_t max_lines;  // field lines the layout allows
};

void PrintTo(const TReadRow& row, std::ostream* os) {
  *os << row.args << " / command " << row.cmd;
}

struct TShape {
  const char* name;
  std::string answer;
};

std::vector<TShape> Shapes() {
  // The largest answer the link takes, of every byte value that needs no
  // escaping on the line.
  std::string binary;
  for (unsigned b = 1; binary.size() < 1016; b = b % 255 + 1) {
    if (b != 0xC0 && b != 0xDB) binary += static_cast<char>(b);
  }
  return {{"empty", ""}, {"short", "1"}, {"NUL-filled", std::string(64, '\0')}, {"over-long", binary}};
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t pos = 0;
  for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1) {
    lines.push_back(out.substr(pos, nl - pos));
  }
  if (pos < out.size()) lines.push_back(out.substr(pos) + " <no newline>");
  return lines;
}

class CliAnswerShapes : public testing::TCliFixture, public ::testing::WithParamInterface<TReadRow> {};

TEST_P(CliAnswerShapes, KeepTheOutputContract) {
  const TReadRow& row = GetParam();
  for (const TShape& shape : Shapes()) {
    SCOPED_TRACE(std::string(row.args) + ", " + shape.name + " answer to command " + std::to_string(row.cmd));
    Model([&](sim::TRegisterModel& m) {
      m.Handle(row.cmd, [answer = shape.answer](sim::TRegisterModel&, const std::string&) {
        return sim::TAnswer::Ok(answer);
      });
    });
    const testing::TCliRun r = Cli(row.args);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines[0].rfind("result: ", 0), 0u) << r.out;
    const int result = std::stoi(lines[0].substr(8));
    EXPECT_EQ(r.status, result == 0 ? 0 : 1) << r.out;
    if (result != 0) {
      ASSERT_EQ(lines.size(), 2u) << "after a failure the result and the message only:\n" << r.out;
      EXPECT_EQ(lines[1].rfind("message: ", 0), 0u) << r.out;
      continue;
    }
    size_t fields = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
      const bool control = std::any_of(lines[i].begin(), lines[i].end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x20; });
      EXPECT_FALSE(control) << "a control character in line " << i << ": " << lines[i];
      if (lines[i].rfind("data: ", 0) != 0 && lines[i].rfind("end: ", 0) != 0) ++fields;
    }
    EXPECT_LE(fields, row.max_lines) << r.out;
  }
}

// Status reports: 19 and 16 lines and one between them.
INSTANTIATE_TEST_SUITE_P(
    ReadSubcommands, CliAnswerShapes,
    ::testing::Values(TReadRow{"status", 85, 36}, TReadRow{"status", 86, 36}, TReadRow{"identify", 86, 7},
                      TReadRow{"identify", 96, 7}, TReadRow{"lastupdate", 96, 1}, TReadRow{"header", 3, 5},
                      TReadRow{"footer", 92, 2}, TReadRow{"vat", 54, 5}, TReadRow{"flags", 10, 5},
                      TReadRow{"limits", 57, 2}, TReadRow{"currency 1", 58, 4}, TReadRow{"clerks", 50, 4},
                      TReadRow{"dept-tax", 55, 8}, TReadRow{"plu-block read 0", 59, 9},
                      TReadRow{"dept-block read", 49, 8}, TReadRow{"journal-block N R 0 0", 95, 1}));

}  // namespace
}  // namespace orvx
