// The core's record headers come first: they have members named "slots", which Qt's keyword
// macro would otherwise rewrite.
#include "bankdir/bank_search.hpp"
#include "support/home_country.hpp"
#include "support/text.hpp"

#include "dialogs/bank_search.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/gui/placement_window.hpp"
#include "app/gui/qt_text.hpp"
#include "app/messages.hpp"

namespace tessaro {

// The help page follows the mode: the menu's look-up has its own context, and the pick for the
// derivation uses the bank search context. The constructor and SetUp both ask here, so the two
// always agree.
int HelpContextOfBankSearch(BankSearchMode mode) {
  return mode == BankSearchMode::kLookUp ? kBankLookUpHelpContext : kBankSearchHelpContext;
}

// The model keeps a reference to `data`, so that BankData must outlive it. The header text is
// built once here, and headerData hands it out for every paint.
BankListModel::BankListModel(BankData& data, QObject* parent) : QAbstractListModel(parent), data_(data) {
  // The header stands over the rows' columns only; its padding to 255 places would only widen
  // the title beyond the list.
  std::string header = BankListHeader();
  // resize both cuts a longer header and pads a shorter one with blanks, so the title is exactly
  // kBankRowWidth characters wide.
  header.resize(kBankRowWidth, ' ');
  header_ = FromCp1252(header);
}

// The reset brackets the swap of refs_, so attached views drop their old indexes and current row.
// Without it, a view could ask for rows past the new size. The current row is lost, which is why
// ShowNarrowing sets it again.
void BankListModel::Narrow(const std::string& low, const std::string& high, std::uint8_t country) {
  beginResetModel();
  // refs_ is replaced as a whole; any row number taken before this call no longer fits the list.
  refs_ = NarrowBankDirectory(data_, kBankKeyByPlace, low, high, BankOfCountry(country));
  endResetModel();
}

std::uint32_t BankListModel::RefAt(int row) const {
  // The int check comes before the size_t cast, so a negative row cannot wrap to a huge index. For
  // example, row -1 gives 0 and row == size gives 0. Callers read 0 as "no record".
  if (row < 0 || static_cast<std::size_t>(row) >= refs_.size()) return 0;
  return refs_[static_cast<std::size_t>(row)];
}

int BankListModel::rowCount(const QModelIndex& parent) const {
  // Only the invisible root has children, so the tree view shows a flat list without expandable
  // rows.
  return parent.isValid() ? 0 : static_cast<int>(refs_.size());
}

// Row texts are fetched from the directory only for the rows the view asks for, and only the
// display role is answered.
QVariant BankListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const std::uint32_t ref = RefAt(index.row());
  if (ref == 0) return {};
  return FromCp1252(BankRowOf(data_, ref));
}

QVariant BankListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the single horizontal section has a title; every other request gets an empty variant.
  if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return header_;
}

TBLZ::TBLZ(GuiContext& context, BankData& bankData, CountryContext& home, BankSearchMode mode, QWidget* parent)
    : TKMDialog(context, HelpContextOfBankSearch(mode), parent), data_(bankData), home_(home), mode_(mode) {
  setObjectName(QStringLiteral("TBLZ"));
  setWindowTitle(QStringLiteral("Bankleitzahl oder BIC suchen"));

  Gruppe1 = new TKMGruppe(QStringLiteral("Suchbegriff für die Bank"), this);
  SHinweis = new TKMLabel(
      QStringLiteral("Bitte geben Sie den Ort der Bank (oder einen Teilnamen) als Suchbegriff ein."), Gruppe1);
  EName = new TKMEdit(Gruppe1);
  EName->setObjectName(QStringLiteral("EName"));
  EName->SetRule(CharRule::kAny, 255);
  // The filter routes this field's key events through eventFilter, which turns a key release into
  // ENameKeyUp.
  EName->installEventFilter(this);
  auto* suche = new QVBoxLayout(Gruppe1);
  suche->addWidget(SHinweis);
  suche->addWidget(EName);

  Gruppe2 = new TKMGruppe(QStringLiteral("Auswahlliste"), this);
  model_ = new BankListModel(data_, this);
  Browser = new QTreeView(Gruppe2);
  Browser->setObjectName(QStringLiteral("Browser"));
  Browser->setModel(model_);
  Browser->setRootIsDecorated(false);
  Browser->setItemsExpandable(false);
  Browser->setUniformRowHeights(true);  // lets the view page without measuring every row
  Browser->setAllColumnsShowFocus(true);
  Browser->setSelectionMode(QAbstractItemView::SingleSelection);
  Browser->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Browser->setTextElideMode(Qt::ElideNone);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(9);
  Browser->setFont(fixed);
  Browser->header()->setFont(fixed);
  Browser->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Browser->header()->setStretchLastSection(true);
  Browser->header()->setSectionsClickable(false);
  // A double click goes the same way as OK, so it also picks the current row.
  connect(Browser, &QAbstractItemView::doubleClicked, this, [this] { BOKClick(); });
  auto* liste = new QVBoxLayout(Gruppe2);
  liste->addWidget(Browser);

  BOK = new TKMButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BOK->setDefault(true);
  BAbbruch = MakeCancelButton(QStringLiteral("Abbrechen"));
  BHilfe = MakeHelpButton();
  connect(BOK, &QPushButton::clicked, this, [this] { BOKClick(); });

  QHBoxLayout* buttons = ButtonRow({}, {BOK, BAbbruch, BHilfe});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Gruppe1);
  layout->addWidget(Gruppe2, 1);
  layout->addLayout(buttons);
  // At 96 dpi the dialog is 730 x 339. At 144 dpi it is 1095 x 509, since 339 × 1.5 = 508.5 rounds
  // up.
  setFixedSize(ScaleSize(730, 339, this));

  setTabOrder(EName, Browser);
  setTabOrder(Browser, BOK);
  setTabOrder(BOK, BAbbruch);
  setTabOrder(BAbbruch, BHilfe);
  EName->setFocus();
}

