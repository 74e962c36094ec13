# SPDX-License-Identifier: MIT
# The layers by construction: core/ and ui/ see the standard library and the
# interfaces of platform/, nothing else. Checked twice: their libraries may
# link only the plain layers, and their sources may include no toolkit, no
# operating-system header and no implementation under platform/ (at configure
# time and again on every build that touches them).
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
  set(_dirs core ui)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DDIRS=${_dirs}"
                          -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "layer check failed")
  endif()
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/core/*.h ${PROJECT_SOURCE_DIR}/core/*.cpp
    ${PROJECT_SOURCE_DIR}/ui/*.h ${PROJECT_SOURCE_DIR}/ui/*.cpp)
  set(_stamp ${CMAKE_BINARY_DIR}/layers.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DDIRS=${_dirs}" -DSTAMP=${_stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    DEPENDS ${_sources} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking that core/ and ui/ include only the standard library and platform/'s interfaces"
    VERBATIM)
  add_custom_target(tapisto_layers DEPENDS ${_stamp})
  add_dependencies(tapisto_core tapisto_layers)
  add_dependencies(tapisto_ui tapisto_layers)
endfunction()
