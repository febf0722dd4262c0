# tavir_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# One GoogleTest executable registered with CTest. GUI tests run offscreen.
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
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${TAVIR_BIN_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 600)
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
