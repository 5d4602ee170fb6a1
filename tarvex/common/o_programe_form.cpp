/*
 * Builds the about box in code, in three columns. On the left is a white column with the program
 * icon and a short version tag. A sunken vertical line follows. On the right, a column of labels
 * gives the product, the full version with the program file's date, the maker's notice and a
 * clickable web address above the OK button. The window takes the layout's size hint, grows to at
 * least 375 by 128 pixels, and is then fixed. It is centred over the main form each time it is
 * shown.
 */
#include "tarvex/common/o_programe_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/program_resources.h"
#include "tarvex/common/ui_helpers.h"
#include "tarvex/data/version.h"

namespace orvx {

// A QString::arg format whose %1 receives ProgramYear.
const char16_t* const kMakerNotice = u"Copyright \u00a9 2011-%1 Nástroje registračnej pokladnice ORVX";
const char16_t* const kMakerUrl = u"http://www.orvx.example";

// CustomizeWindowHint drops the default title bar buttons, so only the title and system menu are
// kept, with no minimize or maximize.
TOProgrameForm::TOProgrameForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint) {
  setObjectName(QStringLiteral("OProgrameForm"));
  setWindowTitle(QStringLiteral("O programe"));

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFixedWidth(77);
  // Auto-fill is needed for the palette's white window colour to be painted behind the panel.
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);
  Image1 = new QLabel(panel);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(ProgramIcon().pixmap(60, 60));
  Image1->setFixedSize(60, 60);
  Image1->setAlignment(Qt::AlignCenter);
  const QString versionText = QString::fromStdString(VersionText());
  // Only the first four characters of the version text appear in the panel; VersionBuild shows all
  // of it.
  Version = new QLabel(versionText.left(4), panel);
  Version->setObjectName(QStringLiteral("Version"));
  QFont big = Version->font();
  big.setPointSize(12);
  Version->setFont(big);
  QPalette grey = Version->palette();
  grey.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  Version->setPalette(grey);
  Version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(8, 8, 8, 8);
  panelLayout->addWidget(Image1, 0, Qt::AlignHCenter);
  panelLayout->addStretch();
  panelLayout->addWidget(Version);

  auto* separator = new QFrame(this);
  separator->setObjectName(QStringLiteral("Bevel1"));
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  separator->setLineWidth(1);
  separator->setFixedWidth(2);

  ProductName = new QLabel(QStringLiteral("User program for ORVX cash register"), this);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  QFont bold = ProductName->font();
  bold.setBold(true);
  bold.setPointSize(10);
  ProductName->setFont(bold);
  VersionBuild = new QLabel(
      QStringLiteral("Verzia ") + versionText + u' ' + QStringLiteral("(Build %1)").arg(ProgramBuildDate()), this);
  VersionBuild->setObjectName(QStringLiteral("VersionBuild"));
  Copyright = new QLabel(QString::fromUtf16(kMakerNotice).arg(ProgramYear()), this);
  Copyright->setObjectName(QStringLiteral("Copyright"));
  const QString url = QString::fromUtf16(kMakerUrl);
  Url = new QLabel(this);
  Url->setObjectName(QStringLiteral("Url"));
  Url->setTextFormat(Qt::RichText);
  // Rich text with an inline style; the same address is both the link target and the visible text.
  Url->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline\">%1</a>").arg(url));
  Url->setCursor(Qt::PointingHandCursor);
  Url->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // The label does not open links itself, so activation is passed to OpenInBrowser.
  connect(Url, &QLabel::linkActivated, this, [](const QString& address) { OpenInBrowser(address); });

  OKButton = new QPushButton(QStringLiteral("&OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  // OK closes through reject, so the result is Rejected however the box is closed.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* text = new QVBoxLayout;
  text->setContentsMargins(10, 8, 10, 8);
  text->addWidget(ProductName);
  text->addWidget(VersionBuild);
  text->addWidget(Copyright);
  text->addWidget(Url);
  text->addStretch();
  text->addWidget(OKButton, 0, Qt::AlignRight);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel);
  layout->addWidget(separator);
  // Stretch 1 gives all extra width to the text column; the panel keeps its 77 pixels.
  layout->addLayout(text, 1);
  setFixedSize(sizeHint().expandedTo(QSize(375, 128)));
}

// Centring at each show uses the final size and the main form's current position.
void TOProgrameForm::showEvent(QShowEvent* event) {
  CenterForm(this, MainForm());
  QDialog::showEvent(event);
}

}  // namespace orvx
