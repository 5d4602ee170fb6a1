// The PLU editor under the offscreen platform against the simulated register
// over a pseudo-terminal: editing by the cell rules with real key and mouse
// events, the file dialogs, the range dialog, the send and the read, with
// scripted answers to every dialog and a check of exactly what was shown.
#include "tarvex/editors/plu_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/info_form.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/record_codecs.h"
#include "tarvex/data/transfer_state.h"
#include "tarvex/editors/download_dlg.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/register_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using ::testing::ElementsAre;

// Describe() renders a message box as its caption, text and button captions joined by " | "; these
// two are the boxes that end a send and a read.
const char* const kExportDone = "Informácia | Export bol úspešne dokončený ... | OK";
const char* const kImportDone = "Informácia | Import bol úspešne dokončený ... | OK";

// Turns a PLU text line into the register's wire record. A line EncodePluRecord refuses fails the
// test but still returns the value-initialised, all-zero record.
sim::TWireRecord Wire(const std::u16string& text) {
  sim::TWireRecord r{};
  EXPECT_TRUE(EncodePluRecord(text, r.data()));
  return r;
}

// Each test gets the default register model with the link closed at start, a fresh program state,
// the temp dir as program folder, and a newly made form.
class PluFormTest : public testing::TRegisterFixture {
 protected:
  PluFormTest() : TRegisterFixture(sim::TModelKind::kDefault, testing::TLinkAtStart::kClosed) {}

  // Program is reset before the form is made, so a model or port set by an earlier test does not
  // leak in; the grid's row count follows the model current when the form is made (see the
  // 5000-row check below).
  void SetUp() override {
    TRegisterFixture::SetUp();
    Program = TProgramState{};
    // A port must be chosen, otherwise send and read only ask for the connection (see
    // NoPortChosenAsksTheConnectionFirst).
    Program.ComPortNumber = kPort;
    // The read-back file upPlu.txt lands in this folder, where ReadFillsEveryRow reads it.
    setenv("ORVX_PROGRAM_DIR", dir.path().c_str(), 1);
    form = std::make_unique<TPluForm>();
  }
  // The form goes first, then the shared range dialog; pending events are processed before the
  // environment is restored and the register fixture is torn down.
  void TearDown() override {
    form.reset();
    ReleaseForm(DownloadDlg);
    ProcessPending();
    unsetenv("ORVX_PROGRAM_DIR");
    TRegisterFixture::TearDown();
  }

  // Rows count from 1 like the PLU numbers in column 0: Cell(1, c) is model row 0, as the Delete
  // test shows.
  QString Cell(int row, int column) { return form->Model().Cell(row, column); }
  void SetCell(int row, int column, const QString& text) { form->Model().SetCell(row, column, text); }
  // Takes column before row, unlike Cell and SetCell.
  void Select(int column, int row) { form->Grid->SetCurrentCell(column, row); }
  // Keys typed into whatever has the focus in the grid, posted keys delivered.
  void Type(const QString& keys) {
    // Each character is sent on its own and the target is chosen again each time, because the
    // first key may open the editor. Events are processed after each key so the next one sees the
    // new state.
    for (const QChar c : keys) {
      QWidget* target = form->Grid->Editing() ? static_cast<QWidget*>(form->Grid->Editor()) : form->Grid;
      QTest::keyClicks(target, QString(c));
      QCoreApplication::processEvents();
    }
  }
  // Commits or moves like a real key press on the editor if one is open, otherwise on the grid.
  void Key(Qt::Key key) {
    QWidget* target = form->Grid->Editing() ? static_cast<QWidget*>(form->Grid->Editor()) : form->Grid;
    QTest::keyClick(target, key);
    QCoreApplication::processEvents();
  }
  // The range dialog closed with OK on first..last, read-back as `verify`.
  void AnswerRange(int first, int last, bool verify = false) {
    dialogs.Queue(TDialogAnswer::Modal([=](QDialog& d) {
      auto& range = dynamic_cast<TDownloadDlg&>(d);
      range.RangeBeginEdit->setValue(first);
      range.RangeEndEdit->setValue(last);
      range.VerifyCheck->setChecked(verify);
      range.OKBtn->click();
      return range.result();
    }));
  }
  // Only command 59 counts as a PLU transfer; a first data byte of '1' marks a write, anything
  // else a read, in the order the register received them.
  std::vector<char> PluRequests() const {
    std::vector<char> out;
    for (const auto& r : reg_.Requests()) {
      if (r.cmd == 59) out.push_back(r.data[0] == '1' ? 'w' : 'r');
    }
    return out;
  }
  // PLU numbers count from 1, so PLU 3 is plu[2].
  sim::TWireRecord Stored(int n) {
    return Model([&](sim::TRegisterModel& m) { return m.State().plu[static_cast<size_t>(n - 1)]; });
  }

