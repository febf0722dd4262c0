#pragma once
// The pedigree text file ("tree.txt"): three whole numbers per animal (identifier, sire,
// dam), free-format. Animals are known by their position; parents are positions, 0 unknown;
// a record with identifier 0 ends the list.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavir {

// A pedigree of animals 1..n; element 0 of both tables is unused and 0.
struct Pedigree {
    std::vector<int> sire{0}, dam{0};
    int count() const { return static_cast<int>(sire.size()) - 1; }
    void add(int s, int d) { sire.push_back(s); dam.push_back(d); }
    bool operator==(const Pedigree&) const = default;
    // Nullopt when every parent lies in 0..n and no animal is its own ancestor; else why not.
    std::optional<QString> problem() const;
};

inline constexpr int MaxPedigreeAnimals = 10000;

struct PedigreeReadError {
    int line = 0;
    QString reason;
    std::nullopt_t fail(int atLine, const QString& why) { line = atLine; reason = why; return std::nullopt; }
    // "line 3: ..." for the message box.
    QString describe() const;
};

// Reads a whole pedigree text; on failure nothing is returned and error says why.
std::optional<Pedigree> parsePedigreeText(const QString& text, PedigreeReadError& error);
std::optional<Pedigree> readPedigreeFile(const QString& path, PedigreeReadError& error);

// The lines Save writes: the position, the sire and the dam in print zones.
QStringList pedigreeLines(const Pedigree& pedigree);
// Writes the file atomically (CRLF, Windows-1252); false with a reason on failure.
bool writePedigreeFile(const QString& path, const Pedigree& pedigree, QString* error = nullptr);

} // namespace tavir
