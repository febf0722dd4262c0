#pragma once
// The results file of a run: parameters, six core-data values, the yearly means and
// animal ranges, and the animal table. Written atomically; read into a fresh record that
// is checked before anything takes it over.

#include "PopsimCore.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tavir {

struct PopsimResults {
    PopsimSettings settings;
    int FirstYear = 0, FirstAliveYear = 0, CurrentYear = 0;
    std::vector<PopsimAnimal> animals{1};
    std::vector<PopsimYear> years;     // FirstYear .. YearGo + NumYears
};

struct PopsimResultsError {
    int line = 0;
    QString text;
};

QStringList popsimResultsLines(const PopsimCore& core);
bool writePopsimResults(const QString& path, const PopsimCore& core, QString& why);
std::optional<PopsimResults> parsePopsimResults(const QString& content, PopsimResultsError& err);
std::optional<PopsimResults> readPopsimResults(const QString& path, PopsimResultsError& err);

} // namespace tavir
