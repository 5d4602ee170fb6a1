// Pictures of the main window, connected to the simulated register of each
// model (the status panel's two colours), of the status report as the
// status display shows it, of the journal download's options and of the
// firmware update's progress.
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <map>
#include <memory>

#include "platform/host_paths.h"
#include "shots.h"
#include "sim/simulated_register.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/common/connection_form.h"
#include "tarvex/common/info_form.h"
#include "tarvex/common/msg_dlg.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"
#include "tarvex/main/ej_form.h"
#include "tarvex/main/main_form.h"
#include "tests/support/scripted_dialogs.h"

namespace orvx {

sim::TSimulatedRegister& Register(sim::TModelKind kind) {
  static std::map<sim::TModelKind, std::unique_ptr<sim::TSimulatedRegister>> registers;
  auto& reg = registers[kind];
  if (!reg) {
    reg = std::make_unique<sim::TSimulatedRegister>(kind);
    reg->Start();
  }
  SetComPortDevice(1, reg->DevicePath());
  return *reg;
}

namespace {

// The main window after its first show, the connection dialog answered with COM1.
std::unique_ptr<QWidget> ConnectedMainWindow(sim::TModelKind kind) {
  Register(kind);
  Program = TProgramState{};
  TScriptedDialogs dialogs;
  TDialogsOverride use(dialogs);
  dialogs.Queue(TDialogAnswer::Modal([](QDialog& d) {
    dynamic_cast<TConnectionForm&>(d).SelectPort(1);
    return int(QDialog::Accepted);
  }));
  auto form = std::make_unique<TMainForm>();
  form->show();
  QElapsedTimer wait;
  wait.start();
  while (dialogs.Pending() > 0 || form->windowTitle() == QStringLiteral("Main")) {
    if (wait.elapsed() > 5000) break;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return form;
}

std::unique_ptr<QWidget> StatusReport(bool hardware) {
  Register(sim::TModelKind::kDefault);
  THWStatus hw;
  TSWStatus sw;
  if (OpenLink(1) == 0) {
    GetHWStatus(hw);
    GetSWStatus(sw);
    CloseLink();
  }
  TMessageRequest r;
  r.Text = QString::fromStdU16String(hardware ? HWStatusReport(hw)
                                              : SWStatusReport(sw, QLocale().decimalPoint().at(0).unicode()));
  r.Type = mtInformation;
  r.Buttons = {mbOK, mbAll};
  r.DefaultButton = mbOK;
  r.WordWrap = false;
  r.CustomCaptions = {QString(), hardware ? QStringLiteral("SW status") : QStringLiteral("HW status")};
  return CreateMemoMessageDialog(r);
}

// The progress window of a firmware update, as the action shows it.
std::unique_ptr<QWidget> FirmwareProgressWindow() {
  auto form = std::make_unique<TInfoForm>();
  form->setWindowTitle(QStringLiteral("Prebieha komunikácia ..."));
  return form;
}

}  // namespace

void AddMainShots(TShotList& shots) {
  shots.push_back({QStringLiteral("main_window"), [] { return ConnectedMainWindow(sim::TModelKind::kDefault); }, {}});
  shots.push_back({QStringLiteral("main_window_orv"), [] { return ConnectedMainWindow(sim::TModelKind::kOrv); }, {}});
  shots.push_back({QStringLiteral("status_report_hw"), [] { return StatusReport(true); }, {}});
  shots.push_back({QStringLiteral("status_report_sw"), [] { return StatusReport(false); }, {}});
  shots.push_back({QStringLiteral("journal_options"), [] { return std::make_unique<TEjForm>(); }, {}});
  shots.push_back({QStringLiteral("firmware_progress"), FirmwareProgressWindow,
                   [](QWidget& w) {
                     // Fed as the library feeds it during a download: page 5 of 12.
                     InfoForm = dynamic_cast<TInfoForm*>(&w);
                     FirmwareProgress(12, 5, 2);
                     InfoForm = nullptr;
                   }});
}

}  // namespace orvx
