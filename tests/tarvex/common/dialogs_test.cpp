// The dialogs interface: the message dialog's rules and layout, the input
// dialogs, the scripted dialogs the window tests use, and a few runs of the
// real Qt dialogs to show that they match what the scripted ones record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "tarvex/common/dialogs.h"
#include "tarvex/common/input_dialogs.h"
#include "tests/support/scripted_dialogs.h"
#include "tarvex/common/ui_helpers.h"
#include "tarvex/editors/edit_num.h"
#include "tests/support/qt_test_support.h"

namespace orvx {
namespace {

using ::testing::ElementsAre;

// Builds a message request for the tests; the default button is optional and custom captions
// default to none, so most calls give only text, type and buttons.
TMessageRequest Request(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        std::optional<TMsgDlgBtn> defaultButton = std::nullopt, QStringList custom = {}) {
  TMessageRequest r;
  r.Text = text;
  r.Type = type;
  r.Buttons = std::move(buttons);
  r.DefaultButton = defaultButton;
  r.CustomCaptions = std::move(custom);
  return r;
}

// Runs `work` on the modal dialog that the next exec() opens.
void OnNextModal(std::function<void(QWidget*)> work) {
  QTimer::singleShot(0, [work = std::move(work)] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    work(modal);
  });
}

TEST(MessageRequest, CaptionsDefaultsAndCancelButton) {
  // Each dialog type has a fixed window caption, and mtCustom takes the program name instead of a
  // type word.
  EXPECT_EQ(MsgDlgCaption(mtWarning), QStringLiteral("Varovanie"));
  EXPECT_EQ(MsgDlgCaption(mtError), QStringLiteral("Chyba"));
  EXPECT_EQ(MsgDlgCaption(mtInformation), QStringLiteral("Informácia"));
  EXPECT_EQ(MsgDlgCaption(mtConfirmation), QStringLiteral("Potvrdenie"));
  EXPECT_EQ(MsgDlgCaption(mtCustom), QStringLiteral("Tarvex"));

  // Every standard button in one request, so the shown captions and the modal results can be
  // checked position by position.
  const auto all = Request("x", mtInformation,
                           {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll,
                            mbHelp, mbClose});
  EXPECT_EQ(all.ShownCaptions(),
            (QStringList{"&Ano", "&Nie", "OK", "Storno", "&Abort", "Znovu", "&Ignorovať", "&Všetko", "N&o to All",
                         "Yes to &All", "&Pomoc", "&Close"}));
  QList<int> results;
  for (TMsgDlgBtn b : all.Buttons) results << ButtonModalResult(b);
  // Each button's modal result is listed in the order the buttons were given. Help maps to 0,
  // which matches the later test in which clicking Help leaves the dialog open.
  EXPECT_EQ(results, (QList<int>{6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0, 11}));

  // A requested default is used only if that button is present. mbYes is not in {OK, All}, so the
  // default falls back to OK. {No, Yes} picks Yes even though No comes first, and {Retry, Abort}
  // picks Retry.
  EXPECT_EQ(Request("x", mtInformation, {mbOK, mbAll}, mbAll).EffectiveDefault(), mbAll);
  EXPECT_EQ(Request("x", mtInformation, {mbOK, mbAll}, mbYes).EffectiveDefault(), mbOK);
  EXPECT_EQ(Request("x", mtInformation, {mbNo, mbYes}).EffectiveDefault(), mbYes);
  EXPECT_EQ(Request("x", mtInformation, {mbRetry, mbAbort}).EffectiveDefault(), mbRetry);
  // CloseResult is what Esc or closing the window returns. Cancel wins when present, {Yes, No}
  // gives No, {OK, All} gives OK, and a lone All still gives Cancel.
  EXPECT_EQ(Request("x", mtInformation, {mbYes, mbNo, mbCancel}).CloseResult(), mrCancel);
  EXPECT_EQ(Request("x", mtInformation, {mbYes, mbNo}).CloseResult(), mrNo);
  EXPECT_EQ(Request("x", mtInformation, {mbOK, mbAll}).CloseResult(), mrOk);
  EXPECT_EQ(Request("x", mtInformation, {mbAll}).CloseResult(), mrCancel);
  // Repeats are shown once; custom captions go by position, blank ones keep
  // the standard caption.
  EXPECT_EQ(Request("x", mtInformation, {mbOK, mbAll, mbOK}, mbOK, {" ", "SW status"}).ShownCaptions(),
            (QStringList{"OK", "SW status"}));
}

TEST(MemoMessageDialog, CustomCaptionButtonReturnsItsResult) {
  auto dialog = CreateMemoMessageDialog(Request("Stav HW", mtInformation, {mbOK, mbAll}, mbOK, {"", "SW status"}));
  // Buttons are found by their standard button name, not by their caption, so a custom caption
  // does not change the object name.
  QPushButton* ok = dialog->findChild<QPushButton*>(QStringLiteral("OK"));
  QPushButton* all = dialog->findChild<QPushButton*>(QStringLiteral("All"));
  ASSERT_TRUE(ok && all);
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  EXPECT_EQ(all->text(), QStringLiteral("SW status"));
  // OK is the requested default, and the buttons are laid out left to right in request order.
  EXPECT_TRUE(ok->isDefault());
  EXPECT_LT(ok->x(), all->x());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Informácia"));
  ASSERT_NE(dialog->findChild<QLabel*>(QStringLiteral("Image")), nullptr);
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Message"))->text(), QStringLiteral("Stav HW"));
  // Clicking the All button, which shows the custom caption, must make exec() return mrAll and not
  // some result tied to the caption.
  OnNextModal([](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("All"), Qt::LeftButton); });
  EXPECT_EQ(dialog->exec(), mrAll);
}

