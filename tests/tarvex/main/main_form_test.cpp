// The main window against the simulated register over a pseudo-terminal:
// the connection procedure and the device functions, with scripted answers
// to every dialog and a check of exactly which boxes were shown.
#include "tarvex/main/main_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "sim/simulated_register.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/common/connection_form.h"
#include "tarvex/common/info_form.h"
#include "tarvex/editors/wizard_pages.h"
#include "tests/support/scripted_dialogs.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using ::testing::ElementsAre;
using sim::TAnswer;
using sim::TModelKind;
using sim::TRegisterModel;

// StartRegister points ORVX_COM3 at the simulator's device, so choosing port 3 reaches the
// simulated register.
constexpr int kPort = 3;
const char* const kConnectionDialog = "Modal Nastavenie pripojenia | ConnectionForm";

// SetUp swaps the device error reporter for one that shows its text through Dialogs(), so device
// errors appear in the scripted records. TearDown puts back the previous reporter, stops the
// simulator and drops ORVX_COM3.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Program = TProgramState{};
    LoadDefaultPasswords();
    previous_reporter = SetDeviceErrorReporter(
        [](int32_t, const std::u16string& text) { Dialogs().ShowError(QString::fromStdU16String(text)); });
  }
  void TearDown() override {
    SetDeviceErrorReporter(previous_reporter);
    // sim is created unstarted by its initializer, so TearDown has a register to stop even when
    // StartRegister was never called.
    sim->Stop();
    unsetenv("ORVX_COM3");
  }

  void StartRegister(TModelKind kind = TModelKind::kDefault) {
    // Assigning a new unique_ptr destroys the previous simulator. The loop in
    // ConnectionReadsModelFiscalStateAndFirmware stops each one first.
    sim = std::make_unique<sim::TSimulatedRegister>(kind);
    ASSERT_TRUE(sim->Start()) << sim->LastError();
    setenv("ORVX_COM3", sim->DevicePath().c_str(), 1);
  }

  // The connection dialog closed with OK on COM3; `then` runs before it closes.
  void ChoosePort(std::function<void()> then = {}) {
    // then runs while the dialog is still open, after the port is selected but before OK.
    // MissingPortIsReportedAndKeepsItsNumber uses this to redirect COM3.
    dialogs.Queue(TDialogAnswer::Modal([then](QDialog& d) {
      EXPECT_TRUE(dynamic_cast<TConnectionForm&>(d).SelectPort(kPort));
      if (then) then();
      return int(QDialog::Accepted);
    }));
  }

  // Connects as the first show does, and forgets the dialogs it showed.
  void Connect() {
    // Dialog records and sent requests are both cleared afterwards, so each test checks only what
    // its own action produces.
    ChoosePort();
    form.PripojenieExecute();
    ASSERT_TRUE(dialogs.Problems().isEmpty()) << dialogs.Problems().join("; ").toStdString();
    dialogs.Clear();
    sim->ClearRequests();
  }

  std::vector<int> SentCommands() const {
    std::vector<int> cmds;
    for (const auto& r : sim->Requests()) cmds.push_back(r.cmd);
    return cmds;
  }

  // Runs f on the simulator's model through WithModel and returns f's result.
  template <typename F>
  auto Model(F&& f) {
    return sim->WithModel(std::forward<F>(f));
  }

  // The image starts red, so if the panel painted no background the sampled pixel stays red. The
  // pixel is taken two in from the bottom-right corner.
  QColor Panel0Background() {
    QImage image(form.StatusPanel0->size(), QImage::Format_RGB32);
    image.fill(Qt::red);  // what an unpainted panel would show
    form.StatusPanel0->render(&image);
    return image.pixelColor(image.width() - 2, image.height() - 2);
  }

  std::unique_ptr<sim::TSimulatedRegister> sim = std::make_unique<sim::TSimulatedRegister>();
  TScriptedDialogs dialogs;
  TDialogsOverride use_dialogs{dialogs};
  TMainForm form;
  TDeviceErrorReporter previous_reporter;
};

