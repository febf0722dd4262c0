# popqtl: the PopQTL window (widgets).
add_library(popqtl STATIC PopQTLWindow.h PopQTLWindow.cpp)
target_link_libraries(popqtl PUBLIC popqtl_core population platform captions shell Qt6::Widgets)

tavir_add_test(popqtl_window_test GUI
  SOURCES tests/PopQTLWindowTest.cpp
  LIBS popqtl platform_testing)
if(TARGET popqtl_window_test)
  add_dependencies(popqtl_window_test evsolve tavir_data)
endif()
if(TARGET popqtl_window_test)
  target_include_directories(popqtl_window_test PRIVATE ${CMAKE_SOURCE_DIR}/program/population/tests)
endif()
