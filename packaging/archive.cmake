# tq7_archive(OUTPUT file FROM folder MODE flags [FORMAT format] MEMBERS...):
# packs MEMBERS, relative to FROM, into the archive OUTPUT with
# `cmake -E tar MODE` (and --format=FORMAT). The archive is written under a
# temporary name beside OUTPUT and renamed into place, so that OUTPUT is
# either the old archive or the whole new one.
function(tq7_archive)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;FROM;MODE;FORMAT" "MEMBERS")
  set(options "")
  if(arg_FORMAT)
    set(options --format=${arg_FORMAT})
  endif()
  get_filename_component(folder ${arg_OUTPUT} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar ${arg_MODE} ${arg_OUTPUT}.new ${options} -- ${arg_MEMBERS}
    WORKING_DIRECTORY ${arg_FROM} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${arg_OUTPUT}.new)
    message(FATAL_ERROR "cannot write ${arg_OUTPUT}")
  endif()
  file(RENAME ${arg_OUTPUT}.new ${arg_OUTPUT})
endfunction()
