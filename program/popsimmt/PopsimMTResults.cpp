#include "PopsimMTResults.h"

namespace tavir {
namespace {

// PopsimMT's file is the shared layout with nothing added.
MultiTraitFormat<PopsimMTSettings, PopsimMTAnimal> format()
{
    MultiTraitFormat<PopsimMTSettings, PopsimMTAnimal> f;
    f.maxAnimals = kPopsimMTMaxAnimals;
    return f;
}

} // namespace

QStringList popsimMTResultsLines(const PopsimMTCore& core)
{
    return multiTraitResultsLines(core, format());
}

std::optional<PopsimMTResults> parsePopsimMTResults(const QString& content, PopulationResultsError& err)
{
    return parseMultiTraitResults<PopsimMTResults>(content, err, format());
}

} // namespace tavir
