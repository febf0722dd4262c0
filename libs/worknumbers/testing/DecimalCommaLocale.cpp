#include "DecimalCommaLocale.h"

#include <clocale>
#include <cstdlib>

namespace {

const char* const Name = "de_DE.UTF-8";

// The folder the locale is looked for in: LOCPATH where it is set, else the build's.
std::string localeFolder()
{
    const char* set = std::getenv("LOCPATH");
    return set && *set ? set : TAVIR_TEST_LOCALE_DIR;
}

} // namespace

std::string DecimalCommaLocale::missing()
{
    return std::string("no ") + Name + " locale with a decimal comma in " + localeFolder() +
           " (the build makes it with localedef from the locales package, which tools/install-deps.sh installs)";
}

DecimalCommaLocale::DecimalCommaLocale() : m_previous(std::setlocale(LC_ALL, nullptr))
{
    // glibc reads LOCPATH at each setlocale; it is set only for this call, so the later
    // ones (and the one that restores m_previous) see the environment as it was.
    const char* set = std::getenv("LOCPATH");
    const bool own = !set || !*set;
    const bool wasEmpty = set && !*set;
    if (own) setenv("LOCPATH", TAVIR_TEST_LOCALE_DIR, 1);
    if (std::setlocale(LC_ALL, Name))
        m_active = std::localeconv()->decimal_point == std::string(",");
    if (wasEmpty) setenv("LOCPATH", "", 1);
    else if (own) unsetenv("LOCPATH");
}

DecimalCommaLocale::~DecimalCommaLocale()
{
    std::setlocale(LC_ALL, m_previous.c_str());
}