TEST(MemoMessageDialog, EscGivesTheCancelButtonsResultAndHelpDoesNotClose) {
  // The buttons are {Yes, No, Help} with no Cancel, so CloseResult gives mrNo, and Esc must return
  // that.
  auto dialog = CreateMemoMessageDialog(Request("Pokračovať?", mtConfirmation, {mbYes, mbNo, mbHelp}));
  OnNextModal([](QWidget* modal) {
    QTest::mouseClick(modal->findChild<QPushButton*>("Help"), Qt::LeftButton);
    EXPECT_TRUE(modal->isVisible());
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  EXPECT_EQ(dialog->exec(), mrNo);
}

TEST(MemoMessageDialog, LongTextGetsAScrollingMemoOnlyWhenAsked) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList lines;
  for (int i = 0; i < 200; ++i) lines << QStringLiteral("Riadok %1 dlhej správy").arg(i);
  // The lines are joined with CRLF on purpose, because the memo is expected to show them with
  // plain LF separators.
  const QString text = lines.join(QStringLiteral("\r\n"));

  auto memo = CreateMemoMessageDialog([&] {
    auto r = Request(text, mtWarning, {mbOK});
    r.UseMemo = true;
    return r;
  }());
  QPlainTextEdit* box = memo->findChild<QPlainTextEdit*>(QStringLiteral("MsgMemo"));
  ASSERT_NE(box, nullptr);
  // With UseMemo set, the memo is two thirds of the screen's available height; for example, an
  // available height of 1080 gives 720. The whole dialog then still fits on screen.
  EXPECT_EQ(box->height(), work.height() * 2 / 3);
  EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_EQ(box->toPlainText(), lines.join(QStringLiteral("\n")));
  EXPECT_LT(memo->height(), work.height());

  // Without UseMemo the same text goes into a plain label, which grows taller than the screen
  // instead of scrolling.
  auto label = CreateMemoMessageDialog(Request(text, mtWarning, {mbOK}));
  EXPECT_EQ(label->findChild<QPlainTextEdit*>(), nullptr);
  EXPECT_GT(label->findChild<QLabel*>(QStringLiteral("Message"))->height(), work.height());
}

TEST(MemoMessageDialog, WideTextGetsBothScrollBars) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList lines;
  // 200 lines of 400 characters, both too tall and too wide. Turning off word wrap makes the
  // horizontal scroll bar always shown, and turning off the proportional font gives a fixed-pitch
  // font.
  for (int i = 0; i < 200; ++i) lines << QString(400, QChar(u'x'));
  auto r = Request(lines.join(u'\n'), mtError, {mbOK});
  r.UseMemo = true;
  r.WordWrap = false;
  r.ProportionalFont = false;
  auto dialog = CreateMemoMessageDialog(r);
  QPlainTextEdit* box = dialog->findChild<QPlainTextEdit*>(QStringLiteral("MsgMemo"));
  ASSERT_NE(box, nullptr);
  // The memo width is capped at two thirds of the available screen width.
  EXPECT_EQ(box->width(), work.width() * 2 / 3);
  EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());
}

