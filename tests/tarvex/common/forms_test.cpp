// Window lifetime, the busy windows, the results viewer, the connection
// dialog and the about box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

#include "tarvex/common/animate.h"
#include "tarvex/common/connection_form.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/in_prev_form.h"
#include "tarvex/common/info2_form.h"
#include "tarvex/common/info_form.h"
#include "tarvex/common/o_programe_form.h"
#include "tests/support/scripted_dialogs.h"
#include "tarvex/common/ui_helpers.h"
#include "tests/support/qt_test_support.h"

namespace orvx {
namespace {

using ::testing::ElementsAre;

// CreateFormOnce creates a form only when the pointer is empty. A second call keeps the same
// instance.
TEST(FormLifetime, CreateOnceReleaseLater) {
  QPointer<TInfoForm> form;
  CreateFormOnce(form);
  ASSERT_TRUE(form);
  TInfoForm* first = form;
  CreateFormOnce(form);
  EXPECT_EQ(form.data(), first);
  QPointer<TInfoForm> watch = form;
  // ReleaseForm clears the variable right away, but the widget is deleted only when pending events
  // are processed.
  ReleaseForm(form);
  EXPECT_TRUE(form.isNull());
  EXPECT_FALSE(watch.isNull());  // deleted only once the current event is handled
  ProcessPending();
  EXPECT_TRUE(watch.isNull());
  ReleaseForm(form);  // an empty variable is left alone

  QPointer<TInfoForm> guarded;
  try {
    CreateFormOnce(guarded);
    watch = guarded;
    // The guard releases the form when its scope is left, including when an exception is thrown,
    // so the form is released after the throw as well.
    TReleaseFormGuard release(guarded);
    throw std::runtime_error("step failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(guarded.isNull());
  ProcessPending();
  EXPECT_TRUE(watch.isNull());
}

// A main window that counts its paints.
class TPaintCounter : public QWidget {
 public:
  // Incremented on each paint event, so the test can tell whether the progress form repainted the
  // main window.
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++Paints; }
};

TEST(InfoForm, ProgressAndRepaintSteps) {
  TPaintCounter main;
  main.resize(200, 100);
  ShowActive(main);
  // Registers the counting widget as the main form, so InfoForm repaints can be observed. It is
  // reset to nullptr at the end so later tests do not use this stack object.
  SetMainForm(&main);
  CreateFormOnce(InfoForm);
  TReleaseFormGuard release(InfoForm);
  EXPECT_EQ(InfoForm->windowTitle(), QStringLiteral("Informácia"));
  EXPECT_EQ(InfoForm->size(), QSize(339, 34));
  EXPECT_EQ(InfoForm->Celk_Pocet + InfoForm->Spracovanych + InfoForm->Mod_Koef, 0);
  InfoForm->show();

  InfoForm->Spracovanych = 5;
  // With Celk_Pocet at 0 there is no total, so the update does nothing and no division by zero
  // happens.
  InfoForm->AktualizujZobrazenie();  // no total: nothing
  EXPECT_EQ(InfoForm->ProgressBar1->value(), 0);

  InfoForm->Celk_Pocet = 7;
  InfoForm->Mod_Koef = 2;
  InfoForm->Spracovanych = 3;
  const int paints = main.Paints;
  InfoForm->AktualizujZobrazenie();
  // The progress value is Spracovanych * 100 / Celk_Pocet, truncated. 3 of 7 gives 42, and 4 of 7
  // below gives 57.
  EXPECT_EQ(InfoForm->ProgressBar1->value(), 42);
  EXPECT_EQ(main.Paints, paints);  // 3 is no multiple of 2
  InfoForm->Spracovanych = 4;
  InfoForm->AktualizujZobrazenie();
  EXPECT_EQ(InfoForm->ProgressBar1->value(), 57);
  // The main window is repainted only when Spracovanych is a multiple of Mod_Koef. 4 is a multiple
  // of 2, so exactly one repaint follows.
  EXPECT_EQ(main.Paints, paints + 1);
  // 1500000000 * 100 would overflow a 32-bit int, yet the expected value is 75, so the percentage
  // must not overflow for counts this large.
  InfoForm->Celk_Pocet = 2000000000;
  InfoForm->Spracovanych = 1500000000;
  InfoForm->AktualizujZobrazenie();
  EXPECT_EQ(InfoForm->ProgressBar1->value(), 75);
  QTest::keyClick(InfoForm, Qt::Key_Escape);  // the work cannot be cancelled here
  EXPECT_TRUE(InfoForm->isVisible());
  SetMainForm(nullptr);
}

TEST(Info2Form, PacketsAndAnimation) {
  CreateFormOnce(Info2Form);
  TReleaseFormGuard release(Info2Form);
  EXPECT_EQ(Info2Form->windowTitle(), QStringLiteral("Prebieha komunikácia ..."));
  EXPECT_TRUE(Info2Form->lblPacket->text().isEmpty());
  Info2Form->show();
  Info2Form->UpdatePacket(17);
  // The label shows a fixed prefix followed by the packet number.
  EXPECT_EQ(Info2Form->lblPacket->text(), QStringLiteral("upload ej 17"));

  // A short frame interval lets the animation pass frame 2 well within the 2-second wait.
  Info2Form->Animate1->FrameInterval = 5;
  Info2Form->StartAnimation();
  ASSERT_TRUE(Info2Form->Animate1->Active());
  QTRY_VERIFY_WITH_TIMEOUT(Info2Form->Animate1->CurrentFrame() > 2, 2000);
  Info2Form->StopAnimation();
  EXPECT_FALSE(Info2Form->Animate1->Active());

  Info2Form->Animate1->ResName = QStringLiteral("IDAVI_MISSING");
  Info2Form->Animate1->Stop();
  TAnimate other;
  other.ResName = QStringLiteral("IDAVI_MISSING");
  // Opening a resource name that does not exist throws a runtime_error.
  EXPECT_THROW(other.Open(), std::runtime_error);
  QPointer<TInfo2Form> form;
  CreateFormOnce(form);
  TReleaseFormGuard releaseOther(form);
  form->Animate1->ResName = QStringLiteral("IDAVI_MISSING");
  // StartAnimation catches that failure, so the form is still shown but the animation stays
  // inactive.
  EXPECT_NO_THROW(form->StartAnimation());  // shown without animation
  EXPECT_FALSE(form->Animate1->Active());
}

class InPrevFormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // Any unexpected, missing or unused dialog answer during a test shows up here as a failure, with
  // the problem texts joined.
  void TearDown() override { EXPECT_TRUE(dialogs.Problems().isEmpty()) << dialogs.Problems().join("\n").toStdString(); }
  // Shows the viewer and works it with `action` while it is open.
  void Show(const QStringList& lines, const QString& defaultName, std::function<void(TInPrevForm&)> action) {
    dialogs.Queue(TDialogAnswer::Modal([action](QDialog& form) {
      action(dynamic_cast<TInPrevForm&>(form));
      return static_cast<int>(QDialog::Rejected);
    }));
    ShowResults(QStringLiteral("Elektronický žurnál"), QStringLiteral("Žurnál za 12/2011"), lines, defaultName);
  }
  TScriptedDialogs dialogs;
  TDialogsOverride use{dialogs};
  QTemporaryDir dir;
};

TEST_F(InPrevFormTest, ShowsTextAndOffersTheDefaultName) {
  // A blank default name, here two spaces, falls back to the form's RepPrev.txt, as the second
  // recorded description shows.
  Show({QStringLiteral("Účtenka 1"), QStringLiteral("Spolu 12,50")}, QStringLiteral("  "), [&](TInPrevForm& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Elektronický žurnál"));
    EXPECT_EQ(form.lblPopis->text(), QStringLiteral("Žurnál za 12/2011"));
    EXPECT_EQ(form.reLog->toPlainText(), QStringLiteral("Účtenka 1\nSpolu 12,50\n"));
    EXPECT_TRUE(form.reLog->isReadOnly());
    // An empty file name stands for a cancelled save, so nothing is written and the temporary
    // directory stays empty.
    dialogs.Queue(TDialogAnswer::File(QString()));
    form.UlozitBtn->click();
  });
  Show({}, QStringLiteral("EJ_D01122011.TXT"), [&](TInPrevForm& form) {
    dialogs.Queue(TDialogAnswer::File(QString()));
    form.UlozitBtn->click();
  });
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre("Modal Elektronický žurnál | InPrevForm", "SaveFile  | RepPrev.txt",
                          "Modal Elektronický žurnál | InPrevForm", "SaveFile  | EJ_D01122011.TXT"));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(InPrevFormTest, SavesEightBitTextWithCrLf) {
  const QString name = dir.filePath(QStringLiteral("žurnál.txt"));
  Show({QStringLiteral("Účtenka 1"), QString(), QStringLiteral("Spolu 12,50 €")}, QString(), [&](TInPrevForm& form) {
    dialogs.Queue(TDialogAnswer::File(name));
    form.UlozitBtn->click();
  });
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is written in an eight-bit encoding with a CRLF after every line, and the empty
  // middle line is kept.
  EXPECT_EQ(file.readAll(), QByteArray("\xDA\xE8tenka 1\r\n\r\nSpolu 12,50 \x80\r\n"));
}

TEST_F(InPrevFormTest, SaveFailureIsReported) {
  // The subdirectory does not exist, so the file cannot be created. An error box naming the path
  // is shown, and it uses the queued mrOk answer.
  const QString name = dir.filePath(QStringLiteral("chýba/out.txt"));
  Show({QStringLiteral("a")}, QString(), [&](TInPrevForm& form) {
    dialogs.Queue(TDialogAnswer::File(name));
    dialogs.Queue(TDialogAnswer::Button(mrOk));
    form.UlozitBtn->click();
  });
  ASSERT_EQ(dialogs.Records().size(), 3u);
  EXPECT_EQ(dialogs.Records()[2].Caption, QStringLiteral("Chyba"));
  EXPECT_THAT(dialogs.Records()[2].Text.toStdString(), ::testing::HasSubstr("chýba/out.txt"));
}

TEST_F(InPrevFormTest, PrintsAfterConfirmation) {
  const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
  QString docName;
  Show({QStringLiteral("Účtenka 1")}, QString(), [&](TInPrevForm& form) {
    int printers = 0;
    // The factory replaces the real printer with a PDF printer in the temporary directory. The
    // counter shows that it is only called after a Yes.
    form.PrinterFactory = [&] {
      ++printers;
      auto printer = std::make_unique<QPrinter>();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
      return printer;
    };
    // Answering No to the print confirmation skips the factory entirely.
    dialogs.Queue(TDialogAnswer::Button(mrNo));
    form.VytlacitBtn->click();
    EXPECT_EQ(printers, 0);
    dialogs.Queue(TDialogAnswer::Button(mrYes));
    form.VytlacitBtn->click();
    EXPECT_EQ(printers, 1);
    // A factory that returns no printer leads to a "no default printer" error box after the
    // confirmation.
    form.PrinterFactory = [] { return std::unique_ptr<QPrinter>(); };
    dialogs.Queue(TDialogAnswer::Button(mrYes));
    dialogs.Queue(TDialogAnswer::Button(mrOk));
    form.VytlacitBtn->click();
  });
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre("Modal Elektronický žurnál | InPrevForm", "Potvrdenie | Vytlačiť obsah okna ? | &Ano, &Nie",
                          "Potvrdenie | Vytlačiť obsah okna ? | &Ano, &Nie",
                          "Potvrdenie | Vytlačiť obsah okna ? | &Ano, &Nie",
                          "Chyba | Nie je nastavená predvolená tlačiareň. | OK"));
}

TEST_F(InPrevFormTest, DesignAndEsc) {
  TInPrevForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Prevod dát - výsledky"));
  EXPECT_EQ(form.lblPopis->text(), QStringLiteral("Prečítajte si výsledky prevodu. "));
  EXPECT_EQ(form.DefRepPrevFileName, QStringLiteral("RepPrev.txt"));
  // The viewer's design size, minimum size, unwrapped fixed-pitch log and Esc-to-close are checked
  // without showing any results.
  EXPECT_EQ(form.size(), QSize(632, 433));
  EXPECT_EQ(form.minimumSize(), QSize(400, 300));
  EXPECT_EQ(form.reLog->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(QFontInfo(form.reLog->font()).fixedPitch());
  ShowActive(form);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

// Points COM1..COM16 at devices of the test's choosing.
class ConnectionFormTest : public ::testing::Test {
 protected:
  // Points every COM variable at a path that does not exist yet, so only the ports a test creates
  // are listed.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (int n = 1; n <= kConnectionDialogPorts; ++n) Port(n, false);
  }
  void TearDown() override {
    // Clears the variables so later tests do not see this test's ports.
    for (int n = 1; n <= kConnectionDialogPorts; ++n) qunsetenv(qPrintable(QStringLiteral("ORVX_COM%1").arg(n)));
  }
  // Points ORVX_COM<n> at a file in the temporary directory. The file is created only when
  // `exists` is true, and its path is returned for the expected list text.
  QString Port(int n, bool exists) {
    const QString path = dir.filePath(QStringLiteral("tty%1").arg(n));
    if (exists) {
      QFile f(path);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    qputenv(qPrintable(QStringLiteral("ORVX_COM%1").arg(n)), path.toUtf8());
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(ConnectionFormTest, ListsExistingPortsAndSelectsCom1First) {
  const QString com3 = Port(3, true);
  const QString com16 = Port(16, true);
  {
    TConnectionForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Nastavenie pripojenia"));
    ASSERT_EQ(form.AfPortComboBox->count(), 2);
    // Each item is "COM <n>", three spaces, then the device path. Ports are listed in number
    // order.
    EXPECT_EQ(form.AfPortComboBox->itemText(0), QStringLiteral("COM 3   ") + com3);
    EXPECT_EQ(form.AfPortComboBox->itemText(1), QStringLiteral("COM 16   ") + com16);
    EXPECT_EQ(form.PortNumber(), 3);  // COM1 is missing: the first one listed
    EXPECT_TRUE(form.SelectPort(16));
    EXPECT_EQ(form.PortNumber(), 16);
    // SelectPort fails for a port that is not listed and keeps the current selection.
    EXPECT_FALSE(form.SelectPort(2));
    EXPECT_EQ(form.PortNumber(), 16);
    // The speed box is disabled and fixed at 9600, out of 5 entries.
    EXPECT_FALSE(form.cboxSpeed->isEnabled());
    EXPECT_EQ(form.cboxSpeed->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(form.cboxSpeed->count(), 5);
    EXPECT_EQ(form.CancelButton->text(), QStringLiteral("Zruš"));
  }
  // Once COM1 exists, a new form selects it and no longer selects the first listed port.
  Port(1, true);
  TConnectionForm form;
  EXPECT_EQ(form.PortNumber(), 1);
}

TEST_F(ConnectionFormTest, NoPortsGiveNumberZero) {
  TConnectionForm form;
  EXPECT_EQ(form.AfPortComboBox->count(), 0);
  EXPECT_EQ(form.PortNumber(), 0);
}

TEST_F(ConnectionFormTest, ScriptedCallerChoosesAPort) {
  Port(2, true);
  Port(4, true);
  TScriptedDialogs dialogs;
  TDialogsOverride use(dialogs);
  // The scripted modal answer selects COM4 and accepts, standing in for a user choosing a port.
  dialogs.Queue(TDialogAnswer::Modal([](QDialog& d) {
    EXPECT_TRUE(dynamic_cast<TConnectionForm&>(d).SelectPort(4));
    return static_cast<int>(QDialog::Accepted);
  }));
  QPointer<TConnectionForm> form;
  CreateFormOnce(form);
  TReleaseFormGuard release(form);
  EXPECT_EQ(Dialogs().ExecModal(*form), QDialog::Accepted);
  EXPECT_EQ(form->PortNumber(), 4);
}

TEST(AboutBox, VersionNoticeAndAddress) {
  TScriptedDialogs dialogs;
  TDialogsOverride use(dialogs);
  TOProgrameForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("O programe"));
  EXPECT_EQ(form.Version->text(), QStringLiteral("3.01"));
  EXPECT_EQ(form.ProductName->text(), QStringLiteral("User program for ORVX cash register"));
  // The build line must give the version and a date and time in dd.MM.yyyy, hh:mm form.
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Verzia 3\.01 \(000\) \(Build \d\d\.\d\d\.\d{4}, \d\d:\d\d\)$)"))
                  .match(form.VersionBuild->text())
                  .hasMatch())
      << form.VersionBuild->text().toStdString();
  EXPECT_TRUE(form.Copyright->text().contains(QString::number(ProgramYear())));
  EXPECT_GE(form.width(), 375);
  EXPECT_GE(form.height(), 128);

  dialogs.Queue(TDialogAnswer::Shell(false));
  dialogs.Queue(TDialogAnswer::Button(mrOk));
  // Activating the maker link opens it through ShellOpen. The queued failure leads to the same
  // "browser not found" box as OpenInBrowser.
  emit form.Url->linkActivated(QString::fromUtf16(kMakerUrl));
  EXPECT_THAT(dialogs.Describe(), ElementsAre("ShellOpen  | http://www.orvx.example", "Chyba | WWW prehliadač nenájdený. | OK"));

  ShowActive(form);
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

TEST(ProgramFile, BuildDateAndYear) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tarvex"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file's modification time is the build date that the functions read.
  ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2012, 2, 21), QTime(14, 5)), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_EQ(ProgramBuildDate(path), QStringLiteral("21.02.2012, 14:05"));
  EXPECT_EQ(ProgramYear(path), 2012);
  // For a file that does not exist, the build date is a fixed word and the year falls back to
  // 2011.
  EXPECT_EQ(ProgramBuildDate(dir.filePath(QStringLiteral("missing"))), QStringLiteral("neznámy"));
  EXPECT_EQ(ProgramYear(dir.filePath(QStringLiteral("missing"))), 2011);
  EXPECT_EQ(ProgramYear(), QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date().year());
  const QString docs = SpecialFolderPath(QStandardPaths::DocumentsLocation);
  // The documents path is either empty or ends with a directory separator, so a file name can be
  // appended directly.
  EXPECT_TRUE(docs.isEmpty() || docs.endsWith(QDir::separator()));
}

}  // namespace
}  // namespace orvx

namespace orvx {
namespace {

TEST(QtTranslations, SlovakTextsForQtsOwnDialogs) {
  // The test is skipped and not failed on systems without Qt's Slovak translation files.
  if (!InstallSlovakQtTranslations()) GTEST_SKIP() << "Qt's Slovak translations are not installed";
  EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Paste"));
  // Installing a second time still returns true.
  EXPECT_TRUE(InstallSlovakQtTranslations());  // once is enough
}

}  // namespace
}  // namespace orvx
