#pragma once
// For the object's life, the C library's locale is a German one, whose decimal sign is a
// comma, as a desktop host sets it from the user's environment; the previous locale comes
// back afterwards. active() is false where no such locale is installed, and the test skips:
//   DecimalCommaLocale comma;
//   if (!comma.active()) GTEST_SKIP() << DecimalCommaLocale::Missing;

#include <clocale>
#include <string>

class DecimalCommaLocale {
public:
    static constexpr const char* Missing = "no de_DE locale is installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";

    DecimalCommaLocale() : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                m_active = std::localeconv()->decimal_point[0] == ',';
                break;
            }
    }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};
