# tq7_archive(OUTPUT FROM FLAGS MEMBERS...): packs MEMBERS, relative to the
# folder FROM, into the archive OUTPUT with `cmake -E tar FLAGS`. The archive
# is written under a temporary name beside OUTPUT and renamed into place, so
# that OUTPUT is either the old archive or the whole new one.
function(tq7_archive output from flags)
  get_filename_component(folder ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar ${flags} ${output}.new -- ${ARGN}
    WORKING_DIRECTORY ${from} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE ${output}.new)
    message(FATAL_ERROR "cannot write ${output}")
  endif()
  file(RENAME ${output}.new ${output})
endfunction()
