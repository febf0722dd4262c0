// Whole library runs, one after another in one process as the population simulations call
// them: the input is up to four work files separated by lines "%%"; each is written as
// "evsolve.tmp" and run. A work file it reads is first run on its first half of the animals, as
// last year's evaluation; then every file is run twice, and the two result files must agree: no
// call leaves anything behind for the next.
#include "EvsolveInput.h"
#include "EvsolveRun.h"
#include "EvsolveWorkFiles.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path()
                                  / ("fuzz_evsolve_runs_" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(p);
        return p;
    }();
    return path;
}

void write(const std::string& name, std::string_view text)
{
    std::ofstream f(folder() / name, std::ios::binary | std::ios::trunc);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string read(const std::string& name)
{
    std::ifstream f(folder() / name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs one work file, checks that the result starts with one of the library's status lines and
// returns it.
std::string runOnce(std::string_view work)
{
    write(tavir::EvsolveWorkFiles::WorkFile, work);
    tavir::EvsolveRun(folder()).run();
    const std::string out = read(tavir::EvsolveWorkFiles::ResultFile);
    if (out.rfind(tavir::EvsolveWorkFiles::StatusError, 0) != 0 && out.rfind(tavir::EvsolveWorkFiles::StatusDoneBlup, 0) != 0
        && out.rfind(tavir::EvsolveWorkFiles::StatusDoneInbreeding, 0) != 0)
        std::abort();
    return out;
}

// The work file of the first `keep` animals: the header records as they stand, then the
// animal records cut after `keep` of them, with NANIM changed. Only for a BLUP file whose
// header records each take one line (as the program writes them).
std::string firstAnimals(const tavir::EvsolveInput& in, std::string_view work, int keep)
{
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at <= work.size();) {
        const std::size_t end = std::min(work.find('\n', at), work.size());
        lines.push_back(work.substr(at, end - at));
        at = end + 1;
    }
    const std::size_t header = 2 + in.nfix() + in.ncov() + 2 * static_cast<std::size_t>(in.ntrt);
    if (lines.size() < header + static_cast<std::size_t>(in.nanim))
        return {};
    std::string out = std::string(lines[0]) + "\n " + std::to_string(keep) + " " + std::to_string(in.ntrt) + " "
                      + std::to_string(in.nfix()) + " " + std::to_string(in.ncov()) + "\n";
    for (std::size_t i = 2; i < header + static_cast<std::size_t>(keep); ++i)
        out += std::string(lines[i]) + "\n";
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);

    std::size_t at = 0;
    for (int part = 0; part < 4 && at <= all.size(); ++part) {
        const std::size_t end = std::min(all.find("%%\n", at), all.size());
        const std::string_view work = all.substr(at, end - at);
        at = end + 3;
        tavir::EvsolveReadError err;
        const auto in = tavir::readEvsolveInput(work, err);
        if (in && !in->inbreedingOnly() && in->nanim >= 2) {
            const std::string half = firstAnimals(*in, work, in->nanim / 2);
            if (!half.empty())
                runOnce(half);
        }
        if (runOnce(work) != runOnce(work))
            std::abort();
    }
    return 0;
}
