// Shared population machinery: litter classes, selection ranking, the evsolve result reader
// and the results-file items.
#include "EvsolveExchange.h"
#include "PopulationEngine.h"
#include "ResultItems.h"
#include <gtest/gtest.h>
using namespace tavir;
TEST(PopulationEngine, Placeholder) { SUCCEED(); }
