// The journal downloads of the main window against the simulated register:
// the options dialog, the viewer with its title, description and file name,
// the saving download's files, and the failures - through the scripted
// dialogs under the offscreen platform.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tarvex/common/in_prev_form.h"
#include "tarvex/common/info2_form.h"
#include "tarvex/common/radio_group.h"
#include "tarvex/data/program_state.h"
#include "tarvex/editors/edit_num.h"
#include "tarvex/link/link.h"
#include "tarvex/main/ej_form.h"
#include "tarvex/main/main_form.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/register_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using sim::TJournalDocument;
using sim::TRegisterModel;
using ::testing::ElementsAre;

// The record that the journal options dialog leaves in the scripted dialogs; nearly every test
// expects it first.
const char* const kOptionsDialog = "Modal Sťahovanie elektronického žurnálu | EjForm";

// Builds a one-line journal document timed at 10:00 on the given day and filed under Z report `z`.
TJournalDocument Document(int year, int month, int day, int z, const std::string& text) {
  TJournalDocument doc;
  doc.z_number = z;
  doc.time = CivilToSeconds(TCivilTime{year, month, day, 10, 0, 0});
  doc.lines = {{text, false}};
  return doc;
}

// What the results viewer was given.
struct TViewerSeen {
  // Filled in from inside the viewer's answer while the modal viewer is still open.
  // communication_window_closed records whether Info2Form was already gone at that moment.
  QString title, description, text, file;
  bool communication_window_closed = false;
};

// The simulated register's link starts closed. SetUp resets the program state to port kPort and
// points the program directory at a temporary one, so saved journal files land in dir_.
class JournalActions : public testing::TRegisterFixture {
 protected:
  JournalActions() : TRegisterFixture(sim::TModelKind::kDefault, testing::TLinkAtStart::kClosed) {}

  void SetUp() override {
    TRegisterFixture::SetUp();
    Program = TProgramState{};
    Program.ComPortNumber = kPort;
    // Overwrites any inherited value. TearDown removes it again so later fixtures do not write
    // into a directory that no longer exists.
    setenv("ORVX_PROGRAM_DIR", dir_.path().c_str(), 1);
    // Fewer requests; the reader's handling of small blocks is tested alone.
    Model([](TRegisterModel& m) { m.State().journal_block_size = 512; });
  }
  void TearDown() override {
    unsetenv("ORVX_PROGRAM_DIR");
    TRegisterFixture::TearDown();
  }