// Cancelling resets the earlier port number 7 to 0, leaves the panel empty, and never touches the
// register.
TEST_F(MainFormTest, CancelledConnectionLeavesNoPortAndAnEmptyPanel) {
  StartRegister();
  Program.ComPortNumber = 7;
  dialogs.Queue(TDialogAnswer::Cancel());
  form.PripojenieExecute();
  EXPECT_EQ(Program.ComPortNumber, 0);
  EXPECT_EQ(form.StatusPanel0->text(), "");
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kConnectionDialog));
  EXPECT_TRUE(sim->Requests().empty());
}

// COM3 now names a missing device, so opening fails after the port is chosen. The port number 3 is
// kept and the panel shows the disconnected text.
TEST_F(MainFormTest, MissingPortIsReportedAndKeepsItsNumber) {
  StartRegister();
  ChoosePort([] { setenv("ORVX_COM3", "/dev/orvx-no-such-port", 1); });
  form.PripojenieExecute();
  EXPECT_EQ(Program.ComPortNumber, kPort);
  EXPECT_EQ(form.StatusPanel0->text(), " ORVX - pokladnica nepripojená");
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre(kConnectionDialog, "Chyba | Pokladnica nie je pripojená na vybratý port, alebo je vypnutá | OK"));
  EXPECT_FALSE(Link.IsOpen());
}

TEST_F(MainFormTest, ConnectionReadsModelFiscalStateAndFirmware) {
  struct Case {
    const char* legend;
    TModelKind kind;
    bool fiscalised;
    const char* last_update;
    bool extended;
  };
  // Only the first case's last_update date leads to extended firmware; the legends name each date.
  const Case cases[] = {
      {"default model, build 20", TModelKind::kDefault, false, "01122011", true},
      {"default model, build 19, fiscal", TModelKind::kDefault, true, "28112011", false},
      {"default model, no release that day", TModelKind::kDefault, false, "02122011", false},
      {"default model, 31 February", TModelKind::kDefault, false, "31022012", false},
      {"ORV model, old firmware", TModelKind::kOrv, false, "28112011", false},
  };
  // On screen, so the status panel paints; the first show's connection is cancelled.
  dialogs.Queue(TDialogAnswer::Cancel());
  // The first show starts a connection whose dialog is cancelled. Waiting until the queue drains
  // ensures that connection is over before the cases run.
  form.show();
  QTRY_COMPARE(dialogs.Pending(), size_t{0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // Needed for the ORV case: a later connection leaves an already set model unchanged, as
    // FirstShowConnectsThenSetsCaptionPasswordAndMenus shows.
    Program = TProgramState{};
    StartRegister(c.kind);
    Model([&](TRegisterModel& m) {
      m.State().last_update = c.last_update;
      m.State().fiscal = c.fiscalised;
    });
    Connect();
    EXPECT_EQ(Program.ComPortNumber, kPort);
    EXPECT_EQ(form.StatusPanel0->text(), " ORVX - pokladnica pripojená");
    EXPECT_EQ(Program.ExtendedFirmware, c.extended);
    EXPECT_EQ(Program.IsFiscalised, c.fiscalised);
    EXPECT_EQ(form.FiscalizationEnabled(), !c.fiscalised);
    const bool orv = c.kind == TModelKind::kOrv;
    EXPECT_EQ(Program.DeviceModel, orv ? kModelOrv : kModelDefault);
    // The panel's background follows the model: black for ORV, white for the default model.
    EXPECT_EQ(Panel0Background(), orv ? QColor(Qt::black) : QColor(Qt::white));
    EXPECT_FALSE(Link.IsOpen());
    EXPECT_FALSE(InfoForm);
    sim->Stop();
  }
}

// The first show connects by itself, then sets the caption, the masked P-mode password and the
// menus that suit the ORV model.
TEST_F(MainFormTest, FirstShowConnectsThenSetsCaptionPasswordAndMenus) {
  StartRegister(TModelKind::kOrv);
  ChoosePort();
  form.show();
  QTRY_COMPARE(form.windowTitle(), QStringLiteral("User program for ORVX cash register"));
  EXPECT_EQ(form.StatusPanel1->text(), "Heslo P režimu: ****");  // never in the clear
  EXPECT_TRUE(form.PlneniePLU1->isVisible());
  EXPECT_TRUE(form.OddeleniaMI->isVisible());
  EXPECT_TRUE(form.UploadejdataMI->isVisible());
  EXPECT_TRUE(form.UploadEjSaveMI->isVisible());
  EXPECT_FALSE(form.SettingMI->isVisible());
  EXPECT_FALSE(form.FiscalizationMI->isVisible());
  EXPECT_FALSE(form.EJmoduleMI->isVisible());

  // A later connection to another model changes neither the model nor the menu.
  sim->Stop();
  StartRegister(TModelKind::kDefault);
  Connect();
  EXPECT_EQ(Program.DeviceModel, kModelOrv);
  EXPECT_TRUE(form.OddeleniaMI->isVisible());
}

// The shapes are used in request order: the refused 86, the 29 error clear, then no answer at all
// to 96. The port is dropped and one error box is shown.
TEST_F(MainFormTest, SilentRegisterLeavesThePanelAndDropsThePort) {
  StartRegister();
  Model([](TRegisterModel& m) {
    m.Handle(86, [](TRegisterModel&, const std::string&) { return TAnswer::Error(1); });
  });
  sim::TAnswerShape silent;
  silent.silent = true;
  sim::TAnswerShape whole;
  sim->QueueShape(whole);   // 86, refused
  sim->QueueShape(whole);   // 29, the error clear
  sim->QueueShape(silent);  // 96, the last-update query
  ChoosePort();
  form.PripojenieExecute();
  EXPECT_EQ(Program.ComPortNumber, 0);
  EXPECT_EQ(form.StatusPanel0->text(), "");
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kConnectionDialog, "Chyba | Chyba: 1\r\nNepovolená funkcia | OK"));
  EXPECT_EQ(SentCommands(), (std::vector<int>{86, 29, 96}));
}

