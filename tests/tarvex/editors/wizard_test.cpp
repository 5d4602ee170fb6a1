// The fiscalization wizard against the simulated register: the chain of
// pages (each opens the next modally; Back returns, Cancel closes them all),
// each page's commands, the fiscalization with its journal-module step and
// an answer that went astray, and the summary printout.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

#include "tarvex/data/program_state.h"
#include "tarvex/editors/wizard_pages.h"
#include "tarvex/link/link.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/register_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace orvx {
namespace {

using sim::TAnswer;
using sim::TModelKind;
using sim::TRegisterModel;
using ::testing::ElementsAre;

const QString kPage2 = QStringLiteral("Modal Sprievodca uvedenia pokladnice do prevádky | Wizard2Form");
const QString kPage3 = QStringLiteral("Modal Sprievodca uvedenia pokladnice do prevádky | Wizard3Form");
constexpr char kDkp[] = "1234567890123456";

// Each test starts from a reset program state, a chosen port, the default passwords and the
// register model the subclass picks.
class WizardTest : public testing::TRegisterFixture {
 protected:
  explicit WizardTest(TModelKind kind = TModelKind::kDefault)
      : TRegisterFixture(kind, testing::TLinkAtStart::kClosed) {}

  void SetUp() override {
    TRegisterFixture::SetUp();
    Program = TProgramState{};
    Program.ComPortNumber = kPort;
    // The program's model follows the simulated register's, so the pages choose the command
    // sequences for that model.
    Program.DeviceModel = reg_.WithModel([](TRegisterModel& m) { return m.State().kind; }) == TModelKind::kOrv
                              ? kModelOrv
                              : kModelDefault;
    LoadDefaultPasswords();
  }

  // The identity page 2 would have stored.
  void StoreIdentity() {
    Model([](TRegisterModel& m) {
      auto& s = m.State();
      s.company_number = "12345678";
      s.tax_id_kind = '1';
      s.tax_id = "1234567890";
      s.dkp = kDkp;
    });
  }

  // Page 3 on its own, its DKP typed, and "Dokončiť" pressed.
  int Finish() {
    TWizard3Form page;
    page.Context().OnFiscalised = [this] { ++fiscalised_calls; };
    page.edtDkp->setText(kDkp);
    page.btnCancel->click();
    EXPECT_FALSE(Link.IsOpen());
    return page.result();
  }

  TScriptedDialogs dialogs;
  TDialogsOverride use_dialogs{dialogs};
  int fiscalised_calls = 0;
};

class OrvWizardTest : public WizardTest {
 protected:
  OrvWizardTest() : WizardTest(TModelKind::kOrv) {}
};

TEST_F(WizardTest, PagesFormAChainThatBackReturnsToAndCancelCloses) {
  TWizard1Form page1;
  dialogs.Queue(TDialogAnswer::Modal([](QDialog& d) {
    auto& page2 = dynamic_cast<TWizard2Form&>(d);
    EXPECT_EQ(page2.Wizard()->objectName(), "Wizard1Form");
    page2.edtIco->setText("12345678");
    page2.edtDic->setText("1234567890");
    page2.edtDkp->setText(kDkp);
    // The queued Back answer for page 3 returns here with page 2 still open and its fields kept.
    page2.btnNext->click();  // page 3 comes back with "< Späť"
    EXPECT_EQ(page2.result(), 0) << "page 2 stays";
    EXPECT_EQ(page2.edtIco->text(), "12345678");
    // This time page 3 is cancelled, so page 2 closes with the cancel result as well.
    page2.btnNext->click();  // page 3 cancelled
    return page2.result();
  }));
  dialogs.Queue(TDialogAnswer::Button(TWizard0Form::kResultBack));
  dialogs.Queue(TDialogAnswer::Button(TWizard0Form::kResultCancel));

  // Page 1's Next sends 1, 8, 7; each Next on page 2 sends 1, 14, 15, 16.
  page1.btnNext->click();
  EXPECT_EQ(page1.result(), TWizard0Form::kResultCancel) << "the whole chain closed";
  // Page 2 opens once and page 3 twice, one time per Next on page 2.
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kPage2, kPage3, kPage3));
  EXPECT_TRUE(dialogs.Problems().isEmpty()) << dialogs.Problems().join("; ").toStdString();
  EXPECT_EQ(Commands(), (std::vector<int>{1, 8, 7, 1, 14, 15, 16, 1, 14, 15, 16}));
  EXPECT_EQ(State().dkp, kDkp);
  EXPECT_FALSE(Link.IsOpen());
}

TEST_F(WizardTest, ANextPageTakesThePlaceOfThePageBeforeAndHandsItBack) {
  TWizard1Form page1;
  page1.show();
  page1.move(40, 60);
  const QPoint middle = page1.frameGeometry().center();
  QPoint shownAt;
  const QPoint moved(30, 20);
  // Page 2 opens centred on page 1. Page 1 is moved to wherever page 2 was when it closed, here 30
  // to the right and 20 down.
  dialogs.Queue(TDialogAnswer::Modal([&](QDialog& d) {
    d.show();
    shownAt = d.frameGeometry().center();
    d.move(d.pos() + moved);  // the owner drags page 2 away
    d.done(TWizard0Form::kResultBack);
    return d.result();
  }));
  page1.btnNext->click();
  EXPECT_EQ(shownAt, middle);
  EXPECT_TRUE(page1.isVisible());
  EXPECT_EQ(page1.frameGeometry().center(), middle + moved) << "page 1 comes back where page 2 was left";
  page1.hide();
}