  testing::TempDir dir;
  // Declared before use_dialogs, which refers to it, so it is built first and destroyed last.
  TScriptedDialogs dialogs;
  TDialogsOverride use_dialogs{dialogs};
  testing::TLinkPausesOff no_pauses;
  // Reset explicitly in TearDown before the range dialog is released.
  std::unique_ptr<TPluForm> form;
};

TEST_F(PluFormTest, LaidOutAsTheProgramAlwaysWas) {
  EXPECT_EQ(form->windowTitle(), "Plu");
  EXPECT_EQ(form->height(), 496);
  EXPECT_GE(form->width(), 576);
  EXPECT_EQ(form->MaxPluCount, 3000);
  EXPECT_EQ(form->Model().rowCount(), 3000);
  const QStringList headers{"Číslo", "EAN", "Názov", "Cena", "Oddelenie (1-8)", "Sklad"};
  const int widths[] = {50, 84, 150, 78, 97, 90};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(form->Model().headerData(c, Qt::Horizontal).toString(), headers[c]);
    // A column may be wider than laid out when its digits need the room.
    EXPECT_GE(form->Grid->columnWidth(c), widths[c]) << "as laid out, or as wide as the digits need " << c;
  }
  // The EAN column fits thirteen digits in the grid's own font.
  EXPECT_GE(form->Grid->columnWidth(kPluEanCol),
            form->Grid->fontMetrics().horizontalAdvance("0000000000000"));
  ShowActive(*form);
  EXPECT_FALSE(form->Grid->horizontalScrollBar()->isVisible()) << "every column in view";
  EXPECT_EQ(form->Model().data(form->Model().index(2999, 0)).toString(), "3000");
  EXPECT_EQ(form->Grid->verticalHeader()->defaultSectionSize(), 20);
  QStringList captions;
  for (auto* b : {form->btnNew, form->btnSave, form->btnLoad, form->btnSendKasa, form->btnReadKasa}) {
    captions << b->text();
  }
  EXPECT_EQ(captions, (QStringList{"Nový", "Ulož ", "Načítaj", "Odoslanie do ORVX", "Načítanie z ORVX"}));
  EXPECT_EQ(form->btnSendKasa->geometry(), QRect(239, 4, 105, 25));

  // Only a form made after the change gets the new row count.
  Program.DeviceModel = kModelOrv;
  EXPECT_EQ(TPluForm().Model().rowCount(), 5000) << "sized by the model when made";
}

TEST_F(PluFormTest, TypingOverwritesAndEnterChecksAndMovesOn) {
  ShowActive(*form);
  SetCell(1, kPluPriceCol, "7,00");
  Select(kPluPriceCol, 1);
  // The first printable key on a selected cell empties it and opens the editor without inserting
  // the letter.
  Type("a");  // overwrites: the cell empties, the editor opens, the letter is dropped
  ASSERT_TRUE(form->Grid->Editing());
  EXPECT_EQ(form->Grid->Editor()->text(), "");
  // A second comma is refused, so "12,5," leaves "12,5".
  Type("12,5,");  // a second separator is refused
  EXPECT_EQ(form->Grid->Editor()->text(), "12,5");
  Key(Qt::Key_Return);
  // Enter formats the price to two decimals, "12,5" becoming "12,50", and moves one column right,
  // from price to department.
  EXPECT_EQ(Cell(1, kPluPriceCol), "12,50");
  EXPECT_FALSE(form->Grid->Editing());
  EXPECT_EQ(form->Grid->Col(), kPluDeptCol);

  Select(kPluStockCol, 1);
  Type("-5");
  Key(Qt::Key_Return);
  // A negative stock is accepted and shown with three decimals.
  EXPECT_EQ(Cell(1, kPluStockCol), "-5,000");
  // Enter on the last column wraps to the EAN column, not the number column, of the next row.
  EXPECT_EQ(form->Grid->Col(), kPluEanCol) << "from the last column to the next row's first";
  EXPECT_EQ(form->Grid->Row(), 2);

  Select(kPluEanCol, 3);
  Type("000123");
  // Down also commits; leading zeros of a typed EAN are dropped, "000123" becoming "123".
  Key(Qt::Key_Down);
  EXPECT_EQ(Cell(3, kPluEanCol), "123");
  EXPECT_EQ(form->Grid->Row(), 4);
  EXPECT_TRUE(dialogs.Records().empty());
}