TEST(MemoMessageDialog, CustomTypeHasNoIconAndAppTitle) {
  auto dialog = CreateMemoMessageDialog(Request("Ahoj", mtCustom, {mbOK}));
  // mtCustom shows no icon label, so the message label starts at the left margin instead of beside
  // an image.
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Image")), nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tarvex"));
  QLabel* message = dialog->findChild<QLabel*>(QStringLiteral("Message"));
  // The margin is 8 horizontal dialog units, each a quarter of the average character width; an
  // average width of 7 gives MulDiv(8, 7, 4) = 14 pixels.
  EXPECT_EQ(message->x(), MulDiv(8, AverageCharSize(QFontMetrics(dialog->font())).width(), 4));
}

// The real boxes show exactly what the scripted ones record.
TEST(RealDialogs, StandardBoxesMatchTheRecords) {
  // The scripted run comes first inside its own scope, so the override ends before the real Qt
  // dialogs are shown.
  TScriptedDialogs scripted;
  scripted.Queue(TDialogAnswer::Button(mrOk));
  scripted.Queue(TDialogAnswer::Button(mrNo));
  {
    TDialogsOverride use(scripted);
    Dialogs().ShowError(QStringLiteral("Chyba: 5\r\nPapier"));
    Dialogs().Confirm(QStringLiteral("Vytlačiť obsah okna ?"));
  }
  QStringList shown;
  // Builds each real dialog's description in the same "caption | text | buttons" form that
  // Describe() produces for the scripted records.
  auto capture = [&](QWidget* modal) {
    QStringList buttons;
    for (auto* b : modal->findChildren<QPushButton*>()) buttons << b->text();
    shown << modal->windowTitle() + " | " + modal->findChild<QLabel*>("Message")->text() + " | " + buttons.join(", ");
  };
  TQtDialogs real;
  OnNextModal([&](QWidget* modal) {
    capture(modal);
    // Return presses the default button, which is OK, the only button of the error box.
    QTest::keyClick(modal, Qt::Key_Return);
  });
  real.ShowError(QStringLiteral("Chyba: 5\r\nPapier"));
  OnNextModal([&](QWidget* modal) {
    capture(modal);
    QTest::mouseClick(modal->findChild<QPushButton*>("No"), Qt::LeftButton);
  });
  EXPECT_FALSE(real.Confirm(QStringLiteral("Vytlačiť obsah okna ?")));
  OnNextModal([&](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
  // A second Confirm answered with Return shows that Yes is the default button.
  EXPECT_TRUE(real.Confirm(QStringLiteral("Vytlačiť obsah okna ?")));  // yes is the default

  QStringList recorded = scripted.Describe();
  // The real label shows the CRLF from the text as LF, so only the copy used for comparison is
  // normalised. The check below shows that the scripted records keep the raw CRLF.
  recorded.replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_EQ(shown, recorded);
  EXPECT_THAT(scripted.Describe(), ElementsAre("Chyba | Chyba: 5\r\nPapier | OK",
                                               "Potvrdenie | Vytlačiť obsah okna ? | &Ano, &Nie"));
}

TEST(RealDialogs, InputTextOkAndEsc) {
  TQtDialogs real;
  QString value = QStringLiteral("stará");
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), QStringLiteral("Nastavenie dátumu"));
    QLineEdit* edit = modal->findChild<QLineEdit*>(QStringLiteral("Edit"));
    // The old value starts out selected, so typing replaces it and does not append to it.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("stará"));
    QTest::keyClicks(edit, QStringLiteral("01122011x"));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  // maxLength 8 truncates the typed "01122011x" to its first 8 characters, and Return accepts the
  // dialog.
  ASSERT_TRUE(real.InputText(QStringLiteral("Nastavenie dátumu"), QStringLiteral("DDMMYYYY"), value, 8, QString()));
  EXPECT_EQ(value, QStringLiteral("01122011"));  // no more than 8 characters

  OnNextModal([](QWidget* modal) {
    QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("Edit")), QStringLiteral("zmena"));
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  // Esc cancels the dialog, so InputText returns false and leaves `value` as it was, even though
  // the edit was changed.
  EXPECT_FALSE(real.InputText(QStringLiteral("Nastavenie dátumu"), QString(), value, 8, QString()));
  EXPECT_EQ(value, QStringLiteral("01122011"));
}

