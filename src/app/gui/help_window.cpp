/*
 * Finds the help directory among a fixed list of candidates and shows help pages in one top-level
 * browser window, which HelpWindows builds on first use and tracks through a guarded pointer.
 * ShowContext maps a context number to a page name and ShowContents uses the contents page. Both
 * go through ShowPage, which builds the window if needed, loads the page or an inline not-found
 * page, and brings the window forward. CloseAllHelp deletes the window at once, and the destructor
 * calls it.
 */
#include "app/gui/help_window.hpp"

#include <QDir>
#include <QAction>
#include <QFileInfo>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "app/gui/qt_text.hpp"
#include "app/help_map.hpp"
#include "dialogs/controls.hpp"

namespace tessaro {

namespace {

// An empty string is rejected first, because QDir("") would mean the current directory; otherwise
// a directory counts only when the contents page file exists in it.
bool HoldsContents(const QString& dir) {
  return !dir.isEmpty() && QFileInfo::exists(QDir(dir).filePath(QString::fromLatin1(kHelpContentsPage)));
}

// Page name and directory are HTML-escaped because the result goes into setHtml.
QString NotFoundPage(const QString& page, const QString& dir) {
  const QString where = dir.isEmpty() ? QStringLiteral("Es wurde kein Hilfeverzeichnis gefunden.")
                                      : QStringLiteral("Gesucht wurde im Verzeichnis „%1“.").arg(dir.toHtmlEscaped());
  return QStringLiteral(
             "<h2>Hilfeseite nicht gefunden</h2>"
             "<p>Die Hilfeseite „%1“ ist nicht vorhanden. %2</p>"
             "<p>Die Hilfeseiten liegen im Ordner <tt>help</tt> beim Programm; mit der "
             "Umgebungsvariablen <tt>TESSARO_HELP_DIR</tt> kann ein anderer Ordner angegeben werden.</p>")
      .arg(page.toHtmlEscaped(), where);
}

}  // namespace

// Candidates are tried in list order and the first that holds the contents page is returned as an
// absolute path; an empty result means none qualified. An empty workDir falls back to the current
// directory, and an empty exeDir skips the four executable-relative candidates.
QString FindHelpDirectory(const QString& workDir, const QString& exeDir) {
  QStringList candidates;
  const QString fromEnvironment = qEnvironmentVariable("TESSARO_HELP_DIR");
  if (!fromEnvironment.isEmpty()) candidates << fromEnvironment;
  const QDir work(workDir.isEmpty() ? QDir::currentPath() : workDir);
  candidates << work.filePath(QStringLiteral("help")) << work.filePath(QStringLiteral("data/help"));
  if (!exeDir.isEmpty()) {
    const QDir exe(exeDir);
    candidates << exe.filePath(QStringLiteral("help")) << exe.filePath(QStringLiteral("data/help"))
               << exe.filePath(QStringLiteral("../data/help")) << exe.filePath(QStringLiteral("../share/tessaro/help"));
  }
#ifdef TESSARO_SOURCE_HELP_DIR
  // Present only when the build defines this macro.
  candidates << QStringLiteral(TESSARO_SOURCE_HELP_DIR);
#endif
  for (const QString& dir : candidates)
    if (HoldsContents(dir)) return QDir(dir).absolutePath();
  return {};
}

HelpWindows::HelpWindows(QString helpDir) : helpDir_(std::move(helpDir)) {}

HelpWindows::~HelpWindows() { CloseAllHelp(); }

void HelpWindows::ShowContext(int context) { ShowPage(QString::fromStdString(HelpPageForContext(context))); }

void HelpWindows::ShowContents() { ShowPage(QString::fromLatin1(kHelpContentsPage)); }

void HelpWindows::ShowPage(const QString& page) {
  QTextBrowser* browser = Browser();
  // Null before the first call and also after the user closed the window, because WA_DeleteOnClose
  // deletes it and the QPointer then reads null; a closed window is therefore built anew here.
  if (browser == nullptr) {
    // A window of its own, not owned by any dialog: it stays open when the dialog closes,
    // as a help viewer does, until CloseAllHelp.
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Hilfe"));
    window->resize(ScaleSize(720, 560));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    browser = new QTextBrowser(window);
    // Browser() finds this browser again by this object name.
    browser->setObjectName(QStringLiteral("helpBrowser"));
    browser->setOpenExternalLinks(true);
    // The navigation a help viewer offers: back, forward and the contents page.
    auto* bar = new QToolBar(window);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = bar->addAction(window->style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Zurück"));
    QAction* forward = bar->addAction(window->style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Vor"));
    QAction* contents = bar->addAction(window->style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Inhalt"));
    // They start disabled; the backwardAvailable and forwardAvailable connections below switch
    // them on as the history grows.
    back->setEnabled(false);
    forward->setEnabled(false);
    QObject::connect(back, &QAction::triggered, browser, &QTextBrowser::backward);
    QObject::connect(forward, &QAction::triggered, browser, &QTextBrowser::forward);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Goes through ShowContents, so the contents page is resolved against helpDir_ again rather
    // than taken from the browser history.
    QObject::connect(contents, &QAction::triggered, window, [this] { ShowContents(); });
    layout->addWidget(bar);
    layout->addWidget(browser);
    // Each loaded page's document title becomes the window title, or plain "Hilfe" when the page
    // has none.
    QObject::connect(browser, &QTextBrowser::sourceChanged, window, [window, browser] {
      const QString title = browser->documentTitle();
      window->setWindowTitle(title.isEmpty() ? QStringLiteral("Hilfe") : QStringLiteral("Hilfe – ") + title);
    });
    window_ = window;
  }
  const QString path = helpDir_.isEmpty() ? QString() : QDir(helpDir_).filePath(page);
  if (!path.isEmpty() && QFileInfo::exists(path)) {
    // The search path lets relative links and pictures in the page resolve inside the help
    // directory.
    browser->setSearchPaths({helpDir_});
    browser->setSource(QUrl::fromLocalFile(path));
  } else {
    browser->setHtml(NotFoundPage(page, helpDir_));
    // window_ is set here either by the block above or from the window built by an earlier call.
    window_->setWindowTitle(QStringLiteral("Hilfe – Seite nicht gefunden"));
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void HelpWindows::CloseAllHelp() {
  // Nothing to do when no window was built or the window has already been deleted on close.
  if (!window_) return;
  window_->close();
  // At once, not on the next event loop turn: at shutdown there may be none.
  delete window_.data();
}

QTextBrowser* HelpWindows::Browser() const {
  // Looked up by object name instead of being stored, so no pointer to the browser outlives the
  // window.
  return window_ ? window_->findChild<QTextBrowser*>(QStringLiteral("helpBrowser")) : nullptr;
}

}  // namespace tessaro
