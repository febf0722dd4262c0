/*
 * Turns settings and simulation results into the report text and the three drawing texts. The
 * input block depends on settings alone, so it can be written before any replicate runs, while the
 * results block averages the stored replicates and the drawing texts read the animals the
 * simulation currently holds. Small layout helpers keep labels and values in common columns. The
 * report goes to the caller's stream, but the drawing texts are returned as strings for the caller
 * to store.
 */
#include "PedflowReport.h"

#include "PedflowNumerics.h"
#include "PedflowSettings.h"
#include "PedflowSimulation.h"
#include "PedflowText.h"

#include <functional>
#include <vector>

namespace pedflow {

namespace {

const std::string Rule(80, '*');
// Printed in place of a standard error when there is one replicate, since real_sem stops on fewer
// than two values.
constexpr float NoStandardError = -9.0f;

// Takes the label by value, so placing it at the column leaves the caller's string alone.
std::string at(std::string label, int column, const std::string& value)
{
    placeAt(label, column);
    return label + value;
}

// Values in a repeated pattern from `column`, at most ten a line; further
// lines start in column 1.
void tenALine(std::ostream& out, std::string label, int column, const std::vector<std::string>& values)
{
    placeAt(label, column);
    std::string line = label;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The break comes before the eleventh value, not after the tenth, so ten values fill one
        // line with no empty line behind it; 23 values give lines of 10, 10 and 3. An empty list
        // still prints its label.
        if (i > 0 && i % 10 == 0) {
            out << line << '\n';
            line.clear();
        }
        line += values[i];
    }
    out << line << '\n';
}

// The leading blank keeps neighbouring numbers apart even when one fills its field.
std::string e10(float v) { return ' ' + fmtE(v, 10, 4); }

void resultLine(std::ostream& out, const std::string& label, const std::vector<float>& values)
{
    std::vector<std::string> texts;
    for (float v : values)
        texts.push_back(e10(v));
    tenALine(out, label, 25, texts);
}

} // namespace

// The pair printed here is the one that restarts the stream before the replicates, so it
// identifies the random sequence of the run.
std::string seedLine(std::int32_t seed1, std::int32_t seed2)
{
    return "Random number seeds ... " + fmtI(seed1, 16) + fmtI(seed2, 16);
}

// Echoes the settings as the run uses them. The caller writes this block before the simulation
// starts, so nothing here may depend on results.
void write_parameters(std::ostream& out, const PedflowSettings& s)
{
    out << "FILE = " << s.out_field << '\n';
    out << '\n';
    out << "NAME OF THIS RUN = " << s.run_name << '\n';
    // Any other method number prints no method line.
    if (s.sel_method == 1)
        out << "Selection method: mass selection\n";
    else if (s.sel_method == 2)
        out << "Selection method: sib index (Wray et al,1994)\n";
    else if (s.sel_method == 3)
        out << "Selection method: BLUP (Wray&Hill, 1989) \n";
    out << '\n';
    out << "INPUT PARAMETERS\n" << Rule << '\n';
    out << at("Number of generations:", 50, fmtI(s.n_gen, 6)) << '\n';
    out << at("Maximum age of parents (n):", 50, fmtI(s.n_ageclass, 6)) << '\n';
    std::vector<std::string> males, females;
    for (int v : s.n_males)
        males.push_back(fmtI(v, 3) + ' ');
    for (int v : s.n_females)
        females.push_back(fmtI(v, 3) + ' ');
    tenALine(out, "Number of male parents by ageclass: ", 53, males);
    tenALine(out, "Number of female parents by ageclass:", 53, females);
    out << at("Total no. of selected males and females (m,f):", 53, fmtI(s.M, 3) + ' ' + fmtI(s.F, 3)) << '\n';
    // Both counts are converted before dividing to keep the fraction: 50 females to 20 males
    // prints 2.50, where integer division would give 2.
    out << at("Mating ratio:", 50, fmtF(static_cast<float>(s.F) / static_cast<float>(s.M), 6, 2)) << '\n';
    out << at("No. of scored males and females per dam: (nm,nf)", 53, fmtI(s.n_moff, 3) + ' ' + fmtI(s.n_foff, 3))
        << '\n';
    out << at("Heritability :", 50, fmtF(s.heritab, 6, 2)) << '\n';
    out << at("Number of replicates", 50, fmtI(s.n_rep, 6)) << '\n';
    out << at("Ancestor generation analyzed", 50, fmtI(s.anc_gen, 6)) << '\n';
    out << Rule << '\n';
    out << '\n';
}

