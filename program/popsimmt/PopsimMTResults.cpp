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

bool writePopsimMTResults(const QString& path, const PopsimMTCore& core, QString& why)
{
    return writeTextLines(path, popsimMTResultsLines(core), &why);
}

std::optional<PopsimMTResults> parsePopsimMTResults(const QString& content, PopulationResultsError& err)
{
    return parseMultiTraitResults<PopsimMTResults>(content, err, format());
}

std::optional<PopsimMTResults> readPopsimMTResults(const QString& path, PopulationResultsError& err)
{
    return readMultiTraitResults<PopsimMTResults>(path, err, format());
}

} // namespace tavir
