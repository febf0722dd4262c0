/*
 * Writes a run as text lines and reads such text back into a separate PopsimResults. Both sides go
 * through trait and herd, breeding items, years, yearly means, animal ranges and animals in the
 * same order, so a change to one needs its match in the other. Faults are asked for after the last
 * read, so the caller gets a complete record or none.
 */
#include "PopsimResults.h"

namespace tavir {

QStringList popsimResultsLines(const PopsimCore& core)
{
    const PopsimSettings& s = core.s;
    QStringList out;
    // The standard deviation stands before the heritability: mean 50, SD 20 and heritability 0.5
    // begin the line as " 50  20  .5 ".
    out << itemReal(s.MeanPop) + itemReal(s.StdDev) + itemReal(s.herit) + itemReal(s.YSD) + itemSingle(s.SexEff)
            + herdItems(s);
    writeBreedingLines(out, s, s.LitterProbMaiden, s.LitterProbAdult);
    out << yearsLine(core);
    // Both ends count: a run from 1995 that has reached 2000 writes six lines.
    for (int y = core.FirstYear; y <= core.CurrentYear; ++y)
        out << itemReal(core.year(y).YearMeanMale) + itemReal(core.year(y).YearMeanFemale);
    writeAnimalRanges(out, core);
    // Animal numbers start at 1; element 0 of animals is not a record and is not written.
    for (int i = 1; i <= core.AnimalCount(); ++i) {
        const PopsimAnimal& a = core.animals[static_cast<size_t>(i)];
        out << animalHead(i, a) + itemReal(a.TrueBV) + itemSingle(a.Phenotype) + itemReal(a.CorrPhenotype)
                + itemReal(a.EBV) + itemSingle(a.Inbreeding);
    }
    return out;
}

std::optional<PopsimResults> parsePopsimResults(const QString& content, PopulationResultsError& err)
{
    ItemReader r(content);
    PopsimResults res;
    PopsimSettings& s = res.settings;
    s.MeanPop = r.real("MeanPop", -kMaxTraitValue, kMaxTraitValue);
    s.StdDev = r.real("StdDev", 0, kMaxTraitValue);
    s.herit = r.real("herit", 0, 1);
    s.YSD = r.real("YSD", 0, kMaxTraitValue);
    s.SexEff = r.single("SexEff", -kMaxTraitValue, kMaxTraitValue);
    readHerd(r, s, kPopsimMaxAnimals);
    readBreedingItems(r, s, s.LitterProbMaiden, s.LitterProbAdult);
    const int n = readYearsLine(r, res, kPopsimMaxAnimals);
    // Bounded by single precision instead of kMaxTraitValue, because a run started with the
    // largest mean can produce yearly means and animal values above it.
    readYearMeans(r, res, [](ItemReader& r, PopsimYear& y) {
        y.YearMeanMale = r.realInSingleRange("YearMeanMale");
        y.YearMeanFemale = r.realInSingleRange("YearMeanFemale");
    });
    readAnimalRanges(r, res, n, kPopsimMaxAnimals);
    readAnimals(r, res, n, content.size(), 20, err, [](ItemReader& r, PopsimAnimal& a) {
        a.TrueBV = r.realInSingleRange("TrueBV");
        a.Phenotype = r.single("Phenotype");
        a.CorrPhenotype = r.realInSingleRange("CorrPhenotype");
        a.EBV = r.realInSingleRange("EBV");
        a.Inbreeding = readInbreeding(r);
    });
    if (!resultsRead(r, err)) return std::nullopt;
    return res;
}

} // namespace tavir