TEST(RealDialogs, InputNumberInTenThousandths) {
  TQtDialogs real;
  // Numbers are passed in ten-thousandths, so 10000 is shown as "1" when there are 0 decimals.
  int64_t value = 10000;
  OnNextModal([](QWidget* modal) {
    TEditNum* edit = modal->findChild<TEditNum*>(QStringLiteral("Edit"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    edit->selectAll();
    // The field length is 1, so only the "3" of "37" is accepted, and 3 comes back as 30000.
    QTest::keyClicks(edit, QStringLiteral("37"));  // one digit at most
    QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
  });
  ASSERT_TRUE(real.InputNumber(QStringLiteral("Zadajte ID pokladníka"), QStringLiteral("(rozsah 1 - 4)"), value, 0, 1));
  EXPECT_EQ(value, 30000);

  // 12345 is 1.2345. With 2 decimals it is shown as "1,23", using a comma as the decimal
  // separator.
  value = 12345;  // 1,2345 shown with 2 decimals, rounded on the way back
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->findChild<TEditNum*>(QStringLiteral("Edit"))->text(), QStringLiteral("1,23"));
    QTest::keyClick(modal, Qt::Key_Return);
  });
  ASSERT_TRUE(real.InputNumber(QStringLiteral("Kurz"), QString(), value, 2, 6));
  EXPECT_EQ(value, 12345);  // untouched text keeps the number it was given
}

TEST(InputDialogs, LayoutInDialogUnits) {
  auto dialog = CreateInputTextDialog(QStringLiteral("Zadajte heslo ..."), QString(), QString(), 5, QString());
  const QSize avg = AverageCharSize(QFontMetrics(dialog->font()));
  const int W = avg.width();
  const int H = avg.height();
  // Sizes are in dialog units: a quarter of the average character width horizontally and an eighth
  // of its height vertically. For example, W = 7 and H = 16 give a 315 by 126 dialog.
  EXPECT_EQ(dialog->size(), QSize(MulDiv(180, W, 4), MulDiv(63, H, 8)));
  EXPECT_EQ(dialog->Edit->geometry().topLeft(), QPoint(MulDiv(8, W, 4), MulDiv(19, H, 8)));
  EXPECT_EQ(dialog->Edit->width(), MulDiv(164, W, 4));
  EXPECT_EQ(dialog->OKButton->geometry(), QRect(MulDiv(38, W, 4), MulDiv(41, H, 8), MulDiv(50, W, 4), MulDiv(14, H, 8)));
  EXPECT_EQ(dialog->CancelButton->geometry().left(), MulDiv(92, W, 4));
  EXPECT_EQ(dialog->CancelButton->text(), QStringLiteral("Storno"));
  EXPECT_TRUE(dialog->OKButton->isDefault());
  EXPECT_EQ(dialog->Edit->maxLength(), 5);
}