TEST_F(WizardTest, PageOneTakesThePcClockOrThePickers) {
  TWizard1Form page;
  page.show();
  // Page 1 has no page to go back to, and the pickers stay off until the second radio button is
  // chosen.
  EXPECT_FALSE(page.btnBack->isEnabled());
  EXPECT_FALSE(page.dtPicDate->isEnabled());
  page.rbtn2->click();
  EXPECT_TRUE(page.dtPicDate->isEnabled());
  EXPECT_TRUE(page.dtPicTime->isEnabled());
  page.rbtn1->click();
  EXPECT_FALSE(page.dtPicTime->isEnabled());

  // A typed date the register refuses: the error box, and the page stays.
  page.rbtn2->click();
  page.dtPicDate->setDate(QDate(1999, 1, 1));
  page.btnNext->click();
  // The refused date is followed by the error clear, and no next page opens.
  EXPECT_EQ(Commands(), (std::vector<int>{1, 8, 29}));
  ASSERT_EQ(shown_errors_.size(), 1u);
  EXPECT_EQ(shown_errors_[0].code, 113);
  EXPECT_TRUE(dialogs.Records().empty()) << "no next page";
  EXPECT_TRUE(page.isVisible());
  page.hide();
}

TEST_F(OrvWizardTest, PageOneSetsTheOrvClockWithoutLogin) {
  TWizard1Form page;
  dialogs.Queue(TDialogAnswer::Button(TWizard0Form::kResultBack));
  page.btnNext->click();
  // The ORV model sets the clock with 8 and 7 alone, without the login request 1.
  EXPECT_EQ(Commands(), (std::vector<int>{8, 7}));
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kPage2));
}

