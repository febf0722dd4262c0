# crossbreeding: the Cross, Sire Breed, CrossTable and Mate windows (widgets).
add_library(crossbreeding STATIC
  CrossWindow.h CrossWindow.cpp
  SireBrWindow.h SireBrWindow.cpp
  CrossTableWindow.h CrossTableWindow.cpp
  MateWindow.h MateWindow.cpp)
target_link_libraries(crossbreeding PUBLIC crossbreeding_core platform captions shell Qt6::Widgets)

tavir_add_test(crossbreeding_window_test GUI
  SOURCES tests/CrossWindowTest.cpp tests/SireBrWindowTest.cpp tests/CrossTableWindowTest.cpp tests/MateWindowTest.cpp
  LIBS crossbreeding platform_testing)
if(TARGET crossbreeding_window_test)
  # The Mate window's tests call the mate library.
  add_dependencies(crossbreeding_window_test mate)
endif()
