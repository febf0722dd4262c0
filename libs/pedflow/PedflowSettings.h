#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace pedflow {

// Limits on the settings, checked before any table is sized. The largest accepted run, like the
// largest the Contributions window can ask for (99 sires, 99 dams per sire, 99 offspring per
// dam, 6 generations: 5.83 million animals), takes about 5 s and 1 GB on an 8-core machine.
struct PedflowLimits {
    static constexpr std::int64_t MaxAnimals = 6'000'000;             // the animal table, N
    static constexpr std::int64_t MaxAnimalsAllReplicates = 6'000'000; // N x n_rep: the run time
    static constexpr int MaxReplicates = 100'000;
    static constexpr int MaxAgeClasses = 1'000'000;
    static constexpr std::int64_t MaxStorageBytes = 2LL << 30;        // every table at the peak
};

// Run settings from "sim_in.txt" and the counts derived from them.
struct PedflowSettings {
    std::string run_name;        // line 1, cut or blank-padded to 50 characters
    std::string out_field;       // report name as the report's "FILE = " line shows it (12 characters)
    std::string out_file;        // report name without the surrounding blanks
    int n_gen = 0;
    int anc_gen = 0;             // 1 .. n_gen
    int n_ageclass = 0;
    std::vector<int> n_males;    // parents per age class, index 0 = age class 1
    std::vector<int> n_females;
    int n_moff = 0;
    int n_foff = 0;
    float heritab = 0.0f;        // 0..1
    int n_rep = 0;
    int sel_method = 0;          // 1 mass, 2 sib index, 3 BLUP index
    int opt_wts = 0;             // method 2: 0 weights read, 1 optimum weights
    std::array<float, 3> b_wts{};

    // Derived: all male and female parents, the largest class of each sex.
    int M = 0, F = 0, m = 0, f = 0;
    std::int64_t N = 0;          // capacity of the animal table

    int malesBefore(int ageClass) const;   // parents of the younger classes 1 .. ageClass - 1
    int femalesBefore(int ageClass) const;
};

// Bytes the run holds at its peak: the animal table and its side tables, the gene-flow
// table Z, the ancestors' contributions, the work lists and every replicate's results.
// Saturates (at more than MaxStorageBytes) instead of overflowing.
std::int64_t storageBytes(const PedflowSettings& s);

// A report-file name that is a plain file name for the current folder: no folder part, no
// drive, not "." or "..", no control character.
bool isPlainFileName(const std::string& name);

// Reads and checks the settings. A refused setting or unreadable file throws
// PedflowStop with its console line; notices after which the run goes on are
// appended to `notices`.
PedflowSettings readSettings(std::istream& in, std::vector<std::string>& notices);

// The four-step transformation of the raw report-name line into its 12-character field.
std::string reportNameField(const std::string& rawLine);

} // namespace pedflow
