// The parameters editor against the simulated register: what each panel's
// "Odoslať" sends for its fields, what "Prijať" fills in from the register's
// answers, the key filters, and how failures and bad answers are shown.
#include "tarvex/editors/setting_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "tarvex/common/info_form.h"
#include "tarvex/data/program_state.h"
#include "tarvex/editors/edit_num.h"
#include "tarvex/link/link.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/register_fixture.h"
#include "tests/support/scripted_dialogs.h"

namespace orvx {
namespace {

using sim::TAnswer;
using sim::TRegisterModel;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Each test starts with the default register model, the link closed, a reset program state, a
// chosen port and the default passwords, so every sequence begins with the same login request.
class SettingFormTest : public testing::TRegisterFixture {
 protected:
  SettingFormTest() : TRegisterFixture(sim::TModelKind::kDefault, testing::TLinkAtStart::kClosed) {}

  void SetUp() override {
    TRegisterFixture::SetUp();
    Program = TProgramState{};
    Program.ComPortNumber = kPort;
    LoadDefaultPasswords();
  }

  // "cmd data" of each request that reached the register.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const auto& r : reg_.Requests()) out.push_back(std::to_string(r.cmd) + " " + r.data);
    return out;
  }

  // Replaces the handler for cmd with one that gives the same successful answer to every request.
  void Answer(int cmd, const std::string& data) {
    Model([=](TRegisterModel& m) {
      m.Handle(cmd, [=](TRegisterModel&, const std::string&) { return TAnswer::Ok(data); });
    });
  }

  // Panels count from 1. Requests are cleared after switching, so Sent() holds only what the
  // button caused. Every press must end with the link and the progress window closed.
  void Press(int panel, QPushButton* button) {
    form.Actions[panel - 1]->trigger();
    reg_.ClearRequests();
    button->click();
    EXPECT_FALSE(Link.IsOpen());
    EXPECT_FALSE(InfoForm) << "the progress window is closed";
  }
  void Send(int panel) { Press(panel, form.btnSave); }
  void Receive(int panel) { Press(panel, form.btnLoad); }

