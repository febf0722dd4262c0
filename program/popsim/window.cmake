# popsim: the Popsim window (widgets).
if(TARGET platform)
  add_library(popsim STATIC PopsimWindow.h PopsimWindow.cpp)
  target_link_libraries(popsim PUBLIC popsim_core population platform captions shell Qt6::Widgets)

  tavir_add_test(popsim_window_test GUI
    SOURCES tests/PopsimWindowTest.cpp
    LIBS popsim platform_testing)
  if(TARGET popsim_window_test AND TARGET blup_core)
    target_compile_definitions(popsim_window_test PRIVATE TAVIR_HAVE_BLUP)
  endif()
endif()
