#pragma once
// Inbreeding coefficients of an ordered pedigree: the one routine the program and the evsolve
// library both build from. Header-only plain C++ (no Qt, no program code).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <new>
#include <thread>
#include <vector>

namespace tavir {

// F of every animal; animal k (1-based) is at index k - 1 of sire and dam, a parent is 0
// (unknown) or an animal numbered below its offspring. The caller checks that order first.
//
// Colleau's indirect method (Colleau 2002), one column of A per sire, restricted as in
// Sargolzaei, Iwaisaki and Colleau (2005) so that no pass spans unrelated animals:
//   1. up = Tᵀ e_s over the sire's own ancestors only (children before parents);
//   2. col = T D up over the ancestors of the sire's mates only (parents before children),
//      stopping below the sire's oldest ancestor, where the column is 0;
//   3. F of an offspring is half the column at its dam.
// Both orders come from a depth-first walk up the pedigree (post-order puts parents first), so
// nothing is sorted and a pass costs the animals it touches. Sires are taken in increasing order:
// every ancestor of a sire was born before it, so its F, and thus its D, is already known.
// When a sire's mates reach back over much of the pedigree (few sires, many dams), a plain
// sweep over the parents in that range does the same work with less overhead, and is used instead.
// The cost is about the sum over sires of their ancestors plus the smaller of the two down passes.
// On large pedigrees the passes of sires that do not wait on each other run on several threads;
// each F comes from one pass whatever the thread, so the result does not depend on them.
inline std::vector<double> pedigreeInbreeding(const std::vector<int>& sire, const std::vector<int>& dam)
{
    const int n = static_cast<int>(sire.size());
    std::vector<double> f(static_cast<std::size_t>(n), 0.0);
    if (n == 0)
        return f;

    // Parents, renumbered 1 .. np in birth order (0 stands for unknown): only they can be
    // common ancestors, and the sweeps then skip animals without offspring.
    std::vector<int> rid(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i) {
        rid[static_cast<std::size_t>(sire[i])] = 1;
        rid[static_cast<std::size_t>(dam[i])] = 1;
    }
    rid[0] = 0;
    std::vector<int> animalOf(1, 0);
    for (int i = 1; i <= n; ++i)
        if (rid[i]) {
            rid[i] = static_cast<int>(animalOf.size());
            animalOf.push_back(i);
        }
    const int np = static_cast<int>(animalOf.size()) - 1;
    std::vector<int> rs(static_cast<std::size_t>(np) + 1, 0), rd(static_cast<std::size_t>(np) + 1, 0);
    for (int r = 1; r <= np; ++r) {
        rs[r] = rid[sire[animalOf[r] - 1]];
        rd[r] = rid[dam[animalOf[r] - 1]];
    }

    // Offspring with both parents known, grouped by sire (counting sort keeps birth order).
    std::vector<int> start(static_cast<std::size_t>(np) + 2, 0);
    for (int i = 0; i < n; ++i)
        if (sire[i] && dam[i])
            ++start[rid[sire[i]] + 1];
    for (int s = 1; s <= np + 1; ++s)
        start[s] += start[s - 1];
    std::vector<int> work(static_cast<std::size_t>(start[np + 1]));
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int i = 0; i < n; ++i)
            if (sire[i] && dam[i])
                work[next[rid[sire[i]]]++] = i;
    }

    // D of parent r: its Mendelian sampling variance in units of the additive variance.
    auto mendelian = [&](int r) {
        const int a = animalOf[r] - 1;
        double v = 1.0;
        if (sire[a])
            v -= 0.25 * (1.0 + f[sire[a] - 1]);
        if (dam[a])
            v -= 0.25 * (1.0 + f[dam[a] - 1]);
        return v;
    };

    // Scratch of one sire's pass; every thread has its own.
    struct Workspace {
        std::vector<double> up, col;
        std::vector<int> seenUp, seenDown, stack, upOrder, downOrder, mates;
        explicit Workspace(int np)
            : up(static_cast<std::size_t>(np) + 1, 0.0), col(up.size(), 0.0), seenUp(up.size(), 0),
              seenDown(up.size(), 0)
        {
        }
    };

    // Depth-first walk up from root: every animal reached at or above `floor` (floor >= 1) and
    // not yet stamped is appended to order after its parents. False, with order cut short,
    // once order holds more than limit animals.
    auto walk = [&](Workspace& w, int root, int floor, std::vector<int>& seen, int stamp, std::vector<int>& order,
                    std::size_t limit) {
        std::vector<int>& stack = w.stack;
        stack.push_back(root);
        while (!stack.empty()) {
            if (order.size() > limit) {
                stack.clear();
                return false;
            }
            const int j = stack.back();
            if (j < 0) {
                stack.pop_back();
                order.push_back(~j);
                continue;
            }
            // Stamped on expansion, not on push: a parent waiting lower on the stack must
            // still come out before the animals above it that descend from it.
            if (j < floor || seen[j] == stamp) {
                stack.pop_back();
                continue;
            }
            seen[j] = stamp;
            stack.back() = ~j;
            if (rs[j] >= floor && seen[rs[j]] != stamp)
                stack.push_back(rs[j]);
            if (rd[j] >= floor && seen[rd[j]] != stamp)
                stack.push_back(rd[j]);
        }
        return true;
    };

    // One sire's column of A and the F of its offspring. Reads F of the sire's ancestors only
    // and writes F of its own offspring only.
    auto passOfSire = [&](int s, Workspace& w) {
        const int first = start[s], last = start[s + 1];
        std::vector<double>& up = w.up;
        std::vector<double>& col = w.col;

        // 1. up = Tᵀ e_s on the sire and its ancestors.
        w.upOrder.clear();
        walk(w, s, 1, w.seenUp, s, w.upOrder, w.upOrder.max_size());
        up[s] = 1.0;
        int lowest = s;
        for (auto it = w.upOrder.rbegin(); it != w.upOrder.rend(); ++it) {
            const int j = *it;
            lowest = std::min(lowest, j);
            const double half = 0.5 * up[j];
            if (rs[j])
                up[rs[j]] += half;
            if (rd[j])
                up[rd[j]] += half;
        }
        for (const int j : w.upOrder)
            up[j] *= mendelian(j);  // now D up

        // 2. col = T D up at the mates.
        w.mates.clear();
        int highest = s;
        for (int k = first; k < last; ++k) {
            const int m = rid[dam[work[k]]];
            w.mates.push_back(m);
            highest = std::max(highest, m);
        }
        // A walk costs several times a sweep's step per animal, so it gives up once it has
        // reached a sixteenth of the animals the sweep would cover.
        const std::size_t limit = static_cast<std::size_t>(highest - lowest + 1) / 16;
        w.downOrder.clear();
        bool sweep = false;
        for (const int m : w.mates)
            if (!walk(w, m, lowest, w.seenDown, s, w.downOrder, limit)) {
                sweep = true;
                break;
            }
        if (sweep) {
            for (int j = lowest; j <= highest; ++j)
                col[j] = up[j] + 0.5 * (col[rs[j]] + col[rd[j]]);
        } else {
            for (const int j : w.downOrder)
                col[j] = up[j] + 0.5 * (col[rs[j]] + col[rd[j]]);
        }
        col[0] = 0.0;

        // 3. F of the offspring.
        for (int k = first; k < last; ++k)
            f[work[k]] = 0.5 * col[rid[dam[work[k]]]];

        for (const int j : w.upOrder)
            up[j] = 0.0;
        if (sweep) {
            std::fill(col.begin() + lowest, col.begin() + highest + 1, 0.0);
        } else {
            for (const int j : w.downOrder)
                col[j] = 0.0;
        }
    };

    // Sires in rounds: a sire's pass needs the F of its ancestors, each set by the pass of
    // that ancestor's sire, so a sire's round is one above the rounds of those sires. The passes
    // of one round touch no F another of them sets, and run side by side on large pedigrees.
    std::vector<int> round(static_cast<std::size_t>(np) + 1, 0), needs(static_cast<std::size_t>(np) + 1, -1);
    int rounds = 0;
    for (int r = 1; r <= np; ++r) {
        const int s = rs[r], d = rd[r];
        round[r] = 1 + std::max(needs[s], needs[d]);
        needs[r] = std::max(needs[s], needs[d]);
        if (s && d)
            needs[r] = std::max(needs[r], round[s]);
        if (start[r] < start[r + 1])
            rounds = std::max(rounds, round[r] + 1);
    }
    needs.clear();
    std::vector<int> roundStart(static_cast<std::size_t>(rounds) + 1, 0), sires;
    for (int r = 1; r <= np; ++r)
        if (start[r] < start[r + 1])
            ++roundStart[round[r] + 1];
    for (int k = 1; k <= rounds; ++k)
        roundStart[k] += roundStart[k - 1];
    sires.resize(static_cast<std::size_t>(roundStart[rounds]));
    {
        std::vector<int> next(roundStart.begin(), roundStart.end() - 1);
        for (int r = 1; r <= np; ++r)
            if (start[r] < start[r + 1])
                sires[next[round[r]]++] = r;
    }
    round.clear();

    // Threads pay off only on large pedigrees; where none can be started, one does it all.
    const unsigned hardware = std::thread::hardware_concurrency();
    const int threads = n < 50000 ? 1 : static_cast<int>(std::clamp(hardware, 1u, 8u));
    std::vector<Workspace> spaces;
    spaces.emplace_back(np);
    for (int k = 0; k < rounds; ++k) {
        const int from = roundStart[k], to = roundStart[k + 1];
        const int helpers = std::min(threads, (to - from) / 8) - 1;
        if (helpers <= 0) {
            for (int i = from; i < to; ++i)
                passOfSire(sires[i], spaces[0]);
            continue;
        }
        while (static_cast<int>(spaces.size()) <= helpers)
            spaces.emplace_back(np);
        std::atomic<int> nextSire{from};
        std::atomic<bool> failed{false};
        auto worker = [&](Workspace& w) {
            try {
                for (int i = nextSire++; i < to; i = nextSire++)
                    passOfSire(sires[i], w);
            } catch (...) {
                failed = true;
                nextSire = to;
            }
        };
        std::vector<std::thread> pool;
        try {
            for (int h = 1; h <= helpers; ++h)
                pool.emplace_back(worker, std::ref(spaces[h]));
        } catch (...) {
            // Fewer helpers: the calling thread takes what they would have done.
        }
        worker(spaces[0]);
        for (std::thread& t : pool)
            t.join();
        if (failed)
            throw std::bad_alloc();   // the only way a pass can fail
    }
    return f;
}

}  // namespace tavir
