/*
 * Turns a TMessageRequest into a fixed-size dialog laid out by hand in dialog units of its font.
 * The request's helpers decide which buttons appear, with repeats dropped and order kept, along
 * with their captions, the default button and the Esc button. The constructor then measures the
 * text, decides whether a memo needs scroll bars, sizes the window, and places the icon, text and
 * button row, mirroring x positions in right-to-left layouts. Each button with a modal result
 * closes the dialog with that result. reject closes with the request's CloseResult, so Esc and the
 * close box report the cancel button's result.
 */
#include "tarvex/common/msg_dlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/ui_helpers.h"

namespace orvx {

namespace {

// One row per button kind: the object name, the standard caption with its & mnemonic, and the
// modal result the button closes with.
struct TButtonInfo {
  const char16_t* Name;
  const char16_t* Caption;
  int ModalResult;
};

// Indexes the table by the enum's value, so the rows must stay in the order TMsgDlgBtn declares
// them; Help's mrNone is what the constructor reads as a button that does not close.
const TButtonInfo& Info(TMsgDlgBtn button) {
  static const TButtonInfo table[] = {
      {u"Yes", u"&Ano", mrYes},
      {u"No", u"&Nie", mrNo},
      {u"OK", u"OK", mrOk},
      {u"Cancel", u"Storno", mrCancel},
      {u"Abort", u"&Abort", mrAbort},
      {u"Retry", u"Znovu", mrRetry},
      {u"Ignore", u"&Ignorovať", mrIgnore},
      {u"All", u"&Všetko", mrAll},
      {u"NoToAll", u"N&o to All", mrNoToAll},
      {u"YesToAll", u"Yes to &All", mrYesToAll},
      {u"Help", u"&Pomoc", mrNone},
      {u"Close", u"&Close", mrClose},
  };
  return table[static_cast<int>(button)];
}

// Linear search over the list as given, repeats included.
bool Contains(const TMsgDlgButtons& buttons, TMsgDlgBtn button) {
  return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
}

// Strips mnemonic markers so the measured width matches what is drawn: "&&" is parked as \x01
// while single & are removed, then restored as one &, so "Save && &Exit" measures as "Save &
// Exit".
QString WithoutMnemonics(QString caption) {
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(u'&');
  caption.replace(u'\x01', u'&');
  return caption;
}

}  // namespace

// Each type except mtCustom gets a fixed caption; mtCustom, and any value the switch does not
// match, falls through to the application's display name.
QString MsgDlgCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QStringLiteral("Varovanie");
    case mtError: return QStringLiteral("Chyba");
    case mtInformation: return QStringLiteral("Informácia");
    case mtConfirmation: return QStringLiteral("Potvrdenie");
    case mtCustom: break;
  }
  return QGuiApplication::applicationDisplayName();
}

QString ButtonName(TMsgDlgBtn button) { return QString::fromUtf16(Info(button).Name); }
QString ButtonCaption(TMsgDlgBtn button) { return QString::fromUtf16(Info(button).Caption); }
int ButtonModalResult(TMsgDlgBtn button) { return Info(button).ModalResult; }

// Keeps the first occurrence of each kind, so {Yes, No, Yes} becomes {Yes, No}.
TMsgDlgButtons TMessageRequest::ShownButtons() const {
  TMsgDlgButtons shown;
  for (TMsgDlgBtn b : Buttons) {
    if (!Contains(shown, b)) shown.push_back(b);
  }
  return shown;
}

// Custom captions pair by position with the deduplicated buttons, not with Buttons: with Buttons
// {Yes, Yes, No} and CustomCaptions {"", "Later"}, Yes keeps its standard caption and No shows
// "Later"; missing or whitespace-only entries fall back to ButtonCaption.
QStringList TMessageRequest::ShownCaptions() const {
  QStringList captions;
  const TMsgDlgButtons shown = ShownButtons();
  for (size_t i = 0; i < shown.size(); ++i) {
    const QString custom = static_cast<qsizetype>(i) < CustomCaptions.size() ? CustomCaptions[static_cast<qsizetype>(i)] : QString();
    captions << (custom.trimmed().isEmpty() ? ButtonCaption(shown[i]) : custom);
  }
  return captions;
}

// A request with no buttons yields mbOK; a DefaultButton that is not shown is ignored rather than
// added.
TMsgDlgBtn TMessageRequest::EffectiveDefault() const {
  const TMsgDlgButtons shown = ShownButtons();
  if (DefaultButton && Contains(shown, *DefaultButton)) return *DefaultButton;
  if (Contains(shown, mbOK)) return mbOK;
  if (Contains(shown, mbYes)) return mbYes;
  return shown.empty() ? mbOK : shown.front();
}

