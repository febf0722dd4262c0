# Ages, Nucleus and Desire: their cores in selection_core, their windows in selection.
target_sources(selection_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AgesCore.h ${CMAKE_CURRENT_LIST_DIR}/AgesCore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NucleusModel.h ${CMAKE_CURRENT_LIST_DIR}/NucleusModel.cpp)
target_sources(selection PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AgesWindow.h ${CMAKE_CURRENT_LIST_DIR}/AgesWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NucleusWindow.h ${CMAKE_CURRENT_LIST_DIR}/NucleusWindow.cpp)

tavir_add_test(ages_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/AgesCoreTest.cpp
  LIBS selection_core)
tavir_add_test(nucleus_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/NucleusModelTest.cpp
  LIBS selection_core)
tavir_add_test(selection_ages_nucleus_window_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/AgesNucleusWindowTest.cpp
  LIBS selection platform_testing)

# Desire: the index core and its parameter file, the window, the file reader's fuzz target.
target_sources(selection_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesireIndex.h ${CMAKE_CURRENT_LIST_DIR}/DesireIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesireFile.h ${CMAKE_CURRENT_LIST_DIR}/DesireFile.cpp)
tavir_add_test(desire_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DesireCoreTest.cpp
  LIBS selection_core)
tavir_add_fuzzer(fuzz_desirefile SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/DesireFileFuzz.cpp LIBS selection_core)
target_sources(selection PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesireWindow.h ${CMAKE_CURRENT_LIST_DIR}/DesireWindow.cpp)
tavir_add_test(selection_desire_window_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DesireWindowTest.cpp
  LIBS selection platform_testing)
