// dialogs/country_list: TLaenderTS, the list of the countries of the country table: all IBAN
// countries (mode 1) or only those that take part in SEPA (mode 2), one row per country in the
// table's order (alphabetical by German name) with its code, IBAN length and an example IBAN
// in groups of four. The rows and texts come from forms/country_list; the list is a model
// over them, so the view asks only for the rows it shows.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "dialogs/dialog_base.hpp"

class QTableView;

namespace tessaro {

struct CountryTable;
struct CountryRow;

class CountryListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit CountryListModel(QObject* parent = nullptr);
  ~CountryListModel() override;

  void SetRows(std::vector<CountryRow> rows);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<CountryRow> rows_;
};

class TLaenderTS : public TKMDialog {
  Q_OBJECT
 public:
  // `countries` is the main window's country table; it must outlive the dialog. `mode` 2
  // lists the SEPA countries, any other the IBAN countries.
  TLaenderTS(GuiContext& context, const CountryTable& countries, int mode, QWidget* parent);

  TKMGruppe* Gruppe1 = nullptr;
  QTableView* Liste = nullptr;
  TKMButton* BAbbruch = nullptr;
  TKMButton* BHilfe = nullptr;

  CountryListModel* Model() const { return model_; }

 protected:

 private:
  void SetUp() override;

  const CountryTable& countries_;
  int mode_;
  CountryListModel* model_ = nullptr;
};

// Shows the country list modally over `owner` and gives its modal result.
int ShowCountryList(GuiContext& context, const CountryTable& countries, QWidget* owner, int mode);

}  // namespace tessaro