  // The options dialog closed with "Dátumový rozsah" (or "Číselný rozsah"
  // when `by_number`), `set` having worked it first.
  void ChooseRange(bool by_number, std::function<void(TEjForm&)> set = {}) {
    // The lambda copies by_number and set because it runs later, when the action opens the dialog,
    // after ChooseRange has returned.
    dialogs.Queue(TDialogAnswer::Modal([=](QDialog& d) {
      auto& ej = dynamic_cast<TEjForm&>(d);
      if (set) set(ej);
      (by_number ? ej.btnUploadByZCount : ej.btnUploadByDate)->click();
      // The result is read after the click. The options dialog test shows that the Z-count button
      // gives mrNo and the date button gives mrYes, and that is what the action receives.
      return ej.result();
    }));
  }
  // From-date in DateTimePicker1 and to-date in DateTimePicker2. They are set from inside the
  // shown dialog, so the reset to today on show has already happened.
  void ChooseDates(QDate from, QDate to) {
    ChooseRange(false, [=](TEjForm& ej) {
      ej.DateTimePicker1->setDate(from);
      ej.DateTimePicker2->setDate(to);
    });
  }
  // Fills both Z fields, then closes through the Z-count button.
  void ChooseNumbers(int from, int to) {
    ChooseRange(true, [=](TEjForm& ej) {
      ej.enumZfrom->SetValue(from);
      ej.enumZto->SetValue(to);
    });
  }
  void ExpectViewer(TViewerSeen& seen) {
    // seen is captured by reference, so the caller's TViewerSeen must outlive the triggered
    // action. Every test declares it right before triggering.
    dialogs.Queue(TDialogAnswer::Modal([&seen](QDialog& d) {
      auto& viewer = dynamic_cast<TInPrevForm&>(d);
      seen = {viewer.windowTitle(), viewer.lblPopis->text(), viewer.reLog->toPlainText(),
              viewer.DefRepPrevFileName, Info2Form.isNull()};
      return int(QDialog::Rejected);
    }));
  }
  // Replaces the register's whole journal; the vector is moved into the model.
  void SetJournal(std::vector<TJournalDocument> docs) {
    Model([&](TRegisterModel& m) { m.State().journal = std::move(docs); });
  }
  // Error `error` at the first block request of the `n`-th download, or at
  // the `n`-th block request of all when `any_block`.
  void FailBlock(int n, int error, bool any_block) {
    // Wraps whatever handler 95 has now. The count lives in a shared_ptr so that every copy of the
    // lambda shares it. d[2] == '0' marks the first block request of a download, the same test
    // RequestedRanges uses. Example: n = 2 without any_block fails only the second download's
    // first request; the count then passes 2 and never fails again.
    Model([=](TRegisterModel& m) {
      auto original = m.Handler(95);
      auto seen = std::make_shared<int>(0);
      m.Handle(95, [=](TRegisterModel& model, const std::string& d) {
        const bool counted = any_block || d[2] == '0';
        return counted && ++*seen == n ? sim::TAnswer::Error(error) : original(model, d);
      });
    });
  }
  // Collects the 16 characters after the third of each download's first block request. By date
  // this is from and to as yyyyMMdd, for example "2012011520120131"; by number it looks like
  // "0001000100019999".
  std::vector<std::string> RequestedRanges() const {
    std::vector<std::string> out;
    for (const auto& r : reg_.Requests()) {
      if (r.cmd == 95 && r.data[2] == '0') out.push_back(r.data.substr(3, 16));
    }
    return out;
  }
  // Must hold however the action ended: link closed, communication window gone, and no override
  // cursor left on the stack.
  void ExpectCleanedUp() {
    EXPECT_FALSE(Link.IsOpen());
    EXPECT_TRUE(Info2Form.isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }

  testing::TempDir dir_;
  TScriptedDialogs dialogs;
  TDialogsOverride use_dialogs{dialogs};
  TMainForm form;
};

// Built directly rather than through the action, so the checks see the dialog's own defaults
// before any test answer touches it.
TEST_F(JournalActions, OptionsDialogStartsAsTheProgramSetsItUp) {
  TEjForm ej;
  EXPECT_EQ(ej.windowTitle(), "Sťahovanie elektronického žurnálu");
  EXPECT_GE(ej.width(), 382);
  EXPECT_GE(ej.height(), 199);
  EXPECT_EQ(ej.Mode(), TJournalMode::kNormal);
  EXPECT_EQ(ej.Documents(), TJournalDocuments::kAll);
  EXPECT_EQ(ej.rgrpMode->Item(0)->text(), "Tréningový");
  EXPECT_EQ(ej.rgrpReportType->Item(2)->text(), "Nefiskálne");
  EXPECT_EQ(ej.ZFrom(), 1);
  EXPECT_EQ(ej.ZTo(), 1);
  EXPECT_EQ(ej.enumZfrom->MaxLength(), 4);
  EXPECT_EQ(ej.enumZfrom->MaxDecim(), 0);
  ej.DateTimePicker1->setDate(QDate(2012, 1, 15));
  ej.show();
  // Showing the dialog resets both pickers to today, overriding the date set two lines above.
  EXPECT_EQ(ej.DateTimePicker1->date(), QDate::currentDate()) << "today whenever it is shown";
  EXPECT_EQ(ej.DateTimePicker2->date(), QDate::currentDate());
  // The dialog closes with a result on each click, so it is shown again before the next button is
  // tried.
  QTest::mouseClick(ej.btnUploadByZCount, Qt::LeftButton);
  EXPECT_EQ(ej.result(), mrNo);
  ej.show();
  QTest::mouseClick(ej.btnUploadByDate, Qt::LeftButton);
  EXPECT_EQ(ej.result(), mrYes);
  ej.show();
  QTest::keyClick(&ej, Qt::Key_Escape);
  EXPECT_EQ(ej.result(), QDialog::Rejected);
}

// Each case sets the radio groups by item index and checks the first block request, title,
// description and file name that result.
TEST_F(JournalActions, ViewingShowsTheLinesWithTitleDescriptionAndFileName) {
  struct Case {
    const char* legend;
    bool by_number;
    int mode, documents;
    const char* request;  // the first block request
    const char* title;
    const char* description;
    const char* file;
  };
  // The dates are relative to today because the to-picker keeps the date that show gave it. start
  // is five days earlier.
  const QDate today = QDate::currentDate(), start = today.addDays(-5);
  const std::string from = start.toString("yyyyMMdd").toStdString(),
                    to = today.toString("yyyyMMdd").toStdString();
  const QString dotted = start.toString("dd.MM.yyyy") + " .. " + today.toString("dd.MM.yyyy");
  // By date, the first block request is "NA0" followed by from, to and "0", and the file is "EJ_D"
  // followed by from, to and ".TXT".
  const std::string by_date_request = "NA0" + from + to + "0", by_date_file = "EJ_D" + from + to + ".TXT";
  const QString by_date_description =
      "Žurnál fiskálného modulu v intervale " + dotted + "\npre Normal Mode State a Fiscal Copy";
  const Case cases[] = {
      {"by date, the defaults", false, 1, 0, by_date_request.c_str(), "Žurnál v intervale od..do.. (dátum)",
       nullptr, by_date_file.c_str()},
      {"by number, both modes, fiscal documents", true, 2, 1,
       "AR0000100010002999"
       "91",
       "Žurnál v intervale od..do.. (číslo)",
       "Žurnál fiskálného modulu v intervale 0001 .. 0002\npre All Mode State a All Copy",
       "EJ_N0001000100029999.TXT"},
  };
  // Read once before the loop. The number of 32 requests is checked against it below: one per
  // document plus a final read.
  const auto docs = State().journal;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    reg_.ClearRequests();
    dialogs.Clear();
    ChooseRange(c.by_number, [&](TEjForm& ej) {
      ej.rgrpMode->SetItemIndex(c.mode);
      ej.rgrpReportType->SetItemIndex(c.documents);
      ej.DateTimePicker1->setDate(start);
      // Set in both cases, but only the by-number case goes through the Z fields.
      ej.enumZto->SetValue(2);
    });
    TViewerSeen seen;
    ExpectViewer(seen);
    form.Uploadejdata->trigger();
    // An empty problem list means each queued answer met the dialog it was written for.
    EXPECT_TRUE(dialogs.Problems().isEmpty()) << dialogs.Problems().join("; ").toStdString();
    EXPECT_EQ(dialogs.Describe(),
              QStringList({kOptionsDialog, QStringLiteral("Modal ") + c.title + " | InPrevForm"}));
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.description, c.description ? QString(c.description) : by_date_description);
    EXPECT_EQ(seen.file, c.file);
    EXPECT_TRUE(seen.communication_window_closed);
    // Every document, each line 32 characters, two blank lines after each.
    const QStringList lines = seen.text.split('\n');
    // The extra 1 is the empty string after the text's final newline, which the check of
    // lines.back() confirms.
    ASSERT_EQ(lines.size(), 6 * 2 + 24 + 1) << seen.text.toStdString();
    EXPECT_EQ(lines[3], QString("SPOLU EUR           2,09").leftJustified(32))
        << "a triple line shows 32 characters";
    EXPECT_EQ(lines[5], QString(32, ' '));
    EXPECT_EQ(lines.back(), "");
    const auto requests = reg_.Requests();
    // The order checked: display cleared with 30, the first block request, the counter text fitted
    // to 16 characters, and 30 again last.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests.front().cmd, 30) << "the display cleared first";
    EXPECT_EQ(requests[1].data, c.request);
    EXPECT_EQ(requests[2].data, "01" + sim::Fit("upload ej 1", 16))
        << "the counter on the register's display";
    EXPECT_EQ(requests.back().cmd, 30) << "and cleared at the end";
    int counters = 0;
    for (const auto& r : requests) counters += r.cmd == 32;
    EXPECT_EQ(counters, static_cast<int>(docs.size()) + 1) << "every record start and the final read";
    ExpectCleanedUp();
  }
}

