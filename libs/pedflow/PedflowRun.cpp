#include "PedflowRun.h"

#include "PedflowIndex.h"
#include "PedflowNumerics.h"
#include "PedflowReport.h"
#include "PedflowSettings.h"
#include "PedflowSimulation.h"
#include "PedflowStop.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace pedflow {

namespace {

std::int64_t clockCount()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return local.tm_hour * 360000LL + local.tm_min * 6000LL + local.tm_sec * 100LL + ms / 10;
}

// Storage the run will hold at its peak, to refuse before the host runs out of memory: every
// table, against the stated limit and the machine's memory.
void checkStorage(const PedflowSettings& s)
{
    const std::int64_t peak = storageBytes(s);
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const double physical = pages > 0 && pageSize > 0 ? static_cast<double>(pages) * pageSize : 8e9;
    if (peak > PedflowLimits::MaxStorageBytes || static_cast<double>(peak) > physical)
        throw PedflowStop("ERROR!!, the run needs " + std::to_string(peak >> 20) + " MB, above the limit of "
                          + std::to_string(PedflowLimits::MaxStorageBytes >> 20) + " MB");
}

// Writes a whole file under a temporary name and puts it in place only when
// complete, so that a reader never finds half a file.
void writeFile(const char* name, const std::string& text)
{
    const std::string temporary = std::string(name) + PartSuffix;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    std::error_code ec;
    if (out) {
        // Removing the old file first spares the file system's forced flush of a replaced file.
        if (std::filesystem::is_regular_file(name, ec))
            std::filesystem::remove(name, ec);
        std::filesystem::rename(temporary, name, ec);
    }
    if (!out || ec) {
        std::filesystem::remove(temporary, ec);
        throw PedflowStop(std::string("cannot write the file ") + name);
    }
}

void writeStatus(const RunOutcome& outcome)
{
    std::string message = outcome.message;
    for (char& c : message)
        if (c == '\n' || c == '\r')
            c = ' ';
    writeFile(StatusFile, std::string(outcome.ok ? "OK" : "ERROR") + '\n' + message + '\n');
}

void run(const RunOptions& options)
{
    // 1. Settings.
    std::ifstream in(SettingsFile, std::ios::binary);
    if (!in)
        throw PedflowStop("cannot open sim_in.txt");
    std::vector<std::string> notices;
    const PedflowSettings s = readSettings(in, notices);
    checkStorage(s);
    // The report goes into the work folder only: a name with a folder or drive part could
    // replace any file the caller may write. Refused before any file is written.
    if (!s.out_file.empty() && !isPlainFileName(s.out_file))
        throw PedflowStop("cannot create the report file " + s.out_file
                          + ": line 2 of sim_in.txt must name a plain file in the current folder");
    if (isOwnFileName(s.out_file))
        throw PedflowStop("cannot create the report file " + s.out_file
                          + ": line 2 of sim_in.txt names a file of the library's own; choose another name");

    // 2-3. Index weights, before the generator is seeded.
    std::array<float, 3> b_wts = s.b_wts;
    BlupWeights blup;
    if (s.sel_method == 3) {
        std::ostringstream dropped26, dropped27;
        std::ostream& t26 = options.trace ? options.trace(26) : dropped26;
        std::ostream& t27 = options.trace ? options.trace(27) : dropped27;
        if (!t26 || !t27)
            throw PedflowStop("cannot write the BLUP trace files");
        try {
            blup = qtkplv_set(s, t26, t27);
        } catch (...) {
            t26.flush();
            t27.flush();
            throw;
        }
        t26.flush();
        t27.flush();
        if (!t26 || !t27)
            throw PedflowStop("cannot write the BLUP trace files");
    } else if (s.sel_method == 2 && s.opt_wts == 1) {
        b_wts = opt_sib_weights(s.heritab, s.M, s.F, s.n_moff, s.n_foff);
    }

    // 4. Seeds: the clock picks a pair, the pair restarts the stream.
    Uniform random;
    const std::int64_t c = options.clockCount ? *options.clockCount : clockCount();
    random.seed(static_cast<std::int32_t>(c), 0);
    const float u1 = static_cast<float>(random.next());
    const float u2 = static_cast<float>(random.next());
    const std::int32_t seed1 = -static_cast<std::int32_t>(u1 * 100000000.0f);
    const std::int32_t seed2 = static_cast<std::int32_t>(u2 * 100000000.0f);
    random.seed(seed1, seed2);

    // 5. Report and its input block.
    if (s.out_file.empty())
        throw PedflowStop("cannot create the report file: line 2 of sim_in.txt names none");
    std::error_code removed;
    if (std::filesystem::is_regular_file(s.out_file, removed))
        std::filesystem::remove(s.out_file, removed);
    std::ofstream report(s.out_file, std::ios::binary | std::ios::trunc);
    if (!report)
        throw PedflowStop("cannot create the report file " + s.out_file);
    report << seedLine(seed1, seed2) << '\n';
    write_parameters(report, s);

    // 6. Replicates.
    auto sim = std::make_unique<Simulation>(s, random, b_wts, blup);
    for (int irep = 1; irep <= s.n_rep; ++irep)
        sim->run_replicate(irep);

    // 7-8. Results, then the drawing files, which only a complete run leaves.
    write_results(report, s, *sim, b_wts, blup);
    report.close();
    if (!report)
        throw PedflowStop("cannot write the report file " + s.out_file);
    const DrawingFiles files = write_drawing_files(s, *sim);
    writeFile(PedDrawFile, files.peddraw);
    writeFile(PedCheckFile, files.pedcheck);
    writeFile(GraphFile, files.grdraw);
}

} // namespace

bool isOwnFileName(const std::string& name)
{
    auto same = [&name](const std::string& own) {
        return name.size() == own.size()
               && std::equal(name.begin(), name.end(), own.begin(), [](unsigned char a, unsigned char b) {
                      return std::tolower(a) == std::tolower(b);
                  });
    };
    for (const char* own : OwnFiles)
        if (same(own) || same(std::string(own) + PartSuffix))
            return true;
    return false;
}

RunOutcome runPedflow(const RunOptions& options)
{
    RunOutcome outcome;
    try {
        run(options);
        outcome.ok = true;
    } catch (const PedflowStop& stop) {
        outcome.message = stop.what();
    } catch (const std::bad_alloc&) {
        outcome.message = "out of memory";
    } catch (const std::exception& e) {
        outcome.message = std::string("internal error: ") + e.what();
    } catch (...) {
        outcome.message = "internal error";
    }
    try {
        if (!outcome.ok) {
            consoleLine(outcome.message);
            // Drawing files of an earlier run must not pass for this one's.
            for (const char* name : {PedDrawFile, PedCheckFile, GraphFile}) {
                std::error_code ec;
                if (std::filesystem::is_regular_file(name, ec))
                    std::filesystem::remove(name, ec);
            }
        }
        writeStatus(outcome);
    } catch (...) {
        // The outcome is still returned to the caller.
    }
    return outcome;
}

} // namespace pedflow
