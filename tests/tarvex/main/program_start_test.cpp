// What the desktop program sets up before its main window, and how it ends
// when a password it starts with is configured wrongly.
#include "tarvex/main/program_start.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include "tarvex/commands/device_errors.h"
#include "tarvex/data/program_state.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/scripted_dialogs.h"

namespace orvx {
namespace {

using ::testing::ElementsAre;

// Each test runs with the device error reporter replaced by an empty one. The old reporter is
// saved and then restored in TearDown, which also clears both password variables, so no case
// leaves them set for later tests.
class ProgramStartTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_reporter = SetDeviceErrorReporter({}); }
  void TearDown() override {
    SetDeviceErrorReporter(previous_reporter);
    unsetenv("ORVX_SERVICE_PASSWORD");
    unsetenv("ORVX_PMODE_PASSWORD");
  }

  TScriptedDialogs dialogs;
  // Members are built in declaration order and destroyed in reverse, so the scripted dialogs exist
  // before this override refers to them and outlive it.
  TDialogsOverride use_dialogs{dialogs};
  TDeviceErrorReporter previous_reporter;
};

TEST_F(ProgramStartTest, MalformedStartingPasswordIsAnErrorBoxAndTheEnd) {
  struct Case {
    const char* variable;
    const char* bad;
    const char* box;
  };
  // Each bad value misses its rule by one: the service password "1234567" has 7 digits where 8 are
  // needed, and the P-mode password "12345" has 5 characters where at most 4 are allowed.
  const Case cases[] = {
      {"ORVX_SERVICE_PASSWORD", "1234567", "Chyba | ORVX_SERVICE_PASSWORD must be 8 digits | OK"},
      {"ORVX_PMODE_PASSWORD", "12345",
       "Chyba | ORVX_PMODE_PASSWORD must be 1 to 4 visible ASCII characters | OK"},
  };
  for (const auto& c : cases) {
    dialogs.Clear();
    // Sentinel values set before each start, so the checks after it show that a rejected start
    // leaves both defaults as they were.
    DefaultServicePassword = "before";
    DefaultPModePassword = u"old";
    setenv(c.variable, c.bad, 1);
    EXPECT_FALSE(StartProgram({}));
    // Removed at once, so the next case starts with only its own variable set.
    unsetenv(c.variable);
    EXPECT_THAT(dialogs.Describe(), ElementsAre(c.box));
    EXPECT_EQ(DefaultServicePassword, "before");
    EXPECT_EQ(DefaultPModePassword, u"old");
  }
}

TEST_F(ProgramStartTest, ReadsTheSettingsTheCommandLineAndQtsSlovakTexts) {
  setenv("ORVX_PMODE_PASSWORD", "42", 1);
  EXPECT_TRUE(StartProgram({"FW31"}));
  EXPECT_TRUE(dialogs.Describe().isEmpty());
  // The service password falls back to this default because its variable is unset. The P-mode
  // password takes "42" from the environment, and the argument FW31 yields firmware number "31".
  EXPECT_EQ(DefaultServicePassword, "47150926");
  EXPECT_EQ(DefaultPModePassword, u"42");
  EXPECT_EQ(Program.FirmwareNumber, "31");

  ShowDeviceError(-4);
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | Chyba: -4\r\nKomunikačný port nie je aktívny. | OK"));

  // Skipped only when the translation file is missing, since the check below could not pass then.
  // It is placed after the other checks so they still run.
  if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                         QStringLiteral("/qtbase_sk.qm"))) {
    GTEST_SKIP() << "Qt's Slovak translations are not installed";
  }
  // The edit menus and the file dialogs speak Slovak.
  EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Paste"));
}

}  // namespace
}  // namespace orvx
