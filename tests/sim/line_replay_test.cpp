// A line recorded with tarvex-cli --record against orvx-sim and played back
// by orvx-sim --replay: the same commands give the same output, a different
// request is reported where it differs, and no password or code reaches the
// recording file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/line_recording.h"
#include "platform/shell_command.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LineReplay : public ::testing::Test {
 protected:
  // `script` run by orvx-sim (SIM_OPTIONS before --exec) with $CLI being
  // tarvex-cli recording into the test's file; its output without the
  // simulator's first line (the pseudo-terminal's path, new every run).
  TShellRun Run(const std::string& sim_options, const std::string& script, const std::string& env = "") {
    const std::string cli = std::string(TARVEX_CLI) + " --record " + recording.string();
    TShellRun run = RunShellCommand(env + " CLI='" + cli + "' " + ORVX_SIM + " " + sim_options +
                                    " --exec sh -c '" + script + "' 2>" + (dir / "stderr").string());
    run.out.erase(0, run.out.find('\n') + 1);
    return run;
  }
  std::string Stderr() const { return ReadFile(dir / "stderr"); }

  testing::TempDir dir;
  const std::filesystem::path recording = dir / "line.rec";
};

TEST_F(LineReplay, ReplayGivesTheSameOutputAsTheRecordedRun) {
  // A login with its password withheld, a refused one, a status read, the
  // last update, and the library's block-transport state query; each exit
  // status printed.
  const std::string script =
      "for args in \"login service\" \"login service 11111111\" status lastupdate \"lib state\"; do"
      " $CLI $args; echo \"exit: $?\"; done";
  const std::string env = "ORVX_PROGRAM_DIR=" + dir.path().string();
  const TShellRun recorded = Run("", script, env);
  ASSERT_EQ(recorded.status, 0);
  ASSERT_NE(recorded.out.find("result: 29\n"), std::string::npos) << recorded.out;
  ASSERT_NE(recorded.out.find("date: "), std::string::npos) << recorded.out;
  ASSERT_NE(recorded.out.find("state: 1\n"), std::string::npos) << recorded.out;

  const std::string replay = "--replay " + recording.string();
  EXPECT_EQ(Run(replay, script, env).out, recorded.out);
  EXPECT_NE(Stderr().find("replay complete"), std::string::npos) << Stderr();
  // A withheld password matches any: the same run with another one.
  EXPECT_EQ(Run(replay, script, env + " ORVX_SERVICE_PASSWORD=12345678").out, recorded.out);
}

TEST_F(LineReplay, FirstDifferenceIsReportedAndTheRegisterFallsSilent) {
  ASSERT_EQ(Run("", "$CLI status >/dev/null").status, 0);
  // Command 96 in place of the recorded 85: the fifth byte, the code's first digit.
  const TShellRun replayed = Run("--replay " + recording.string(), "$CLI lastupdate");
  EXPECT_EQ(replayed.status, 1);
  EXPECT_EQ(replayed.out, "result: -5\nmessage: V príslušnom čase nedošla odpoveď z FM.\n");
  EXPECT_NE(Stderr().find("request differs from line 3 of the recording at byte 5: recorded 38, received 39"),
            std::string::npos)
      << Stderr();
}

TEST_F(LineReplay, UnusableRecordingIsRefused) {
  std::ofstream(recording) << "not a recording\n";
  EXPECT_EQ(Run("--replay " + recording.string(), "true").status, 1);
  EXPECT_NE(Stderr().find("not a line recording"), std::string::npos) << Stderr();
}

// Every recorded byte of the line, as the format keeps it, in one direction.
std::vector<int> Stream(const std::string& text, TLineDirection direction) {
  std::vector<TLineBurst> bursts;
  std::string error;
  EXPECT_TRUE(ParseLineRecording(text, bursts, error)) << error;
  std::vector<int> out;
  for (const auto& b : bursts) {
    if (b.direction == direction) out.insert(out.end(), b.bytes.begin(), b.bytes.end());
  }
  return out;
}

TEST_F(LineReplay, RecordingWithholdsPasswordsAndCodes) {
  const std::string sim_options =
      "--service-password 91827364 --pmode-password 5172 --clerk-password 846 --block-access-code 52846173";
  const std::string env =
      "ORVX_PROGRAM_DIR=" + dir.path().string() +
      " ORVX_SERVICE_PASSWORD=91827364 ORVX_PMODE_PASSWORD=5172 ORVX_BLOCK_ACCESS_CODE=52846173";
  // The link's logins and clerk passwords (sent and read back), the
  // library's service login and its block-transport connection.
  const TShellRun run = Run(sim_options,
                            "$CLI login service && $CLI login owner 5172 && $CLI login clerk 2 846 &&"
                            " $CLI clerks && $CLI clerks 3 846 ANNA &&"
                            " $CLI lib execute 35 --hex \"39 31 38 32 37 33 36 34\" && $CLI lib state",
                            env);
  ASSERT_EQ(run.status, 0) << run.out;

  const std::string text = ReadFile(recording);
  for (const char* secret : {"39 31 38 32 37 33 36 34", "35 31 37 32", "38 34 36"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  // The block transport's connection frame: access code, clock and checksum withheld.
  const std::vector<int> sent = Stream(text, TLineDirection::kToRegister);
  int connections = 0;
  for (size_t i = 0; i + 301 <= sent.size(); ++i) {
    if (sent[i] != 0x03 || sent[i + 1] != 0x8E) continue;
    ++connections;
    for (size_t k : {4, 5, 6, 7, 8, 9, 14, 16, 297, 298, 299})
      EXPECT_EQ(sent[i + k], kWithheldByte) << "offset " << k;
    EXPECT_EQ(sent[i + 3], 0x80);  // the block number's high byte is no secret
  }
  EXPECT_GE(connections, 1);
}

}  // namespace
}  // namespace orvx
