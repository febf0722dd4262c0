# popsim: the Popsim window (widgets).
add_library(popsim STATIC PopsimWindow.h PopsimWindow.cpp)
target_link_libraries(popsim PUBLIC popsim_core population platform captions shell Qt6::Widgets)

tavir_add_test(popsim_window_test GUI
  SOURCES tests/PopsimWindowTest.cpp
  LIBS popsim platform_testing)
if(TARGET popsim_window_test)
  # Runs read popsim.inp beside the test and call the evsolve library.
  add_dependencies(popsim_window_test evsolve tavir_data)
endif()
if(TARGET popsim_window_test)
  target_include_directories(popsim_window_test PRIVATE ${CMAKE_SOURCE_DIR}/program/population/tests)
endif()