// The connection dialog's check box records the line into a new file of
// the recording directory, keeping the newest recordings there, until it is
// cleared again.
TEST_F(MainFormTest, ConnectionRecordsTheLineWhileTheBoxIsChecked) {
  testing::TempDir program_dir;
  setenv("ORVX_PROGRAM_DIR", program_dir.path().c_str(), 1);
  const std::filesystem::path recordings = program_dir / "recordings";
  std::filesystem::create_directories(recordings);
  // Ten recordings already fill the directory, so a new one must push out exactly one, the oldest,
  // to keep ten.
  for (int i = 0; i < 10; ++i) std::ofstream(recordings / ("tarvex-2026010" + std::to_string(i) + "-000000.rec"));
  StartRegister();
  // shown_checked is the box's state when the dialog opens, which follows whether a recording is
  // running: unchecked the first time, checked the second.
  const auto connect = [this](bool record, bool shown_checked) {
    dialogs.Queue(TDialogAnswer::Modal([=](QDialog& d) {
      auto& dialog = dynamic_cast<TConnectionForm&>(d);
      EXPECT_TRUE(dialog.SelectPort(kPort));
      EXPECT_EQ(dialog.chkRecord->isChecked(), shown_checked);
      dialog.chkRecord->setChecked(record);
      return int(QDialog::Accepted);
    }));
    form.PripojenieExecute();
    EXPECT_THAT(dialogs.Describe(), ElementsAre(kConnectionDialog));
    dialogs.Clear();
  };

  connect(true, false);
  // While recording is on, ORVX_RECORD names the current file; clearing the box removes it again
  // (checked at 956).
  const char* file = getenv("ORVX_RECORD");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::filesystem::path(file).parent_path(), recordings);
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(" AA 55 38 36 "), std::string::npos) << text;  // the software status request
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(recordings), {}), 10);
  EXPECT_FALSE(std::filesystem::exists(recordings / "tarvex-20260100-000000.rec"));  // the oldest

  connect(false, true);
  EXPECT_EQ(getenv("ORVX_RECORD"), nullptr);
  // Removed here because this fixture's TearDown does not clear it.
  unsetenv("ORVX_PROGRAM_DIR");
}

