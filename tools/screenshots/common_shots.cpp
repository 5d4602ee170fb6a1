/*
 * Registers the screenshot tool's shots of the shared dialogs and forms, with sample Slovak data.
 * Each entry pairs a name with a factory lambda that builds and fills a widget, returned as
 * unique_ptr<QWidget>, plus an optional second callback, null except for info2_form, which main
 * runs after the window is shown and events are processed. Two sample texts, a till receipt and a
 * hardware status report, feed the viewer and message shots. Message() gathers the message-dialog
 * options into one TMessageRequest for CreateMemoMessageDialog.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <memory>

#include "platform/pseudo_terminal.h"
#include "shots.h"
#include "tarvex/common/animate.h"
#include "tarvex/common/connection_form.h"
#include "tarvex/common/in_prev_form.h"
#include "tarvex/common/info2_form.h"
#include "tarvex/common/info_form.h"
#include "tarvex/common/input_dialogs.h"
#include "tarvex/common/msg_dlg.h"
#include "tarvex/common/o_programe_form.h"
#include "tarvex/common/program_resources.h"
#include "tarvex/editors/edit_num.h"

namespace orvx {

namespace {

// The receipt figures are consistent: 0,50 + 1,89 + 2,15 = 4,54, and 10,00 − 4,54 = 5,46. For the
// VAT lines, A has 1,99 + 0,40 = 2,39 (0,50 + 1,89), and B has 1,95 + 0,20 = 2,15. The text is
// UTF-8 for its diacritics, so it is read with QString::fromUtf8.
const char* const kJournal =
    "        ORVX Predajňa Žilina\n"
    "      Námestie SNP 12, Žilina\n"
    "     DIČ: 2020123456  IČO: 123456\n"
    "--------------------------------\n"
    "Pečivo tmavé          2 x 0,25\n"
    "                          0,50 A\n"
    "Čokoláda horká            1,89 A\n"
    "Džús pomarančový 1l       2,15 B\n"
    "--------------------------------\n"
    "SPOLU EUR                 4,54\n"
    "Hotovosť                 10,00\n"
    "Výdavok                   5,46\n"
    "DPH A 20%  základ 1,99  daň 0,40\n"
    "DPH B 10%  základ 1,95  daň 0,20\n"
    "01.12.2011 14:05    Pokladník 1\n"
    "Účtenka č. 0042       Z č. 0017\n";

// Status text for the status_message shot, shown word-wrapped rather than in a memo.
const char* const kHardwareReport =
    "Stav HW\n"
    "\n"
    "Model: ORV\n"
    "Výrobné číslo: ORVX-0012345\n"
    "Fiskálna pamäť: voľných 1742 záznamov\n"
    "Elektronický žurnál: 63 % voľného miesta\n"
    "Tlačiareň: pripravená, papier v poriadku\n"
    "Dátum a čas: 01.12.2011 14:05\n";

// WordWrap is always the opposite of UseMemo, so memo text is never wrapped. By default there are
// no custom captions and a proportional font is used. Buttons and captions are taken by value and
// moved into the request.
std::unique_ptr<QWidget> Message(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, bool memo,
                                 QStringList custom = {}, bool proportional = true) {
  TMessageRequest r;
  r.Text = text;
  r.Type = type;
  r.Buttons = std::move(buttons);
  r.UseMemo = memo;
  r.WordWrap = !memo;
  r.CustomCaptions = std::move(custom);
  r.ProportionalFont = proportional;
  return CreateMemoMessageDialog(r);
}

}  // namespace

void AddCommonShots(TShotList& shots) {
  shots.push_back({QStringLiteral("connection_dialog"), [] {
                     // A pseudo-terminal stands in for the register's port, as
                     // the simulated register provides one.
                     static PseudoTerminal pty;
                     // The port is only set when ORVX_COM1 is empty, so a user's own port wins. If
                     // Create fails, the variable stays unset and the form is built anyway. The
                     // terminal is static, so its device path stays open after the lambda returns.
                     // Once the variable is set, later calls skip this step.
                     if (qEnvironmentVariableIsEmpty("ORVX_COM1") && pty.Create()) {
                       qputenv("ORVX_COM1", QByteArray::fromStdString(pty.DevicePath()));
                     }
                     return std::unique_ptr<QWidget>(new TConnectionForm);
                   },
                   nullptr});
  shots.push_back({QStringLiteral("results_viewer"), [] {
                     auto form = std::make_unique<TInPrevForm>();
                     form->setWindowTitle(QStringLiteral("Elektronický žurnál"));
                     form->lblPopis->setText(QStringLiteral(
                         "Elektronický žurnál za obdobie 01.12.2011 - 01.12.2011. Obsah môžete vytlačiť "
                         "alebo uložiť do textového súboru."));
                     form->reLog->setPlainText(QString::fromUtf8(kJournal));
                     return std::unique_ptr<QWidget>(std::move(form));
                   },
                   nullptr});
  shots.push_back({QStringLiteral("input_text"), [] {
                     return std::unique_ptr<QWidget>(CreateInputTextDialog(
                         QStringLiteral("Nastavenie dátumu"), QStringLiteral("DDMMYYYY"), QStringLiteral("01122011"), 8,
                         QString()));
                   },
                   nullptr});
  shots.push_back({QStringLiteral("input_number"), [] {
                     return std::unique_ptr<QWidget>(CreateInputNumberDialog(
                         QStringLiteral("Zadajte ID pokladníka"), QStringLiteral("(rozsah 1 - 4)"), 10000, 0, 1));
                   },
                   nullptr});
  shots.push_back({QStringLiteral("about_box"), [] { return std::unique_ptr<QWidget>(new TOProgrameForm); }, nullptr});
  shots.push_back({QStringLiteral("memo_message"), [] {
                     // Repeating the journal four times gives the memo a long text. A
                     // non-proportional font keeps the journal's space-aligned columns lined up.
                     return Message(QString::fromUtf8(kJournal).repeated(4), mtInformation, {mbOK, mbAll}, true,
                                    {QString(), QStringLiteral("SW status")}, false);
                   },
                   nullptr});
  shots.push_back({QStringLiteral("status_message"), [] {
                     return Message(QString::fromUtf8(kHardwareReport), mtInformation, {mbOK, mbAll}, false,
                                    {QString(), QStringLiteral("SW status")});
                   },
                   nullptr});
  shots.push_back({QStringLiteral("error_box"), [] {
                     return Message(QStringLiteral("Pokladnica nie je pripojená na vybratý port, alebo je vypnutá"),
                                    mtError, {mbOK}, false);
                   },
                   nullptr});
  shots.push_back({QStringLiteral("confirmation_box"), [] {
                     return Message(QStringLiteral("Vytlačiť obsah okna ?"), mtConfirmation, {mbYes, mbNo}, false);
                   },
                   nullptr});
  shots.push_back({QStringLiteral("info_form"), [] {
                     auto form = std::make_unique<TInfoForm>();
                     form->setWindowTitle(QStringLiteral("Prebieha komunikácia ..."));
                     // Both counts are set before AktualizujZobrazenie is called, so it runs with
                     // the values shown.
                     form->Celk_Pocet = 10;
                     form->Spracovanych = 4;
                     form->AktualizujZobrazenie();
                     return std::unique_ptr<QWidget>(std::move(form));
                   },
                   nullptr});
  shots.push_back({QStringLiteral("product_picture"), [] {
                     // The main window's logo panel: light blue, the picture centred.
                     auto panel = std::make_unique<QLabel>();
                     panel->setWindowTitle(QStringLiteral("User program for ORVX cash register"));
                     panel->setAutoFillBackground(true);
                     QPalette palette = panel->palette();
                     palette.setColor(QPalette::Window, QColor(0x96, 0xB5, 0xDA));
                     panel->setPalette(palette);
                     // The panel is the 640×322 picture plus a 10-pixel margin on each side: 640 +
                     // 20 = 660 and 322 + 20 = 342.
                     panel->setFixedSize(660, 342);
                     panel->setAlignment(Qt::AlignCenter);
                     panel->setPixmap(ProductPicture(QSize(640, 322)));
                     return std::unique_ptr<QWidget>(std::move(panel));
                   },
                   nullptr});
  shots.push_back({QStringLiteral("info2_form"), [] {
                     auto form = std::make_unique<TInfo2Form>();
                     form->lblPacket->setText(QStringLiteral("upload ej 128"));
                     return std::unique_ptr<QWidget>(std::move(form));
                   },
                   [](QWidget& w) {
                     // Casting to a reference throws std::bad_cast if the widget is not a
                     // TInfo2Form. This callback only receives the widget made by the factory just
                     // above.
                     auto& form = dynamic_cast<TInfo2Form&>(w);
                     // Open comes before Seek, so the seek acts on an opened animation.
                     form.Animate1->Open();
                     form.Animate1->Seek(7);  // the sheet in flight between the folders
                   }});
}

}  // namespace orvx
