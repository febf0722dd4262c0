// Whole pedflow runs as the Contributions window asks for them: its default
// run and the largest one its two-digit boxes allow.
#include "PedflowRun.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Runs in a scratch folder, leaving the current folder as it was.
class ScratchFolder {
public:
    ScratchFolder()
        : m_previous(std::filesystem::current_path())
    {
        m_path = std::filesystem::temp_directory_path() / ("pedflow_bench_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_path);
        std::filesystem::current_path(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }

private:
    std::filesystem::path m_previous, m_path;
};

void writeSettings(int sires, int dams, int moff, int foff, const char* h)
{
    std::ofstream("sim_in.txt", std::ios::binary)
        << "\"stdgc\"\r\n\"zqout.txt\"\r\n6\r\n1\r\n1\r\n" << sires << ',' << dams << "\r\n" << moff << "\r\n" << foff
        << "\r\n" << h << "\r\n1\r\n1\r\n2\r\n1,1,1\r\n";
}

void run(benchmark::State& state)
{
    std::int64_t seed = 1;
    for (auto _ : state) {
        const pedflow::RunOutcome outcome = pedflow::runPedflow({seed++});
        if (!outcome.ok)
            state.SkipWithError(outcome.message.c_str());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_PedflowContributionsDefault(benchmark::State& state)
{
    ScratchFolder folder;
    writeSettings(2, 4, 1, 1, "0.7");
    run(state);
}
BENCHMARK(BM_PedflowContributionsDefault)->Unit(benchmark::kMicrosecond);

// 99 sires, 99 dams per sire, 99 offspring per dam (50 male, 49 female), h2 0.99.
void BM_PedflowContributionsLargest(benchmark::State& state)
{
    ScratchFolder folder;
    writeSettings(99, 99 * 99, 50, 49, "0.99");
    run(state);
}
BENCHMARK(BM_PedflowContributionsLargest)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
