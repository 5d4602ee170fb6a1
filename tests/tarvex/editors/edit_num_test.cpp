// TEditNum: what the user can type, paste and see, driven by real key and
// focus events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "tarvex/editors/edit_num.h"
#include "tests/support/qt_test_support.h"

namespace orvx {
namespace {

// A window with the field and a plain edit to move the focus to.
class EditNumTest : public ::testing::Test {
 protected:
  // The field is shown inside an active window and starts without focus, so the first Enter in a
  // test delivers a real focus-in.
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    edit = new TEditNum(window.get());
    edit->setObjectName(QStringLiteral("edDiscount"));
    other = new QLineEdit(window.get());
    layout->addWidget(edit);
    layout->addWidget(other);
    other->setFocus();  // the field starts without the focus
    ShowActive(*window);
    ASSERT_FALSE(edit->hasFocus());
  }

  void Enter() {
    // Tab is used as the reason because focus changes from switching windows do not reformat the
    // field. Events are processed so that the focus handlers have run before the next step.
    edit->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }
  void Leave() {
    other->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }

  // Keys: '\b' Backspace, '\x7f' Delete, '\x01' Ctrl+A, '\x02' Left,
  // '\x05' End, '\x06' the keypad's decimal key; other characters typed.
  void Type(const std::string& keys) {
    // The keys pass through Latin-1 so that each character becomes one byte. Control codes stand
    // for the keys listed above, and every other byte is clicked as a character.
    for (unsigned char c : QString::fromUtf8(keys.c_str()).toLatin1()) {
      switch (c) {
        case '\b': QTest::keyClick(edit, Qt::Key_Backspace); break;
        case 0x7f: QTest::keyClick(edit, Qt::Key_Delete); break;
        case 0x01: QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier); break;
        case 0x02: QTest::keyClick(edit, Qt::Key_Left); break;
        case 0x05: QTest::keyClick(edit, Qt::Key_End); break;
        case 0x06: QTest::keyClick(edit, Qt::Key_Period, Qt::KeypadModifier); break;
        default: QTest::keyClick(edit, static_cast<char>(c)); break;
      }
    }
  }

  // Both separators come from the current locale, while the expected texts use ',' literally, so
  // these tests rely on a locale with a decimal comma.
  static QString Sep() { return QLocale().decimalPoint(); }
  static QString Group() { return QLocale().groupSeparator(); }

  std::unique_ptr<QWidget> window;
  TEditNum* edit = nullptr;
  QLineEdit* other = nullptr;
  TBeepCounter beeps;
};

// One typing scenario: the field's shape, the starting text, the keys, and the text, beep count,
// Value and ValueOk expected afterwards.
struct KeyCase {
  const char* name;
  int maxLength;
  int maxDecim;
  const char* start;  // the text before the keys
  const char* keys;
  const char* text;   // afterwards
  int beeps;
  double value;
  bool valueOk;
};