// Needs at least one finished replicate: the class lists take their length from the first one, and
// real_mean stops on an empty list. The weights are passed in because they are worked out before
// the simulation, not by it.
void write_results(std::ostream& out, const PedflowSettings& s, const Simulation& sim,
                   const std::array<float, 3>& b_wts, const BlupWeights& blup)
{
    const auto& reps = sim.results();
    const bool several = s.n_rep > 1;

    // Mean and standard error over replicates of one value or of each class.
    using Pick = std::function<float(const ReplicateResult&)>;
    // Collects one number per replicate through pick, so the same code serves single fields and
    // single classes of a list.
    auto mean = [&](const Pick& pick) {
        std::vector<float> v;
        for (const ReplicateResult& r : reps)
            v.push_back(pick(r));
        return static_cast<float>(real_mean(v));
    };
    auto sem = [&](const Pick& pick) {
        if (!several)
            return NoStandardError;
        std::vector<float> v;
        for (const ReplicateResult& r : reps)
            v.push_back(pick(r));
        return real_sem(v);
    };
    using Classes = std::vector<float> ReplicateResult::*;
    // Averages class by class across replicates, not across classes. The first replicate sets the
    // number of classes, and the index is unchecked, so the others must have at least as many.
    auto means = [&](Classes field) {
        std::vector<float> v;
        for (std::size_t k = 0; k < (reps.front().*field).size(); ++k)
            v.push_back(mean([&](const ReplicateResult& r) { return (r.*field)[k]; }));
        return v;
    };
    auto sems = [&](Classes field) {
        std::vector<float> v;
        for (std::size_t k = 0; k < (reps.front().*field).size(); ++k)
            v.push_back(sem([&](const ReplicateResult& r) { return (r.*field)[k]; }));
        return v;
    };

    out << "POPULATION PARAMETERS\n" << Rule << '\n';
    const int anc = s.anc_gen;
    const std::string g = fmtI(anc, 2) + " : ";
    out << at("Total number of animals generated", 50, fmtI(sim.n_animals(), 6)) << '\n';
    // Ids count from 1, so a first generation starting at id 101 means 100 base animals.
    out << at("No. of animals in base", 50, fmtI(sim.first_id(1) - 1, 6)) << '\n';
    // Both ends belong to the generation, hence the added 1.
    out << at("No. of animals in gen. " + g, 50, fmtI(sim.last_id(anc) - sim.first_id(anc) + 1, 6)) << '\n';
    out << at("First ID. in gen. " + g, 50, fmtI(sim.first_id(anc), 6)) << '\n';
    out << at("Last ID. in gen. " + g, 50, fmtI(sim.last_id(anc), 6)) << '\n';
    out << at("No. of cohorts between ancestors and descendents ", 50, fmtI(s.n_gen - anc, 6)) << '\n';
    out << Rule << '\n';
    out << '\n';
    out << "RESULTS\n" << Rule << '\n';
    out << at("Averaged over ", 25, fmtI(s.n_rep, 5)) << " replicates.\n";
    out << at("Ancestor generation: ", 25, fmtI(anc, 5)) << '\n';
    out << at("Descendent generation: ", 25, fmtI(s.n_gen, 5)) << '\n';
    // Takes a pointer and a count because the sib index has three weights and each BLUP set has
    // six.
    auto weightLine = [&](const std::string& label, const float* w, std::size_t n) {
        std::string line = label;
        placeAt(line, 25);
        for (std::size_t i = 0; i < n; ++i)
            line += "   " + fmtF(w[i], 8, 4);
        out << line << '\n';
    };
    if (s.sel_method == 2) {
        weightLine("sib index weights :", b_wts.data(), 3);
    } else if (s.sel_method == 3) {
        weightLine("blup weights (self) :", blup.self.data(), 6);
        weightLine("blup weights (sire) :", blup.sire.data(), 6);
        weightLine("blup weights (dam) :", blup.dam.data(), 6);
    }
    out << '\n';

    const auto va = [](const ReplicateResult& r) { return r.var_a; };
    const auto vp = [](const ReplicateResult& r) { return r.var_p; };
    const auto gi = [](const ReplicateResult& r) { return r.gen_interval; };
    const auto dG = [](const ReplicateResult& r) { return r.deltaG; };
    const auto dF = [](const ReplicateResult& r) { return r.deltaF; };
    resultLine(out, "equilibrium va :", {mean(va)});
    resultLine(out, "se.mean va :", {sem(va)});
    resultLine(out, "equilibrium vp", {mean(vp)});
    resultLine(out, "se.mean vp", {sem(vp)});
    out << '\n';
    const std::vector<float> alpha = means(&ReplicateResult::alpha);
    resultLine(out, "alpha :", alpha);
    if (s.n_ageclass > 1)
        resultLine(out, "se.mean alpha :", sems(&ReplicateResult::alpha));
    // Adds the class means already printed, so the total agrees with the line above it up to
    // rounding.
    float sumAlpha = 0.0f;
    for (float a : alpha)
        sumAlpha += a;
    resultLine(out, "SUM(alpha) :", {sumAlpha});
    const float meanGi = mean(gi);
    resultLine(out, "Generation interval :", {meanGi});
    if (s.n_ageclass > 1)
        resultLine(out, "se. mean Gen. int. :", {sem(gi)});
    out << '\n';
    resultLine(out, "beta :", means(&ReplicateResult::beta));
    resultLine(out, "se.mean beta :", sems(&ReplicateResult::beta));
    out << '\n';
    resultLine(out, "deltaG :", {mean(dG)});
    // This is the product of two means, not the mean of products. Intervals 1 and 3 with gains 0.2
    // and 0.4 give 2 x 0.3 = 0.6, whereas averaging the products would give 0.7.
    resultLine(out, "deltaG per gen. :", {meanGi * mean(dG)});
    resultLine(out, "se.mean deltaG :", {sem(dG)});
    out << '\n';
    resultLine(out, "deltaF :", {mean(dF)});
    resultLine(out, "deltaF per gen. :", {meanGi * mean(dF)});
    resultLine(out, "se.mean deltaF :", {sem(dF)});
    out << '\n';
    // The blocks for E(a), E(aA) and E(ra) are left out under BLUP selection.
    if (s.sel_method != 3) {
        resultLine(out, "E(a) :", means(&ReplicateResult::Ea));
        resultLine(out, "se.mean E(a) :", sems(&ReplicateResult::Ea));
        out << '\n';
        resultLine(out, "E(aA) :", means(&ReplicateResult::EaA));
        resultLine(out, "se.mean E(aA) :", sems(&ReplicateResult::EaA));
        out << '\n';
        resultLine(out, "E(ra) :", means(&ReplicateResult::Era));
        resultLine(out, "se.mean E(ra) :", sems(&ReplicateResult::Era));
    }
    out << '\n';
    out << Rule << '\n';
}

