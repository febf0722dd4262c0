#pragma once
// The one description of a production system that every module works from, with the
// values windows hand to each other and the window registry's counts. One record for
// the whole run: CoreData::instance(), or core() for short.

#include <QList>
#include <QPointer>
#include <QObject>
#include <QString>
#include <array>

namespace tavir {

// Arrays by trait or breed run 0..4; elements 1..4 hold data, element 0 stays empty.
template <typename T> using ByTrait = std::array<T, 5>;
template <typename T> using ByTraitPair = std::array<std::array<T, 5>, 5>;

struct CoreData {
    // Production system (stored in the parameter file).
    QString SystemName;
    ByTraitPair<QString> TraitNames;     // (t, 1) full name, (t, 0) short name; only form 0..1 used
    ByTrait<QString> BreedNames;
    ByTrait<QString> TraitUnits;
    ByTrait<double> EconWeights{};
    ByTrait<double> IndexWeights{};
    ByTraitPair<float> DirectMeans{};    // (trait, breed)
    ByTraitPair<float> MaternalDeviations{};
    ByTrait<float> PhenSD{};
    ByTrait<float> Heritabilities{};
    ByTraitPair<float> PhenCorr{};       // symmetric, unit diagonal after a read or a store
    ByTraitPair<float> GenCorr{};
    ByTrait<float> HeterosisDirect{};
    ByTrait<float> HeterosisMaternal{};
    float PopBreedingMales = 0;
    float PopBreedingFemales = 0;
    float PopWeaningRate = 0;            // young weaned per female per year
    float PopMaleFirstDrop = 0;          // ages in years
    float PopMaleLastDrop = 0;
    float PopFemaleFirstDrop = 0;
    float PopFemaleLastDrop = 0;
    float PopMaleSurvival = 0;           // yearly survival rates, 0..1
    float PopFemaleSurvival = 0;

    // Exchange and run fields (not stored).
    short BreedsToChoose = 0;
    short TraitsToChoose = 0;
    ByTrait<short> ChosenBreeds{};
    ByTrait<short> ChosenTraits{};
    QString BreedTraitPurpose;
    double IndexSD = 0;
    QString ParamFileName;
    QString StartDir;
    QString BlupProgramCommand;          // never assigned: the external solver route is unused

    static CoreData& instance();

    // The production system that ships as "default.tvr", for when that file cannot be read.
    static CoreData builtInDefault();

    // Copies the production-system fields of other (what a parameter file holds).
    void assignProductionSystem(const CoreData& other);
    bool sameProductionSystem(const CoreData& other) const;
    // Both correlation tables symmetric from their upper halves, diagonals 1.
    void symmetriseCorrelations();
    // Chosen breeds and traits 1, 2, 3, 4.
    void resetChosenLists();
};

inline CoreData& core() { return CoreData::instance(); }

// Window registry: per module a count that only grows and the windows under their numbers.
enum class Module {
    Ages, Connect, Contributions, Cross, CrossTable, Desire, Diversity, Ellipse, Index22,
    Loci, Loops, Nucleus, PopQTL, Popsim, PopsimMT, Relatives, Sel, SireBr
};
constexpr int ModuleKinds = 18;

class WindowRegistry {
public:
    static WindowRegistry& instance();
    // ModuleCount: windows of the module opened so far.
    int count(Module m) const;
    // Grows the count by one and returns the new window's number.
    int reserve(Module m);
    // Keeps window under its number (1..count).
    void place(Module m, int number, QObject* window);
    // ModuleWindows(n): null for a number never placed or a window since destroyed.
    QObject* window(Module m, int number) const;
    // Class name of a module's window ("Popsim") and the module of a class name.
    static QString className(Module m);
    static bool moduleOf(const QString& className, Module& out);
    void resetForTests();

private:
    std::array<QList<QPointer<QObject>>, ModuleKinds> m_windows;   // element 0 unused
};

} // namespace tavir