TEST_F(EditNumTest, KeySequences) {
  // With length 5 and 2 decimals, the integer part gets 5-2-1 = 2 digits, so "123" stops at "12";
  // the minus is not counted, so "-12,34" fits. Each refused key beeps once. Deleting the comma of
  // "56,78" would leave four integer digits, so it is refused, but with length 11 the integer part
  // may hold 8 and "5678" stands. An empty field or a lone minus reads 0 with ValueOk false.
  const KeyCase cases[] = {
      {"third integer digit refused", 5, 2, "", "123", "12", 1, 12, true},
      {"two decimals accepted", 5, 2, "", "56,78", "56,78", 0, 56.78, true},
      {"third decimal refused", 5, 2, "", "56,789", "56,78", 1, 56.78, true},
      {"second separator refused", 5, 2, "", "5,6,", "5,6", 1, 5.6, true},
      {"no separator for integers", 5, 0, "", "1,2", "12", 1, 12, true},
      {"letters, plus, E and space refused", 11, 2, "", "1a+Ee 2", "12", 5, 12, true},
      {"a period is not the separator", 5, 2, "", "1.5", "15", 1, 15, true},
      {"keypad decimal key types the separator", 5, 2, "", "1\x06" "5", "1,5", 0, 1.5, true},
      {"lone minus accepted", 5, 2, "", "-", "-", 0, 0, false},
      {"minus only in front", 5, 2, "", "1-", "1", 1, 1, true},
      {"minus not counted in the length", 5, 2, "", "-12,34", "-12,34", 0, -12.34, true},
      {"separator first", 5, 2, "", ",5", ",5", 0, 0.5, true},
      {"selection replaced by a digit", 5, 2, "99,99", "\x01" "7", "7", 0, 7, true},
      {"digit into a full field refused", 5, 2, "99,99", "\x05" "1", "99,99", 1, 99.99, true},
      {"deleted separator joins too many digits", 5, 2, "56,78", "\x05\x02\x02\b", "56,78", 1, 56.78, true},
      {"deleted separator within the length", 11, 2, "56,78", "\x05\x02\x02\b", "5678", 0, 5678, true},
      {"delete key guarded as well", 5, 2, "56,78", "\x05\x02\x02\x02\x7f", "56,78", 1, 56.78, true},
      {"length 1 with no decimals keeps one digit", 1, 0, "", "12", "1", 1, 1, true},
      {"emptied field", 5, 2, "12", "\b\b", "", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the length can shrink the decimal count, while setting the decimals can grow the
    // length, so this order keeps both values as asked.
    edit->SetMaxLength(c.maxLength);  // in this order, as the number input sets them
    edit->SetMaxDecim(c.maxDecim);
    Enter();
    edit->setText(QString::fromUtf8(c.start));
    beeps.Count = 0;
    Type(c.keys);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(beeps.Count, c.beeps);
    EXPECT_DOUBLE_EQ(edit->Value(), c.value);
    EXPECT_EQ(edit->ValueOk(), c.valueOk);
    Leave();
  }
}

TEST_F(EditNumTest, ValidityTest) {
  edit->SetMaxLength(5);
  edit->SetMaxDecim(2);
  // Surrounding blanks, an empty text, a lone minus and a bare or trailing separator pass. A minus
  // anywhere but the front, a plus, a period, an exponent, an inner blank, a second separator, or
  // too many digits on either side fail.
  for (const char* ok : {"", "  ", "-", " 12,5 ", "-99,99", ",", "99,", "0,01"}) {
    EXPECT_TRUE(edit->TextJeOk(QString::fromUtf8(ok))) << ok;
  }
  for (const char* bad : {"--1", "1-", "123", "1,234", "1,2,", "1 2", "1e2", "+1", "1.5", "12,345"}) {
    EXPECT_FALSE(edit->TextJeOk(QString::fromUtf8(bad))) << bad;
  }
}

// Change fires after each accepted key with Value already updated, so "4", "4," and "4,5" give 4,
// 4 and 4.5. SetValue and the reformatting on leaving emit nothing.
TEST_F(EditNumTest, ChangeComesAfterTheValueFollowedTheText) {
  std::vector<double> seen;
  QObject::connect(edit, &TEditNum::Change, [&] { seen.push_back(edit->Value()); });
  Enter();
  Type("\x01" "4,5");
  EXPECT_THAT(seen, ::testing::ElementsAre(4, 4, 4.5));
  seen.clear();
  edit->SetValue(7);  // the program's own text does not count as a change
  Leave();
  EXPECT_TRUE(seen.empty());
}

TEST_F(EditNumTest, OwnerKeyHandlerSeesRefusedKeysAndMayDropOthers) {
  QString seen;
  // The handler sees every typed character by reference, a refused one as a null QChar. Clearing
  // '5' drops it, so only "1" remains.
  edit->OnKeyPress = [&](QChar& key) {
    seen += key.isNull() ? QChar(u'#') : key;
    if (key == u'5') key = QChar();
  };
  Enter();
  Type("\x01" "1x5");
  EXPECT_EQ(seen, QStringLiteral("1#5"));
  EXPECT_EQ(edit->text(), QStringLiteral("1"));
}

TEST_F(EditNumTest, InputMethodCommitsAreFilteredLikeKeys) {
  struct Case {
    const char* name;
    const char* start;
    int replaceFrom, replaceLength;  // relative to the caret at the end
    const char* commit;
    const char* text;
    int beeps;
  };
  // Commit strings are judged character by character, as keys are: "1a2,3456" loses 'a', '5' and
  // '6' with three beeps, and only ASCII digits count. A replacement is measured from the caret,
  // so -2 and 2 drop the last "99" of "99,99" before "12" is checked.
  const Case cases[] = {
      {"digits and separator pass", "", 0, 0, "12,5", "12,5", 0},
      {"refused characters dropped, each with a beep", "", 0, 0, "1a2,3456", "12,34", 3},
      {"full-width and other scripts' digits refused", "", 0, 0, "\uFF11\u0661" "7", "7", 2},
      {"second separator refused", "1,5", 0, 0, ",", "1,5", 1},
      {"replaced text is judged without it", "99,99", -2, 2, "12", "99,12", 0},
      {"third integer digit refused", "12", 0, 0, "3", "12", 1},
  };
  edit->SetMaxLength(5);
  edit->SetMaxDecim(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter();
    edit->setText(QString::fromUtf8(c.start));
    // Entering selects the whole text, so the caret is moved to the end without a selection;
    // otherwise the commit would replace everything.
    edit->end(false);
    beeps.Count = 0;
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(c.commit), c.replaceFrom, c.replaceLength);
    QCoreApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(beeps.Count, c.beeps);
    Leave();
  }
}