// Goes through the generations from the ancestors to the last, keeping the first m males and f
// females by rank. Rows are built with draw numbers for peddraw and with real ids for pedcheck.
// The ancestors and the last generation's drawn animals are remembered on the way, because the
// gene flow for grdraw can be found only after the loop.
DrawingFiles write_drawing_files(const PedflowSettings& s, const Simulation& sim)
{
    const auto& animals = sim.animals();
    const int m = s.m, f = s.f, anc = s.anc_gen;
    auto drawn = [&](const animal_rec& x) { return x.sex == 'm' ? x.rank <= m : x.rank <= f; };
    // Each generation takes a block of m + f numbers, males first. With m = 2, f = 4 and ancestor
    // generation 3, a female of rank 3 in generation 4 gets 1 x 6 + 3 + 2 = 11. Id 0, an unknown
    // parent, stays 0.
    auto drawNumber = [&](int id) {
        if (id == 0)
            return 0;
        const animal_rec& x = animals.at(static_cast<std::size_t>(id));
        return (x.gen - anc) * (m + f) + x.rank + (x.sex == 'm' ? 0 : m);
    };

    using Row = std::array<int, 4>;
    // Slots are indexed by rank, so the output runs in rank order even though animals are visited
    // by id. The same rows are reused for each generation.
    std::vector<Row> maleRows(static_cast<std::size_t>(m)), femaleRows(static_cast<std::size_t>(f));
    std::vector<int> ancIdsM(static_cast<std::size_t>(m)), ancIdsF(static_cast<std::size_t>(f));
    std::vector<float> ancBvM(static_cast<std::size_t>(m)), ancBvF(static_cast<std::size_t>(f));
    std::vector<int> lastDrawn;
    DrawingFiles files;

    for (int g = anc; g <= s.n_gen; ++g) {
        for (int id = sim.first_id(g); id <= sim.last_id(g); ++id) {
            const animal_rec& x = animals[static_cast<std::size_t>(id)];
            if (!drawn(x))
                continue;
            const bool male = x.sex == 'm';
            // Ranks start at 1. A rank of 0 would wrap to a huge index, which at() rejects with an
            // exception.
            const std::size_t k = static_cast<std::size_t>(x.rank - 1);
            (male ? maleRows : femaleRows).at(k) = {drawNumber(id), drawNumber(x.sire), drawNumber(x.dam), male ? 1 : 2};
            // Written as animals are met, so these lines follow id order, unlike the rows of
            // peddraw.
            files.pedcheck += fmtI(x.id, 12) + fmtI(x.sire, 12) + fmtI(x.dam, 12) + "   " + x.sex
                            + fmtI(x.rank, 12) + '\n';
            if (g == anc) {
                (male ? ancIdsM : ancIdsF).at(k) = id;
                (male ? ancBvM : ancBvF).at(k) = x.bv;
            }
            if (g == s.n_gen)
                lastDrawn.push_back(id);
        }
        // A drawn animal one generation earlier has a number of 0 or less: with m + f = 6, a male
        // of rank 1 gets -6 + 1 = -5. Raising it to 0 marks the parent as unknown.
        if (g == anc) {
            // The ancestors' parents are not in the file.
            for (auto* rows : {&maleRows, &femaleRows})
                for (Row& r : *rows)
                    for (int& v : r)
                        v = std::max(v, 0);
        }
        // Males before females matches drawNumber, so numbers rise through the file.
        for (auto* rows : {&maleRows, &femaleRows})
            for (const Row& r : *rows)
                files.peddraw += fmtI(r[0], 8) + " , " + fmtI(r[1], 8) + " , " + fmtI(r[2], 8) + " , "
                               + fmtI(r[3], 8) + '\n';
    }

    // Mean gene flow from each ancestor to the drawn animals of the last generation.
    const BigVector<double> flow = meanGeneFlowTo(
        std::span<const animal_rec>(animals.data(), static_cast<std::size_t>(sim.n_animals()) + 1), lastDrawn);
    // A slot no ancestor filled still has id 0 and is written with zero flow, which keeps the file
    // at m + f lines.
    auto grLine = [&](float bv, int id) {
        const float r = id > 0 ? static_cast<float>(flow[static_cast<std::size_t>(id)]) : 0.0f;
        files.grdraw += fmtF(bv, 8, 4) + " , " + fmtF(r, 8, 4) + '\n';
    };
    // Same order as the ancestor rows of peddraw, so line i here belongs to draw number i there.
    for (std::size_t i = 0; i < ancIdsM.size(); ++i)
        grLine(ancBvM[i], ancIdsM[i]);
    for (std::size_t i = 0; i < ancIdsF.size(); ++i)
        grLine(ancBvF[i], ancIdsF[i]);
    return files;
}

} // namespace pedflow