TEST_F(PluFormTest, ARefusedCellKeepsTheUserInIt) {
  ShowActive(*form);
  TSimpleBeepCounter beeps;
  Select(kPluDeptCol, 5);
  // 9 is outside the department range 1-8 named in the header.
  Type("9");
  // The refusal box is modal, so its answer is queued before the key that shows it.
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  Key(Qt::Key_Return);
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Tarvex | Department invalid! | OK"));
  EXPECT_EQ(beeps.Count, 1);
  EXPECT_TRUE(form->Grid->Editing()) << "back in the cell";
  EXPECT_EQ(form->Grid->Row(), 5);

  // Neither the arrows nor a click nor a button lead out of it.
  for (int i = 0; i < 3; ++i) dialogs.Queue(TDialogAnswer::Button(mrOk));
  Key(Qt::Key_Up);
  EXPECT_EQ(form->Grid->Row(), 5);
  const QRect other = form->Grid->visualRect(form->Model().index(1, kPluNameCol));
  QTest::mouseClick(form->Grid->viewport(), Qt::LeftButton, {}, other.center());
  EXPECT_EQ(form->Grid->Row(), 5);
  form->btnSave->click();
  // The first refusal plus three more; Save never reaches its file dialog.
  EXPECT_EQ(dialogs.Records().size(), 4u) << "three more refusals, no save dialog";
  EXPECT_EQ(beeps.Count, 4);

  // Sent straight to the editor that is still open, to remove the refused 9.
  QTest::keyClick(form->Grid->Editor(), Qt::Key_Backspace);
  Type("3");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(5, kPluDeptCol), "3");
  EXPECT_FALSE(form->Grid->Editing());
  EXPECT_TRUE(dialogs.Problems().isEmpty());
}

TEST_F(PluFormTest, DeleteEmptiesTheSelectionAndNewEverything) {
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= kPluColumns; ++c) SetCell(r, c, "1");
  }
  ShowActive(*form);
  // Model rows 0-1 and columns 2-3 are PLU rows 1-2, name and price; Delete empties only those
  // four cells and leaves the rest of rows 1-3.
  form->Grid->selectionModel()->select(QItemSelection(form->Model().index(0, 2), form->Model().index(1, 3)),
                                       QItemSelectionModel::ClearAndSelect);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Cell(1, kPluNameCol), "");
  EXPECT_EQ(Cell(2, kPluPriceCol), "");
  EXPECT_EQ(Cell(1, kPluEanCol), "1");
  EXPECT_EQ(Cell(3, kPluNameCol), "1");
  form->btnNew->click();
  // New empties every cell of all 3000 rows.
  EXPECT_EQ(form->Table(), TGridTable(3000, kPluColumns));
}