  TScriptedDialogs dialogs;
  TDialogsOverride use_dialogs{dialogs};
  TSettingForm form;
};

TEST_F(SettingFormTest, EachPanelSendsItsFieldsAfterItsLogins) {
  struct Case {
    const char* legend;
    int panel;
    std::function<void(TSettingForm&)> fill;
    std::vector<std::string> sent;
  };
  const std::string login = "51 6827";
  // The cases share one form and run in order, so fields filled by an earlier case are still set
  // later; each Send clears the requests first.
  const Case cases[] = {
      {"discount 5,5 and no surcharge",
       1,
       [](TSettingForm& f) {
         f.edDiscount->SetValue(5.5);
         f.enIncrease->SetValue(0);
       },
       {login, "57 105500000"}},
      {"all five flags, the third written as 0",
       2,
       [](TSettingForm& f) {
         for (QCheckBox* box : f.chbPar) box->setChecked(true);
       },
       {login, "10 111011100"}},
      {"clerk 1 sent, clerk 2 with a two-digit password skipped",
       5,
       [](TSettingForm& f) {
         f.edtMeno[0]->setText("ANNA");
         f.edtHeslo[0]->setText("123");
         f.edtMeno[1]->setText("PETER");
         f.edtHeslo[1]->setText("12");
       },
       {login, "50 11123ANNA      "}},
      {"density", 6, [](TSettingForm& f) { f.spinedtDensity->setValue(7); }, {login, "9 7"}},
      {"department tax indexes",
       7,
       [](TSettingForm& f) {
         // i % 5 + 1 gives 1,2,3,4,5,1,2,3, the "12345123" seen in the request.
         for (int i = 0; i < 8; ++i) f.spinedtOdd[i]->setValue(i % 5 + 1);
       },
       {login, "55 112345123"}},
      {"VAT rates in hundredths",
       8,
       [](TSettingForm& f) {
         // Rates go in hundredths: 20 as 2000 and 10,5 as 1050, with zeros for the unused rates.
         f.enumVat[0]->SetValue(20);
         f.enumVat[1]->SetValue(10.5);
       },
       {login, "53 2000105000000000"}},
      {"footer and header lines that are not empty",
       9,
       [](TSettingForm& f) {
         f.edtF[1]->setText("Dovidenia");
         f.edtH[0]->setText("Obchod");
       },
       {login, "4 2" + sim::Fit("Dovidenia", 32), "1 47150926", "2 10" + sim::Fit("Obchod", 32)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    c.fill(form);
    Send(c.panel);
    EXPECT_THAT(Sent(), ElementsAreArray(c.sent));
  }
  EXPECT_TRUE(dialogs.Records().empty());
  EXPECT_TRUE(shown_errors_.empty());
}

TEST_F(SettingFormTest, BarcodeTypesGoInPrefixOrder) {
  // Combo k goes as prefix 20 + k with its index in two digits: index 5 of combo 0 is "2005" and
  // index 36 of combo 9 is "2936"; the combos in between stay at index 0.
  form.cb[0]->setCurrentIndex(5);
  form.cb[9]->setCurrentIndex(36);
  Send(3);
  std::vector<std::string> expected = {"51 6827", "56 2005"};
  for (int prefix = 21; prefix < 29; ++prefix) expected.push_back("56 " + std::to_string(prefix) + "00");
  expected.push_back("56 2936");
  EXPECT_THAT(Sent(), ElementsAreArray(expected));
  // The comma operator triggers the panel first and then reads the button: panels 3 and 6 cannot
  // be received, panel 7 can.
  EXPECT_FALSE((form.Actions[2]->trigger(), form.btnLoad->isEnabled()));
  EXPECT_FALSE((form.Actions[5]->trigger(), form.btnLoad->isEnabled()));
  EXPECT_TRUE((form.Actions[6]->trigger(), form.btnLoad->isEnabled()));
}

TEST_F(SettingFormTest, CurrenciesAreSentOnlyWhenTheRegisterUsesThem) {
  form.edtMena[1]->setText("EUR");
  form.edtnKurz[1]->SetValue(300);
  form.edtDesm[1]->setText("2");
  form.cbPrintDesm[1]->setChecked(true);
  // A currency without a rate is not sent.
  form.edtMena[2]->setText("USD");  // no rate: not sent

  Send(4);
  // The register's system flags do not allow foreign currency, so only the flags go and the info
  // box explains why the currency was not sent.
  EXPECT_THAT(Sent(), ElementsAre("51 6827", "10 000000000"));
  EXPECT_THAT(
      dialogs.Describe(),
      ElementsAre("Informácia | Cudziu menu bude možné zmeniť až po nastavení používania zahraničnej meny v "
                  "systémových parametroch | OK"));

  dialogs.Clear();
  Model([](TRegisterModel& m) { m.State().system_flags = "00001100"; });
  Send(4);
  // Currency 2 goes as "02", the name padded to 10, the rate 300 in nine digits, then decimals 2
  // and the print flag 1.
  EXPECT_THAT(Sent(), ElementsAre("51 6827", "10 000000000", "58 02EUR       00000030021"));
  EXPECT_TRUE(dialogs.Records().empty());
  EXPECT_EQ(State().currencies[1].name, "EUR       ");
}

TEST_F(SettingFormTest, ReceivingFillsThePanelFromTheRegister) {
  Model([](TRegisterModel& m) {
    auto& s = m.State();
    s.system_flags = "11011100";
    s.currencies[1] = {"EUR       ", "000000300", '2', '1'};
    s.clerk_passwords[0] = "123";
    s.clerk_names[0] = "ANNA      ";
    s.department_tax = "12345123";
    s.tax_rates = {2000, 1050, 0, 0, 0};
    s.footer[1] = sim::Fit("Dovidenia", 32);
  });
  Receive(1);
  EXPECT_EQ(form.edDiscount->text(), "20,00");
  // The two panel 1 values come from the register's answer, not from the fields set in the earlier
  // test.
  EXPECT_EQ(form.enIncrease->Value(), 10.0);
  Receive(2);
  for (QCheckBox* box : form.chbPar) EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
  Receive(4);
  EXPECT_EQ(form.edtMena[1]->text(), "EUR");
  EXPECT_EQ(form.edtnKurz[1]->Value(), 300.0);
  EXPECT_EQ(form.edtDesm[1]->text(), "2");
  EXPECT_TRUE(form.cbPrintDesm[1]->isChecked());
  EXPECT_EQ(form.edtMena[0]->text(), "");
  // One read per currency, after a single login.
  EXPECT_THAT(Sent(), ElementsAre("51 6827", "58 11000000000000000000000", "58 12000000000000000000000",
                                  "58 13000000000000000000000", "58 14000000000000000000000",
                                  "58 15000000000000000000000", "58 16000000000000000000000"));
  Receive(5);
  EXPECT_EQ(form.edtHeslo[0]->text(), "123");  // the owner's to see
  EXPECT_EQ(form.edtMeno[0]->text(), "ANNA");
  // Clerk 4 was not set, so the register's own default name appears.
  EXPECT_EQ(form.edtMeno[3]->text(), "POKLADNIK4");
  Receive(7);
  EXPECT_EQ(form.spinedtOdd[4]->value(), 5);
  // Panel 7 reads without logging in.
  EXPECT_THAT(Sent(), ElementsAre("55 000000000")) << "no login";
  Receive(8);
  EXPECT_EQ(form.enumVat[1]->text(), "10,50");
  Receive(9);
  // The header line comes from the register's default state.
  EXPECT_EQ(form.edtH[0]->text(), "ORVX DEMO s.r.o.");
  EXPECT_EQ(form.edtF[1]->text(), "Dovidenia");
  EXPECT_THAT(Sent(), ElementsAre("1 47150926", "3 ", "51 6827", "92 "));
  EXPECT_TRUE(dialogs.Records().empty());
}

TEST_F(SettingFormTest, AFiscalisedRegisterKeepsItsHeader) {
  Program.IsFiscalised = true;
  form.show();
  // A fiscalised register's header lines are disabled on show; the footer stays editable.
  for (QLineEdit* line : form.edtH) EXPECT_FALSE(line->isEnabled());
  EXPECT_TRUE(form.edtF[0]->isEnabled());
  EXPECT_EQ(form.PanelShown(), 1);
  form.edtH[0]->setText("Obchod");
  form.edtF[0]->setText("Vdaka");
  Send(9);
  EXPECT_THAT(Sent(), ElementsAre("51 6827", "4 1" + sim::Fit("Vdaka", 32), "1 47150926"));
  form.hide();
}

TEST_F(SettingFormTest, KeyFiltersDropOtherKeysSilently) {
  TBeepCounter beeps;
  // The password field keeps digits only, so "1a2-9x" becomes "129".
  QTest::keyClicks(form.edtHeslo[0], "1a2-9x");
  EXPECT_EQ(form.edtHeslo[0]->text(), "129");
  form.edtDesm[0]->clear();
  // The decimals field refuses 5 and accepts 4.
  QTest::keyClicks(form.edtDesm[0], "5");
  EXPECT_EQ(form.edtDesm[0]->text(), "");
  QTest::keyClicks(form.edtDesm[0], "4");
  EXPECT_EQ(form.edtDesm[0]->text(), "4");
  QTest::keyClick(form.edtDesm[0], Qt::Key_Backspace);
  EXPECT_EQ(form.edtDesm[0]->text(), "");
  // Refused keys are dropped without a beep.
  EXPECT_EQ(beeps.Count, 0);
}

TEST_F(SettingFormTest, PowerLossCaptionFollowsTheModel) {
  form.show();
  // The caption is chosen when the form is shown, by the model current at that moment.
  EXPECT_EQ(form.chbPar[1]->text(), "Nesignalizovať stratu napájania");
  form.hide();
  Program.DeviceModel = kModelOrv;
  form.show();
  EXPECT_EQ(form.chbPar[1]->text(), "Signalizovať stratu napájania");
  form.hide();
}

TEST_F(SettingFormTest, FailuresAreReportedAndSendingClearsTheError) {
  // A different password makes the register refuse the login with code 18; a send then clears the
  // register's error with "29 ".
  Model([](TRegisterModel& m) { m.State().pmode_password = "1111"; });
  Send(1);
  EXPECT_THAT(Sent(), ElementsAre("51 6827", "29 "));
  ASSERT_EQ(shown_errors_.size(), 1u);
  EXPECT_EQ(shown_errors_[0].code, 18);

  Receive(8);
  // A refused read ends after the login without the error clear.
  EXPECT_THAT(Sent(), ElementsAre("51 6827")) << "a read is not followed by the error clear";
  EXPECT_EQ(shown_errors_.back().code, 18);

  // A failure of the line at the owner login stops most sequences; sending
  // clerks only stops at the register's refusal and tries the clerk command.
  Model([](TRegisterModel& m) { m.State().pmode_password = "6827"; });
  sim::TAnswerShape broken;
  broken.bad_checksum = true;
  // The bad checksum on the login answer gives code -6, and the send still ends with the error
  // clear.
  reg_.QueueShape(broken);
  Send(1);
  EXPECT_THAT(Sent(), ElementsAre("51 6827", "29 "));
  EXPECT_EQ(shown_errors_.back().code, -6);
  form.edtMeno[0]->setText("ANNA");
  form.edtHeslo[0]->setText("123");
  reg_.QueueShape(broken);
  const size_t shown = shown_errors_.size();
  Send(5);
  // The clerk request still goes after the broken login answer, and no further error is shown.
  EXPECT_THAT(Sent(), ElementsAre("51 6827", "50 11123ANNA      "));
  EXPECT_EQ(shown_errors_.size(), shown);

  // Without a port nothing happens.
  shown_errors_.clear();
  Program.ComPortNumber = 0;
  Send(1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(shown_errors_.empty());
  EXPECT_TRUE(dialogs.Records().empty());
}

TEST_F(SettingFormTest, AnAnswerThatIsNotANumberEndsTheRead) {
  Model([](TRegisterModel& m) { m.State().currencies[0] = {"CZK       ", "000002500", '2', '0'}; });
  Model([](TRegisterModel& m) { m.State().currencies[1] = {"EUR       ", "0000x0300", '2', '0'}; });
  Receive(4);
  // Reading stops at the first answer that is not a number; fields filled before it stay.
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | '0000x0300' is not a valid integer value | OK"));
  EXPECT_EQ(form.edtMena[0]->text(), "CZK") << "filled before the bad answer";
  EXPECT_EQ(form.edtnKurz[0]->Value(), 2500.0);
  EXPECT_EQ(form.edtMena[1]->text(), "");
  // The login and the two currency reads, nothing after the bad one.
  EXPECT_EQ(Sent().size(), 3u) << "no read after the bad answer";

  dialogs.Clear();
  Model([](TRegisterModel& m) { m.State().currencies[1].rate = "001234567"; });
  Receive(4);
  // A rate too large for the field is reported with the field's name.
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | TEditNum 'edtnKurz2': Value out of range | OK"));

  dialogs.Clear();
  // Only the first four characters, "20x0", are parsed for the discount, so it fails and the field
  // keeps 0.
  Answer(57, "20x01000");
  Receive(1);
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | '20x0' is not a valid integer value | OK"));
  EXPECT_EQ(form.edDiscount->Value(), 0.0);
}

}  // namespace
}  // namespace orvx
