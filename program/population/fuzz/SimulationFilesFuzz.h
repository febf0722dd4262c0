#pragma once
// The fuzz target of a simulation's files: arbitrary text fed to its input-file and its
// results-file parser, which refuse or accept it and never crash.

#include "PopulationInput.h"
#include "PopulationResults.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace tavir {

template <class ParseInput, class ParseResults>
int fuzzSimulationFiles(const std::uint8_t* data, std::size_t size, ParseInput parseInput, ParseResults parseResults)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    PopulationInputError inErr;
    QStringList notes;
    (void)parseInput(text, inErr, &notes);
    PopulationResultsError resErr;
    (void)parseResults(text, resErr);
    return 0;
}

} // namespace tavir
