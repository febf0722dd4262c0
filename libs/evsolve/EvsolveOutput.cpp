/*
 * Formats a solved input as the result text and puts such a text in place of a file. Numbers go
 * through to_chars into fixed-width columns, so the locale has no influence on them. Building the
 * text and replacing the file are separate steps: the caller can write the error text first and
 * the result later by the same route.
 */
#include "EvsolveOutput.h"

#include "EvsolveWorkFiles.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <system_error>

namespace tavir {
namespace {

constexpr const char* kLineEnd = "\r\n";

void appendRight(std::string& out, std::string_view text, int width)
{
    if (static_cast<int>(text.size()) > width) {  // cannot happen for values that pass the checks
        out.append(width, '*');
        return;
    }
    out.append(width - text.size(), ' ');
    out.append(text);
}

// 16 characters hold any 32-bit int, the longest having 11. to_chars writes no terminator, so the
// length comes from res.ptr.
void appendInt(std::string& out, int value, int width)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    appendRight(out, std::string_view(buf, res.ptr - buf), width);
}

// Fixed decimals without a locale; a value that rounds to zero is written without a sign.
void appendFixed(std::string& out, double value, int width, int decimals)
{
    // Indexed by decimals, which must be 0 to 7. With 4 decimals, -0.00004 lies below 5e-5 and is
    // written as 0.0000, not -0.0000.
    static constexpr double halfUnit[] = {0.5, 0.05, 0.005, 5e-4, 5e-5, 5e-6, 5e-7, 5e-8};
    if (std::abs(value) < halfUnit[decimals])
        value = 0.0;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) {
        out.append(width, '*');
        return;
    }
    appendRight(out, std::string_view(buf, res.ptr - buf), width);
}

}  // namespace

std::string evsolveErrorText()
{
    return std::string(EvsolveWorkFiles::StatusError) + kLineEnd;
}

// Needs a result with ok set: a failed one has its solutions cleared, and the BLUP branch would
// index past their end.
std::string evsolveResultText(const EvsolveInput& in, const EvsolveResult& result)
{
    using W = EvsolveWorkFiles;
    std::string out;
    const bool mode2 = in.inbreedingOnly();
    out.reserve(static_cast<std::size_t>(in.nanim) * (mode2 ? 16 : 21 + 15 * in.ntrt) + 16);
    out += mode2 ? W::StatusDoneInbreeding : W::StatusDoneBlup;
    out += kLineEnd;
    for (int a = 0; a < in.nanim; ++a) {
        appendInt(out, a + 1, W::AnimalWidth);
        if (mode2) {
            appendFixed(out, result.fcoef[a], W::InbreedingWidth, W::InbreedingDecimals);
        } else {
            for (int t = 0; t < in.ntrt; ++t)
                appendFixed(out, result.soln[static_cast<std::size_t>(a) * in.ntrt + t], W::SolutionWidth,
                            W::SolutionDecimals);
            appendFixed(out, result.fcoef[a], W::SolutionInbreedingWidth, W::SolutionDecimals);
        }
        out += kLineEnd;
    }
    return out;
}

bool replaceFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::path part = path;
    part += ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closed before the test, because buffered data may fail to reach the disk only at this
        // point.
        f.close();
        if (!f) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        // The old file stays as it was; reusing ec is harmless since the outcome is already
        // decided.
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace tavir