TEST_F(MainFormTest, ExceptionInTheConnectionIsShownAfterTheCleanUp) {
  StartRegister();
  Model([](TRegisterModel& m) {
    m.Handle(86, [](TRegisterModel&, const std::string&) {
      // The reply carries non-digits inside its date-time text. The exception this causes is
      // caught by RunAction, and its box comes only after the link and InfoForm are gone.
      return TAnswer::Ok(std::string("3112xx15235959") + std::string(43, '0'));
    });
  });
  ChoosePort();
  TMainForm::RunAction([&] { form.PripojenieExecute(); });
  ASSERT_EQ(dialogs.Records().size(), 2u);
  EXPECT_EQ(dialogs.Records()[1].Caption, "Chyba");
  EXPECT_FALSE(Link.IsOpen());
  EXPECT_FALSE(InfoForm);
  EXPECT_EQ(SentCommands(), (std::vector<int>{86}));  // the remaining steps are skipped
}

// mrAll presses the box's second button, which switches to the other report. The sequence is HW,
// then SW, then HW again, ended by OK. Each report is fetched only once (85 and 86), even though
// HW is shown twice.
TEST_F(MainFormTest, StatusDisplaySwitchesBetweenTheReports) {
  StartRegister();
  Connect();
  dialogs.Queue(TDialogAnswer::Button(mrAll));  // "SW status"
  dialogs.Queue(TDialogAnswer::Button(mrAll));  // "HW status"
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form.actStatus->trigger();
  const auto& r = dialogs.Records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].Text.startsWith("HW status FM\r"));
  EXPECT_EQ(r[0].Buttons, (QStringList{"OK", "SW status"}));
  EXPECT_TRUE(r[1].Text.startsWith("SW status FM\r"));
  EXPECT_EQ(r[1].Buttons, (QStringList{"OK", "HW status"}));
  EXPECT_TRUE(r[2].Text.startsWith("HW status FM\r"));
  EXPECT_FALSE(r[0].Message.WordWrap);
  EXPECT_EQ(SentCommands(), (std::vector<int>{85, 86}));
}

// The clerk and daily X reports print without any box. The failed Z report shows its error and
// then sends the 29 clear.
TEST_F(MainFormTest, ReportsPrintOrShowTheErrorThenClearIt) {
  StartRegister();
  Connect();
  form.XClerkReport->trigger();
  form.actXDailyReport->trigger();
  EXPECT_TRUE(dialogs.Records().empty());
  EXPECT_EQ(SentCommands(), (std::vector<int>{66, 63}));

  sim->ClearRequests();
  Model([](TRegisterModel& m) {
    m.Handle(64, [](TRegisterModel&, const std::string&) { return TAnswer::Error(62); });
  });
  form.actZDailyReport->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | Chyba: 62\r\nV tlaciarni nie je páska | OK"));
  EXPECT_EQ(SentCommands(), (std::vector<int>{64, 29}));
  EXPECT_FALSE(Link.IsOpen());

  sim->ClearRequests();
  Program.ComPortNumber = 0;
  form.XDrawerReport->trigger();
  EXPECT_TRUE(sim->Requests().empty());
  // The records were not cleared after the Z report, so this single record is its error box. The
  // drawer report with port zero added none.
  EXPECT_EQ(dialogs.Records().size(), 1u);
}

