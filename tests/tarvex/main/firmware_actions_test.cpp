// The firmware update and the distribution against the simulated register,
// through the real library over a pseudo-terminal: the state check on the
// program's link, the access code, the image the loader keeps, the set-up
// commands and their order, the failure boxes and the question before each
// further register. Images are one page long: every download still runs the
// library's fixed waits (about three seconds), so there are few of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QProgressBar>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "online/online.h"
#include "tarvex/common/info_form.h"
#include "tarvex/data/dates.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"
#include "tarvex/main/main_form.h"
#include "tests/support/qt_test_support.h"
#include "tests/support/register_fixture.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"

namespace orvx {
namespace {

using namespace std::chrono_literals;
using sim::TRegisterModel;
using ::testing::ElementsAre;

const char* const kCodeInput = "InputText Zadajte heslo ... | ";
const char* const kOpenImage = "OpenFile  | ";
const char* const kSuccess = "Informácia | Update firmware prebehol v poriadku ... | OK";
const char* const kDownloadError = "Chyba | Chyba: 253\r\nPočas update firmware došlo k chybe ... | OK";
const char* const kNextRegister = "Potvrdenie | Potvrď spustenie update na ďalšej pokladnici ! | &Ano, &Nie";

// The register's day and the code that belongs to it.
constexpr std::chrono::year_month_day kRegisterDay = 2012y / 2 / 21;

// What a register gets when its set-up commands arrive: code and data.
struct TSent {
  int cmd;
  std::string data;
  friend bool operator==(const TSent&, const TSent&) = default;
};
void PrintTo(const TSent& s, std::ostream* os) { *os << s.cmd << " \"" << s.data << '"'; }

class FirmwareActions : public testing::TRegisterFixture {
 protected:
  FirmwareActions() : TRegisterFixture(sim::TModelKind::kDefault, testing::TLinkAtStart::kClosed) {}

  void SetUp() override {
    TRegisterFixture::SetUp();
    Program = TProgramState{};
    Program.ComPortNumber = kPort;
    ASSERT_TRUE(TryEncodeDate(2012, 2, 21, Program.RegisterDateTime));
    DefaultPModePassword = u"4321";
    setenv("ORVX_PROGRAM_DIR", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ORVX_PROGRAM_DIR");
    TRegisterFixture::TearDown();
  }

  // An image the simulated loader takes: its own 4096 bytes, then one page.
  std::string WriteImage(const std::string& name) {
    std::string image = Model([](TRegisterModel& m) { return m.State().loader.boot_area; });
    for (int i = 0; i < 256; ++i) image.push_back(static_cast<char>(i * 13 + 5));
    WriteFile(name, image);
    return image;
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // The right code typed, then `image` picked in the file dialog.
  void AnswerCodeAndImage(const std::string& image) {
    dialogs.Queue(TDialogAnswer::Input(QString::fromStdString(MakeDayCode(kRegisterDay))));
    dialogs.Queue(TDialogAnswer::File(QString::fromStdString(Path(image))));
  }

  std::vector<TSent> Sent() const {
    std::vector<TSent> out;
    for (const auto& r : reg_.Requests()) out.push_back({r.cmd, r.data});
    return out;
  }
  sim::TFirmwareLoader Loader() {
    return Model([](TRegisterModel& m) { return m.State().loader; });
  }
  // The set-up commands as the register's catalogue codes read them.
  std::vector<TSent> SetupCommands(const std::string& density) const {
    return {{70, "1739"},       {51, "4321"},      {10, "101001100"},     {57, "150005000"},
            {53, "2000100000000000"}, {55, "112311115"}, {9, density}};
  }
  void ExpectAllClosed() {
    EXPECT_FALSE(Link.IsOpen());
    EXPECT_EQ(__Active(), 0);
    EXPECT_FALSE(InfoForm);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }

  testing::TempDir dir_;
  TScriptedDialogs dialogs;
  TDialogsOverride use_dialogs{dialogs};
  TMainForm form;
};

TEST_F(FirmwareActions, BeforeFiscalizationTheSevenSetUpCommandsFollowTheDownload) {
  const std::string image = WriteImage("new.hex");
  AnswerCodeAndImage("new.hex");
  // The success box comes while the library still holds the port.
  dialogs.Queue(TDialogAnswer::Button(mrOk).WithMeanwhile([] {
    EXPECT_FALSE(Link.IsOpen());
    EXPECT_EQ(__Active(), 1);
    ASSERT_TRUE(InfoForm);
    EXPECT_EQ(InfoForm->windowTitle(), "Prebieha komunikácia ...");
    EXPECT_EQ(InfoForm->ProgressBar1->maximum(), 1);
    EXPECT_EQ(InfoForm->ProgressBar1->value(), 1);
  }));
  form.FirmwareExecute();

  EXPECT_THAT(dialogs.Describe(), ElementsAre(kCodeInput, kOpenImage, kSuccess));
  const TDialogRecord& open = dialogs.Records()[1];
  EXPECT_EQ(open.Value, "*.hex|*.hex|*.bin|*.bin|*.txt|*.txt|*.*|*.*");
  EXPECT_EQ(open.FilterIndex, 1);
  EXPECT_EQ(open.DefaultExt, "hex");
  EXPECT_EQ(dialogs.Records()[0].MaxLength, 5);
  std::vector<TSent> expected{{85, ""}};  // the state check, on the program's link
  for (const TSent& s : SetupCommands("1")) expected.push_back(s);
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(Loader().image, image);
  EXPECT_EQ(Loader().downloads, 1);
  ExpectAllClosed();
}

TEST_F(FirmwareActions, WithoutTheProgramsPortNoStateIsCheckedAndNothingSetUp) {
  // The port is missing at the check and back by the time the code is typed;
  // the register, before fiscalization, counts as fiscalised.
  SetComPortDevice(kPort, "/dev/orvx-no-such-port");
  const std::string image = WriteImage("new.hex");
  dialogs.Queue(TDialogAnswer::Input(QString::fromStdString(MakeDayCode(kRegisterDay))).WithMeanwhile([this] {
    SetComPortDevice(kPort, reg_.DevicePath());
  }));
  dialogs.Queue(TDialogAnswer::File(QString::fromStdString(Path("new.hex"))));
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  form.FirmwareExecute();

  EXPECT_THAT(dialogs.Describe(), ElementsAre(kCodeInput, kOpenImage, kSuccess));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Loader().image, image);
  ExpectAllClosed();
}

TEST_F(FirmwareActions, TheAccessCodeIsTheWholeTextOfTheRegistersDay) {
  const std::string code = MakeDayCode(kRegisterDay);
  for (const std::string& typed : {"0" + code, code + " ", code.substr(1), std::string()}) {
    SCOPED_TRACE(typed);
    dialogs.Clear();
    dialogs.Queue(TDialogAnswer::Input(QString::fromStdString(typed)));
    form.FirmwareExecute();
    EXPECT_THAT(dialogs.Describe(),
                ElementsAre(kCodeInput, "Chyba | Chyba: 254\r\nZadané heslo je nesprávne | OK"));
    ExpectAllClosed();
  }
  EXPECT_TRUE(reg_.BlockTraffic().empty());

  // Before any connection the register's day is 30 December 1899. An ORV
  // register is offered its *.bin images. The file dialog cancelled: the
  // library's port is closed again, nothing sent.
  Program.RegisterDateTime = TDateTime{};
  Program.DeviceModel = kModelOrv;
  reg_.ClearRequests();
  dialogs.Clear();
  dialogs.Queue(TDialogAnswer::Input(QString::fromStdString(MakeDayCode(1899y / 12 / 30))));
  dialogs.Queue(TDialogAnswer::Cancel());
  form.FirmwareExecute();
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kCodeInput, kOpenImage));
  EXPECT_EQ(dialogs.Records()[1].FilterIndex, 2);
  EXPECT_EQ(dialogs.Records()[1].DefaultExt, "bin");
  EXPECT_EQ(Sent(), (std::vector<TSent>{{85, ""}}));
  EXPECT_TRUE(reg_.BlockTraffic().empty());
  ExpectAllClosed();
}

TEST_F(FirmwareActions, ADueZReportStopsTheUpdateBeforeTheCode) {
  Model([](TRegisterModel& m) { m.State().z_report_due = true; });
  form.FirmwareExecute();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | Update firmware je možné spustiť len na pokladnici po "
                                              "Dennej uzávierke\rVytlačte je na pokladnici ! | OK"));
  EXPECT_EQ(Sent(), (std::vector<TSent>{{85, ""}}));
  ExpectAllClosed();
}

