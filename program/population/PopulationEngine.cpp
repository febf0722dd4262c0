#include "PopulationEngine.h"

#include "CoreData.h"

namespace tavir {

void PopulationSettings::takeAges(const CoreData& d)
{
    MaleFirstDrop = d.PopMaleFirstDrop; FemaleFirstDrop = d.PopFemaleFirstDrop;
    MaleLastDrop = d.PopMaleLastDrop; FemaleLastDrop = d.PopFemaleLastDrop;
    MaleSurvival = d.PopMaleSurvival; FemaleSurvival = d.PopFemaleSurvival;
}

void PopulationSettings::giveAges(CoreData& d) const
{
    d.PopMaleFirstDrop = MaleFirstDrop; d.PopFemaleFirstDrop = FemaleFirstDrop;
    d.PopMaleLastDrop = MaleLastDrop; d.PopFemaleLastDrop = FemaleLastDrop;
    d.PopMaleSurvival = MaleSurvival; d.PopFemaleSurvival = FemaleSurvival;
}

} // namespace tavir