TEST(InputDialogs, LongCaptionWidensTheNumberInput) {
  const QString caption(60, QChar(u'W'));
  auto dialog = CreateInputNumberDialog(caption, QString(), 0, 0, 3);
  // A caption wider than the normal dialog widens the number input to one and a half times the
  // caption's pixel width; for example, an advance of 600 gives a width of 900.
  EXPECT_EQ(dialog->width(), QFontMetrics(dialog->font()).horizontalAdvance(caption) * 6 / 4);
  auto text = CreateInputTextDialog(caption, QString(), QString(), 3, QString());
  EXPECT_LT(text->width(), dialog->width());  // the text input keeps its width
}

TEST(InputDialogs, NumberTooLongForTheFieldIsRefused) {
  // 100000 ten-thousandths is 10, which needs two digits with 0 decimals. That does not fit a
  // field of length 1, so creating the dialog throws.
  EXPECT_THROW(CreateInputNumberDialog(QStringLiteral("x"), QString(), 100000, 0, 1), std::invalid_argument);
}

TEST(InputDialogs, SelectionAndMasks) {
  // A value made only of blanks is not preselected, but a real value is, as the next check shows.
  auto blank = CreateInputTextDialog("x", "y", QStringLiteral("  "), 10, QString());
  EXPECT_FALSE(blank->Edit->hasSelectedText());
  auto filled = CreateInputTextDialog("x", "y", QStringLiteral("ab"), 10, QString());
  EXPECT_EQ(filled->Edit->selectedText(), QStringLiteral("ab"));

  // In the "99" mask, '9' becomes Qt's required-digit '0'. The missing save field means literals
  // are not saved.
  auto digits = CreateInputTextDialog("x", "y", QString(), 10, QStringLiteral("99"));
  EXPECT_EQ(digits->Edit->inputMask(), QStringLiteral("00"));  // a space is Qt's blank anyway
  EXPECT_FALSE(digits->Mask.SaveLiterals);
  // The letter 'a' is rejected by the digit mask, so the second position stays blank, and that
  // blank comes back as a space.
  QTest::keyClicks(digits->Edit, QStringLiteral("7a"));
  EXPECT_EQ(digits->TextValue(), QStringLiteral("7 "));

  // The middle field of "00/00;1;_" is 1, so SaveLiterals is set and the '/' is part of the
  // returned text.
  auto date = CreateInputTextDialog("x", "y", QString(), 10, QStringLiteral("00/00;1;_"));
  EXPECT_EQ(date->Edit->inputMask(), QStringLiteral("99/99;_"));
  QTest::keyClicks(date->Edit, QStringLiteral("1231"));
  EXPECT_EQ(date->TextValue(), QStringLiteral("12/31"));
}

TEST(InputDialogs, EditMaskTranslation) {
  // Each case is a source mask, the expected Qt input mask, and whether literals are saved.
  // Together they cover the mask-character mapping (9 to 0, 0 to 9, L to A, l to a, A to N, a to
  // n, C to X, c to x), the save field 0 or 1, the blank character, and escaped characters. When
  // the save field and blank are absent, literals are saved and '_' is the blank. An empty >< pair
  // is dropped, and a plain D is escaped in the Qt mask.
  const struct {
    const char* mask;
    const char* qt;
    bool save;
  } cases[] = {
      {"99;0; ", "00; ", false},
      {"000-00;1;_", "999-99;_", true},
      {">LL<ll;0;_", ">AA<aa;_", false},
      {"Aa Cc#;1; ", "Nn Xx#; ", true},
      {"\\9\\;0", "\\9\\;9;_", true},
      {"!>< D", "! \\D;_", true},
  };
  for (const auto& c : cases) {
    const TEditMask m = ParseEditMask(QString::fromUtf8(c.mask));
    EXPECT_EQ(m.InputMask, QString::fromUtf8(c.qt)) << c.mask;
    EXPECT_EQ(m.SaveLiterals, c.save) << c.mask;
  }
}