TEST_F(MainFormTest, DateOnTheDefaultModelLogsInOrSendsToTheServiceCentre) {
  StartRegister();
  Connect();
  // The input "xx" reaches the register, which refuses it with error 21. The sequence is 1 before
  // the date command 8, then 29 to clear the error.
  dialogs.Queue(TDialogAnswer::Input("xx"));  // not checked here: the register decides
  form.actSetDate->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("InputText Nastavenie dátumu | DDMMYYYY", "Chyba | Chyba: 21\r\nChyba nastavenia dátumu | OK"));
  EXPECT_EQ(SentCommands(), (std::vector<int>{1, 8, 29}));

  dialogs.Clear();
  sim->ClearRequests();
  // With the register's service password changed, the time action stops after 1 and 29 and shows
  // the service-centre box instead of sending the time.
  Model([](TRegisterModel& m) { m.State().service_password = "00000000"; });
  dialogs.Queue(TDialogAnswer::Input("01012030"));
  form.actSetTime->trigger();
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre("InputText Nastavenie času | HHMMSS",
                          "Informácia | !!!  Pre zmenu dátumu a času kontaktujte svoje Servisné stredisko !!! | OK"));
  EXPECT_EQ(SentCommands(), (std::vector<int>{1, 29}));  // no time command

  dialogs.Clear();
  sim->ClearRequests();
  dialogs.Queue(TDialogAnswer::Cancel());
  form.actSetDate->trigger();
  EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(MainFormTest, DateOnTheOrvModelTakesTodayWithoutLogin) {
  StartRegister(TModelKind::kOrv);
  Connect();
  // An empty input is accepted on the ORV model. Only command 8 is sent, with 8 characters and no
  // login before it.
  dialogs.Queue(TDialogAnswer::Input(""));
  form.actSetDate->trigger();
  EXPECT_EQ(dialogs.Records().size(), 1u);  // the input only: accepted
  ASSERT_EQ(sim->Requests().size(), 1u);
  EXPECT_EQ(sim->Requests()[0].cmd, 8);
  EXPECT_EQ(sim->Requests()[0].data.size(), 8u);
}

TEST_F(MainFormTest, ClerkLogin) {
  StartRegister();
  Connect();
  // The number dialog shows 10000 for clerk 1, and answering 20000 logs in clerk 2. By the same
  // scale, 70000 asks for clerk 7, outside 1–4, and the library refuses it before any clerk
  // command.
  dialogs.Queue(TDialogAnswer::InputNumber(20000));
  dialogs.Queue(TDialogAnswer::Input(""));
  form.actClerkLogin->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("InputNumber Zadajte ID pokladníka | (rozsah 1 - 4)",
                                              "InputText Zadajte HESLO pokladníka | "));
  EXPECT_EQ(dialogs.Records()[0].Number, 10000);
  EXPECT_EQ(Model([](TRegisterModel& m) { return m.State().clerk; }), 2);

  dialogs.Clear();
  sim->ClearRequests();
  dialogs.Queue(TDialogAnswer::InputNumber(70000));
  dialogs.Queue(TDialogAnswer::Input("1"));
  form.actClerkLogin->trigger();
  EXPECT_EQ(dialogs.Describe().last(), "Chyba | Chyba: -2\r\nNesprávne vstupné parametre knižnice. | OK");
  EXPECT_EQ(SentCommands(), (std::vector<int>{29}));  // no clerk command, only the error clear
}