TEST_F(WizardTest, ThePayerBoxNamesTheTaxIdAndGivesItsPrefix) {
  struct Case {
    bool payer;
    const char* label;
    char kind;
    std::u16string summary;
  };
  const Case cases[] = {{true, "IČ DPH", '1', u"SK1234567890"}, {false, "DIČ", '2', u"1234567890"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TWizard2Form page;
    // The box sets the label, whether the summary's tax ID gets the "SK" prefix, and the kind
    // stored in the register: '1' for a payer, '2' otherwise.
    page.cboxPlatca->setChecked(c.payer);
    EXPECT_EQ(page.lblDic->text(), QString::fromUtf8(c.label));
    page.edtIco->setText("12345678");
    page.edtDic->setText("1234567890");
    page.edtDkp->setText(kDkp);
    std::u16string kept;
    dialogs.Queue(TDialogAnswer::Modal([&](QDialog& d) {
      kept = dynamic_cast<TWizard3Form&>(d).Context().Summary.dic;
      return int(TWizard0Form::kResultBack);
    }));
    page.btnNext->click();
    EXPECT_EQ(kept, c.summary);
    EXPECT_EQ(State().tax_id_kind, c.kind);
  }
}

TEST_F(WizardTest, FinishingConfirmsTheDkpPassesTheOldJournalAndEntersFiscalMode) {
  StoreIdentity();
  EXPECT_EQ(Finish(), TWizard0Form::kResultCancel);
  // The journal module refused with 126: error cleared, service login again.
  EXPECT_EQ(Commands(), (std::vector<int>{1, 17, 40, 29, 1, 18}));
  EXPECT_TRUE(State().fiscal);
  EXPECT_TRUE(Program.IsFiscalised);
  EXPECT_EQ(fiscalised_calls, 1);
  EXPECT_TRUE(shown_errors_.empty());
}

TEST_F(WizardTest, AFailedFiscalizationIsShownAndStillEndsTheWizard) {
  StoreIdentity();
  Model([](TRegisterModel& m) { m.State().journal_open_code = "1111"; });
  EXPECT_EQ(Finish(), TWizard0Form::kResultCancel);
  // A refusal other than 126 ends the sequence after the error clear, with code 18 shown.
  EXPECT_EQ(Commands(), (std::vector<int>{1, 17, 40, 29})) << "any other journal failure ends it";
  ASSERT_EQ(shown_errors_.size(), 1u);
  EXPECT_EQ(shown_errors_[0].code, 18);
  EXPECT_FALSE(State().fiscal);
  EXPECT_FALSE(Program.IsFiscalised);
  EXPECT_EQ(fiscalised_calls, 0);
}

TEST_F(OrvWizardTest, FinishingOnTheOrvModelSendsOnlyTheLoginAndTheFiscalCommand) {
  StoreIdentity();
  EXPECT_EQ(Finish(), TWizard0Form::kResultCancel);
  EXPECT_EQ(Commands(), (std::vector<int>{1, 18}));
  EXPECT_TRUE(Program.IsFiscalised);
}

TEST_F(OrvWizardTest, AnAnswerGoneAstrayCountsOnlyWhenTheRegisterIsInFiscalMode) {
  StoreIdentity();
  // The first answer arrives whole and the second, to command 18, carries a wrong packet number.
  sim::TAnswerShape whole, astray;
  astray.wrong_packet_no = true;
  reg_.QueueShape(whole);
  reg_.QueueShape(astray);
  EXPECT_EQ(Finish(), TWizard0Form::kResultCancel);
  // Command 85 is then asked; the register is in fiscal mode, so the fiscalization counts as done.
  EXPECT_EQ(Commands(), (std::vector<int>{1, 18, 85})) << "the hardware status tells";
  EXPECT_TRUE(Program.IsFiscalised);
  EXPECT_EQ(fiscalised_calls, 1);
  EXPECT_TRUE(shown_errors_.empty());

  // A refusal whose answer went astray leaves the register as it was.
  Program.IsFiscalised = false;
  reg_.ClearRequests();
  Model([](TRegisterModel& m) {
    m.State().fiscal = false;
    m.Handle(18, [](TRegisterModel&, const std::string&) { return TAnswer::Error(48); });
  });
  reg_.QueueShape(whole);
  reg_.QueueShape(astray);
  Finish();
  // Here the status shows the register not in fiscal mode, so -7 is shown and the error is
  // cleared.
  EXPECT_EQ(Commands(), (std::vector<int>{1, 18, 85, 29}));
  ASSERT_EQ(shown_errors_.size(), 1u);
  EXPECT_EQ(shown_errors_[0].code, -7);
  EXPECT_FALSE(Program.IsFiscalised);
  // Still 1 from the first half of the test.
  EXPECT_EQ(fiscalised_calls, 1);
}

TEST_F(WizardTest, SummaryWithAnEmptyHeaderAnswerPrintsSixEmptyLinesUnderTheHeading) {
  Model([](TRegisterModel& m) {
    // Command 3 answers with no data, the header answer the summary prints.
    m.Handle(3, [](TRegisterModel&, const std::string&) { return TAnswer::Ok(); });
  });
  TWizard3Form page;
  page.Context().Summary = {u"IČO:12345678", u"SK1234567890", u"1234567890123456"};
  page.btnPrintfiskaldat->click();
  EXPECT_TRUE(shown_errors_.empty());
  EXPECT_EQ(page.result(), 0) << "the page stays open";
  const std::vector<std::string> paper = State().paper;
  ASSERT_GE(paper.size(), 53u);
  // The last 53 lines of paper are the summary.
  const std::vector<std::string> printed(paper.end() - 53, paper.end());
  EXPECT_EQ(printed[0], sim::Fit("   SUMARIZ\xC1"
                                 "CIA FISK\xC1LNYCH D\xC1T",
                                 32));
  EXPECT_EQ(printed[6], sim::Fit("SK1234567890", 32));
  EXPECT_EQ(printed[12], sim::Fit("1 :   20,00%", 32));
  EXPECT_EQ(printed[19], sim::Fit("A :   1", 32));
  EXPECT_EQ(printed[28], sim::Fit("Hlavi\xE8ka :", 32));
  // With no header text, the six header lines under the heading are printed as blank 32-character
  // lines.
  for (size_t line = 29; line < 35; ++line)
    EXPECT_EQ(printed[line], std::string(32, ' ')) << "line " << line + 1;
  EXPECT_EQ(printed[37], sim::Fit("DAKUJEME ZA NAKUP", 32));
  EXPECT_EQ(printed[44], "Podpis : .......................");
  const std::vector<int> commands = Commands();
  EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 8),
            (std::vector<int>{51, 86, 54, 55, 92, 1, 3, 33}));
  // Seven commands before printing plus one per printed line, 53.
  EXPECT_EQ(commands.size(), 7u + 53u);
}

TEST_F(WizardTest, UnderRealModalLoopsAPageWaitsForTheNextOne) {
  TWizard1Form page1;
  QPointer<TWizard1Form> watched(&page1);
  bool hiddenMeanwhile = false;
  dialogs.Queue(TDialogAnswer::Modal([&](QDialog& d) {
    // Page 1 is hidden while page 2 runs its own modal loop.
    hiddenMeanwhile = !page1.isVisible();
    // Page 2 runs its own loop and goes back; page 1 is cancelled after.
    QTimer::singleShot(0, &d, [&d] { dynamic_cast<TWizard0Form&>(d).btnBack->click(); });
    const int result = d.exec();
    QTimer::singleShot(0, &page1, [&page1] { page1.btnCancel->click(); });
    return result;
  }));
  QTimer::singleShot(0, &page1, [&page1] { page1.btnNext->click(); });
  const int result = page1.exec();
  EXPECT_TRUE(hiddenMeanwhile);
  // Hiding page 1 for page 2 must not end its exec; only the later Cancel does.
  EXPECT_EQ(result, TWizard0Form::kResultCancel) << "not ended early by hiding for page 2";
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kPage2));
}

}  // namespace
}  // namespace orvx
