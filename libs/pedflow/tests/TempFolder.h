#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// A fresh folder made current for the life of the object; the previous current
// folder comes back and the folder is removed afterwards.
class TempFolder {
public:
    TempFolder()
        : m_previous(std::filesystem::current_path())
    {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() / ("pedflow_test_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
        std::filesystem::current_path(m_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

inline std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// The settings the Contributions window writes by default, lines joined by CRLF.
inline std::string contributionsSettings(int sires = 2, int dams = 4, int moff = 1, int foff = 1,
                                         const char* h = "0.7")
{
    return "\"stdgc\"\r\n\"zqout.txt\"\r\n6\r\n1\r\n1\r\n" + std::to_string(sires) + "," + std::to_string(dams)
         + "\r\n" + std::to_string(moff) + "\r\n" + std::to_string(foff) + "\r\n" + h + "\r\n1\r\n1\r\n2\r\n1,1,1\r\n";
}
