# cmake -DLOCALEDEF=<localedef> -DOUT=<folder> -P MakeTestLocale.cmake
# Makes the de_DE.UTF-8 locale the tests run under in OUT. localedef exits 1 when it warned
# but wrote the locale; what counts is whether the locale is there. Without it the build goes
# on and the tests that need the locale fail, naming what is missing.
file(REMOVE_RECURSE "${OUT}")
get_filename_component(parent "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
set(rc "localedef not found")
if(LOCALEDEF)
  execute_process(COMMAND "${LOCALEDEF}" -i de_DE -f UTF-8 "${OUT}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
endif()
if(NOT (rc STREQUAL "0" OR rc STREQUAL "1") OR NOT EXISTS "${OUT}/LC_NUMERIC")
  file(REMOVE_RECURSE "${OUT}")
  message(WARNING "The de_DE.UTF-8 locale for the tests could not be made (${rc}); the tests that "
                  "need it will fail. Install Debian's locales package (tools/install-deps.sh).\n${log}")
endif()
