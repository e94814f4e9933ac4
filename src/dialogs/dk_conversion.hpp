// dialogs/dk_conversion: TZKAFormTS, the conversion of a DK request file ("IBAN-hin") into a
// result file ("IBAN-rück"). The user loads the request file, which is checked and shown in a
// preview with its format, separator and delimiter recognised; the selections can be changed;
// "Speichern" chooses the result file and converts, with the wait window showing the progress.
//
// Every decision (same file, the request check, the messages of a load and of a run) is made
// by forms/conversion_form; the run itself goes through the ConversionRunner.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <memory>

#include "convert/parallel_dk.hpp"
#include "dialogs/conversion_runner.hpp"
#include "dialogs/dialog_base.hpp"
#include "forms/conversion_form.hpp"

namespace tessaro {

inline constexpr int kDkConversionHelpContext = 500002;
inline constexpr int kMsgDataMissing = 38;

// What the dialog needs from the program around it.
struct DkConversionServices {
  // A deriver for each worker of the run (over the program's bank data; tests give fakes).
  DeriverFactory makeDeriver;
  // Whether the bank data can be used; when it answers false, message 38 and no run. Empty:
  // always usable.
  std::function<bool()> dataReady;
  ConversionFileDialogs files = NativeFileDialogs();
  // Where the file dialogs start ("": the current directory).
  QString startDirectory;
  // Workers of a run: 1 converts on one worker thread, more split the file in chunks.
  int threads = 2;
  ConversionRunTiming timing;
};

// The items of the delimiter and separator lists, in their order.
enum DkDelimiterItem : int { kGrenzeQuote, kGrenzeApostrophe, kGrenzeSlash, kGrenzeNone };
enum DkSeparatorItem : int { kTrennComma, kTrennSemicolon, kTrennTab, kTrennNone };

class TZKAFormTS : public TKMDialog {
  Q_OBJECT
 public:
  TZKAFormTS(GuiContext& context, DkConversionServices services, QWidget* parent);

  TKMGruppe* Gruppe1 = nullptr;
  TKMLabel* SFormat = nullptr;
  TKMCombo* CFormat = nullptr;
  TKMLabel* SHinweis = nullptr;
  TKMGruppe* Gruppe2 = nullptr;
  TKMLabel* SGrenze = nullptr;
  TKMCombo* CGrenze = nullptr;
  TKMLabel* STrenn = nullptr;
  TKMCombo* CTrenn = nullptr;
  TKMGruppe* Gruppe3 = nullptr;
  QPlainTextEdit* Memo = nullptr;
  TKMButton* BLaden = nullptr;
  TKMButton* BSpeichern = nullptr;
  TKMButton* BAbbruch = nullptr;
  TKMButton* BHilfe = nullptr;

  const ChosenFile& InputFile() const { return input_; }
  const ChosenFile& OutputFile() const { return output_; }
  // The runner of the last conversion (its figures, for measurements).
  const ConversionRunner& Runner() const { return runner_; }
  // The separator and delimiter the selections give, as the run takes them.
  Schnitt FillSchnitt() const;

  void BLadenClick();
  void BSpeichnerClick();

 protected:

 private:
  void SetUp() override;
  void CFormatChange();
  bool CheckFile();
  void ClearInput();
  void ShowPreview(const std::vector<std::string>& lines);

  DkConversionServices services_;
  ConversionRunner runner_;
  ChosenFile input_;
  ChosenFile output_;
};

// Shows the DK conversion dialog modally over `owner`.
void ShowDkConversion(GuiContext& context, DkConversionServices services, QWidget* owner);

}  // namespace tessaro
