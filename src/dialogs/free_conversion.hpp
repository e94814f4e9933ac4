// dialogs/free_conversion: TConvertFormTS, the conversion of customers' own files. The user
// loads a delimited (CSV) or fixed-position (SDF) file, sees its first lines, says where bank
// code and account stand and where BIC, IBAN and result code go, and converts it into a new
// file. The place and length selections are kept between sessions in TS_PosLen.dat in the
// public directory.
//
// The dialog only fills its lists and reads them back: the list contents, defaults and the
// Schnitt they give come from convert/poslen, the run itself from convert/free_format.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/conversion_context.hpp"
#include "convert/poslen.hpp"
#include "dialogs/dialog_base.hpp"
#include "forms/conversion_form.hpp"

class QPlainTextEdit;

namespace tessaro {

class BankData;

inline constexpr int kFreeConversionHelpContext = 500007;
// Lines of the input shown in the preview.
inline constexpr int kFreePreviewLines = 101;

// The file dialogs of the conversion, replaceable so that tests and pictures need no real
// one. Each gets the owner, title, filter and proposed path and gives the chosen path, empty
// when the user cancelled. The save dialog asks before overwriting a file.
struct ConversionFileDialogs {
  std::function<QString(QWidget* owner, const QString& title, const QString& filter, const QString& proposed)> open;
  std::function<QString(QWidget* owner, const QString& title, const QString& filter, const QString& proposed)> save;
};
// The platform's file dialogs.
ConversionFileDialogs PlatformFileDialogs();

class TConvertFormTS : public TKMDialog {
  Q_OBJECT
 public:
  // `publicDir` holds TS_PosLen.dat; `bankData` is what the run derives with.
  TConvertFormTS(GuiContext& context, BankData& bankData, std::string publicDir, ConversionFileDialogs files,
                 QWidget* parent);

  // Entry order of CFormat.
  enum Format { kFormatCsv = 0, kFormatSdf = 1 };

  TKMGruppe* Gruppe1 = nullptr;
  TKMCombo* CFormat = nullptr;
  TKMLabel* SHinweis = nullptr;
  TKMGruppe* Gruppe2 = nullptr;
  TKMLabel* SGrenze = nullptr;
  TKMCombo* CGrenze = nullptr;
  TKMLabel* STrenn = nullptr;
  TKMCombo* CTrenn = nullptr;
  TKMCheckBox* CUeberschrift = nullptr;
  TKMGruppe* Gruppe3 = nullptr;
  QPlainTextEdit* Memo = nullptr;
  TKMGruppe* Gruppe4 = nullptr;
  // Indexed by FreeItem: bank code, account, BIC, IBAN, result code.
  std::array<TKMLabel*, 5> SPos{};
  std::array<TKMCombo*, 5> CPos{};
  std::array<TKMLabel*, 5> SLen{};
  std::array<TKMCombo*, 5> CLen{};
  TKMButton* BLaden = nullptr;
  TKMButton* BSpeichern = nullptr;
  TKMButton* BAbbruch = nullptr;
  TKMButton* BHilfe = nullptr;

  const std::string& InputPath() const { return inputPath_; }
  const std::string& OutputPath() const { return outputPath_; }
  // Fields of the loaded file's first line; 0 when no file is loaded or it has no separator.
  unsigned FirstLineFields() const { return firstLineFields_; }
  // The list selections as they stand.
  FreeSelections Selections() const;

 protected:
  bool event(QEvent* e) override;

 private:
  void SetUp();
  void ShowLaengen(bool visible);
  void ShowNummer(bool enabled);
  void EnableFelder();
  void BLadenClick();
  // Reads the chosen file's first lines and fills the lists for the layout of its first line;
  // gives the load's message (3, or 36 refused), refused without message for an empty file.
  FieldOutcome CheckFile(const ChosenFile& input);
  // Shows the messages of an outcome in order, each with its parameters.
  void ShowMessages(const FieldOutcome& outcome);
  void ShowInhalt();
  void ShowCSV(unsigned fieldCount);
  void ShowSDF();
  void FillPlaceLists(const QString& entrySuffix, unsigned last);
  void SelectAll(const FreeSelections& sel);
  void CFormatChange();
  void BSpeichernClick();
  // The Schnitt of the current selections; false when no separator is chosen.
  bool FillSchnitt(Schnitt& s) const;
  void SaveSelections();
  void ShowRuler();

  BankData& bankData_;
  std::string publicDir_;
  ConversionFileDialogs files_;
  std::string inputPath_;
  std::string outputPath_;
  unsigned firstLineFields_ = 0;  // fields of the loaded file's first line, 0 without separator
  unsigned shownFieldCount_ = 0;  // the field count the CSV lists were made for
  int shownFormat_ = kFormatCsv;   // the format the lists were filled for
  QStringList previewLines_;  // the first lines of the loaded file, as the run reads them
  bool setUpDone_ = false;
};

// Shows the free-format conversion modally over `owner`.
void ShowFreeConversion(GuiContext& context, BankData& data, const std::string& publicDir, QWidget* owner);

}  // namespace tessaro