TEST_F(EditNumTest, InputMethodCommitReachesTheOwnersKeyHandlerAndTheValue) {
  QString seen;
  edit->OnKeyPress = [&](QChar& key) { seen += key.isNull() ? QChar(u'#') : key; };
  Enter();
  edit->clear();
  // The composing text does not reach the handler; only the committed "4x" does, with the 'x'
  // arriving null, and the value follows the committed text.
  QInputMethodEvent composing(QStringLiteral("4"), {});
  QCoreApplication::sendEvent(edit, &composing);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("4x"));
  QCoreApplication::sendEvent(edit, &commit);
  EXPECT_EQ(seen, QStringLiteral("4#"));
  EXPECT_EQ(edit->text(), QStringLiteral("4"));
  EXPECT_DOUBLE_EQ(edit->Value(), 4);
  EXPECT_TRUE(edit->ValueOk());
}

// Leaving formats the lone minus as zero with two decimals, but the value stays marked as not
// valid.
TEST_F(EditNumTest, LoneMinusShowsZeroAfterLeavingAndStaysNotOk) {
  Enter();
  Type("\x01-");
  EXPECT_FALSE(edit->ValueOk());
  Leave();
  EXPECT_EQ(edit->text(), QStringLiteral("0,00"));
  EXPECT_FALSE(edit->ValueOk());
  EXPECT_EQ(edit->Value(), 0);
}

TEST_F(EditNumTest, GroupedAndRightAlignedOutsidePlainLeftAlignedSelectedInside) {
  ASSERT_FALSE(Group().isEmpty());
  Enter();
  Type("\x01" "5678,5");
  Leave();
  // The group separator varies by locale, so it is inserted with arg. Outside the field the number
  // is grouped and right aligned; inside it is plain, left aligned and fully selected.
  EXPECT_EQ(edit->text(), QStringLiteral("5%10678,50").arg(Group()));
  EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  Enter();
  EXPECT_EQ(edit->text(), QStringLiteral("5678,50"));
  EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("5678,50"));
  EXPECT_DOUBLE_EQ(edit->Value(), 5678.5);
}

// The default format groups thousands. fchFixed drops the grouping, and fchMoney uses the locale's
// currency form, for a negative value too. A centred alignment is kept.
TEST_F(EditNumTest, DisplayFormats) {
  edit->SetValue(5678.5);
  EXPECT_EQ(edit->text(), QStringLiteral("5%10678,50").arg(Group()));
  edit->SetDisplayFormatChar(fchFixed);
  EXPECT_EQ(edit->text(), QStringLiteral("5678,50"));
  edit->SetDisplayFormatChar(fchMoney);
  EXPECT_EQ(edit->text(), QLocale().toCurrencyString(5678.5));
  EXPECT_TRUE(edit->text().contains(QStringLiteral("678,50"))) << edit->text().toStdString();
  edit->SetAlignment(Qt::AlignCenter);
  EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  edit->SetValue(-1.5);
  EXPECT_EQ(edit->text(), QLocale().toCurrencyString(-1.5));
}

// With ClearIfZero, a zero value shows as empty text while the field lacks focus and as "0,00"
// while it has focus; a non-zero value shows as usual.
TEST_F(EditNumTest, ClearIfZeroEmptyOutsideZeroInside) {
  edit->SetClearIfZero(true);
  EXPECT_EQ(edit->text(), QString());
  Enter();
  EXPECT_EQ(edit->text(), QStringLiteral("0,00"));
  Leave();
  EXPECT_EQ(edit->text(), QString());
  edit->SetValue(2);
  EXPECT_EQ(edit->text(), QStringLiteral("2,00"));
}

