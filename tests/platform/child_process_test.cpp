// A child program runs to its end with the environment addition, and how it
// ended comes back as a shell would report it.
#include "platform/child_process.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace orvx {
namespace {

// Runs the script through sh -c with the given environment additions.
TChildExit Shell(const char* script, const std::vector<TEnvironmentEntry>& additions = {}) {
  return RunChildProcess({"sh", "-c", script}, additions);
}

TEST(ChildProcess, ExitStatusIsPassedOn) {
  struct Case {
    const char* script;
    int status;
  };
  // `kill -9 $$` makes the shell kill itself, and that comes back as 128 + 9 = 137, as a shell
  // reports a signal death.
  const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -9 $$", 128 + 9}};
  for (const auto& c : cases) {
    const TChildExit exit = Shell(c.script);
    EXPECT_EQ(exit.status, c.status) << c.script;
    EXPECT_EQ(exit.error, "") << c.script;
  }
}

TEST(ChildProcess, AdditionsJoinAndReplaceTheEnvironment) {
  setenv("ORVX_CHILD_KEPT", "kept", 1);
  setenv("ORVX_CHILD_REPLACED", "old", 1);
  // The test command succeeds only if the inherited value is kept, the existing one is replaced,
  // and the new one is added.
  const TChildExit exit =
      Shell("test \"$ORVX_CHILD_KEPT/$ORVX_CHILD_REPLACED/$ORVX_CHILD_NEW\" = kept/new/added",
            {{"ORVX_CHILD_REPLACED", "new"}, {"ORVX_CHILD_NEW", "added"}});
  EXPECT_EQ(exit.status, 0);
  // The parent's own environment still holds the old value.
  EXPECT_STREQ(getenv("ORVX_CHILD_REPLACED"), "old") << "only the child's environment changes";
  unsetenv("ORVX_CHILD_KEPT");
  unsetenv("ORVX_CHILD_REPLACED");
}

TEST(ChildProcess, ProgramThatCannotRunIsReported) {
  const TChildExit missing = RunChildProcess({"orvx-no-such-program"}, {});
  EXPECT_EQ(missing.status, kChildNotStarted);
  EXPECT_NE(missing.error.find("orvx-no-such-program"), std::string::npos) << missing.error;
  // An empty argument list also reports not started, with a message.
  const TChildExit nothing = RunChildProcess({}, {});
  EXPECT_EQ(nothing.status, kChildNotStarted);
  EXPECT_NE(nothing.error, "");
}

}  // namespace
}  // namespace orvx
