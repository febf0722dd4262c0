#pragma once

#include <stdexcept>
#include <string>

namespace pedflow {

// Ends the current run. The text is the console line the run leaves behind;
// the entry point turns it into an error status instead of ending the host.
class PedflowStop : public std::runtime_error {
public:
    explicit PedflowStop(const std::string& line) : std::runtime_error(line) {}
};

// Writes one console line on standard output and flushes it at once, so the
// line is not lost when the host ends later without flushing.
void consoleLine(const std::string& line);

} // namespace pedflow

#include <new>

namespace pedflow {

// Sizes a table; storage that cannot be obtained ends the run with the label
// of the step that asked for it.
template <class Vec>
void obtain(Vec& v, std::size_t n, const char* label)
{
    try {
        v.assign(n, typename Vec::value_type{});
    } catch (const std::bad_alloc&) {
        throw PedflowStop(std::string("null_test fail:. .") + label);
    } catch (const std::length_error&) {
        throw PedflowStop(std::string("null_test fail:. .") + label);
    }
}

} // namespace pedflow