// 15 January to 10 March is split into one range per month, each clipped to the chosen ends: 15–31
// January, 1–29 February (2012 is a leap year) and 1–10 March. The 11 March document lies outside
// the range and is in no file. The stale "old" February file is overwritten, and byte 0x8A is
// written unchanged.
TEST_F(JournalActions, SavingByDateWritesOneFilePerMonth) {
  SetJournal({Document(2012, 1, 20, 1, "JANUAR"), Document(2012, 2, 10, 2, "FEBRUAR \x8A"),
              Document(2012, 3, 5, 3, "MAREC"), Document(2012, 3, 11, 3, "PO ROZSAHU")});
  { std::ofstream(dir_ / "EJ_D2012020120120229.TXT") << "old"; }
  ChooseDates(QDate(2012, 1, 15), QDate(2012, 3, 10));
  form.actUploadEjSave->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kOptionsDialog)) << "no message at the end";
  const std::string blank = std::string(32, ' ') + "\r\n";
  EXPECT_EQ(testing::FileBytes(dir_ / "EJ_D2012011520120131.TXT"),
            sim::Fit("JANUAR", 32) + "\r\n" + blank + blank);
  EXPECT_EQ(testing::FileBytes(dir_ / "EJ_D2012020120120229.TXT"),
            sim::Fit("FEBRUAR \x8A", 32) + "\r\n" + blank + blank);
  EXPECT_EQ(testing::FileBytes(dir_ / "EJ_D2012030120120310.TXT"),
            sim::Fit("MAREC", 32) + "\r\n" + blank + blank);
  EXPECT_EQ(RequestedRanges(),
            (std::vector<std::string>{"2012011520120131", "2012020120120229", "2012030120120310"}));
  ExpectCleanedUp();
}