// A refused value throws std::invalid_argument naming the field by its object name, and both Value
// and the text keep 99,99. 1000 and 123456 have too many integer digits for length 5 with 2
// decimals.
TEST_F(EditNumTest, ValueOutOfRangeKeepsTheField) {
  edit->SetMaxLength(5);
  edit->SetMaxDecim(2);
  edit->SetValue(99.99);
  for (double v : {1000.0, -99.99, 123456.0}) {
    try {
      edit->SetValue(v);
      ADD_FAILURE() << "accepted " << v;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "TEditNum 'edDiscount': Value out of range");
    }
    EXPECT_EQ(edit->Value(), 99.99);
    EXPECT_EQ(edit->text(), QStringLiteral("99,99"));
  }
  edit->SetValue(-9.99);  // six characters would not fit, five do
  EXPECT_EQ(edit->text(), QStringLiteral("-9,99"));
}

// A negative decimal count becomes 0. Four decimals need length 6 (one digit, the separator and
// four decimals), so a smaller length grows and 0 is ignored. Length 3 leaves room for 1 decimal
// and length 2 for none, and the shown "0" then drops its separator.
TEST_F(EditNumTest, ShapeRules) {
  edit->SetMaxDecim(-3);
  EXPECT_EQ(edit->MaxDecim(), 0);
  edit->SetMaxLength(5);
  edit->SetMaxDecim(4);
  EXPECT_EQ(edit->MaxLength(), 6);
  edit->SetMaxLength(0);
  EXPECT_EQ(edit->MaxLength(), 6);
  edit->SetMaxLength(3);
  EXPECT_EQ(edit->MaxDecim(), 1);
  edit->SetMaxLength(2);
  EXPECT_EQ(edit->MaxDecim(), 0);
  EXPECT_EQ(edit->text(), QStringLiteral("0"));  // the shown text follows the shape
}

// A pasted text is trimmed of blanks. A letter, too many digits or an inner blank refuses the
// whole paste with one beep, and the selected "3" stays. Paste() on an empty field leaves the
// caret after the pasted text and updates Value.
TEST_F(EditNumTest, PasteIsTrimmedOrRefused) {
  edit->SetMaxLength(5);
  Enter();
  QClipboard* clipboard = QGuiApplication::clipboard();
  const struct {
    const char* clip;
    const char* text;
    int beeps;
  } cases[] = {
      {"  12,5 ", "12,5", 0},
      {"12a", "3", 1},
      {"123456", "3", 1},
      {"1 000", "3", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    edit->setText(QStringLiteral("3"));
    edit->selectAll();
    clipboard->setText(QString::fromUtf8(c.clip));
    beeps.Count = 0;
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(beeps.Count, c.beeps);
  }
  clipboard->setText(QStringLiteral(" 4 "));
  edit->setText(QString());
  edit->Paste();
  EXPECT_EQ(edit->text(), QStringLiteral("4"));
  EXPECT_EQ(edit->cursorPosition(), 1);
  EXPECT_DOUBLE_EQ(edit->Value(), 4);
}

TEST_F(EditNumTest, EditMenuPasteIsGuarded) {
  Enter();
  edit->setText(QStringLiteral("12"));
  QGuiApplication::clipboard()->setText(QStringLiteral("x9"));
  QStringList names;
  // The context menu runs its own event loop, so the zero-delay timer fires while it is open: it
  // finds the visible QMenu, records its action names and triggers paste by object name. "x9" is
  // then refused as a whole, with one beep.
  QTimer::singleShot(0, [&] {
    QMenu* popup = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* m = qobject_cast<QMenu*>(w); m != nullptr && m->isVisible()) popup = m;
    }
    ASSERT_NE(popup, nullptr);
    for (QAction* action : popup->actions()) names << action->objectName();
    if (QAction* paste = popup->findChild<QAction*>(QStringLiteral("edit-paste"))) paste->trigger();
    popup->close();
  });
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
  QCoreApplication::sendEvent(edit, &menu);
  EXPECT_THAT(names, ::testing::IsSupersetOf({QStringLiteral("edit-paste"), QStringLiteral("edit-cut"),
                                              QStringLiteral("edit-delete"), QStringLiteral("edit-undo"),
                                              QStringLiteral("select-all")}));
  EXPECT_EQ(edit->text(), QStringLiteral("12"));
  EXPECT_EQ(beeps.Count, 1);
}

TEST_F(EditNumTest, SwitchingWindowsDoesNotReformat) {
  Enter();
  Type("\x01" "12,3");
  // Focus events with ActiveWindowFocusReason leave the text as typed and the caret in place, so
  // typing resumes at the end.
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(edit, &out);
  EXPECT_EQ(edit->text(), QStringLiteral("12,3"));
  QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(edit, &in);
  Type("4");
  EXPECT_EQ(edit->text(), QStringLiteral("12,34"));
}

}  // namespace
}  // namespace orvx
