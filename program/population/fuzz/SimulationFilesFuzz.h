#pragma once
// The fuzz target of a simulation's files: arbitrary text fed to its input-file and its
// results-file parser, which refuse or accept it and never crash, and refuse in a short message.

#include "PopulationInput.h"
#include "PopulationResults.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    // A refusal quotes its items short, however long they are.
    if ((inErr.kind == PopulationInputError::Kind::BadItem && inErr.detail.size() > 512) || resErr.text.size() > 512
        || resErr.numberRead.size() > 80)
        std::abort();
    return 0;
}

} // namespace tavir
