// The main window's editor actions: what each checks before its window
// opens, and that every opening starts with a window of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>

#include "tarvex/data/program_state.h"
#include "tarvex/editors/department_form.h"
#include "tarvex/editors/plu_form.h"
#include "tarvex/main/main_form.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/scripted_dialogs.h"

namespace orvx {
namespace {

using ::testing::ElementsAre;

// Each test gets a fresh main window and its own queue of scripted answers. Members are built in
// declaration order, so the override routes dialogs to the queue before the form exists.
class EditorActionsTest : public ::testing::Test {
 protected:
  // Program is global state that every test shares. Resetting it here stops a port number or
  // device model set by one test from reaching the next.
  void SetUp() override { Program = TProgramState{}; }

  TScriptedDialogs dialogs;
  TDialogsOverride use_dialogs{dialogs};
  TMainForm form;
};

TEST_F(EditorActionsTest, PluOpensAFreshWindowSizedForTheModel) {
  Program.DeviceModel = kModelOrv;
  QPointer<TPluForm> first;
  // The same answer runs for both openings. The second window must find the name cell empty
  // although the first one wrote to it, which shows each trigger builds a new form.
  for (int i = 0; i < 2; ++i) {
    dialogs.Queue(TDialogAnswer::Modal([&](QDialog& d) {
      auto& plu = dynamic_cast<TPluForm&>(d);
      EXPECT_EQ(plu.Model().rowCount(), 5000);
      EXPECT_TRUE(plu.Model().Cell(1, kPluNameCol).isEmpty()) << "starts empty";
      plu.Model().SetCell(1, kPluNameCol, QStringLiteral("zostane?"));
      if (!first) first = &plu;
      return int(QDialog::Rejected);
    }));
    form.Plu->trigger();
    ProcessPending();
  }
  // first is a QPointer, so it turns null once the first form is destroyed. By this point both
  // windows have been closed and released.
  EXPECT_FALSE(first) << "released when closed";
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Modal Plu | PluForm", "Modal Plu | PluForm"));
}

// After the reset the port number is zero, so the action shows only the error box and never opens
// its window. With port 3 set, the modal department form opens instead.
TEST_F(EditorActionsTest, DepartmentsNeedAPort) {
  form.Department->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | Nebol nastavený komunikačný port | OK"));
  dialogs.Clear();
  Program.ComPortNumber = 3;
  dialogs.Queue(TDialogAnswer::Modal([](QDialog&) { return int(QDialog::Rejected); }));
  form.Department->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Modal Oddelenia | DepartmentForm"));
}

}  // namespace
}  // namespace orvx
