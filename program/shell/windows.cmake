# The main window, title window, start page, language dialog and module windows.
target_sources(shell PRIVATE
  ModuleWindows.h ModuleWindows.cpp
  StartUp.h StartUp.cpp
  HelpMenu.h HelpMenu.cpp
  MainWindow.h MainWindow.cpp
  LangFrm.h LangFrm.cpp
  Launcher.h Launcher.cpp
  Frm_Splash.h Frm_Splash.cpp)

tavir_add_test(shell_windows_test GUI
  SOURCES tests/StartUpTest.cpp tests/ModuleWindowsTest.cpp tests/HelpMenuTest.cpp tests/MainWindowTest.cpp
          tests/TitleWindowTest.cpp
  LIBS shell platform_testing)
if(TARGET shell_windows_test)
  target_compile_definitions(shell_windows_test PRIVATE TAVIR_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
endif()
