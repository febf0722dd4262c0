#include "Inbreeding.h"

#include <algorithm>

namespace tavir {

std::optional<int> pedigreeProblem(const std::vector<int>& sires, const std::vector<int>& dams)
{
    if (sires.size() != dams.size()) return 1;
    for (std::size_t i = 0; i < sires.size(); ++i) {
        const int animal = static_cast<int>(i) + 1;
        if (sires[i] < 0 || sires[i] >= animal || dams[i] < 0 || dams[i] >= animal) return animal;
    }
    return std::nullopt;
}

// Each sire's column of A is formed as T·D·T'·e_s (Colleau 2002, indirect method): one
// backward pass over the sire's ancestors and one forward pass over the pedigree. F of
// an offspring is half the sire-dam relationship. Sires are taken in increasing order, so
// every ancestor of a sire already has its F (and thus its D) when the column is formed.
std::vector<double> CalcInbreeding(const std::vector<int>& sires, const std::vector<int>& dams)
{
    if (pedigreeProblem(sires, dams)) return {};
    const int n = static_cast<int>(sires.size());
    // 1-based working arrays; element 0 stands for an unknown parent.
    std::vector<double> f(n + 1, 0.0), d(n + 1, 0.0);
    std::vector<std::vector<int>> offspring(n + 1);
    for (int i = 1; i <= n; ++i)
        if (sires[i - 1] > 0 && dams[i - 1] > 0) offspring[sires[i - 1]].push_back(i);

    // Within-family variance of Mendelian sampling, relative to the additive variance.
    auto mendelian = [&](int i) {
        const int s = sires[i - 1], m = dams[i - 1];
        const double fs = s ? f[s] : -1.0, fm = m ? f[m] : -1.0;
        return 0.5 - 0.25 * (fs + fm);
    };

    std::vector<double> w(n + 1, 0.0), col(n + 1, 0.0);
    int nextD = 1;   // animals below nextD have their D
    for (int s = 1; s <= n; ++s) {
        if (offspring[s].empty()) continue;
        for (; nextD <= s; ++nextD) d[nextD] = mendelian(nextD);
        // w = T'·e_s over the ancestors of s.
        std::fill(w.begin(), w.begin() + s + 1, 0.0);
        w[s] = 1.0;
        for (int j = s; j >= 1; --j) {
            if (w[j] == 0.0) continue;
            if (sires[j - 1]) w[sires[j - 1]] += 0.5 * w[j];
            if (dams[j - 1]) w[dams[j - 1]] += 0.5 * w[j];
        }
        // col = T·D·w, as far as the last dam mated to s.
        int last = 0;
        for (int o : offspring[s]) last = std::max(last, dams[o - 1]);
        last = std::max(last, s);
        col[0] = 0.0;
        for (int j = 1; j <= last; ++j) {
            const double parents = 0.5 * (col[sires[j - 1]] + col[dams[j - 1]]);
            col[j] = (j <= s ? d[j] * w[j] : 0.0) + parents;
        }
        for (int o : offspring[s]) f[o] = 0.5 * col[dams[o - 1]];
    }
    return std::vector<double>(f.begin() + 1, f.end());
}

} // namespace tavir