// Z reports 1 to 3 give one range and one file each. Z report 3 holds nothing, yet its file is
// still created, empty.
TEST_F(JournalActions, SavingByNumberSplitsPerZReport) {
  ChooseNumbers(1, 3);
  form.actUploadEjSave->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kOptionsDialog));
  EXPECT_EQ(RequestedRanges(),
            (std::vector<std::string>{"0001000100019999", "0002000100029999", "0003000100039999"}));
  EXPECT_EQ(testing::FileBytes(dir_ / "EJ_N0002000100029999.TXT").substr(0, 34),
            sim::Fit("POKLADNICNY DOKLAD c.3", 32) + "\r\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "EJ_N0003000100039999.TXT"));
  EXPECT_EQ(testing::FileBytes(dir_ / "EJ_N0003000100039999.TXT"), "") << "nothing found: an empty file";
  EXPECT_EQ(Commands()[Commands().size() - 2], 29) << "error 107 cleared before the display";

  dialogs.Clear();
  reg_.ClearRequests();
  // A from-number above the to-number yields no range, so the link is never used.
  ChooseNumbers(14, 12);
  form.actUploadEjSave->trigger();
  EXPECT_TRUE(reg_.Requests().empty()) << "no range, nothing sent";
}

// A to-date in an earlier month is rejected from the dialog's values alone. Nothing is sent and no
// file is created.
TEST_F(JournalActions, ToDateInAnEarlierMonthIsRefusedBeforeAnythingIsSent) {
  ChooseDates(QDate(2012, 3, 10), QDate(2012, 2, 15));
  form.actUploadEjSave->trigger();
  EXPECT_THAT(
      dialogs.Describe(),
      ElementsAre(kOptionsDialog, "Chyba | Dátum do nesmie byť v skoršom mesiaci ako dátum od. | OK"));
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(JournalActions, FailedDownloadShowsTheErrorAndNothingElse) {
  // With any_block set, the second block request of the viewing download fails. Only the error box
  // follows, and no viewer opens.
  FailBlock(2, 62, /*any_block=*/true);
  ChooseNumbers(1, 2);
  form.Uploadejdata->trigger();
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre(kOptionsDialog,
                          "Chyba | Nastala chyba pri čítaní EJ žurnálu!\rV tlaciarni nie je páska | OK"))
      << "no viewer";
  ExpectCleanedUp();

  // Saving: the second range fails at its start; the first file stays, the
  // third range is not asked for.
  dialogs.Clear();
  reg_.ClearRequests();
  // The earlier wrapper stays underneath this one. Its count is already past 2, so only this new
  // one fails.
  FailBlock(2, 62, /*any_block=*/false);
  ChooseNumbers(1, 3);
  form.actUploadEjSave->trigger();
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre(kOptionsDialog,
                          "Chyba | Nastala chyba pri čítaní EJ žurnálu!\rV tlaciarni nie je páska | OK"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "EJ_N0001000100019999.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "EJ_N0002000100029999.TXT"));
  EXPECT_EQ(RequestedRanges().size(), 2u);
  ExpectCleanedUp();
}

// The first save fails at the second range, which leaves only file 1 whole.
TEST_F(JournalActions, ASaveAfterAFailedOneOffersToSkipTheFilesAlreadyWhole) {
  const testing::TLinkPausesOff no_pauses;
  FailBlock(2, 62, /*any_block=*/false);
  ChooseNumbers(1, 3);
  form.actUploadEjSave->trigger();
  ASSERT_TRUE(std::filesystem::exists(dir_ / "EJ_N0001000100019999.TXT"));

  // mrYes runs first: 1 of 3 files is whole, so only ranges 2 and 3 are fetched, and that
  // completes all three. The later mrNo run therefore reports 3 of 3 and fetches every range
  // again.
  for (const int answer : {mrYes, mrNo}) {
    dialogs.Clear();
    reg_.ClearRequests();
    ChooseNumbers(1, 3);
    dialogs.Queue(TDialogAnswer::Button(answer));
    form.actUploadEjSave->trigger();
    ASSERT_EQ(dialogs.Records().size(), 2u);
    EXPECT_EQ(
        dialogs.Records()[1].Text,
        QStringLiteral("%1 z 3 súborov EJ je už v priečinku %2 uložených celých. Preskočiť ich a uložiť "
                       "len ostatné?")
            .arg(answer == mrYes ? 1 : 3)
            .arg(QString::fromStdString(dir_.path().string())));
    const std::vector<std::string> skipped{"0002000100029999", "0003000100039999"};
    const std::vector<std::string> all{"0001000100019999", "0002000100029999", "0003000100039999"};
    EXPECT_EQ(RequestedRanges(), answer == mrYes ? skipped : all);
  }
  ExpectCleanedUp();
}

// Blocks of 600 instead of SetUp's 512 make the viewing download fail with the error box below.
TEST_F(JournalActions, OversizedBlockFailsTheDownload) {
  Model([](TRegisterModel& m) { m.State().journal_block_size = 600; });
  ChooseNumbers(1, 2);
  form.Uploadejdata->trigger();
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre(kOptionsDialog,
                          "Chyba | Nastala chyba pri čítaní EJ žurnálu!\rNesprávne výstupné "
                          "parametre knižnice. | OK"));
  ExpectCleanedUp();
}