// Searches Buttons as given rather than the shown list, which holds the same kinds; with {Yes, No}
// Esc means No, with {Yes, Retry} there is none.
std::optional<TMsgDlgBtn> TMessageRequest::CancelButton() const {
  for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK}) {
    if (Contains(Buttons, b)) return b;
  }
  return std::nullopt;
}

// With no cancel-like button, closing still reports mrCancel even though no such button was shown.
int TMessageRequest::CloseResult() const {
  const auto cancel = CancelButton();
  return cancel ? ButtonModalResult(*cancel) : static_cast<int>(mrCancel);
}

// FRequest is a copy, so the fix-up of an empty button list below is what later Request() calls
// see.
TMemoMessageDialog::TMemoMessageDialog(const TMessageRequest& request, QWidget* parent)
    : QDialog(parent), FRequest(request) {
  // An empty list would leave no way to answer and make rowWidth negative (0 buttons give
  // -buttonGap), so one OK button is put in instead.
  if (FRequest.Buttons.empty()) FRequest.Buttons = {mbOK};
  setObjectName(QStringLiteral("MemoMessageDialog"));
  setWindowTitle(FRequest.ShownCaption());
  setLayoutDirection(QGuiApplication::layoutDirection());
  QFont font = QApplication::font();
  if (!FRequest.ProportionalFont) {
    font = FixedPitchFont();
  }
  setFont(font);
  const QFontMetrics fm(font);
  const QSize avg = AverageCharSize(fm);
  const int W = avg.width();
  const int H = avg.height();

  // Horizontal dialog units are W/4 pixels and vertical ones H/8; with W = 7 and H = 16, hMargin =
  // MulDiv(8, 7, 4) = 14, vMargin = 16 and buttonHeight = 28.
  const int hMargin = MulDiv(8, W, 4);
  const int vMargin = MulDiv(8, H, 8);
  const int hSpacing = MulDiv(10, W, 4);
  const int vSpacing = MulDiv(10, H, 8);
  const int buttonHeight = MulDiv(14, H, 8);
  const int buttonGap = MulDiv(4, W, 4);

  const TMsgDlgButtons buttons = FRequest.ShownButtons();
  const QStringList captions = FRequest.ShownCaptions();
  // Wide enough for every caption, the custom ones included, so that none is
  // cut off.
  int buttonWidth = MulDiv(50, W, 4);
  // Starts at 50 units and widens to the longest caption as drawn, plus 8 pixels of padding; every
  // button gets this one width.
  for (const QString& caption : captions) buttonWidth = std::max(buttonWidth, fm.horizontalAdvance(WithoutMnemonics(caption)) + 8);

  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen a 1024x768 area is assumed so the layout still has numbers to work with.
  const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  const QRect workArea = screen ? screen->availableGeometry() : screenRect;
  const QString text = DisplayLineBreaks(FRequest.Text);
  const int flags = Qt::TextExpandTabs | (FRequest.WordWrap ? Qt::TextWordWrap : 0);
  // The text is measured within half the screen width, wrapping only when WordWrap is set; 2
  // pixels of slack are added to the width.
  QRect textRect = fm.boundingRect(QRect(0, 0, screenRect.width() / 2, 0), flags, text);
  int textWidth = textRect.width() + 2;
  int textHeight = textRect.height();

  const bool hasIcon = FRequest.Type != mtCustom;
  bool vertical = false;
  bool horizontal = false;
  // Only the memo can scroll, so only it is shrunk to the work area: a too-tall text takes two
  // thirds of the height and gains 22 pixels of width for the vertical scroll bar, and a too-wide
  // one likewise takes two thirds of the width and gains 22 pixels of height; the height check
  // runs first, so the width it adds can trigger the width check.
  if (FRequest.UseMemo) {
    if (workArea.height() < textHeight + buttonHeight + vSpacing + 2 * vMargin) {
      textHeight = workArea.height() * 2 / 3;
      vertical = true;
      textWidth += 22;
    }
    // The icon column counts only when it is shown: 32 pixels plus hSpacing.
    if (workArea.width() < (hasIcon ? hSpacing + 32 : 0) + textWidth + 2 * hMargin) {
      textWidth = workArea.width() * 2 / 3;
      horizontal = true;
      textHeight += 22;
    }
  }

  const int blockWidth = textWidth + (hasIcon ? hSpacing + 32 : 0);
  // The icon is 32 pixels tall, so a one-line text still leaves room for it.
  const int blockHeight = hasIcon ? std::max(textHeight, 32) : textHeight;
  const int n = static_cast<int>(buttons.size());
  // With 3 buttons 60 pixels wide and a 7 pixel gap the row is 3*60 + 2*7 = 194 pixels; the client
  // takes the wider of the row and the icon-and-text block.
  const int rowWidth = n * buttonWidth + (n - 1) * buttonGap;
  const int clientWidth = 2 * hMargin + std::max(blockWidth, rowWidth);
  const int clientHeight = blockHeight + buttonHeight + vSpacing + 2 * vMargin;
  // The placement below is absolute, so the size is fixed.
  setFixedSize(clientWidth, clientHeight);

  const bool rtl = layoutDirection() == Qt::RightToLeft;
  auto place = [&](QWidget* w, int x, int y, int width, int height) {
    // Mirrors x within the client in right-to-left layouts: a 32 pixel widget at x = 14 in a 300
    // pixel dialog goes to 300 - 14 - 32 = 254.
    w->setGeometry(rtl ? clientWidth - x - width : x, y, width, height);
  };

  if (hasIcon) {
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                                   QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    FImage = new QLabel(this);
    FImage->setObjectName(QStringLiteral("Image"));
    // Indexed by type; only the four non-custom types reach here, one per entry of icons.
    FImage->setPixmap(style()->standardIcon(icons[FRequest.Type]).pixmap(32, 32));
    place(FImage, hMargin, vMargin, 32, 32);
  }

  // The text stands right-aligned within the icon-and-text block.
  const int textLeft = hMargin + blockWidth - textWidth;
  if (FRequest.UseMemo) {
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("MsgMemo"));
    FMemo->setLineWrapMode(FRequest.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    FMemo->setReadOnly(true);
    FMemo->setFrameShape(QFrame::NoFrame);
    FMemo->setFocusPolicy(Qt::ClickFocus);
    FMemo->document()->setDocumentMargin(0);
    QPalette palette = FMemo->palette();
    // The base colour is set to the window colour so the read-only memo blends into the dialog
    // background.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    FMemo->setPalette(palette);
    // Each scroll bar appears only where the size checks above shrank the text in that direction.
    FMemo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    FMemo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Tab stops every 9*W-1 dialog units (a unit is a quarter of W pixels).
    if (FRequest.ProportionalFont) FMemo->setTabStopDistance((9.0 * W - 1) * W / 4);
    FMemo->setPlainText(text);
    place(FMemo, textLeft, vMargin, textWidth, textHeight);
  } else {
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("Message"));
    FMessage->setTextFormat(Qt::PlainText);
    // Wrapping is always on here; when WordWrap is off the measured width already fits the longest
    // line, up to half the screen.
    FMessage->setWordWrap(true);
    FMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FMessage->setText(text);
    place(FMessage, textLeft, vMargin, textWidth, textHeight);
  }

  const TMsgDlgBtn defaultButton = FRequest.EffectiveDefault();
  // The row is centred in the client width, and its top sits below the taller of the icon and the
  // text.
  int x = (clientWidth - rowWidth) / 2;
  const int top = blockHeight + vMargin + vSpacing;
  for (int i = 0; i < n; ++i) {
    const TMsgDlgBtn b = buttons[static_cast<size_t>(i)];
    auto* button = new QPushButton(captions[i], this);
    button->setObjectName(ButtonName(b));
    place(button, x, top, buttonWidth, buttonHeight);
    x += buttonWidth + buttonGap;
    const int result = ButtonModalResult(b);
    // Help has no result: it does not close the dialog.
    if (result != mrNone) connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    // Kept in row order so Button() can find the widget of a kind.
    FButtons.emplace_back(b, button);
    // The default button also takes the focus, so Enter and the initial keyboard position agree.
    if (b == defaultButton) {
      button->setDefault(true);
      button->setFocus(Qt::OtherFocusReason);
    }
  }
  // Centred once the final fixed size is known.
  CenterForm(this);
}

// Returns nullptr for a kind that is not shown.
QPushButton* TMemoMessageDialog::Button(TMsgDlgBtn button) const {
  for (const auto& [b, pushButton] : FButtons) {
    if (b == button) return pushButton;
  }
  return nullptr;
}

// Esc and the close box route here, giving the same result as clicking the cancel-like button.
void TMemoMessageDialog::reject() { done(FRequest.CloseResult()); }

// Has no parent; the caller owns the dialog and decides when to show it.
std::unique_ptr<TMemoMessageDialog> CreateMemoMessageDialog(const TMessageRequest& request) {
  return std::make_unique<TMemoMessageDialog>(request);
}

}  // namespace orvx
