/*
 * Supplies the texts that change with the edition. Each edition number maps to one pane of the
 * word table, and each pane's words fill the disclaimer, the terms of use and the owner lines.
 * Edition numbers 1 to 4 pick their own pane. Every other number, 0 and negatives included, falls
 * back to pane 0. The table is constant data, so every function gives the same text for the same
 * number and keeps no state between calls.
 */
#include "dialogs/edition_texts.hpp"

#include <array>

namespace tessaro {

namespace {

struct EditionWords {
  const char* product;     // the program's name in this edition
  const char* owner;       // who hands it out, with article in the dative ("der Borea Bank eG")
  const char* users;       // who may use it
  const char* updates;     // where the current version comes from
  // The two lines that name the owner, given back unchanged by OwnerLinesForEdition; the second
  // line may be empty.
  const char* ownerLine1;
  const char* ownerLine2;
};

// Pane 0 is the general edition (edition 0 and every unknown number), panes 1 to 4 the others.
const std::array<EditionWords, kEditionPanes> kWords{{
    {"Morva-Tessaro", "der Morva Datentechnik GmbH", "Kunden der Morva Datentechnik GmbH",
     "auf der Internetseite der Morva Datentechnik GmbH (Menü „Hilfe“ / „Morva-Tessaro Online“)",
     "Morva Datentechnik GmbH", "Software für den Zahlungsverkehr"},
    {"Tessaro", "des Tessaro-Projekts", "Alle Anwender",
     "auf der Internetseite des Tessaro-Projekts (Menü „Hilfe“ / „Tessaro Online“)", "Tessaro-Projekt", ""},
    {"Borea-Tessaro", "der Borea Bank eG", "Kunden der Borea Bank eG",
     "bei Ihrer Borea Bank eG und auf deren Internetseite (Menü „Hilfe“ / „Borea-Tessaro Online“)",
     "Borea Bank eG", "Am Nordhafen 12, 24103 Kiel"},
    {"Tessaro", "der Delva Sparkasse", "Kunden der Delva Sparkasse",
     "bei Ihrer Delva Sparkasse und auf deren Internetseite (Menü „Hilfe“ / „Tessaro Online“)", "Delva Sparkasse",
     "26122 Oldenburg"},
    {"Estra-Tessaro", "der Estra Bank AG", "Kunden der Estra Bank AG",
     "bei Ihrer Estra Bank AG und auf deren Internetseite (Menü „Hilfe“ / „Estra-Tessaro Online“)", "Estra Bank AG",
     "70173 Stuttgart"},
}};

// A pane outside 0 to kEditionPanes - 1 reads pane 0 instead of indexing past the array, so pane 7
// or pane -1 both give the general words.
const EditionWords& WordsForPane(int pane) { return kWords[static_cast<std::size_t>(pane >= 0 && pane < kEditionPanes ? pane : 0)]; }

}  // namespace

// This maps edition numbers, while WordsForPane maps panes. For example, edition 3 gives pane 3,
// and editions 0, 5 and -2 give pane 0. Callers that hold an edition number go through here first.
int PaneForEdition(int editionNo) { return editionNo >= 1 && editionNo <= 4 ? editionNo : 0; }

QString DisclaimerHtml(int pane) {
  const EditionWords& w = WordsForPane(pane);
  // A hyphen that does not break, so the product name never splits over two lines.
  const QString product = QString::fromUtf8(w.product).replace(u'-', QChar(0x2011));
  // The template uses %1 twice; arg with two arguments replaces every %1 with the product name and
  // every %2 with the update text. The update text keeps its ordinary hyphens, so only the product
  // name is protected from breaking.
  return QStringLiteral(
             "<p><b>%1</b> ermittelt für SEPA-Zahlungen aus Bankleitzahl und Kontonummer die IBAN "
             "und den BIC.</p>"
             "<p>Die IBAN wird nach dem Verfahren der Norm ISO 13616 berechnet. Einige Kreditinstitute "
             "weichen bei der Bildung der IBAN von diesem Verfahren ab; ihre bekannten Regeln werden "
             "stattdessen angewandt. Für Kreditinstitute, die ihre abweichenden Regeln nicht "
             "veröffentlicht haben, wird durch Erproben mehrerer Verfahren die wahrscheinlichste "
             "Kombination aus IBAN und BIC ermittelt.</p>"
             "<p><b>Für die Richtigkeit der ermittelten BIC und IBAN wird keine Haftung übernommen, "
             "insbesondere nicht bei fehlerhaften Eingabedaten.</b></p>"
             "<p>Bitte halten Sie Ihre Programmversion stets aktuell. Die neueste Version von %1 "
             "erhalten Sie %2. Welche Version Sie einsetzen, sehen Sie im Menü „Hilfe“ unter "
             "„Copyright“.</p>"
             "<p>Prüfen Sie die ermittelten Werte, bevor Sie sie verwenden. Für unmittelbare und "
             "mittelbare Schäden, die durch die Verwendung der ermittelten Werte entstehen, wird "
             "keine Haftung übernommen.</p>"
             "<p>Weitere Hinweise finden Sie in den Hilfetexten des Programms (Taste F1 oder Menü "
             "„Hilfe“).</p>")
      .arg(product, QString::fromUtf8(w.updates));
}

QString TermsOfUse(int pane) {
  const EditionWords& w = WordsForPane(pane);
  // The words are inserted as stored: the users text opens point 1 and the owner text follows
  // "Zustimmung". Each table entry must therefore read correctly in exactly that place, article
  // and capitalisation included, since nothing here adapts them.
  return QStringLiteral(
             "Nutzungsbedingungen für %1\n\n"
             "1. %2 dürfen das Programm nutzen, um IBAN und BIC für den eigenen Zahlungsverkehr zu "
             "ermitteln und Dateien umzusetzen.\n\n"
             "2. Das Programm und die mitgelieferten Bankdaten dürfen weder verändert noch ohne "
             "Zustimmung %3 an Dritte weitergegeben oder verkauft werden.\n\n"
             "3. Die Bankdaten beruhen auf der Bankleitzahlendatei der Deutschen Bundesbank. Sie "
             "gelten nur für den angegebenen Zeitraum; bitte spielen Sie neue Versionen zeitnah ein.\n\n"
             "4. Die ermittelten Werte sind vor ihrer Verwendung zu prüfen. Es gilt der "
             "Haftungsausschluss, der bei jedem Programmstart angezeigt wird.\n\n"
             "5. Mit der Nutzung des Programms erkennen Sie diese Bedingungen an.")
      .arg(QString::fromUtf8(w.product), QString::fromUtf8(w.users), QString::fromUtf8(w.owner));
}

OwnerLines OwnerLinesForEdition(int editionNo) {
  // Unknown editions show the owner of edition 0, as the general texts do.
  const EditionWords& w = WordsForPane(PaneForEdition(editionNo));
  // Both lines are converted from UTF-8 as they stand, with no trimming, so an empty second line
  // comes back as an empty text for the caller to handle.
  return {QString::fromUtf8(w.ownerLine1), QString::fromUtf8(w.ownerLine2)};
}

}  // namespace tessaro
