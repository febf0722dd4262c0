#pragma once
// The program's own icon, drawn here (no image file): two parents joined to their offspring
// on a green square, for the main window and every child window.

#include <QIcon>

namespace tavir {

const QIcon& programIcon();

} // namespace tavir
