#pragma once
// How a run of the mate library ended.

#include <stdexcept>
#include <string>

namespace tavir::mate {

enum class MateCode : int {
    Finished = 0,
    BadInput = 2,        // "mate.dat" missing, unreadable or holding a value the run cannot use
    NotPosDef = 3,       // a correlation matrix that is not positive definite
    LimitStop = 4,       // a table limit was reached; the report ends with the stop line
    NoMating = 5,        // no pair of candidates had an index value above -999
    StorageFailure = 6,  // memory for the tables, or writing "mate.out", failed
    InternalError = 7,
};

struct MateOutcome {
    MateCode code = MateCode::Finished;
    std::string message;
};

// Thrown inside the core to end a run; runMate() turns it into a MateOutcome.
class MateStop : public std::runtime_error {
public:
    MateStop(MateCode code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    MateCode code() const { return m_code; }
private:
    MateCode m_code;
};

} // namespace tavir::mate