TEST_F(PluFormTest, SavesAndLoadsThroughTheFileDialogs) {
  SetCell(1, kPluNameCol, "Čaj");
  SetCell(1, kPluPriceCol, "1,50");
  // The path has no extension, so ".txt" is added.
  dialogs.Queue(TDialogAnswer::File(QString::fromStdString((dir / "table").string())));
  form->btnSave->click();
  // Only non-empty rows are written, tab-separated as EAN, name, price, department, stock, each
  // ending in CR LF; row 1 has no EAN, department or stock, so those fields are empty.
  EXPECT_EQ(testing::FileBytes(dir / "table.txt"),
            "\t\xc8"
            "aj\t1,50\t\t\r\n")
      << "the default extension added";

  // A table kept as UTF-8 by a spreadsheet.
  std::ofstream(dir / "utf8.txt", std::ios::binary) << "5\t\xc4\xbd"
                                                       "ad\t2,00\t1\r\n";
  // A file whose text is UTF-8 is read as well: the name comes back as the two-byte letter it
  // holds.
  dialogs.Queue(TDialogAnswer::File(QString::fromStdString((dir / "utf8.txt").string())));
  form->btnLoad->click();
  EXPECT_EQ(Cell(1, kPluNameCol), "Ľad");
  EXPECT_EQ(Cell(1, kPluEanCol), "5");

  // A folder that does not exist makes the save fail with an error box.
  dialogs.Queue(TDialogAnswer::File(QString::fromStdString((dir / "none" / "t.txt").string())));
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnSave->click();
  // Save file, load file, save file, then the error box.
  ASSERT_EQ(dialogs.Records().size(), 4u);
  EXPECT_TRUE(dialogs.Records()[3].Text.contains("t.txt sa nepodarilo uložiť"))
      << dialogs.Records()[3].Text.toStdString();
  EXPECT_EQ(dialogs.Records()[3].Caption, "Chyba");
  EXPECT_TRUE(dialogs.Problems().isEmpty());
}

TEST_F(PluFormTest, SendAsksTheRangeAndTouchesNothingOutsideIt) {
  // Every one of the 16 stored PLUs starts as this record, so any write outside the range would
  // show.
  const sim::TWireRecord old = Wire(u"00000000000777Staré           000000010010000000000");
  Model([&](sim::TRegisterModel& m) {
    for (int i = 0; i < 16; ++i) m.State().plu[static_cast<size_t>(i)] = old;
  });
  for (int r = 1; r <= 16; ++r) {
    SetCell(r, kPluEanCol, QString::number(100 + r));
    SetCell(r, kPluNameCol, QStringLiteral("Nové %1").arg(r));
    SetCell(r, kPluPriceCol, "2,00");
    SetCell(r, kPluDeptCol, "1");
  }
  // Rows 3 to 10 of the 16 filled ones.
  AnswerRange(3, 10);
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnSendKasa->click();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Modal Plnenie PLU | DownloadDlg", kExportDone));
  // Two reads, then two writes, for the eight PLUs of the range.
  EXPECT_EQ(PluRequests(), (std::vector<char>{'r', 'r', 'w', 'w'}));
  // PLU 3 got row 3's EAN 103, padded name and price 2,00.
  EXPECT_EQ(Stored(3), Wire(u"00000000000103Nové 3          000000020010000000000"));
  for (int n : {1, 2, 11, 16}) EXPECT_EQ(Stored(n), old) << n;
  EXPECT_FALSE(InfoForm) << "the progress window is gone";
  EXPECT_FALSE(Link.IsOpen());
  // The range dialog keeps the begin value for the next time it opens.
  EXPECT_EQ(DownloadDlg->PLURangeBegin, 3);
}

TEST_F(PluFormTest, NothingGoesForABadRangeOrADepartmentZero) {
  // OK on begin 10 and end 5 is refused and the dialog stays open, so the script has to cancel it.
  dialogs.Queue(TDialogAnswer::Modal([](QDialog& d) {
    auto& range = dynamic_cast<TDownloadDlg&>(d);
    EXPECT_EQ(range.RangeEndEdit->value(), 3000) << "the end of the model's table";
    range.RangeBeginEdit->setValue(10);
    range.RangeEndEdit->setValue(5);
    range.OKBtn->click();
    EXPECT_NE(range.result(), QDialog::Accepted) << "kept open";
    range.CancelBtn->click();
    return range.result();
  }));
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnSendKasaClick();
  // After the range dialog the form shows an "Invalid PLU range" box with an empty caption.
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre("Modal Plnenie PLU | DownloadDlg", " | Invalid PLU range | OK"));

  dialogs.Clear();
  std::ofstream(dir / "bad.txt") << std::string(11, '\n') << "12\tX\t1,00\t0\t\r\n";
  dialogs.Queue(TDialogAnswer::File(QString::fromStdString((dir / "bad.txt").string())));
  form->btnLoadClick();
  AnswerRange(1, 3000);
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnSendKasaClick();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("OpenFile  | ", "Modal Plnenie PLU | DownloadDlg",
                                              "Tarvex | Department invalid,error line at 12 | OK"));
  // Validation happens before anything is sent, so the register receives no request.
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_TRUE(shown_errors_.empty());
}