TEST_F(FirmwareActions, ABadImageIsRefusedWithTheRegisterUntouched) {
  WriteFile("short.hex", std::string(1000, 'x'));
  WriteFile("header.hex", Model([](TRegisterModel& m) { return m.State().loader.boot_area; }));
  for (const char* name : {"short.hex", "header.hex"}) {
    SCOPED_TRACE(name);
    dialogs.Clear();
    reg_.ClearRequests();
    AnswerCodeAndImage(name);
    form.FirmwareExecute();
    EXPECT_THAT(dialogs.Describe(), ElementsAre(kCodeInput, kOpenImage, kDownloadError));
    EXPECT_EQ(Sent(), (std::vector<TSent>{{85, ""}})) << "no set-up commands";
    ExpectAllClosed();
  }
  EXPECT_TRUE(reg_.BlockTraffic().empty());
  EXPECT_EQ(Loader().downloads, 0);
}

TEST_F(FirmwareActions, DistributionAsksBeforeEachFurtherRegister) {
  Program.DeviceModel = kModelOrv;
  Program.FirmwareNumber = "28";
  const std::string image = WriteImage("ORV_SK_M3_V1.028.bin");
  dialogs.Queue(TDialogAnswer::Button(mrYes).WithMeanwhile([this] {
    // Between registers the library's port is closed (the next download
    // opens it again) and the pass's window gone.
    EXPECT_EQ(__Active(), 0);
    EXPECT_FALSE(InfoForm);
    EXPECT_EQ(Loader().downloads, 1);
  }));
  dialogs.Queue(TDialogAnswer::Button(mrNo));
  TBeepCounter beeps;
  form.DistributionExecute();

  EXPECT_THAT(dialogs.Describe(), ElementsAre(kNextRegister, kNextRegister));
  EXPECT_EQ(beeps.Count, 2);
  std::vector<TSent> expected = SetupCommands("3");
  for (const TSent& s : SetupCommands("3")) expected.push_back(s);
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(Loader().downloads, 2);
  EXPECT_EQ(Loader().image, image);
  ExpectAllClosed();
}

TEST_F(FirmwareActions, DistributionEndsAtAMissingImageOrPort) {
  // The default model's image is not beside the program.
  TBeepCounter beeps;
  form.DistributionExecute();
  EXPECT_THAT(dialogs.Describe(), ElementsAre(kDownloadError));
  EXPECT_EQ(beeps.Count, 0);
  EXPECT_TRUE(Sent().empty());
  ExpectAllClosed();

  dialogs.Clear();
  SetComPortDevice(kPort, "/dev/orvx-no-such-port");
  form.DistributionExecute();
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | Chyba: 251\r\nKomunikačný port sa nepodarilo otvoriť! | OK"));
  ExpectAllClosed();
}

}  // namespace
}  // namespace orvx
