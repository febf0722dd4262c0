#pragma once
// The 35 fixed-width lines of the core-data listing.

#include "CoreData.h"

#include <QStringList>

namespace tavir {

// The listing of data with the labels of the current language (MV029_0001..0022).
QStringList coreDataListing(const CoreData& data);

} // namespace tavir
