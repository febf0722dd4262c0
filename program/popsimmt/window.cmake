# popsimmt: the PopsimMT window (widgets).
add_library(popsimmt STATIC PopsimMTWindow.h PopsimMTWindow.cpp)
target_link_libraries(popsimmt PUBLIC popsimmt_core population platform captions shell Qt6::Widgets)

tavir_add_test(popsimmt_window_test GUI
  SOURCES tests/PopsimMTWindowTest.cpp
  LIBS popsimmt platform_testing)
if(TARGET popsimmt_window_test)
  add_dependencies(popsimmt_window_test evsolve tavir_data)
endif()
if(TARGET popsimmt_window_test)
  target_include_directories(popsimmt_window_test PRIVATE ${CMAKE_SOURCE_DIR}/program/population/tests)
endif()