TEST_F(PluFormTest, ReadFillsEveryRowAndAFailureLeavesTheGridAsItWas) {
  Model([](sim::TRegisterModel& m) {
    // Read back, this record gives EAN 42, the padded name, price 1,50, department 2 and stock
    // 1,500 (see the checks below).
    m.State().plu[0] = Wire(u"00000000000042Syr eidam       000000015020000001500");
  });
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnReadKasaClick();
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kImportDone));
  // EANs read from the register keep all thirteen digits with their leading zeros, unlike typed
  // ones.
  EXPECT_EQ(Cell(1, kPluEanCol), "0000000000042");
  EXPECT_EQ(Cell(1, kPluNameCol), "Syr eidam       ");
  EXPECT_EQ(Cell(1, kPluPriceCol), "1,50");
  EXPECT_EQ(Cell(1, kPluStockCol), "1,500");
  // An unprogrammed PLU reads as department 1 and price 0,00, not as empty cells.
  EXPECT_EQ(Cell(3000, kPluDeptCol), "1") << "unprogrammed PLUs arrive as empty ones";
  EXPECT_EQ(Cell(3000, kPluPriceCol), "0,00");
  const std::string read_back = testing::FileBytes(dir / "upPlu.txt");
  // The read-back file begins with the same line format as a saved table.
  EXPECT_EQ(read_back.substr(0, read_back.find('\n') + 1),
            "0000000000042\tSyr eidam       \t1,50\t2\t1,500\r\n");

  SetCell(7, kPluNameCol, "Upravené");
  // The selected cell is left as it is when the button moves the focus out of the grid.
  Select(kPluNameCol, 7);  // the cell the button checks as the grid is left stays as it is
  const TGridTable before = form->Table();
  dialogs.Clear();
  reg_.ClearRequests();
  Model([](sim::TRegisterModel& m) {
    // Wraps the existing handler: a request whose third data byte equals 100 gets kErrPluNotFound,
    // and every other request is answered as before.
    m.Handle(59, [plain = m.Handler(59)](sim::TRegisterModel& mm, const std::string& d) {
      return d[2] == 100 ? sim::TAnswer::Error(sim::kErrPluNotFound) : plain(mm, d);
    });
  });
  form->btnReadKasaClick();
  // A failed read leaves the grid and the earlier read-back file exactly as they were.
  EXPECT_EQ(form->Table(), before);
  EXPECT_EQ(testing::FileBytes(dir / "upPlu.txt"), read_back);
  ASSERT_EQ(shown_errors_.size(), 1u);
  EXPECT_EQ(shown_errors_[0].text, u"Chyba: 42\r\nPLU nenájdené");
  EXPECT_EQ(Commands().back(), 29) << "the register's error cleared";
  EXPECT_TRUE(dialogs.Records().empty()) << "no completion message";
}

TEST_F(PluFormTest, ReadBackFileGoesWhereTheProgramMayWriteAndSaysWhere) {
  // The program folder does not exist, so the read-back file has to go elsewhere.
  setenv("ORVX_PROGRAM_DIR", (dir / "gone" / "bin").c_str(), 1);  // not writable: not there at all
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnReadKasaClick();
  // Unset at once so the override cannot reach later tests; ORVX_PROGRAM_DIR is reset in TearDown.
  unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "orvx" / "upPlu.txt"));
  ASSERT_EQ(dialogs.Records().size(), 2u);
  // The first box names the folder the file went to, before the completion box.
  EXPECT_TRUE(dialogs.Records()[0].Text.contains(QString::fromStdString((dir / "data" / "orvx").string())))
      << dialogs.Records()[0].Text.toStdString();
  EXPECT_EQ(dialogs.Records()[1].Describe(), kImportDone);
}

TEST_F(PluFormTest, NoPortChosenAsksTheConnectionFirst) {
  Program.ComPortNumber = 0;
  int asked = 0;
  // With no port, each of the two buttons calls Pripojenie once and sends nothing.
  form->Pripojenie = [&] { ++asked; };
  form->btnSendKasaClick();
  form->btnReadKasaClick();
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(dialogs.Records().empty());
  EXPECT_TRUE(reg_.Requests().empty());
}