TEST_F(JournalActions, UnwritableProgramDirectorySavesToTheUsersDataAndSaysWhere) {
  const auto data = dir_ / "data";
  // A program directory that does not exist cannot be written, so the files fall back to
  // XDG_DATA_HOME/orvx and an information box names that folder.
  setenv("ORVX_PROGRAM_DIR", (dir_ / "gone" / "bin").c_str(), 1);  // not even there, whoever runs the test
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  ChooseNumbers(1, 1);
  form.actUploadEjSave->trigger();
  // Removed straight after the action so later tests resolve the user data directory as usual.
  // ORVX_PROGRAM_DIR is cleared by TearDown.
  unsetenv("XDG_DATA_HOME");
  const auto saved = data / "orvx" / "EJ_N0001000100019999.TXT";
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre(kOptionsDialog,
                          "Informácia | Do priečinka programu sa nedá zapisovať. Súbory EJ boli "
                          "uložené do priečinka\r\n" +
                              QString::fromStdString((data / "orvx").string()) + " | OK"));
}

TEST_F(JournalActions, FileThatCannotBeWrittenIsReported) {
  // A directory standing at the file's path stops the file from being opened for writing. The
  // error box names the file, and the save stops before range 2.
  std::filesystem::create_directories(dir_ / "EJ_N0001000100019999.TXT" / "in the way");
  ChooseNumbers(1, 2);
  form.actUploadEjSave->trigger();
  ASSERT_EQ(dialogs.Records().size(), 2u);
  EXPECT_TRUE(dialogs.Records()[1].Text.contains("EJ_N0001000100019999.TXT"))
      << dialogs.Records()[1].Text.toStdString();
  EXPECT_EQ(RequestedRanges().size(), 1u) << "the next range is not downloaded";
  ExpectCleanedUp();
}

// With port zero, both menu items show the port error without opening the options dialog. Once the
// port is set, a cancelled options dialog sends nothing either.
TEST_F(JournalActions, MenuItemsWithoutAPortOrWithTheDialogClosedSendNothing) {
  Program.ComPortNumber = 0;
  form.UploadejdataMI->trigger();
  form.UploadEjSaveMI->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | Nebol nastavený komunikačný port | OK",
                                              "Chyba | Nebol nastavený komunikačný port | OK"));
  Program.ComPortNumber = kPort;
  dialogs.Clear();
  dialogs.Queue(TDialogAnswer::Cancel());
  dialogs.Queue(TDialogAnswer::Cancel());
  form.UploadejdataMI->trigger();
  form.UploadEjSaveMI->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kOptionsDialog, kOptionsDialog));
  EXPECT_TRUE(reg_.Requests().empty());
}

}  // namespace
}  // namespace orvx