bool TBLZ::eventFilter(QObject* watched, QEvent* e) {
  // Only a real release in the field narrows, so a held key narrows once, when it is let go. The
  // event still goes on to the base filter, so typing is never swallowed.
  if (watched == EName && e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) ENameKeyUp();
  return TKMDialog::eventFilter(watched, e);
}

void TBLZ::SetUp() {
  RestorePlacement(parentWidget(), kBankSearchPlacementSlot, this, Context().workDir);
  // The caller's home country must be saved before the next line replaces it; done writes it back.
  savedHome_ = home_.homeCountry;
  chosen_ = 0;
  // Germany stays set while the dialog is open, so BankSearchPrefix and Narrow both work with
  // German rules.
  home_.homeCountry = kHomeGermany;
  SetHelpContext(HelpContextOfBankSearch(mode_));
  // The list starts with the first German bank of the place index.
  ShowNarrowing(std::string(), std::string());
}

void TBLZ::ENameKeyUp() {
  const std::string prefix = BankSearchPrefix(home_.homeCountry, ToCp1252(EName->text()));
  // A key that does not change the text (a cursor key, Shift) leaves the list where the user
  // scrolled it.
  if (prefix == prefix_) return;
  // The range's lower and upper bound are both the prefix, so the list holds the banks whose key
  // begins with it.
  ShowNarrowing(prefix, prefix);
}

void TBLZ::ShowNarrowing(const std::string& low, const std::string& high) {
  // prefix_ is stored first, so the next key release compares against this narrowing. The empty
  // call from SetUp resets it.
  prefix_ = low;
  model_->Narrow(low, high, home_.homeCountry);
  // After the reset the view has no current row. The first bank is made current and scrolled to
  // the top, so OK without a click picks it. An empty list leaves no current row, and OK then
  // gives 0.
  if (model_->rowCount() > 0) {
    const QModelIndex first = model_->index(0, 0);
    Browser->setCurrentIndex(first);
    Browser->scrollTo(first, QAbstractItemView::PositionAtTop);
  }
}

void TBLZ::BOKClick() {
  // chosen_ is cleared first, so a missing current row yields 0 and not a bank from an earlier
  // press.
  chosen_ = 0;
  const QModelIndex current = Browser->currentIndex();
  if (current.isValid()) chosen_ = model_->RefAt(current.row());
  accept();
}

void TBLZ::done(int result) {
  // savedHome_ only holds the caller's value once SetUp has run. Before that, restoring would
  // write its default 0 into the caller's selector.
  if (SetUpDone()) {
    home_.homeCountry = savedHome_;
    // Saved under the same slot that SetUp restored from, so the next search opens where this one
    // closed.
    SaveWindowPlacement(kBankSearchPlacementSlot, this, false, Context().workDir);
  }
  TKMDialog::done(result);
}

std::uint32_t ShowBankSearch(GuiContext& context, BankData& data, CountryContext& home, QWidget* owner,
                             BankSearchMode mode) {
  // Without open bank data the dialog is not built. The message appears only when a message
  // service exists, and 0 comes back either way.
  if (!data.Open()) {
    if (context.messages != nullptr) context.messages->ShowMsg(owner, kMsgBankDataMissing);
    return 0;
  }
  TBLZ dialog(context, data, home, mode, owner);
  // Cancel, Esc or closing the window give 0, whatever chosen_ holds.
  if (dialog.exec() != QDialog::Accepted) return 0;
  return dialog.ChosenRef();
}

}  // namespace tessaro
