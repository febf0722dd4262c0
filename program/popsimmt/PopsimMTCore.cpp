/*
 * Binds the shared four-trait run to PopsimMT by handing it one constant table of message keys and
 * limits.
 */
#include "PopsimMTCore.h"

#include "LangTexts.h"

namespace tavir {
namespace {

// Apart from the named RunKeys entries, values are matched by position, so their order must follow
// the struct's.
const FourTraitKeys kKeys{{"MV024_0074", "MV024_0075", "MV024_0076", "MV024_0077", "MV024_0079", "MV024_0080",
                           "MV024_0078", "MV024_0081", "MV024_0021", "MV024_0022", "%1 correlations, trait %2.", 82},
                          RunKeys{.family = "MV024", .maxAnimals = kPopsimMTMaxAnimals, .selecting = 113, .shortfall = 114, .years = 131},
                          15, 130, 126, 124, 125, 127, 128, false, false};

} // namespace

PopsimMTCore::PopsimMTCore(Random& random, UiServices& engineUi) : FourTraitRun(random, engineUi, kKeys) {}

QStringList popsimMTPedigreeLines(const std::vector<PopsimMTAnimal>& animals)
{
    return pedigreeWorkLines(animals);
}

} // namespace tavir
