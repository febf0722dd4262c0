# The German locale (decimal comma) that tests linking worknumbers_testing run under, made by
# the build with localedef into its own folder so that no system locale is needed; glibc finds
# it through LOCPATH.
if(TAVIR_TESTS)
  set(TAVIR_TEST_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
  find_program(TAVIR_LOCALEDEF localedef)
  add_custom_command(OUTPUT ${TAVIR_TEST_LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC
    COMMAND ${CMAKE_COMMAND} -DLOCALEDEF=${TAVIR_LOCALEDEF} -DOUT=${TAVIR_TEST_LOCALE_DIR}/de_DE.UTF-8
            -P ${CMAKE_CURRENT_LIST_DIR}/MakeTestLocale.cmake
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/MakeTestLocale.cmake
    COMMENT "Making the de_DE.UTF-8 locale for the tests")
  add_custom_target(tavir_test_locale ALL DEPENDS ${TAVIR_TEST_LOCALE_DIR}/de_DE.UTF-8/LC_NUMERIC)
endif()

# tavir_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest executable registered with CTest. GUI tests run offscreen; a program linking
# worknumbers_testing gets LOCPATH naming the tests' locale folder (which replaces the system's
# locales for it).
include(GoogleTest)
function(tavir_add_test name)
  if(NOT TAVIR_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # The folder's fixtures (tests/data); tools/test.sh sets the sanitizer options.
  target_compile_definitions(${name} PRIVATE TAVIR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set(locale)
  if(worknumbers_testing IN_LIST T_LIBS)
    set(locale ENVIRONMENT_MODIFICATION LOCPATH=set:${TAVIR_TEST_LOCALE_DIR})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${TAVIR_BIN_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ${locale} TIMEOUT 600)
endfunction()

# tavir_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target (LLVMFuzzerTestOneInput), built only in a clang tree configured with
# -DTAVIR_FUZZ=ON, where every target carries coverage and the address and undefined sanitizers.
function(tavir_add_fuzzer name)
  if(NOT TAVIR_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
