// The departments editor under the offscreen platform against the simulated
// register over a pseudo-terminal: its cell rules, its file, and the whole
// table sent and read in one exchange.
#include "tarvex/editors/department_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tarvex/common/info_form.h"
#include "tarvex/data/department_table.h"
#include "tarvex/data/program_state.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/register_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using ::testing::ElementsAre;

class DepartmentFormTest : public testing::TRegisterFixture {
 protected:
  // Each test runs against the default simulated model, with the link closed at the start.
  DepartmentFormTest() : TRegisterFixture(sim::TModelKind::kDefault, testing::TLinkAtStart::kClosed) {}

  // The program state is reset before every test so that no setting carries over from another
  // test; only the port of the fixture's register is set.
  void SetUp() override {
    TRegisterFixture::SetUp();
    Program = TProgramState{};
    Program.ComPortNumber = kPort;
  }

  // Model cells are addressed row first, while SetCurrentCell below takes the column first.
  QString Cell(int row, int column) { return form.Model().Cell(row, column); }
  void SetCell(int row, int column, const QString& text) { form.Model().SetCell(row, column, text); }
  // Types `text` into the cell and presses Enter.
  void Enter(int column, int row, const QString& text) {
    // The first character opens the grid's editor. Events are processed so that the editor exists
    // before the rest is typed into it and Return commits the cell.
    form.Grid->SetCurrentCell(column, row);
    QTest::keyClicks(form.Grid, text.left(1));
    QCoreApplication::processEvents();
    QTest::keyClicks(form.Grid->Editor(), text.mid(1));
    QTest::keyClick(form.Grid->Editor(), Qt::Key_Return);
  }

  // dialogs and the override are declared before form, so they are built before it and destroyed
  // after it, and every dialog the form raises goes to the script.
  TScriptedDialogs dialogs;
  TDialogsOverride use_dialogs{dialogs};
  TDepartmentForm form;
};

// The window is 245 pixels high with 8 rows. The six headers are checked exactly, but the column
// widths only as minimums.
TEST_F(DepartmentFormTest, LaidOutWithItsColumns) {
  EXPECT_EQ(form.windowTitle(), "Oddelenia");
  EXPECT_EQ(form.height(), 245);
  EXPECT_GE(form.width(), 519);
  EXPECT_EQ(form.Model().rowCount(), 8);
  const QStringList headers{"Číslo", "Názov", "Daň (1-5)", "1.Položka", "Jednotková cena", "Limitná cena"};
  const int widths[] = {50, 147, 58, 58, 97, 96};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(form.Model().headerData(c, Qt::Horizontal).toString(), headers[c]);
    EXPECT_GE(form.Grid->columnWidth(c), widths[c]) << c;
  }
}

// Each refused cell beeps and shows one message, so an OK answer is queued before the key that
// triggers it. A refused tax keeps the editor open with its text, which is why later keys go to
// the Editor. Here 6 and 0 are refused and 5 is kept; single item 2 is refused and 1 is kept; a
// unit price of "12,5" is stored as "12,50".
TEST_F(DepartmentFormTest, CellsAreCheckedWhenLeft) {
  ShowActive(form);
  TSimpleBeepCounter beeps;
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  Enter(kDeptTaxCol, 1, "6");
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  QTest::keyClick(form.Grid->Editor(), Qt::Key_Backspace);
  QTest::keyClicks(form.Grid->Editor(), "0");
  QTest::keyClick(form.Grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(beeps.Count, 2);
  QTest::keyClick(form.Grid->Editor(), Qt::Key_Backspace);
  QTest::keyClicks(form.Grid->Editor(), "5");
  QTest::keyClick(form.Grid->Editor(), Qt::Key_Return);
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  Enter(kDeptSingleCol, 1, "2");
  QTest::keyClick(form.Grid->Editor(), Qt::Key_Backspace);
  QTest::keyClicks(form.Grid->Editor(), "1");
  QTest::keyClick(form.Grid->Editor(), Qt::Key_Return);
  Enter(kDeptUnitPriceCol, 1, "12,5");
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre("Tarvex | Tax index invalid! | OK", "Tarvex | Tax index invalid! | OK",
                          "Tarvex | Single item invalid! | OK"));
  EXPECT_EQ(Cell(1, kDeptTaxCol), "5");
  EXPECT_EQ(Cell(1, kDeptSingleCol), "1");
  EXPECT_EQ(Cell(1, kDeptUnitPriceCol), "12,50");
}

// Rows are written only up to row 3, the last one with a name. Each row holds the five columns
// after the number, tab-separated and ending in CR LF, with "á" saved as the single byte 0xE1.
TEST_F(DepartmentFormTest, SavingStopsAtTheLastNamedDepartment) {
  testing::TempDir dir;
  SetCell(3, kDeptNameCol, "Nápoje");
  SetCell(1, kDeptTaxCol, "2");
  dialogs.Queue(TDialogAnswer::File(QString::fromStdString((dir / "dept.txt").string())));
  form.btnSaveClick();
  std::ifstream in(dir / "dept.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "\t2\t\t\t\r\n\t\t\t\t\r\nN\xe1poje\t\t\t\t\r\n");
}

// Sending and reading each use command 49 once for the whole table. Row 2 was never set and reads
// back tax "1". Success raises no dialog and no info window.
TEST_F(DepartmentFormTest, SendAndReadTheWholeTableInOneExchange) {
  SetCell(1, kDeptNameCol, "Pečivo");
  SetCell(1, kDeptTaxCol, "2");
  SetCell(1, kDeptSingleCol, "1");
  SetCell(1, kDeptUnitPriceCol, "12,50");
  SetCell(1, kDeptLimitPriceCol, "100,00");
  form.btnSendKasaClick();
  EXPECT_TRUE(dialogs.Records().empty()) << "no message on success";
  EXPECT_FALSE(InfoForm);

  TDepartmentForm other;
  other.btnReadKasaClick();
  for (int c = 1; c <= kDepartmentColumns; ++c) EXPECT_EQ(other.Model().Cell(1, c), Cell(1, c)) << c;
  EXPECT_EQ(other.Model().Cell(2, kDeptTaxCol), "1");
  EXPECT_EQ(Commands(), (std::vector<int>{49, 49}));

  // A refused exchange is shown, the register's error state is left, the grid stays.
  Model([](sim::TRegisterModel& m) {
    // Command 49 now answers with a tax-rate error. The read leaves the grid as it was, the local
    // edit included, shows the error once, and sends no further command to clear it.
    m.Handle(49,
             [](sim::TRegisterModel&, const std::string&) { return sim::TAnswer::Error(sim::kErrTaxRate); });
  });
  other.Model().SetCell(2, kDeptNameCol, "Zmenené");
  const TGridTable before = other.Table();
  other.btnReadKasaClick();
  EXPECT_EQ(other.Table(), before);
  ASSERT_EQ(shown_errors_.size(), 1u);
  EXPECT_EQ(shown_errors_[0].code, sim::kErrTaxRate);
  EXPECT_EQ(Commands(), (std::vector<int>{49, 49, 49})) << "no error clear";
}

}  // namespace
}  // namespace orvx
