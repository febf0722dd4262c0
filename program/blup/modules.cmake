# The two teaching modules that use the BLUP engine: Relatives and Connect.
# Each has a plain core (no widgets) and a window that only draws and handles input.
add_library(relatives_core STATIC RelativesCore.h RelativesCore.cpp)
target_include_directories(relatives_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(relatives_core PUBLIC blup_core shell_core Qt6::Core)

add_library(connect_core STATIC ConnectCore.h ConnectCore.cpp ConnectLayout.h ConnectLayout.cpp)
target_include_directories(connect_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(connect_core PUBLIC blup_core shell_core Qt6::Core)

tavir_add_test(relatives_core_test SOURCES tests/RelativesCoreTest.cpp LIBS relatives_core platform_testing)
tavir_add_test(connect_core_test SOURCES tests/ConnectCoreTest.cpp LIBS connect_core platform_testing)

add_library(relatives STATIC RelativesWindow.h RelativesWindow.cpp)
target_link_libraries(relatives PUBLIC relatives_core platform captions Qt6::Widgets)

add_library(connect STATIC ConnectWindow.h ConnectWindow.cpp)
target_link_libraries(connect PUBLIC connect_core platform captions Qt6::Widgets)

# The program links `blup`: both module windows come with it.
add_library(blup INTERFACE)
target_link_libraries(blup INTERFACE relatives connect)

tavir_add_test(relatives_window_test GUI SOURCES tests/RelativesWindowTest.cpp LIBS relatives platform_testing)
tavir_add_test(connect_window_test GUI SOURCES tests/ConnectWindowTest.cpp LIBS connect platform_testing)
# The Connect window's test holds the external route busy with the stand-in solver.
if(TARGET connect_window_test)
  add_dependencies(connect_window_test blup_solver_stub)
endif()
