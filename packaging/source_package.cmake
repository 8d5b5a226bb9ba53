# Makes the source package TQ7-<version>-src.tar.gz (cmake -P): the files of
# a fresh clone in one folder TQ7-<version>/, from which make test passes.
# In a git work tree those are the files git lists (tracked ones, and new
# ones not ignored); in an unpacked source package, every file but the build
# folders and dist/. The package is written under a temporary name and
# renamed into place.
#
# Variables: OUTPUT, WORK (a folder of its own), SOURCE_DIR, VERSION.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/archive.cmake)
foreach(variable OUTPUT WORK SOURCE_DIR VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "source_package.cmake: ${variable} is not set")
  endif()
endforeach()

if(EXISTS ${SOURCE_DIR}/.git)
  execute_process(
    COMMAND git -c core.quotePath=false -C ${SOURCE_DIR} ls-files --cached --others --exclude-standard
    OUTPUT_VARIABLE listed RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "git cannot list the files of ${SOURCE_DIR}")
  endif()
  string(REGEX REPLACE "\n$" "" listed "${listed}")
  string(REPLACE "\n" ";" files "${listed}")
else()
  # The build folders are left out before they are read: a Wine prefix in
  # one links to the whole file system.
  file(GLOB top RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/* ${SOURCE_DIR}/.*)
  list(FILTER top EXCLUDE REGEX "^(build|build-.*|dist|\\.git)$")
  set(files "")
  foreach(entry ${top})
    if(IS_DIRECTORY ${SOURCE_DIR}/${entry})
      file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${entry}/*)
      list(APPEND files ${found})
    else()
      list(APPEND files ${entry})
    endif()
  endforeach()
endif()

set(name TQ7-${VERSION})
set(stage ${WORK}/${name})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${stage})
set(count 0)
foreach(file ${files})
  # git quotes the names that a list here cannot hold.
  if(file MATCHES "^\"")
    message(FATAL_ERROR "source_package.cmake: a file name git quotes: ${file}")
  endif()
  # A tracked file deleted in the work tree is not in a fresh clone either.
  if(NOT EXISTS ${SOURCE_DIR}/${file} OR IS_DIRECTORY ${SOURCE_DIR}/${file})
    continue()
  endif()
  get_filename_component(folder ${file} DIRECTORY)
  file(COPY ${SOURCE_DIR}/${file} DESTINATION ${stage}/${folder})
  math(EXPR count "${count} + 1")
endforeach()
if(NOT EXISTS ${stage}/Makefile OR NOT EXISTS ${stage}/VERSION)
  message(FATAL_ERROR "source_package.cmake: ${SOURCE_DIR} holds no TQ7 sources")
endif()

tq7_archive(OUTPUT ${OUTPUT} FROM ${WORK} MODE czf MEMBERS ${name})
message(STATUS "${OUTPUT}: ${count} files")
