// dialogs/bank_search: TBLZ, the search for a German bank by the place where it sits. The
// user types the beginning of the place; on every key release the list narrows to the banks
// whose place begins with it (umlauts folded, at most 15 characters count). OK or a double
// click gives the chosen bank's directory record, Cancel and an empty list give 0.
//
// The list is a model over the references of the current narrowing (bankdir/bank_search): a
// view asks only for the rows it shows, so the complete directory of about 14,000 banks
// scrolls without a widget per row.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "app/placement.hpp"
#include "dialogs/dialog_base.hpp"

class QTreeView;

namespace tessaro {

class BankData;
struct CountryContext;

// From the manual derivation (pick a bank for its bank code field) or from the menu (look a
// bank up); the two have their own help pages.
enum class BankSearchMode { kPickForDerivation, kLookUp };
inline constexpr int kBankSearchHelpContext = 500008;
inline constexpr int kBankLookUpHelpContext = 119101;
inline constexpr int kMsgBankDataMissing = 38;

int HelpContextOfBankSearch(BankSearchMode mode);

// One column: the row texts of the narrowed directory, the list header as column title.
class BankListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  BankListModel(BankData& data, QObject* parent = nullptr);

  // Narrows to the entries of key 2 between `low` and `high` that belong to `country`.
  void Narrow(const std::string& low, const std::string& high, std::uint8_t country);
  // The directory record of `row`; 0 outside the list.
  std::uint32_t RefAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  BankData& data_;
  std::vector<std::uint32_t> refs_;
  QString header_;
};

class TBLZ : public TKMDialog {
  Q_OBJECT
 public:
  // `home` is the caller's home-country selector: Germany while the dialog is open, the
  // caller's value again when it closes.
  TBLZ(GuiContext& context, BankData& bankData, CountryContext& home, BankSearchMode mode, QWidget* parent);

  TKMGruppe* Gruppe1 = nullptr;
  TKMLabel* SHinweis = nullptr;
  TKMEdit* EName = nullptr;
  TKMGruppe* Gruppe2 = nullptr;
  QTreeView* Browser = nullptr;
  TKMButton* BOK = nullptr;
  TKMButton* BAbbruch = nullptr;
  TKMButton* BHilfe = nullptr;

  BankListModel* Model() const { return model_; }
  // The record reference OK chose; 0 when nothing was chosen.
  std::uint32_t ChosenRef() const { return chosen_; }
  // The key prefix of the current narrowing.
  const std::string& Prefix() const { return prefix_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void done(int result) override;

 private:
  void SetUp() override;
  void ENameKeyUp();
  void BOKClick();
  void ShowNarrowing(const std::string& low, const std::string& high);

  BankData& data_;
  CountryContext& home_;
  BankSearchMode mode_;
  BankListModel* model_ = nullptr;
  std::uint8_t savedHome_ = 0;
  std::uint32_t chosen_ = 0;
  std::string prefix_;
};

// Shows the bank search modally over `owner` and gives the chosen record reference, or 0.
// When the bank data cannot be opened, message 38 says so and the dialog does not open.
std::uint32_t ShowBankSearch(GuiContext& context, BankData& data, CountryContext& home, QWidget* owner,
                             BankSearchMode mode);

}  // namespace tessaro
