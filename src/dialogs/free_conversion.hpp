// dialogs/free_conversion: TConvertFormTS, the conversion of customers' own files. The user
// loads a delimited (CSV) or fixed-position (SDF) file, sees its first lines, says where bank
// code and account stand and where BIC, IBAN and result code go, and converts it into a new
// file. The place and length selections are kept between sessions in TS_PosLen.dat in the
// public directory.
//
// The dialog only fills its lists and reads them back: the list contents, defaults and the
// Schnitt they give come from convert/poslen, the decisions of a load and of a run from
// forms/conversion_form; the run itself goes through the ConversionRunner.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/conversion_context.hpp"
#include "convert/parallel_dk.hpp"
#include "convert/poslen.hpp"
#include "dialogs/conversion_runner.hpp"
#include "dialogs/dialog_base.hpp"
#include "forms/conversion_form.hpp"

class QPlainTextEdit;

namespace tessaro {

inline constexpr int kFreeConversionHelpContext = 500007;
// Lines of the input shown in the preview.
inline constexpr int kFreePreviewLines = 101;

// What the dialog needs from the program around it.
struct FreeConversionServices {
  // The deriver of a run (over the program's bank data).
  DeriverFactory makeDeriver;
  // Whether the bank data can be used; when it answers false, message 38 and no run. Empty:
  // always usable.
  std::function<bool()> dataReady;
  ConversionFileDialogs files = NativeFileDialogs();
  // Where the file dialogs start ("": the current directory).
  QString startDirectory;
  // The public directory, which holds TS_PosLen.dat.
  std::string publicDir;
  ConversionRunTiming timing;
};

class TConvertFormTS : public TKMDialog {
  Q_OBJECT
 public:
  TConvertFormTS(GuiContext& context, FreeConversionServices services, QWidget* parent);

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
  // The runner of the last conversion (its figures, for measurements).
  const ConversionRunner& Runner() const { return runner_; }

 protected:

 private:
  void SetUp() override;
  void ShowLaengen(bool visible);
  void ShowNummer(bool enabled);
  void EnableFelder();
  void BLadenClick();
  // Reads the chosen file's first lines and fills the lists for the layout of its first line;
  // gives the load's message (3, or 36 refused), refused without message for an empty file.
  FieldOutcome CheckFile(const ChosenFile& input);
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

  FreeConversionServices services_;
  ConversionRunner runner_;
  std::string inputPath_;
  std::string outputPath_;
  unsigned firstLineFields_ = 0;  // fields of the loaded file's first line, 0 without separator
  unsigned shownFieldCount_ = 0;  // the field count the CSV lists were made for
  int shownFormat_ = kFormatCsv;   // the format the lists were filled for
  QStringList previewLines_;  // the first lines of the loaded file, as the run reads them
};

// Shows the free-format conversion modally over `owner`.
void ShowFreeConversion(GuiContext& context, FreeConversionServices services, QWidget* owner);

}  // namespace tessaro
