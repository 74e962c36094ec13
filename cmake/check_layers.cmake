# SPDX-License-Identifier: MIT
# Fails when a source of a layer includes what that layer may not see:
#   core/, ui/, platform/services/, platform/toolkit/, platform/lists/,
#   platform/common/  plain C++: no toolkit, no operating system's headers
#                   (nor fontconfig), no implementation of the platform;
#   platform/qt/    the toolkit axis: no operating system nor fontconfig, neither
#                   platform/linux/ nor platform/win32/ nor the systems' own
#                   headers; a system reaches it through platform/'s
#                   interfaces, handed over by app/;
#   platform/linux/ the operating-system axis: not the toolkit's layer
#                   (platform/qt/) nor the other system's (platform/win32/);
#   platform/win32/ toolkit and system of Windows in one: nothing of
#                   platform/qt/ or platform/linux/.
#   cmake -DROOT=<source dir> -DDIRS="core;ui;platform/qt;..." [-DSTAMP=<file>] -P check_layers.cmake
set(_os_headers
  "#[ \t]*include[ \t]*<(xcb|X11|gio|glib|dbus|wayland|fontconfig)[/-]"
  "#[ \t]*include[ \t]*<(windows|winuser|windef|winbase|shlobj|commctrl)\\.h>"
  "#[ \t]*include[ \t]*<(unistd|fcntl|dirent|pwd|grp|poll|signal)\\.h>"
  "#[ \t]*include[ \t]*<sys/")
set(_forbidden_plain
  "#[ \t]*include[ \t]*[\"<]platform/(qt|linux|win32)/"
  "#[ \t]*include[ \t]*<Q[A-Za-z]"
  "#[ \t]*include[ \t]*<Qt[A-Za-z]*/"
  ${_os_headers})
set(_forbidden_toolkit
  "#[ \t]*include[ \t]*[\"<]platform/(linux|win32)/"
  ${_os_headers})

set(_offences "")
set(_rules "")
foreach(dir IN LISTS DIRS)
  if(dir STREQUAL "platform/qt")
    set(_forbidden ${_forbidden_toolkit})
    set(_rule "${dir}/ sees its toolkit and platform/'s interfaces, no operating system")
  elseif(dir STREQUAL "platform/linux")
    set(_forbidden "#[ \t]*include[ \t]*[\"<]platform/(qt|win32)/")
    set(_rule "${dir}/ sees the system and platform/'s interfaces, not platform/qt/ or platform/win32/")
  elseif(dir STREQUAL "platform/win32")
    set(_forbidden "#[ \t]*include[ \t]*[\"<]platform/(qt|linux)/")
    set(_rule "${dir}/ sees Windows and platform/'s interfaces, not platform/qt/ or platform/linux/")
  else()
    set(_forbidden ${_forbidden_plain})
    set(_rule "${dir}/ uses the standard library and platform/'s plain folders only")
  endif()
  file(GLOB_RECURSE _sources "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
  set(_found FALSE)
  foreach(src IN LISTS _sources)
    file(STRINGS "${src}" _lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS _lines)
      foreach(pattern IN LISTS _forbidden)
        if(line MATCHES "${pattern}")
          file(RELATIVE_PATH _rel "${ROOT}" "${src}")
          string(APPEND _offences "\n  ${_rel}: ${line}")
          set(_found TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(_found)
    string(APPEND _rules "\n${_rule}")
  endif()
endforeach()
if(_offences)
  message(FATAL_ERROR "${_rules}\nthese includes reach past them:${_offences}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
