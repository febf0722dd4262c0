#pragma once
// Helpers shared by the mate tests: a work folder and "mate.dat" written the way the
// Mate window writes it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

namespace tavir::mate::testing {

// A fresh temporary folder made current for the test's lifetime.
class WorkFolder {
public:
    WorkFolder()
    {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() / ("mate_test_" + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~WorkFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path, m_previous;
};

// The settings of the window's boxes plus the core data it writes.
struct DatFile {
    double traits = 1, genotypes = 150, seed = 17;
    double sires = 10, dams = 5, progeny = 4;
    double nfm = 10, nff = 50;   // the window writes sires and sires x dams
    double sdp = 10, h2 = 0.3, deltag = 0;
    double g[4] = {100, 100, 100, 100}, mg[4] = {0, 0, 0, 0};
    double d[6] = {0, 0, 0, 0, 0, 0}, dm[6] = {0, 0, 0, 0, 0, 0};
    double b1 = 1, b2 = 0.3, renv = 1, ra = 1, re = 1;
    double open = 1, closeFrom = 0, costm = 0, costf = 0, generations = 5, info = 0;
    const char* eol = "\n";

    std::string text() const
    {
        std::ostringstream out;
        auto rec = [&](std::initializer_list<double> values) {
            for (double v : values) {
                char buf[40];
                std::snprintf(buf, sizeof buf, "%.15g", v);
                out << (v < 0 ? "" : " ") << buf << ' ';
            }
            out << eol;
        };
        rec({traits, genotypes, seed});
        rec({sires, dams, progeny});
        rec({nfm, nff});
        rec({sdp, h2, deltag});
        rec({g[0], g[1], g[2], g[3]});
        rec({mg[0], mg[1], mg[2], mg[3]});
        rec({d[0], d[1], d[2], d[3], d[4], d[5]});
        rec({dm[0], dm[1], dm[2], dm[3], dm[4], dm[5]});
        rec({b1, b2, renv});
        rec({ra});
        rec({re});
        rec({open, closeFrom});
        rec({costm, costf});
        rec({generations, info});
        return out.str();
    }
    void write(const std::filesystem::path& folder = ".") const
    {
        std::ofstream(folder / "mate.dat", std::ios::binary) << text();
    }
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace tavir::mate::testing
