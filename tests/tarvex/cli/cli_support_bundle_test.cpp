// tarvex-cli support-bundle as a technician runs it after a recorded
// session: the archive holds the recording, the log, the versions, the port
// and the overrides - and no password, neither from the line nor from the
// environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

namespace fs = std::filesystem;

// The fixture places these in the environment and in the simulated register, so logins succeed and
// the bundle has secrets it must keep out.
constexpr const char* kPassword = "91827364";
constexpr const char* kPasswordOnTheLine = "39 31 38 32 37 33 36 34";
constexpr const char* kPModePassword = "5172";

// A file that cannot be opened yields an empty string, so the find checks below fail instead of
// throwing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SupportBundle : public testing::TCliFixture {
 protected:
  void SetUp() override {
    TCliFixture::SetUp();
    setenv("ORVX_PROGRAM_DIR", program_dir.path().c_str(), 1);
    setenv("ORVX_SERVICE_PASSWORD", kPassword, 1);
    setenv("ORVX_PMODE_PASSWORD", kPModePassword, 1);
    // The register model expects the same passwords the environment supplies.
    Model([](sim::TRegisterModel& m) {
      m.State().service_password = kPassword;
      m.State().pmode_password = kPModePassword;
    });
  }
  void TearDown() override {
    // All three variables are removed so that later suites inherit no passwords.
    for (const char* name : {"ORVX_PROGRAM_DIR", "ORVX_SERVICE_PASSWORD", "ORVX_PMODE_PASSWORD"})
      unsetenv(name);
    TCliFixture::TearDown();
  }

  testing::TempDir program_dir;
  testing::TempDir work;
};

TEST_F(SupportBundle, HoldsTheRunsRecordingsAndLogWithoutAnySecret) {
  const fs::path recordings = program_dir / "recordings";
  fs::create_directories(recordings);
  // One recording lies under the program directory and one elsewhere; the bundle reports both, the
  // second because it is named on its command line.
  ASSERT_EQ(Cli("--record " + (recordings / "tarvex-1.rec").string() + " login service").status, 0);
  ASSERT_EQ(Cli("--record " + (work / "elsewhere.rec").string() + " login owner " + kPModePassword).status,
            0);
  // A DEBUG.LOG in the program directory is what the bundle counts as its one log.
  std::ofstream(program_dir / "DEBUG.LOG") << ">>>>>>Send data<<<<<<<<\n***\n";

  const fs::path archive = work / "bundle.tar.gz";
  const testing::TCliRun run =
      Cli("support-bundle " + archive.string() + " " + (work / "elsewhere.rec").string());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "result: 0\nrecordings: 2\nlogs: 1\nfile: " + archive.string() + "\n");

  const fs::path unpacked = work / "unpacked";
  fs::create_directories(unpacked);
  ASSERT_EQ(RunShellCommand("tar -xzf " + archive.string() + " -C " + unpacked.string()).status, 0);
  // The archive unpacks into one folder, with recordings numbered in the order they are gathered.
  const fs::path folder = unpacked / "orvx-support";
  // The recorded request keeps its leading bytes while its password bytes are masked.
  EXPECT_NE(ReadFile(folder / "recordings" / "01-tarvex-1.rec").find("> C0 01 AA 55 30 31 ** **"),
            std::string::npos);
  EXPECT_NE(ReadFile(folder / "recordings" / "02-elsewhere.rec").find("> C0 01 AA 55 35 31 ** **"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(folder / "logs" / "DEBUG.LOG"));
  EXPECT_NE(ReadFile(folder / "versions.txt").find("tarvex-cli 3.01"), std::string::npos);
  EXPECT_NE(ReadFile(folder / "port.txt").find("port: COM42\ndevice: " + reg_.DevicePath() + "\n"),
            std::string::npos);
  const std::string environment = ReadFile(folder / "environment.txt");
  // The port override and both passwords appear in environment.txt by name only, with the value
  // masked.
  EXPECT_NE(environment.find("ORVX_COM42=***\n"), std::string::npos) << environment;
  EXPECT_NE(environment.find("ORVX_PMODE_PASSWORD=***\n"), std::string::npos) << environment;
  EXPECT_NE(environment.find("ORVX_SERVICE_PASSWORD=***\n"), std::string::npos) << environment;

  // Every regular file is searched for each listed password form; the six are the two recordings,
  // the log, versions.txt, port.txt and environment.txt.
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(unpacked)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string text = ReadFile(entry.path());
    for (const char* secret : {kPassword, kPasswordOnTheLine, kPModePassword, "35 31 37 32"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << entry.path();
    }
  }
  EXPECT_EQ(files, 6);
}

TEST_F(SupportBundle, ForeignFileOrUnwritableTargetWritesNothing) {
  const fs::path archive = work / "bundle.tar.gz";
  std::ofstream(work / "notes.txt") << "service password " << kPassword << "\n";
  const testing::TCliRun foreign =
      Cli("support-bundle " + archive.string() + " " + (work / "notes.txt").string(),
          testing::TCliStderr::kMerge);
  // A file that is not a recording is a usage error, and no partial archive is left behind.
  EXPECT_EQ(foreign.status, 2);
  EXPECT_NE(foreign.out.find("is not a line recording"), std::string::npos) << foreign.out;
  EXPECT_FALSE(fs::exists(archive));

  const testing::TCliRun unwritable = Cli("support-bundle " + (work / "missing" / "b.tar.gz").string());
  // A target in a missing directory is a runtime failure, exit 1, and rfind at position 0 checks
  // that the output begins with the result line.
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.out.rfind("result: 1\nmessage: ", 0), 0u) << unwritable.out;
}

}  // namespace
}  // namespace orvx
