/*
 * Returns one shared host record, created at the first call.
 */
#include "ShellHost.h"

namespace tavir {

ShellHost& shellHost()
{
    static ShellHost host;
    return host;
}

} // namespace tavir
