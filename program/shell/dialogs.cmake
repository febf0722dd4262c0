# The core-data editor and listing, the selection-index and breed-and-trait dialogs.
target_sources(shell PRIVATE
  DialogSupport.h DialogSupport.cpp
  EditCoreCells.h EditCoreCells.cpp
  EditCore.h EditCore.cpp
  CoreDataListing.h CoreDataListing.cpp
  DataView.h DataView.cpp
  CalcSelIndex.h CalcSelIndex.cpp
  BreedTrait.h BreedTrait.cpp)

tavir_add_test(shell_dialogs_test GUI
  SOURCES tests/EditCoreTest.cpp tests/DataViewTest.cpp tests/CalcSelIndexTest.cpp tests/BreedTraitTest.cpp
          tests/CoreDataWindowsTest.cpp
          tests/DialogTestSupport.h
  LIBS shell platform_testing)
if(TARGET shell_dialogs_test)
  target_compile_definitions(shell_dialogs_test PRIVATE TAVIR_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endif()
