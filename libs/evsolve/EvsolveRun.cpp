#include "EvsolveRun.h"

#include "EvsolveInput.h"
#include "EvsolveOutput.h"
#include "EvsolveSolver.h"
#include "EvsolveWorkFiles.h"

#include <fstream>
#include <mutex>
#include <string>

namespace tavir {

EvsolveRun::EvsolveRun(std::filesystem::path folder) : m_folder(std::move(folder)) {}

void EvsolveRun::run()
{
    // One call at a time: calls share their files.
    static std::mutex oneCall;
    const std::lock_guard<std::mutex> hold(oneCall);
    const std::filesystem::path out = m_folder / EvsolveWorkFiles::ResultFile;
    // The failure status comes first, so a run that stops anywhere leaves "Error".
    if (!replaceFile(out, evsolveErrorText()))
        return;

    std::ifstream f(m_folder / EvsolveWorkFiles::WorkFile, std::ios::binary | std::ios::ate);
    if (!f)
        return;
    const std::streamoff size = f.tellg();
    if (size < 0 || size > EvsolveWorkFiles::MaxWorkFileBytes)
        return;
    std::string text(static_cast<std::size_t>(size), '\0');
    f.seekg(0);
    if (!f.read(text.data(), size))
        return;
    f.close();

    EvsolveReadError err;
    const std::optional<EvsolveInput> in = readEvsolveInput(text, err);
    if (!in)
        return;
    const EvsolveResult result = solveEvsolve(*in);
    if (result.ok)
        replaceFile(out, evsolveResultText(*in, result));
}

}  // namespace tavir
