#pragma once
// For the object's life, the C library's locale is a German one, whose decimal sign is a
// comma, as a desktop host sets it from the user's environment; the previous locale comes
// back afterwards. The build makes the locale in its own folder (<build>/locale, with
// localedef), and CTest names that folder in LOCPATH; a test program run by hand without
// LOCPATH finds it there too. A test that needs the locale fails where it is missing:
//   DecimalCommaLocale comma;
//   ASSERT_TRUE(comma.active()) << DecimalCommaLocale::missing();

#include <string>

class DecimalCommaLocale {
public:
    static std::string missing();

    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};