// Each bad value has the wrong length or a non-digit. The action must stop with the box before the
// link opens.
TEST_F(MainFormTest, MalformedSettingIsAnErrorBoxAndNothingIsSent) {
  struct Case {
    const char* variable;
    const char* bad;
    QAction* TMainForm::*action;
    const char* box;
  };
  const Case cases[] = {
      {"ORVX_CLERK_PASSWORD", "12", &TMainForm::actClerkLogin,
       "Chyba | ORVX_CLERK_PASSWORD must be 3 digits | OK"},
      {"ORVX_JOURNAL_OPEN_CODE", "58", &TMainForm::EJopen,
       "Chyba | ORVX_JOURNAL_OPEN_CODE must be 4 digits | OK"},
      {"ORVX_JOURNAL_CLOSE_CODE", "74x9", &TMainForm::EJclose,
       "Chyba | ORVX_JOURNAL_CLOSE_CODE must be 4 digits | OK"},
  };
  StartRegister();
  Connect();
  for (const auto& c : cases) {
    dialogs.Clear();
    if (c.action == &TMainForm::actClerkLogin) {  // clerk 1, the password left empty
      dialogs.Queue(TDialogAnswer::InputNumber(10000));
      dialogs.Queue(TDialogAnswer::Input(""));
    }
    // Unset right after the trigger so the bad value affects only its own case.
    setenv(c.variable, c.bad, 1);
    (form.*c.action)->trigger();
    unsetenv(c.variable);
    EXPECT_EQ(dialogs.Describe().last(), c.box);
    EXPECT_TRUE(sim->Requests().empty()) << c.variable;
    EXPECT_FALSE(Link.IsOpen());
  }
}

// The parameters window opens without a port check; with no connection made, the register receives
// nothing.
TEST_F(MainFormTest, ParametersOpenWithoutACheck) {
  StartRegister();
  dialogs.Queue(TDialogAnswer::Button(QDialog::Rejected));
  form.Parametre->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Modal Parametre | SettingForm"));
  EXPECT_TRUE(sim->Requests().empty());
}

// A due Z report stops the wizard after the 86 status read. Once the wizard reports the register
// fiscalised, fiscalization is disabled. With port zero, nothing is shown or sent.
TEST_F(MainFormTest, FiscalizationOpensTheWizardUnlessAZReportIsDue) {
  StartRegister();
  Connect();
  ASSERT_TRUE(form.FiscalizationEnabled());
  Model([](TRegisterModel& m) { m.State().z_report_due = true; });
  form.Fiskalizacia->trigger();
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre("Chyba | Programovanie nie je prístupné, až po vytlačení dennej Z uzávierky | OK"));
  EXPECT_EQ(SentCommands(), (std::vector<int>{86}));

  dialogs.Clear();
  Model([](TRegisterModel& m) { m.State().z_report_due = false; });
  // The wizard's last page tells the main window when the register is fiscal.
  dialogs.Queue(TDialogAnswer::Modal([](QDialog& d) {
    EXPECT_FALSE(Link.IsOpen()) << "each page opens the link for itself";
    dynamic_cast<TWizard1Form&>(d).Context().OnFiscalised();
    return int(mrAbort);
  }));
  form.Fiskalizacia->trigger();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Modal Sprievodca uvedenia pokladnice do prevádky | Wizard1Form"));
  EXPECT_FALSE(form.FiscalizationEnabled());

  dialogs.Clear();
  sim->ClearRequests();
  Program.ComPortNumber = 0;
  form.Fiskalizacia->trigger();
  EXPECT_TRUE(dialogs.Records().empty());
  EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(MainFormTest, CtrlPSetsThePModePasswordAsTyped) {
  StartRegister();
  // The window is shown and active so that the Ctrl+P key press reaches its shortcut.
  ShowActive(form);
  // The typed text is stored as it is, even non-digits or nothing. The panel shows one asterisk
  // per character, so an empty password shows none.
  for (const QString& typed : {QStringLiteral("ab"), QString()}) {
    dialogs.Clear();
    dialogs.Queue(TDialogAnswer::Input(typed));
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    EXPECT_THAT(dialogs.Describe(),
                ElementsAre("InputText Zadajte  heslo P režimu ... | (numerické znaky v dľžke 4 znakov)"));
    EXPECT_EQ(DefaultPModePassword, typed.toStdU16String());
    EXPECT_EQ(form.StatusPanel1->text(), "Heslo P režimu: " + QString(typed.size(), u'*'));
  }
  dialogs.Clear();
  dialogs.Queue(TDialogAnswer::Cancel());
  QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(DefaultPModePassword, u"");
}

}  // namespace
}  // namespace orvx
