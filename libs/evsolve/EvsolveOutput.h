#pragma once
#include "EvsolveInput.h"
#include "EvsolveSolver.h"

#include <filesystem>
#include <string>

namespace tavir {

// The status line alone: what "evsolve.out" holds after any failure.
std::string evsolveErrorText();

// The whole result file of a successful run: status line and one line per animal.
std::string evsolveResultText(const EvsolveInput& in, const EvsolveResult& result);

// Replaces the file with text: written beside it first and renamed over it only when complete,
// so a reader never finds a partial file. Returns false when the file was not replaced.
bool replaceFile(const std::filesystem::path& path, const std::string& text);

}  // namespace tavir
