#include "BlupEngine.h"

#include "BlupExternal.h"
#include "Inbreeding.h"
#include "LangTexts.h"
#include "MixedModel.h"
#include "NumberText.h"
#include "UiServices.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>

namespace tavir {

BlupRoute blupRouteFromCode(std::optional<int> code)
{
    if (!code) return BlupRoute::Direct;
    switch (*code) {
    case 2: return BlupRoute::DenseIteration;
    case 3: return BlupRoute::SparseIteration;
    case 4: return BlupRoute::CoefficientFile;
    case 5: return BlupRoute::ExternalProgram;
    default: return *code < 4 ? BlupRoute::Direct : BlupRoute::None;
    }
}

std::vector<bool> BlupRequest::recordsUnless(const std::vector<double>& phenotypes, double missingCode)
{
    std::vector<bool> out(phenotypes.size());
    for (std::size_t i = 0; i < phenotypes.size(); ++i) out[i] = phenotypes[i] != missingCode;
    return out;
}

QStringList BuildFactorLevels(const BlupFactor& factor, const std::vector<bool>& recorded, UiServices& ui)
{
    // Animals without a record form no level, whatever their level text.
    QStringList levels;
    for (std::size_t i = 0; i < factor.levels.size(); ++i)
        if (recorded[i]) levels << factor.levels[i];
    // QString compares UTF-16 code units: character codes, not the locale's collation.
    std::sort(levels.begin(), levels.end(), std::greater<QString>());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    if (levels.size() > kBlupLevelLimit) {
        levels.resize(kBlupLevelLimit);
        ui.inform(LT("MV028_0004") + strForm(kBlupLevelLimit));
    }
    return levels;
}

namespace {

bool sizesAgree(const BlupRequest& rq)
{
    const std::size_t n = rq.phenotypes.size();
    if (rq.sires.size() != n || rq.dams.size() != n || rq.recorded.size() != n) return false;
    for (const BlupFactor& f : rq.factors)
        if (f.used && f.levels.size() != n) return false;
    for (const BlupCovariate& c : rq.covariates)
        if (c.used && c.values.size() != n) return false;
    return true;
}

// Fixed-effect columns: the mean, each used factor's L - 1 effects-coded columns, each
// used covariate centred on its mean over all animals.
BlupModel buildDesign(const BlupRequest& rq, UiServices& ui, BlupResult& result)
{
    const int n = rq.animalCount();
    BlupModel m;
    m.sires = rq.sires;
    m.dams = rq.dams;
    m.phenotypes = rq.phenotypes;
    m.recorded = rq.recorded;
    m.fitAnimal = rq.fitAnimal;
    m.lambda = result.lambda;

    result.levels.assign(rq.factors.size(), {});
    int columns = rq.fitMean ? 1 : 0;
    for (std::size_t f = 0; f < rq.factors.size(); ++f) {
        if (!rq.factors[f].used) continue;
        result.levels[f] = BuildFactorLevels(rq.factors[f], rq.recorded, ui);
        columns += std::max<int>(0, result.levels[f].size() - 1);
    }
    for (const BlupCovariate& c : rq.covariates) columns += c.used ? 1 : 0;
    m.fixedColumns = columns;
    m.design.assign(static_cast<std::size_t>(n) * columns, 0.0);
    auto x = [&](int i, int j) -> double& { return m.design[static_cast<std::size_t>(i) * columns + j]; };

    int next = 0;
    if (rq.fitMean) {
        for (int i = 0; i < n; ++i) x(i, 0) = 1.0;
        next = 1;
    }
    for (std::size_t f = 0; f < rq.factors.size(); ++f) {
        const QStringList& levels = result.levels[f];
        if (!rq.factors[f].used || levels.size() < 2) continue;
        QHash<QString, int> index;
        for (int k = 0; k < levels.size(); ++k) index.insert(levels[k], k);
        const int last = levels.size() - 1;
        for (int i = 0; i < n; ++i) {
            const auto it = index.constFind(rq.factors[f].levels[i]);
            if (it == index.cend()) continue;   // a dropped level, or one only unrecorded animals have
            if (*it < last) {
                x(i, next + *it) = 1.0;
            } else {
                for (int k = 0; k < last; ++k) x(i, next + k) = -1.0;
            }
        }
        next += last;
    }
    for (const BlupCovariate& c : rq.covariates) {
        if (!c.used) continue;
        double mean = 0.0;
        for (double v : c.values) mean += v;
        mean = n > 0 ? mean / n : 0.0;
        for (int i = 0; i < n; ++i) x(i, next) = c.values[i] - mean;
        ++next;
    }
    return m;
}

// Set while the external route's work files are in use: its wait yields to the window system,
// and another evaluation by that route would overwrite them. The other routes share nothing.
bool g_pending = false;

struct PendingGuard {
    PendingGuard() { g_pending = true; }
    ~PendingGuard() { g_pending = false; }
};

} // namespace

BlupResult BlupEvaluate(const BlupRequest& rq, UiServices& ui)
{
    BlupResult result;
    if (rq.route == BlupRoute::ExternalProgram && g_pending) {
        result.status = BlupStatus::Busy;
        return result;
    }
    double h2 = rq.heritability;
    if (!sizesAgree(rq) || !(h2 >= 0.0 && h2 <= 1.0)) {
        result.status = BlupStatus::InvalidInput;
        return result;
    }
    // Without a record a fixed effect cannot be estimated (its equation is all zeros), and
    // without animal effects nothing is left to evaluate. Animal effects alone are another
    // matter: their equations are lambda A^-1 a = 0, and every EBV is 0.
    const bool noRecord = std::find(rq.recorded.begin(), rq.recorded.end(), true) == rq.recorded.end();
    const bool fixedColumn = rq.fitMean || std::any_of(rq.covariates.begin(), rq.covariates.end(),
                                                       [](const BlupCovariate& c) { return c.used; });
    if (rq.route != BlupRoute::None && noRecord && (fixedColumn || !rq.fitAnimal)) {
        // The text table has no key for this message.
        ui.warn(QStringLiteral("No animal has a record, so there is nothing to evaluate."));
        result.status = BlupStatus::NoRecord;
        return result;
    }
    if (h2 == 0.0) h2 = 0.0001;
    if (h2 == 1.0) h2 = 0.9999;
    result.heritability = h2;
    result.lambda = (1.0 - h2) / h2;
    if (rq.fitAnimal || rq.route == BlupRoute::ExternalProgram) {
        if (const auto animal = pedigreeProblem(rq.sires, rq.dams)) {
            ui.warn(LT("MV028_0011") + strForm(*animal));
            result.status = BlupStatus::PedigreeOutOfOrder;
            return result;
        }
    }

    if (rq.route != BlupRoute::None && noRecord) {
        // Factors form no level without records, so only the animal equations are left.
        result.levels.assign(rq.factors.size(), {});
        result.values.assign(rq.phenotypes.size(), 0.0);
        result.status = BlupStatus::Solved;
        return result;
    }

    const BlupModel model = buildDesign(rq, ui, result);
    const int n = model.animalCount();
    switch (rq.route) {
    case BlupRoute::Direct:
    case BlupRoute::DenseIteration:
    case BlupRoute::SparseIteration:
        result.status = BlupInMemory(model, rq.route, ui, result);
        break;
    case BlupRoute::CoefficientFile:
        result.status = BlupOnDisk(model, ui, result);
        break;
    case BlupRoute::ExternalProgram:
        {
            PendingGuard guard;
            result.status = BlupExternal(model, rq, ui, result);
        }
        // Told once the work files are free again.
        if (result.status == BlupStatus::ExternalFailed) ui.warn(LT("MV028_0013"));
        break;
    case BlupRoute::None:
        result.status = BlupStatus::NotSolved;
        // The animal values stay unwritten; without animal effects the correction below
        // still gives each animal its phenotype.
        result.solutions.assign(model.fixedColumns, 0.0);
        break;
    }
    const bool answered = result.status == BlupStatus::Solved || result.status == BlupStatus::NotConverged
                          || result.status == BlupStatus::NotSolved;
    if (!answered) {
        result.solutions.clear();
        result.values.clear();
        return result;
    }
    if (!rq.fitAnimal) {
        // Phenotypes corrected for every fixed effect but the mean.
        result.values.assign(n, 0.0);
        const int first = rq.fitMean ? 1 : 0;
        for (int i = 0; i < n; ++i) {
            double v = model.phenotypes[i];
            for (int k = first; k < model.fixedColumns; ++k) v -= model.x(i, k) * result.solutions[k];
            result.values[i] = v;
        }
    }
    return result;
}

} // namespace tavir
