#pragma once
// What the population simulations' input files share: two free lines, the module's tag on
// line 3, then items read free-format. The items every file has are read here in their
// order; a module reads its own items between them.

#include "ResultItems.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <type_traits>

namespace tavir {

struct PopulationInputError {
    enum class Kind { None, Unreadable, WrongTag, BadItem } kind = Kind::None;
    int line = 0;
    QString detail;             // for a wrong tag, the line as written, quoted short
};

// Lines 1 to 3: false with err set when the file ends before line 3 or line 3 is not tag.
bool readInputHead(ItemReader& r, const char* tag, PopulationInputError& err);
// The file's text; false with err set when it cannot be read.
bool readInputText(const QString& path, QString& content, PopulationInputError& err);
// err from the reader's first failure; false when there was one.
bool inputItemsRead(const ItemReader& r, PopulationInputError& err);

// The file's text from path, parsed by parse(content, err, notes).
template <class Parse>
auto readInputFile(const QString& path, PopulationInputError& err, QStringList* notes, Parse parse)
    -> decltype(parse(QString(), err, notes))
{
    QString content;
    if (!readInputText(path, content, err)) return std::nullopt;
    return parse(content, err, notes);
}

// Lines 1 to 3 with the tag, then the pedigree window and the seed, which open every file's
// items; false with err set when the head is wrong.
template <class Input>
bool readInputOpening(ItemReader& r, const char* tag, Input& in, PopulationInputError& err)
{
    if (!readInputHead(r, tag, err)) return false;
    in.PedigreeWindow = r.whole("PedigreeWindow");
    in.PedigreeWindowSize = r.real("PedigreeWindowSize");
    in.Rseed = r.whole("Rseed");
    return true;
}

// The items from RecordSire to NumYears and the litter sizes, as every file has them
// (criterionLine: where the criterion was read); `effects` reads the module's year and sex
// effects between FixedUsed and CriterionCode. The codes are taken as they stand.
template <class Input, class Effects>
void readRunItems(ItemReader& r, Input& in, int& criterionLine, Effects effects)
{
    in.RecordSire = r.whole("RecordSire");
    in.RecordDam = r.whole("RecordDam");
    in.FixedUsed[1] = r.real("FixedUsed(1)");
    in.FixedUsed[2] = r.real("FixedUsed(2)");
    effects();
    in.CriterionCode = r.whole("CriterionCode");
    criterionLine = r.line();
    in.MatingCode = r.whole("MatingCode");
    in.ReplacementPolicy = r.whole("ReplacementPolicy");
    in.YearGo = r.whole("YearGo");
    in.NumYears = r.whole("NumYears");
    static const char* sizes[] = {"LitterSize(0)", "LitterSize(1)", "LitterSize(2)", "LitterSize(3)", "LitterSize(4)"};
    for (size_t k = 0; k < 5; ++k) in.LitterSize[k] = r.real(sizes[k]);
}

// The litter probabilities of maiden and adult dams, in the precision of the module's field.
template <class P>
void readLitterProbabilities(ItemReader& r, std::array<P, 5>& maiden, std::array<P, 5>& adult)
{
    static const char* m[] = {"LitterProbMaiden(0)", "LitterProbMaiden(1)", "LitterProbMaiden(2)", "LitterProbMaiden(3)", "LitterProbMaiden(4)"};
    static const char* a[] = {"LitterProbAdult(0)", "LitterProbAdult(1)", "LitterProbAdult(2)", "LitterProbAdult(3)", "LitterProbAdult(4)"};
    for (size_t k = 0; k < 5; ++k) maiden[k] = std::is_same_v<P, float> ? P(r.single(m[k])) : P(r.real(m[k]));
    for (size_t k = 0; k < 5; ++k) adult[k] = std::is_same_v<P, float> ? P(r.single(a[k])) : P(r.real(a[k]));
}

// The year-effect standard deviations and sex effects of four traits.
template <class Input>
void readFourTraitEffects(ItemReader& r, Input& in)
{
    static const char* ysd[] = {"YSD(1)", "YSD(2)", "YSD(3)", "YSD(4)"};
    static const char* sex[] = {"SexEff(1)", "SexEff(2)", "SexEff(3)", "SexEff(4)"};
    for (size_t t = 0; t < 4; ++t) in.YSD[t] = r.real(ysd[t]);
    for (size_t t = 0; t < 4; ++t) in.SexEff[t] = r.real(sex[t]);
}

// The items of a four-trait file after its own: the run items with the four traits' effects
// and the litter probabilities; nullopt with err set on a failure. A criterion other than 1,
// 2 and 4 is told in notes (with file and line) and 1 is used.
template <class Input>
std::optional<Input> readFourTraitRest(ItemReader& r, Input& in, const QString& file, PopulationInputError& err,
                                       QStringList* notes)
{
    int criterionLine = 0;
    readRunItems(r, in, criterionLine, [&] { readFourTraitEffects(r, in); });
    readLitterProbabilities(r, in.LitterProbMaiden, in.LitterProbAdult);
    if (!inputItemsRead(r, err)) return std::nullopt;
    if (in.CriterionCode == 1 || in.CriterionCode == 2 || in.CriterionCode == 4) return in;
    if (notes)
        *notes << QStringLiteral("%1, line %2: CriterionCode %3 is not one of 1 (random), 2 (selection index) "
                                 "and 4 (4-trait BLUP); 1 is used.")
                      .arg(file, QString::number(criterionLine), QString::number(in.CriterionCode));
    in.CriterionCode = 1;
    return in;
}

} // namespace tavir
