# population: what the population windows share on screen (widgets).
add_library(population STATIC PopulationViews.h PopulationViews.cpp PopulationWindow.h PopulationWindow.cpp
  FourTraitWindow.h FourTraitWindow.cpp)
target_link_libraries(population PUBLIC population_core platform shell Qt6::Widgets)
