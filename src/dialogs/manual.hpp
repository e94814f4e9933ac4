// dialogs/manual: TManuelTS, the manual determination of IBAN and BIC for one bank code and
// account. The user types the bank code (or picks the bank in the bank search with a right
// click or a double click in the field), sees name, place and BIC, types the account and gets
// the IBAN. Every decision comes from forms/manual_form: this window only hands the field
// texts in, writes the outcome back, shows its messages and moves the focus.
//
// "A" switches the IBAN between its paper form (groups of four) and its electronic form; the
// choice is the last byte of the field definition file TS_PosLen.dat in the public directory,
// so it outlives the program. "Warum?" shows why the last derivation came out as it did, in
// the words of the derivation's own explanation.
#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "dialogs/dialog_base.hpp"

class QPlainTextEdit;

namespace tessaro {

class BankData;
struct ManualOutcome;
struct ManualState;

// The IBAN display switch as the field definition file holds it; off when there is no file.
bool ReadIbanDisplaySwitch(const std::string& publicDir);
// Stores the switch and keeps the file's other bytes (the free-format selections); without a
// file the selections are written as "none", so the free-format dialog keeps its defaults.
void WriteIbanDisplaySwitch(const std::string& publicDir, bool grouped);

class TManuelTS : public TKMDialog {
  Q_OBJECT
 public:
  // `publicDir` holds TS_PosLen.dat.
  TManuelTS(GuiContext& context, BankData& bankData, std::string publicDir, QWidget* parent);
  ~TManuelTS() override;

  TKMGruppe* Gruppe1 = nullptr;
  TKMEdit* EBLZ = nullptr;
  TKMEdit* EKonto = nullptr;
  TKMEdit* EBIC = nullptr;
  TKMEdit* EIBAN = nullptr;
  TKMLabel* SBank1 = nullptr;
  TKMLabel* SBank2 = nullptr;
  TKMLabel* SLand = nullptr;
  TKMButton* BAnsicht = nullptr;
  TKMButton* BOK = nullptr;
  TKMButton* BAbbruch = nullptr;
  TKMButton* BWarum = nullptr;
  TKMButton* BHilfe = nullptr;

  // The check of one field; true when it is in order (a refusal has put the focus back).
  bool FeldTest(TKMEdit* field);
  // "Ermitteln": every field in the order of the form, up to the first refusal.
  bool AllFeldOK();
  bool IbanGrouped() const;
  // The explanation of the last derivation, one step a line; empty when there is none.
  QStringList Explanation() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void SetUp() override;
  void MausClick();
  void BAnsichtClick();
  void BWarumClick();
  void Apply(const ManualOutcome& outcome);
  TKMEdit* FieldOfTag(int tag) const;

  BankData& data_;
  std::string publicDir_;
  std::unique_ptr<ManualState> state_;
};

// The read-only window of "Warum?": the steps of a derivation, numbered.
class TWarumTS : public TKMDialog {
  Q_OBJECT
 public:
  TWarumTS(GuiContext& context, const QStringList& steps, QWidget* parent);
  QPlainTextEdit* MSchritte = nullptr;
  TKMButton* BSchliessen = nullptr;
};

// Shows the manual determination modally over `owner`.
void ShowManualDialog(GuiContext& context, BankData& data, const std::string& publicDir, QWidget* owner);

}  // namespace tessaro
