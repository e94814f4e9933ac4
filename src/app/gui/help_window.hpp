// app/gui/help_window: the help pages (HTML under data/help) shown in a help window, opened at
// a dialog's help context or at the contents page, and all closed at shutdown.
//
// The help directory is the first of these that holds the contents page "index.html":
//   1. $TESSARO_HELP_DIR
//   2. help/ and data/help/ in the working directory (an installation keeps its data files
//      beside the program, in the working directory)
//   3. help/, data/help/, ../data/help/ and ../share/tessaro/help/ next to the executable
//   4. data/help/ of the source tree the program was built from (a run from the build tree)
#pragma once

#include <QPointer>
#include <QString>

class QTextBrowser;
class QWidget;

namespace tessaro {

QString FindHelpDirectory(const QString& workDir, const QString& exeDir);

class HelpWindows {
 public:
  // `helpDir` empty: the pages are missing and every page says so.
  explicit HelpWindows(QString helpDir);
  ~HelpWindows();
  HelpWindows(const HelpWindows&) = delete;
  HelpWindows& operator=(const HelpWindows&) = delete;

  const QString& HelpDirectory() const { return helpDir_; }

  // Opens (or raises) the help window at the page of `context`.
  void ShowContext(int context);
  void ShowContents();
  void ShowPage(const QString& page);
  // Closes every open help window.
  void CloseAllHelp();

  // The open help window's browser, null when none is open (tests, pictures).
  QTextBrowser* Browser() const;

 private:
  QString helpDir_;
  QPointer<QWidget> window_;
};

}  // namespace tessaro
