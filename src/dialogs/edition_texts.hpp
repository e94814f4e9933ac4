// dialogs/edition_texts: the texts that differ between the editions in the disclaimer and the
// information dialog: the disclaimer, the terms of use and the owner lines. Editions 1 to 4
// have their own texts; edition 0 and every other number share the general one.
#pragma once

#include <QString>

namespace tessaro {

inline constexpr int kEditionPanes = 5;

// The pane that shows the texts of `editionNo`: the edition itself for 1 to 4, else 0.
int PaneForEdition(int editionNo);

// The disclaimer of pane 0 to 4 as rich text.
QString DisclaimerHtml(int pane);
// The terms of use of pane 0 to 4 as plain text.
QString TermsOfUse(int pane);

// The two owner lines of the information dialog.
struct OwnerLines {
  QString first;
  QString second;
};
OwnerLines OwnerLinesForEdition(int editionNo);

}  // namespace tessaro
