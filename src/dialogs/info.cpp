#include "dialogs/info.hpp"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "app/gui/qt_text.hpp"
#include "support/dates.hpp"

namespace tessaro {

namespace {

constexpr const char* kEstraInfoPicture = "EstraInfo.bmp";

// The family name drawn on a logo and the base colour of its gradient.
struct LogoLook {
  const char* name;
  QColor colour;
};
// Logos of the edition families 0 (Morva), 2 (Borea) and 3 (Delva), drawn by the program.
const std::array<LogoLook, 3> kLogos{{{"Morva", QColor(0, 84, 147)}, {"Borea", QColor(0, 122, 94)}, {"Delva", QColor(176, 30, 36)}}};

// Draws a rounded box with a diagonal gradient from a lighter to a darker shade of the colour, a
// white mark and the white name. With a 148 by 68 box, the corner radius is 13.6 and the unit is
// about 9.7; the three squares start 1, 2.2 and 3.4 units in, the stem sits under the middle
// square, and the name starts 5 units in.
QPixmap DrawLogo(const LogoLook& look, const QWidget* w) {
  const QSize size = ScaleSize(150, 70, w);
  QPixmap pixmap = TransparentPixmap(size, w);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(1, 1, size.width() - 2, size.height() - 2);
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  fill.setColorAt(0, look.colour.lighter(130));
  fill.setColorAt(1, look.colour.darker(120));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(box, box.height() / 5, box.height() / 5);
  // A stylised "T" of four squares (the program's mark) and the family name.
  const qreal unit = box.height() / 7;
  p.setBrush(Qt::white);
  for (int i = 0; i < 3; ++i) p.drawRect(QRectF(box.left() + unit * (1 + i * 1.2), box.top() + unit * 1.5, unit, unit));
  p.drawRect(QRectF(box.left() + unit * 2.2, box.top() + unit * 2.7, unit, unit * 2.8));
  QFont font = ControlFont();
  font.setBold(true);
  font.setPixelSize(static_cast<int>(box.height() * 0.32));
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(box.adjusted(unit * 5, 0, -unit * 0.5, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(look.name));
  return pixmap;
}

}  // namespace

// The fixed version text followed by a date text made from a digit string and converted from
// CP1252.
QString VersionLine() { return QStringLiteral("Version 5.22 vom ") + FromCp1252(DigitsToDateText("08022025")); }

TInfoTS::TInfoTS(GuiContext& context, QWidget* parent) : TKMDialog(context, 0, parent) {
  setObjectName(QStringLiteral("TInfoTS"));
  // A plain dialog frame: title bar without buttons; "Beenden" and Esc close it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

  auto* copyright = new TKMGruppe(QStringLiteral("Copyright"), this);
  QFont bold = ControlFont();
  bold.setBold(true);
  SLabel1 = new TKMLabel(QString(), copyright);
  SLabel1->setObjectName(QStringLiteral("SLabel1"));
  SLabel1->setFont(bold);
  SLabel2 = new TKMLabel(QString(), copyright);
  SLabel2->setObjectName(QStringLiteral("SLabel2"));
  SLabel2->setFont(bold);
  SVersion = new TKMLabel(VersionLine(), copyright);
  SVersion->setObjectName(QStringLiteral("SVersion"));
  auto* texts = new QVBoxLayout;
  texts->addWidget(SLabel1);
  texts->addWidget(SLabel2);
  texts->addSpacing(ScalePx(8, this));
  texts->addWidget(SVersion);
  texts->addStretch(1);
  auto* logos = new QHBoxLayout;
  logos->addStretch(1);
  // Logos[i] shows kLogos[i], so the two arrays must keep the same order for SetUp's indices 0 to
  // 2 to match the editions.
  for (std::size_t i = 0; i < Logos.size(); ++i) {
    auto* logo = new QLabel(copyright);
    logo->setObjectName(QStringLiteral("Logo%1").arg(i));
    logo->setPixmap(DrawLogo(kLogos[i], this));
    logo->setFixedSize(ScaleSize(150, 70, this));
    logo->setAlignment(Qt::AlignCenter);
    logos->addWidget(logo);
    Logos[i] = logo;
  }
  auto* copyrightLayout = new QHBoxLayout(copyright);
  copyrightLayout->addLayout(texts, 1);
  copyrightLayout->addLayout(logos);

  auto* termsGroup = new TKMGruppe(QStringLiteral("Nutzungsbedingungen"), this);
  auto* termsLayout = new QVBoxLayout(termsGroup);
  for (int i = 0; i < kEditionPanes; ++i) {
    auto* pane = new QPlainTextEdit(termsGroup);
    pane->setObjectName(QStringLiteral("Terms%1").arg(i));
    pane->setReadOnly(true);
    pane->setPlainText(TermsOfUse(i));
    pane->setFixedSize(ScaleSize(520, 200, this));
    pane->hide();
    termsLayout->addWidget(pane);
    Terms[static_cast<std::size_t>(i)] = pane;
  }

  BBeenden = new TKMButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Beenden"), this);
  BBeenden->setObjectName(QStringLiteral("BBeenden"));
  BBeenden->setAutoDefault(false);
  // "Beenden" only closes; the dialog's result is not used by ShowInfo.
  connect(BBeenden, &QPushButton::clicked, this, &QDialog::reject);
  QHBoxLayout* buttons = ButtonRow({}, {BBeenden});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(copyright);
  layout->addWidget(termsGroup);
  layout->addLayout(buttons);
  FixSize();
  EnsureSetUp();
}

// Every logo is hidden first, so only the one chosen below is visible. Edition 1 and unknown
// editions show no logo.
void TInfoTS::SetUp() {
  const int edition = Context().editionNo;
  setWindowTitle(Context().programTitle);
  for (QLabel* logo : Logos) logo->hide();
  const OwnerLines owner = OwnerLinesForEdition(edition);
  SLabel1->setText(owner.first);
  SLabel2->setText(owner.second);
  switch (edition) {
    case 0: Logos[0]->show(); break;
    case 2:
      Logos[1]->show();
      SLabel2->setMinimumWidth(ScalePx(280, this));
      break;
    case 3:
      Logos[2]->show();
      SLabel2->setMinimumWidth(ScalePx(280, this));
      break;
    // The loaded picture replaces the drawn logo's pixmap in Logos[0] for the life of this dialog;
    // it is stretched to the logo size without keeping its proportions.
    case 4: {
      // Edition 4 brings its own picture; without the file the place stays empty.
      const QString dir = Context().workDir.empty() ? QDir::currentPath() : QString::fromStdString(Context().workDir);
      const QString path = QDir(dir).filePath(QString::fromLatin1(kEstraInfoPicture));
      QPixmap picture;
      if (QFileInfo::exists(path) && picture.load(path)) {
        Logos[0]->setPixmap(picture.scaled(ScaleSize(150, 70, this), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        Logos[0]->show();
      }
      SLabel1->setMinimumWidth(ScalePx(200, this));
      SLabel2->setMinimumWidth(ScalePx(200, this));
      break;
    }
    default: break;
  }
  // Editions 1 to 4 get their own terms pane and every other number gets pane 0; the cursor is put
  // at the start so the text opens at its top.
  QPlainTextEdit* terms = Terms[static_cast<std::size_t>(PaneForEdition(edition))];
  terms->show();
  terms->moveCursor(QTextCursor::Start);
  terms->setFocus();
}

void ShowInfo(GuiContext& context, QWidget* owner) {
  TInfoTS dialog(context, owner);
  dialog.exec();
}

}  // namespace tessaro
