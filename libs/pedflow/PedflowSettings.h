#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace pedflow {

// Run settings from "sim_in.txt" and the counts derived from them.
struct PedflowSettings {
    std::string run_name;        // line 1, cut or blank-padded to 50 characters
    std::string out_field;       // report name as the report's "FILE = " line shows it (12 characters)
    std::string out_file;        // report name without the surrounding blanks
    int n_gen = 0;
    int anc_gen = 0;             // 1 .. n_gen - 1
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

// Reads and checks the settings. A refused setting or unreadable file throws
// PedflowStop with its console line; notices after which the run goes on are
// appended to `notices`.
PedflowSettings readSettings(std::istream& in, std::vector<std::string>& notices);

// The four-step transformation of the raw report-name line into its 12-character field.
std::string reportNameField(const std::string& rawLine);

} // namespace pedflow
