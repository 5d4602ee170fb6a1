// tarvex-cli.exe as a script on Windows sees it, against the simulated
// register that the build machine serves as COM<WINE_COM_PORT>: the same
// output contract, byte for byte, as on Linux. A subcommand joins with one
// line of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/line_recording.h"
#include "tests/support/cli_runner.h"

namespace orvx {
namespace {

struct TWindowsCase {
  const char* args;
  int status;
  const char* starts_with;  // the output's first lines, exactly
  const char* contains;     // and a later line, when it says more
};

// What orvx-sim's register answers as it starts.
const TWindowsCase kCases[] = {
    {"lastupdate", 0, "result: 0\ndata: 30 31 30 31 32 30 32 36\ndate: 01.01.2026\n", ""},
    {"status", 0, "result: 0\nHW status FM\n", "verzia firmware pokladnice: 02.20\n"},
    {"identify", 0, "result: 0\n", "connected: yes\n"},
    {"exec 99", 1, "result: 1\nmessage: Nepovolená funkcia\n", ""},
    // The framing byte travels escaped and arrives as data: too short a text.
    {"exec 90 --hex C0", 1, "result: 32\nmessage: Chyba vložených dát\n", ""},
    {"login service", 0, "result: 0\n", ""},
    {"clear-error", 0, "result: 0\n", ""},
    // Letters of the command line reach the register in its code page and come back.
    {"header 2 \"Ďakujeme za nákup\"", 0, "result: 0\n", ""},
    {"header", 0, "result: 0\ndata: ", "\nline 2: Ďakujeme za nákup    "},
    // Through online.dll, loaded with the program.
    {"lib execute 99", 0, "result: 1\ndata: 4F 30 30 31 30 31 32 30 32 36\n", ""},
};

std::string Port() {
  return std::to_string(WINE_COM_PORT);
}

TEST(CliWindows, SubcommandsKeepTheOutputContract) {
  for (const auto& c : kCases) {
    const testing::TCliRun r = testing::RunCli("--port " + Port() + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.rfind(c.starts_with, 0), 0u) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.contains), std::string::npos) << c.args << "\n" << r.out;
  }
}

// A table file sent and read back, in the working directory's Windows form.
TEST(CliWindows, PluTableGoesThereAndBack) {
  {
    std::ofstream file("windows_plu.txt", std::ios::binary);
    file << "8586000000017\tChlieb\t1,20\t1\t5\r\n102\tMlieko\t0,89\t2\t0\r\n";
  }
  testing::TCliRun r = testing::RunCli("--port " + Port() + " plu send windows_plu.txt --to 8 --model 0");
  EXPECT_EQ(r.out, "blocks: 1\nresult: 0\n");
  r = testing::RunCli("--port " + Port() + " plu read windows_read.txt --model 0");
  EXPECT_EQ(r.out, "result: 0\nplus: 3000\n");
  std::ifstream back("windows_read.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Chlieb"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("Mlieko"), std::string::npos) << text.substr(0, 200);
}

TEST(CliWindows, PortsGoByTheirWindowsNames) {
  EXPECT_EQ(testing::RunCli("--port COM" + Port() + " clear-error").out, "result: 0\n");
  EXPECT_EQ(testing::RunCli("--port com" + Port() + " clear-error").out, "result: 0\n");
  // COM200 is no device: the system's reason follows the library's message.
  const testing::TCliRun missing = testing::RunCli("--port 200 lastupdate");
  EXPECT_EQ(missing.status, 1);
  const std::string opening =
      "result: -1\nmessage: Chyba pri vykonávaní príkazu knižnice. COM200: cannot open \\\\.\\COM200: ";
  EXPECT_EQ(missing.out.rfind(opening, 0), 0u) << missing.out;
}

// The port records on Windows as elsewhere: the answers the link reads, and
// those online.dll's event pump reads.
TEST(CliWindows, RecordingHoldsTheAnswersOfTheLinkAndTheLibrary) {
  std::remove("windows_line.rec");
  EXPECT_EQ(testing::RunCli("--port " + Port() + " --record windows_line.rec lastupdate").status, 0);
  EXPECT_EQ(testing::RunCli("--port " + Port() + " --record windows_line.rec lib execute 99").status, 0);
  std::ifstream file("windows_line.rec", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<TLineBurst> bursts;
  std::string error;
  ASSERT_TRUE(ParseLineRecording(text, bursts, error)) << error;
  std::vector<int> received;
  for (const auto& b : bursts) {
    if (b.direction == TLineDirection::kFromRegister) received.insert(received.end(), b.bytes.begin(), b.bytes.end());
  }
  // Both answers whole: two delimiters each (a C0 inside travels escaped).
  EXPECT_EQ(std::count(received.begin(), received.end(), 0xC0), 4) << text;
}

TEST(CliWindows, UsageErrorsAndHelp) {
  EXPECT_EQ(testing::RunCli("--port " + Port() + " frobnicate").status, 2);
  const testing::TCliRun help = testing::RunCli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("\n  lastupdate\n"), std::string::npos);
  EXPECT_EQ(help.out.find('\r'), std::string::npos) << "lines end with LF alone";
}

}  // namespace
}  // namespace orvx