TEST_F(PluFormTest, AnInterruptedSendOfTheSameTableIsOfferedToGoOn) {
  std::string rows;
  // 24 rows with EANs 101 to 124; the send writes them as three write requests, the three blocks
  // the offer counts.
  for (int n = 1; n <= 24; ++n) rows += std::to_string(100 + n) + "\tTovar\t1,00\t1\t\r\n";
  std::ofstream(dir / "plu.txt", std::ios::binary) << rows;
  dialogs.Queue(TDialogAnswer::File(QString::fromStdString((dir / "plu.txt").string())));
  form->btnLoadClick();
  Model([](sim::TRegisterModel& m) { m.State().dkp = "0000000000123456"; });
  // The interrupted state holds the register's DKP, the model, the range 1-24, a digest of those
  // rows and 0 as its last field; the form offers to go on from block 2 of 3.
  const TPluSendState interrupted{
      u"0000000000123456", kModelDefault, 1, 24, TableRangeDigest(form->Table(), 1, 24), 0};

  // Declined: the whole range the dialog gives goes.
  SavePluSendState(dir / "plu.txt.resume", interrupted);
  dialogs.Clear();
  AnswerRange(1, 24);
  // Declining sends the whole range from the range dialog: all three blocks.
  dialogs.Queue(TDialogAnswer::Button(mrNo));
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnSendKasaClick();
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre("Modal Plnenie PLU | DownloadDlg",
                          "Potvrdenie | Pokračovať od bloku 2 z 3? | &Ano, &Nie", kExportDone));
  EXPECT_EQ(PluRequests(), (std::vector<char>{'w', 'w', 'w'}));

  // Accepted: the blocks after the last one acknowledged.
  SavePluSendState(dir / "plu.txt.resume", interrupted);
  dialogs.Clear();
  reg_.ClearRequests();
  // Once accepted, the state's range 1-24 is used instead of the dialog's 1-3000.
  AnswerRange(1, 3000);
  dialogs.Queue(TDialogAnswer::Button(mrYes));
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnSendKasaClick();
  EXPECT_EQ(dialogs.Describe().size(), 3);
  EXPECT_EQ(PluRequests(), (std::vector<char>{'w', 'w'})) << "the state's range, from block 2";
  // A finished send removes the state file.
  EXPECT_FALSE(std::filesystem::exists(dir / "plu.txt.resume"));

  // Another table in the grid: nothing to offer.
  SavePluSendState(dir / "plu.txt.resume", interrupted);
  // Editing one row changes the digest, so the state no longer matches the grid and no offer is
  // shown.
  SetCell(7, kPluPriceCol, "9,00");
  dialogs.Clear();
  AnswerRange(1, 24);
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnSendKasaClick();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Modal Plnenie PLU | DownloadDlg", kExportDone));
}

TEST_F(PluFormTest, ReadBackAfterTheSendListsWhatTheRegisterHoldsOtherwise) {
  // The register keeps PLU 5's price one hundredth higher and its stock changed.
  Model([](sim::TRegisterModel& m) {
    // After every write the handler alters two bytes of PLU 5's stored record, so the verification
    // read finds them changed.
    auto plain = m.Handler(59);
    m.Handle(59, [plain](sim::TRegisterModel& mm, const std::string& d) {
      const sim::TAnswer answer = plain(mm, d);
      if (d[0] == '1') {
        mm.State().plu[4][26] = static_cast<uint8_t>(mm.State().plu[4][26] + 1);
        mm.State().plu[4][31] = 7;
      }
      return answer;
    });
  });
  for (int r = 1; r <= 8; ++r) {
    SetCell(r, kPluEanCol, QString::number(100 + r));
    SetCell(r, kPluPriceCol, "2,00");
  }
  // The range check box asks for a read-back after the send.
  AnswerRange(1, 8, /*verify=*/true);
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form->btnSendKasaClick();
  EXPECT_THAT(
      dialogs.Describe(),
      ElementsAre("Modal Plnenie PLU | DownloadDlg",
                  "Chyba | Pokladnica po odoslaní obsahuje iné údaje ako tabuľka:\nPLU 5: Cena, Sklad | OK"));
  // One write for the eight rows, then one verification read.
  EXPECT_EQ(PluRequests(), (std::vector<char>{'w', 'r'}));
  // The range dialog keeps the verify choice.
  EXPECT_TRUE(DownloadDlg->VerifyAfterSend);
}

}  // namespace
}  // namespace orvx
