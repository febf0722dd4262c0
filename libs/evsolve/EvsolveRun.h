#pragma once
#include <filesystem>

namespace tavir {

// One call of the library: reads "evsolve.tmp" in the folder, computes and writes "evsolve.out".
// Nothing lasts from one call to the next.
class EvsolveRun {
public:
    explicit EvsolveRun(std::filesystem::path folder);
    void run();

private:
    std::filesystem::path m_folder;
};

}  // namespace tavir
