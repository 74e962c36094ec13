# SPDX-License-Identifier: MIT
# Fails when a source of a plain-C++ layer (core/, ui/) includes a toolkit,
# an operating system's headers or an implementation of the platform.
#   cmake -DROOT=<source dir> -DDIRS="core;ui" [-DSTAMP=<file>] -P check_layers.cmake
set(_forbidden
  "#[ \t]*include[ \t]*[\"<]platform/(qt|linux|win32)/"
  "#[ \t]*include[ \t]*<Q[A-Za-z]"
  "#[ \t]*include[ \t]*<Qt[A-Za-z]*/"
  "#[ \t]*include[ \t]*<(xcb|X11|gio|glib|dbus|wayland)[/-]"
  "#[ \t]*include[ \t]*<(windows|winuser|windef|winbase|shlobj|commctrl)\\.h>"
  "#[ \t]*include[ \t]*<(unistd|fcntl|dirent|pwd|grp|poll|signal)\\.h>"
  "#[ \t]*include[ \t]*<sys/")
set(_offences "")
foreach(dir IN LISTS DIRS)
  file(GLOB_RECURSE _sources "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
  foreach(src IN LISTS _sources)
    file(STRINGS "${src}" _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS _lines)
      foreach(pattern IN LISTS _forbidden)
        if(line MATCHES "${pattern}")
          file(RELATIVE_PATH _rel "${ROOT}" "${src}")
          string(APPEND _offences "\n  ${_rel}: ${line}")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(_offences)
  message(FATAL_ERROR "core/ and ui/ use the standard library and the interfaces of platform/ only; "
                      "these includes reach past them:${_offences}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
