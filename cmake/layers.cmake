# SPDX-License-Identifier: MIT
# The layers by construction: core/ and ui/ see the standard library and the
# plain folders of platform/ (services/, toolkit/, lists/, common/), nothing
# else. Checked twice: their libraries may link only the plain layers, and
# their sources may include no toolkit, no operating-system header and no
# implementation under platform/ (at configure time and again on every build
# that touches them). The toolkit and the
# operating system are two axes: platform/qt/ includes nothing of
# platform/linux/ or platform/win32/, nor they of platform/qt/ (checked with
# core/ and ui/), and no target of one system's build compiles a source of
# the other's folder (checked once every target is known).

# The targets of `dir` and of the directories below it.
function(_tapisto_targets_below dir out)
  get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS _subdirs)
    _tapisto_targets_below("${sub}" _below)
    list(APPEND _targets ${_below})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# Fails when a target of this build compiles a source under `root`'s folder
# of the other operating system: a Windows build (`os` win32) nothing under
# platform/linux/, a Linux build nothing under platform/win32/. What both
# share lives in platform/'s plain folders.
function(tapisto_check_os_sources root os)
  if(os STREQUAL "win32")
    set(_other linux)
  else()
    set(_other win32)
  endif()
  set(_offences "")
  _tapisto_targets_below("${CMAKE_SOURCE_DIR}" _targets)
  foreach(target IN LISTS _targets)
    get_target_property(_sources ${target} SOURCES)
    get_target_property(_dir ${target} SOURCE_DIR)
    if(NOT _sources)
      continue()
    endif()
    foreach(src IN LISTS _sources)
      if(src MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY "${_dir}" NORMALIZE OUTPUT_VARIABLE _full)
      cmake_path(IS_PREFIX root "${_full}" NORMALIZE _inside)
      if(_inside)
        file(RELATIVE_PATH _rel "${root}" "${_full}")
        if(_rel MATCHES "^platform/${_other}/")
          string(APPEND _offences "\n  ${target}: ${_rel}")
        endif()
      endif()
    endforeach()
  endforeach()
  if(_offences)
    message(FATAL_ERROR "the ${os} build compiles nothing of platform/${_other}/; what both "
                        "systems share lives in platform/common/. These sources cross over:${_offences}")
  endif()
endfunction()

function(tapisto_check_layers)
  set(_plain tapisto_platform tapisto_core tapisto_ui)
  foreach(target tapisto_core tapisto_ui)
    get_target_property(_links ${target} LINK_LIBRARIES)
    foreach(lib IN LISTS _links)
      if(NOT lib IN_LIST _plain)
        message(FATAL_ERROR "${target} links ${lib}: core/ and ui/ may link only ${_plain}")
      endif()
    endforeach()
  endforeach()
  set(_dirs core ui platform/services platform/toolkit platform/lists platform/common
            platform/qt platform/linux platform/win32)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DDIRS=${_dirs}"
                          -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "layer check failed")
  endif()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/core/*.h ${PROJECT_SOURCE_DIR}/core/*.cpp
    ${PROJECT_SOURCE_DIR}/ui/*.h ${PROJECT_SOURCE_DIR}/ui/*.cpp
    ${PROJECT_SOURCE_DIR}/platform/services/*.h ${PROJECT_SOURCE_DIR}/platform/toolkit/*.h
    ${PROJECT_SOURCE_DIR}/platform/toolkit/*.cpp ${PROJECT_SOURCE_DIR}/platform/lists/*.h
    ${PROJECT_SOURCE_DIR}/platform/common/*.h ${PROJECT_SOURCE_DIR}/platform/common/*.cpp)
  set(_stamp ${CMAKE_BINARY_DIR}/layers.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DDIRS=${_dirs}" -DSTAMP=${_stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    DEPENDS ${_sources} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking that core/, ui/ and platform/ include only what their layer may see"
    VERBATIM)
  add_custom_target(tapisto_layers DEPENDS ${_stamp})
  add_dependencies(tapisto_core tapisto_layers)
  add_dependencies(tapisto_ui tapisto_layers)
  if(TARGET tapisto_platform_qt)
    add_dependencies(tapisto_platform_qt tapisto_layers)
  endif()
  # Once the whole tree, tests included, has made its targets.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR}
    CALL tapisto_check_os_sources "${PROJECT_SOURCE_DIR}" "${TAPISTO_OS}")
endfunction()
