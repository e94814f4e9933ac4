// app/gui/image_list: the main window's pictures by their image number: the toolbar images
// (24 manual derivation, 25 help, 38 CI check, 39 IBAN check, 40 free format, 41 DK file) and
// the window icons of the editions (42 product, 43 and 44 the partner editions). They are
// drawn here, at 24 x 24 and at twice that for dense screens, so nothing is shipped as files.
#pragma once

#include <QIcon>

namespace tessaro {

// The picture of image `index`; a null icon for a number without a picture.
QIcon ImageListIcon(int index);

}  // namespace tessaro