TEST(ScriptedDialogs, RecordsAndAnswers) {
  TScriptedDialogs dialogs;
  TDialogsOverride use(dialogs);
  // Answers are used in the order they were queued, one for each dialog call that follows.
  dialogs.Queue(TDialogAnswer::Input(QStringLiteral("123456")));
  dialogs.Queue(TDialogAnswer::Cancel());
  dialogs.Queue(TDialogAnswer::InputNumber(30000));
  dialogs.Queue(TDialogAnswer::Button(mrAll));
  dialogs.Queue(TDialogAnswer::File(QStringLiteral("/tmp/a.txt")));

  QString text;
  // The queued answer "123456" is cut to the maximum length of 5 characters.
  EXPECT_TRUE(InputText(QStringLiteral("Zadajte heslo ..."), QString(), text, 5));
  EXPECT_EQ(text, QStringLiteral("12345"));
  // A Cancel answer makes InputText return false and leave `text` as it was.
  EXPECT_FALSE(InputText(QStringLiteral("Zadajte heslo ..."), QString(), text, 5));
  EXPECT_EQ(text, QStringLiteral("12345"));
  int64_t number = 10000;
  EXPECT_TRUE(InputNumber(QStringLiteral("Zadajte ID pokladníka"), QStringLiteral("(rozsah 1 - 4)"), number, 0, 1));
  EXPECT_EQ(number, 30000);
  EXPECT_EQ(MemoMessageDialog(QStringLiteral("HW"), mtInformation, {mbOK, mbAll}, mbOK, false, false, true,
                              {QString(), QStringLiteral("SW status")}),
            mrAll);
  EXPECT_EQ(AskSaveTextFileName(QStringLiteral("RepPrev.txt")), QStringLiteral("/tmp/a.txt"));

  ASSERT_EQ(dialogs.Records().size(), 5u);
  // The record keeps the number the caller passed in, 10000, not the answer 30000, along with the
  // field length.
  EXPECT_EQ(dialogs.Records()[2].Number, 10000);
  EXPECT_EQ(dialogs.Records()[2].MaxLength, 1);
  // The save-file record's Value is the file filter the caller passed; it lists text files first
  // and then all files.
  EXPECT_EQ(dialogs.Records()[4].Value, QStringLiteral("Textové súbory (*.txt)|*.txt|Všetky súbory (*.*)|*.*"));
  EXPECT_THAT(dialogs.Describe(),
              ElementsAre("InputText Zadajte heslo ... | ", "InputText Zadajte heslo ... | ",
                          "InputNumber Zadajte ID pokladníka | (rozsah 1 - 4)", "Informácia | HW | OK, SW status",
                          "SaveFile  | RepPrev.txt"));
  EXPECT_TRUE(dialogs.Problems().isEmpty());
  // Every queued answer was used, so nothing is left pending.
  EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST(ScriptedDialogs, MissingOrWrongAnswersAreProblems) {
  TScriptedDialogs dialogs;
  TDialogsOverride use(dialogs);
  // With no answer queued, the dialog is treated as closed with Esc, so Confirm returns false and
  // a "no answer" problem is recorded.
  EXPECT_FALSE(Dialogs().Confirm(QStringLiteral("Ďalej?")));  // closed as Esc: no
  dialogs.Queue(TDialogAnswer::Input(QStringLiteral("x")));
  // An Input answer does not fit a message box, so the box returns its CloseResult, mrCancel, and
  // another problem is recorded.
  EXPECT_EQ(Dialogs().MessageDlg(QStringLiteral("?"), mtConfirmation, {mbYes, mbNo, mbCancel}), mrCancel);
  dialogs.Queue(TDialogAnswer::Button(mrAll));
  // mrAll is not among the buttons of the information box, which is the third recorded problem.
  Dialogs().ShowInformation(QStringLiteral("i"));
  EXPECT_EQ(dialogs.Problems().size(), 3);
  EXPECT_THAT(dialogs.Problems()[0].toStdString(), ::testing::HasSubstr("no answer"));
}

TEST(UpdateErrors, BoxesForTheFirmwareCodesOnly) {
  TScriptedDialogs dialogs;
  TDialogsOverride use(dialogs);
  // An answer is queued for every code, but only 251 to 254 produce a box. 250, 255 and 0 show
  // nothing, which is why only four descriptions are expected.
  for (int code : {250, 251, 252, 253, 254, 255, 0}) {
    dialogs.Queue(TDialogAnswer::Button(mrOk));
    ShowUpdateError(static_cast<uint8_t>(code));
  }
  EXPECT_THAT(dialogs.Describe(), ElementsAre("Chyba | Chyba: 251\r\nKomunikačný port sa nepodarilo otvoriť! | OK",
                                              "Chyba | Chyba: 252\r\nKomunikačný port sa nepodarilo zatvoriť! | OK",
                                              "Chyba | Chyba: 253\r\nPočas update firmware došlo k chybe ... | OK",
                                              "Chyba | Chyba: 254\r\nZadané heslo je nesprávne | OK"));
}

// A desktop whose handler fails in the worst way.
class TThrowingShell : public TScriptedDialogs {
 public:
  // Stands for a desktop call that throws instead of returning false.
  bool ShellOpen(const QString&) override { throw std::runtime_error("D-Bus nie je dostupný"); }
};

TEST(OpenInBrowser, NoBrowserAndFailureAreReported) {
  TScriptedDialogs dialogs;
  {
    TDialogsOverride use(dialogs);
    // A successful ShellOpen is only recorded. A failed one is followed by a "browser not found"
    // error box, which uses the next queued answer.
    dialogs.Queue(TDialogAnswer::Shell(true));
    OpenInBrowser(QStringLiteral("http://www.orvx.example"));
    dialogs.Queue(TDialogAnswer::Shell(false));
    dialogs.Queue(TDialogAnswer::Button(mrOk));
    OpenInBrowser(QStringLiteral("http://www.orvx.example"));
  }
  EXPECT_THAT(dialogs.Describe(), ElementsAre("ShellOpen  | http://www.orvx.example", "ShellOpen  | http://www.orvx.example",
                                              "Chyba | WWW prehliadač nenájdený. | OK"));
  TThrowingShell throwing;
  TDialogsOverride use(throwing);
  throwing.Queue(TDialogAnswer::Button(mrOk));
  // The exception from ShellOpen does not escape OpenInBrowser. Its message becomes the text of an
  // error box.
  EXPECT_NO_THROW(OpenInBrowser(QStringLiteral("x")));
  EXPECT_THAT(throwing.Describe(), ElementsAre("Chyba | D-Bus nie je dostupný | OK"));
}

TEST(FileFilters, DescriptionsCarryTheirPatterns) {
  // Each "description|pattern" pair becomes one Qt name filter. A description that does not
  // already contain its pattern gets the pattern added in parentheses, and ';'-separated patterns
  // become space-separated.
  EXPECT_EQ(FileFilterToNameFilters(QStringLiteral("Textové súbory (*.txt)|*.txt|Všetky súbory (*.*)|*.*")),
            (QStringList{"Textové súbory (*.txt)", "Všetky súbory (*.*)"}));
  EXPECT_EQ(FileFilterToNameFilters(QStringLiteral("*.hex|*.hex|*.bin|*.bin")), (QStringList{"*.hex (*.hex)", "*.bin (*.bin)"}));
  EXPECT_EQ(FileFilterToNameFilters(QStringLiteral("Firmware|*.hex;*.bin")), (QStringList{"Firmware (*.hex *.bin)"}));
}

}  // namespace
}  // namespace orvx
