# The program's version, from one place: the project version, with the
# distance from its release tag (git describe) where the tree has one.
#
#   project version 1.0, no tag v1.0       -> "1.0"            1,0,0,0
#   HEAD tagged v1.0                       -> "1.0"            1,0,0,0
#   three commits after v1.0               -> "1.0-3-g1a2b3c4" 1,0,0,3
#   HEAD tagged v1.1, project version 1.0  -> configure error
#
# The version is major.minor[.patch]; the fourth number of the Windows
# version resource counts the commits since the tag.

# kb_version(<project version> <source dir> <prefix>) sets <prefix>_TEXT,
# <prefix>_QUAD ("1,0,0,3"), <prefix>_QUAD_TEXT ("1.0.0.3") and <prefix>_BUILD (the commit).
function(kb_version version source_dir prefix)
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  if(count LESS 2 OR count GREATER 3)
    message(FATAL_ERROR "version ${version}: write it as major.minor[.patch]")
  endif()
  if(count EQUAL 2)
    list(APPEND parts 0)
  endif()

  set(text "${version}")
  set(commits 0)
  find_program(KB_GIT git)
  if(KB_GIT AND EXISTS "${source_dir}/.git")
    execute_process(COMMAND "${KB_GIT}" -C "${source_dir}" tag --points-at HEAD --list "v[0-9]*"
                    OUTPUT_VARIABLE head_tags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" head_tags "${head_tags}")
    if(head_tags AND NOT "v${version}" IN_LIST head_tags)
      message(FATAL_ERROR "HEAD is tagged ${head_tags}, but the project version is ${version}: "
                          "set project(... VERSION) to the tag's version")
    endif()
    execute_process(COMMAND "${KB_GIT}" -C "${source_dir}" describe --tags --long --abbrev=7 --match "v${version}"
                    OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND described MATCHES "-([0-9]+)-g([0-9a-f]+)$")
      set(commits "${CMAKE_MATCH_1}")
      if(commits GREATER 0)
        set(text "${version}-${commits}-g${CMAKE_MATCH_2}")
      endif()
    endif()
  endif()

  # The build: the commit the tree is at, short, as the about box names it.
  set(build "")
  if(KB_GIT AND EXISTS "${source_dir}/.git")
    execute_process(COMMAND "${KB_GIT}" -C "${source_dir}" rev-parse --short=7 HEAD OUTPUT_VARIABLE build
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()

  list(APPEND parts ${commits})
  list(JOIN parts "," quad)
  list(JOIN parts "." quad_text)
  set(${prefix}_TEXT "${text}" PARENT_SCOPE)
  set(${prefix}_QUAD "${quad}" PARENT_SCOPE)
  set(${prefix}_QUAD_TEXT "${quad_text}" PARENT_SCOPE)
  set(${prefix}_BUILD "${build}" PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
  kb_version("${PROJECT_VERSION}" "${PROJECT_SOURCE_DIR}" KB_VERSION)
  message(STATUS "Kitebar version ${KB_VERSION_TEXT} (${KB_VERSION_QUAD_TEXT})")
  set(kb_generated "${PROJECT_BINARY_DIR}/generated")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/kitebar_version.h.in" "${kb_generated}/kitebar_version.h" @ONLY)
  # For scripts/package.sh: the version as the file name carries it.
  file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/kitebar-version.txt" CONTENT "${KB_VERSION_TEXT}\n")
  add_library(kb_version INTERFACE)
  target_include_directories(kb_version INTERFACE "${kb_generated}")
endif()
