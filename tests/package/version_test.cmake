# The version rules of cmake/version.cmake against small git histories.
#   cmake -P version_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/version.cmake)

if(KB_CASE STREQUAL "mismatch")
  # Run in a process of its own: a configure error ends the script.
  kb_version(1.0 "${KB_REPO}" v)
  return()
endif()

find_program(git git REQUIRED)
# In the folder the test runs in (the build tree).
set(repo "${CMAKE_CURRENT_BINARY_DIR}/version-test-repo")
file(REMOVE_RECURSE "${repo}")
file(MAKE_DIRECTORY "${repo}")

function(run)
  execute_process(COMMAND ${git} -C "${repo}" -c user.name=t -c user.email=t@example.invalid ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "git ${ARGN}: ${err}")
  endif()
endfunction()

function(expect version text quad)
  kb_version(${version} "${repo}" v)
  if(NOT v_TEXT STREQUAL "${text}" OR NOT v_QUAD STREQUAL "${quad}")
    message(SEND_ERROR "${version} (${what}): got ${v_TEXT} ${v_QUAD}, expected ${text} ${quad}")
  endif()
endfunction()

set(what "not a git tree")
expect(1.0 1.0 1,0,0,0)

run(init -q)
run(commit -q --allow-empty -m one)
set(what "no tag yet")
expect(1.0 1.0 1,0,0,0)

run(tag v0.9)
run(commit -q --allow-empty -m two)
set(what "only an older release's tag")
expect(1.0 1.0 1,0,0,0)

run(tag v1.0)
set(what "HEAD is the release tag")
expect(1.0 1.0 1,0,0,0)

foreach(n 1 2 3)
  run(commit -q --allow-empty -m after${n})
endforeach()
execute_process(COMMAND ${git} -C "${repo}" rev-parse --short=7 HEAD OUTPUT_VARIABLE head
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(what "three commits after the release tag")
expect(1.0 1.0-3-g${head} 1,0,0,3)

run(tag v1.2.3)
set(what "a three-part version at its tag")
expect(1.2.3 1.2.3 1,2,3,0)

run(tag v1.1)
execute_process(COMMAND ${CMAKE_COMMAND} -DKB_CASE=mismatch -DKB_REPO=${repo} -P ${CMAKE_CURRENT_LIST_FILE}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "HEAD is tagged")
  message(SEND_ERROR "a tag v1.1 on a 1.0 tree was not refused: ${err}")
endif()

file(REMOVE_RECURSE "${repo}")
