#pragma once
#include <filesystem>

namespace tavir {

// One call of the library: reads "evsolve.tmp" in the folder, computes and writes "evsolve.out".
// The one thing a call leaves behind is its solutions, the starting point of a later call that
// extends the same model and data (EvsolveSolutions); results differ only within the stopping rule.
class EvsolveRun {
public:
    explicit EvsolveRun(std::filesystem::path folder);
    void run();

private:
    std::filesystem::path m_folder;
};

}  // namespace tavir
