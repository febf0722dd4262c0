#pragma once
// The Diversity parameter file (".div"): sizes, weighting, each population's merit, number
// available and number saved, and the allele frequencies, one item per line or print zone.
// Written in Windows-1252 with CRLF; read with CRLF or LF.

#include "DiversityModel.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tavir {

struct DiversityReadError {
    int line = 0;
    QString problem;
    // "name: line 3: ..." for a message box.
    QString describe(const QString& path) const;
};

QStringList diversityFileLines(const DiversityScenario& s);
bool writeDiversityFile(const QString& path, const DiversityScenario& s, QString* error = nullptr);

// Reads a whole file into a fresh scenario and checks it; on failure nothing is returned
// and err says where and why.
std::optional<DiversityScenario> readDiversityText(const QString& content, DiversityReadError& err);
std::optional<DiversityScenario> readDiversityFile(const QString& path, DiversityReadError& err);

} // namespace tavir
