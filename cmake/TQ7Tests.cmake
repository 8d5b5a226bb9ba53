# tq7_add_gtests(TARGET [PREFIX prefix] [NAME name] [LABELS labels...]
#                [FIXTURES fixtures...] [TIMEOUT seconds] [ARGS args...])
#
# Registers the GoogleTest cases of TARGET with CTest. Built for the machine
# itself, each case is a test of its own. Built for Windows and run under
# Wine, the whole program is one test: one Wine process per program instead
# of one per case, inside the Wine session that the build's fixture starts;
# NAME names it (default PREFIX then TARGET), so that one program can be run
# more than once with other arguments.
function(tq7_add_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;NAME;TIMEOUT" "LABELS;FIXTURES;ARGS")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    if(NOT arg_NAME)
      set(arg_NAME ${arg_PREFIX}${target})
    endif()
    add_test(NAME ${arg_NAME} COMMAND ${target} ${arg_ARGS})
    set_tests_properties(${arg_NAME} PROPERTIES
      LABELS "${arg_LABELS};windows"
      FIXTURES_REQUIRED "${arg_FIXTURES};wine_session"
      TIMEOUT ${arg_TIMEOUT})
  else()
    if(arg_FIXTURES OR arg_NAME)
      message(FATAL_ERROR "tq7_add_gtests: FIXTURES and NAME are for the Windows build only")
    endif()
    include(GoogleTest)
    gtest_discover_tests(${target}
      TEST_PREFIX "${arg_PREFIX}"
      EXTRA_ARGS ${arg_ARGS}
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT})
  endif()
endfunction()
