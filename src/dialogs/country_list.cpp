// The core's headers come first, before Qt's keyword macros are defined.
#include "forms/country_list.hpp"
#include "iban/country_table.hpp"

#include "dialogs/country_list.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

#include "app/gui/qt_text.hpp"
#include "app/gui/window_routines.hpp"

namespace tessaro {

namespace {

// The column count follows the length of the percentage table, and SetUp's width loop uses the
// same count. data and headerData answer only their four cases, so any column beyond those comes
// back empty.
constexpr int kColumns = static_cast<int>(kCountryListColumnPercents.size());

}  // namespace

CountryListModel::CountryListModel(QObject* parent) : QAbstractTableModel(parent) {}

CountryListModel::~CountryListModel() = default;

// Replacing the rows between beginResetModel and endResetModel makes attached views drop their
// cached rows and selection and ask the model again. The vector is taken by value and moved in.
void CountryListModel::SetRows(std::vector<CountryRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// A table has no child rows: any valid parent gets zero, and only the invisible root gets one row
// per country.
int CountryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CountryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Only the display and tooltip roles answer, both with the same converted text, so a cell cut
// short by its column width can still be read in full on hover. Rows past the end and all other
// roles give an empty value.
QVariant CountryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return {};
  const CountryRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0: return FromCp1252(row.name);
    case 1: return FromCp1252(row.code);
    case 2: return FromCp1252(row.length);
    case 3: return FromCp1252(row.example);
    default: return {};
  }
}

// The fixed German captions are given only for the horizontal header; the vertical header, which
// the constructor hides, gets nothing.
QVariant CountryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 0: return QStringLiteral("Name des Landes");
    case 1: return QStringLiteral("ISO");
    case 2: return QStringLiteral("IBAN-Länge");
    case 3: return QStringLiteral("Beispiel einer IBAN");
    default: return {};
  }
}

// The constructor builds only the widgets. The rows, the caption and the column widths depend on
// the mode and are filled in by SetUp on the first activation.
TLaenderTS::TLaenderTS(GuiContext& context, const CountryTable& countries, int mode, QWidget* parent)
    : TKMDialog(context, CountryListHelpContext(mode), parent), countries_(countries), mode_(mode) {
  setObjectName(QStringLiteral("TLaenderTS"));

  Gruppe1 = new TKMGruppe(QStringLiteral("Ländertabelle"), this);
  model_ = new CountryListModel(this);
  Liste = new QTableView(Gruppe1);
  Liste->setObjectName(QStringLiteral("Liste"));
  Liste->setModel(model_);
  Liste->setShowGrid(true);
  Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
  Liste->setSelectionMode(QAbstractItemView::SingleSelection);
  Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Liste->setWordWrap(false);
  Liste->verticalHeader()->hide();
  Liste->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows as close as a list's lines, not the roomy cells of a spreadsheet.
  Liste->verticalHeader()->setDefaultSectionSize(Liste->fontMetrics().height() + ScalePx(4, this));
  Liste->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Liste->horizontalHeader()->setSectionsClickable(false);
  Liste->horizontalHeader()->setHighlightSections(false);
  // The columns share the client width by fixed percentages; with the scroll bar always
  // there, that width does not change with the number of rows.
  Liste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* liste = new QVBoxLayout(Gruppe1);
  liste->addWidget(Liste);

  // This button and Esc both close the dialog through reject.
  BAbbruch = new TKMButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Beenden"), this);
  BAbbruch->setObjectName(QStringLiteral("BAbbruch"));
  BAbbruch->setAutoDefault(false);
  BHilfe = MakeHelpButton();
  connect(BAbbruch, &QPushButton::clicked, this, &QDialog::reject);

  QHBoxLayout* buttons = ButtonRow({}, {BAbbruch, BHilfe});

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Gruppe1, 1);
  layout->addLayout(buttons);
  // Wide enough that the name column's share holds the longest country name of the table
  // ("Vereinigte Arabische Emirate") in the dialog font.
  setFixedSize(ScaleSize(800, 323, this));

  setTabOrder(Liste, BAbbruch);
  setTabOrder(BAbbruch, BHilfe);
  Liste->setFocus();
}

// Runs once per dialog. The column percentages are applied after the rows have arrived. Row 0 is
// selected only when the list is not empty, so an empty list, such as one from a table without
// SEPA countries, has no selection.
void TLaenderTS::SetUp() {
  SetHelpContext(CountryListHelpContext(mode_));
  setWindowTitle(FromCp1252(CountryListCaption(mode_)));
  model_->SetRows(CountryListRows(countries_, mode_));
  for (int column = 0; column < kColumns; ++column)
    SetColumnPercent(Liste, column, kCountryListColumnPercents[static_cast<std::size_t>(column)]);
  if (model_->rowCount() > 0) Liste->selectRow(0);
}

// The dialog lives on the stack for the modal run only, so the country table must outlive just
// this call.
int ShowCountryList(GuiContext& context, const CountryTable& countries, QWidget* owner, int mode) {
  TLaenderTS dialog(context, countries, mode, owner);
  return dialog.exec();
}

}  // namespace tessaro
