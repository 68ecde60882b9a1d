# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows user gets: one program folder (the program, Qt's DLLs and the two plugins
# it needs, the compiler's runtime DLLs, the licences), as a portable zip and as an NSIS
# installer with a Start-menu entry and an uninstaller.
#   cpack -G ZIP   -> vqr30-panel-<version>-win64.zip
#   cpack -G NSIS  -> vqr30-panel-<version>-win64-setup.exe

set(VQ_WINDOWS_ICON ${CMAKE_CURRENT_SOURCE_DIR}/windows/vqr30-panel.ico)
configure_file(windows/vqr30-panel.rc.in ${CMAKE_CURRENT_BINARY_DIR}/vqr30-panel.rc @ONLY)
target_sources(vqr30-panel PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/vqr30-panel.rc)
set_target_properties(vqr30-panel PROPERTIES WIN32_EXECUTABLE ON)

install(TARGETS vqr30-panel RUNTIME DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> $<TARGET_FILE:Qt6::Network>
        DESTINATION .)
# Qt looks for its plugins in folders beside the program.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler's runtime, as the compiler itself finds it.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE _dll
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_dll}" OR NOT EXISTS "${_dll}")
    message(FATAL_ERROR "The compiler does not find its runtime ${dll} (got '${_dll}')")
  endif()
  install(FILES ${_dll} DESTINATION .)
endforeach()

# What is shipped carries no debug sections or symbols (they are 22 of the 24 MB of the
# compiler's libstdc++), whatever the build type: the installed copies are stripped, the build's
# own files and the compiler's keep theirs.
find_program(VQ_MINGW_STRIP NAMES ${CMAKE_STRIP} x86_64-w64-mingw32-strip REQUIRED)
set(_shipped $<TARGET_FILE_NAME:vqr30-panel> $<TARGET_FILE_NAME:Qt6::Core> $<TARGET_FILE_NAME:Qt6::Gui>
    $<TARGET_FILE_NAME:Qt6::Widgets> $<TARGET_FILE_NAME:Qt6::Network>
    platforms/$<TARGET_FILE_NAME:Qt6::QWindowsIntegrationPlugin> styles/$<TARGET_FILE_NAME:Qt6::QWindowsVistaStylePlugin>
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
install(CODE "
  foreach(_file ${_shipped})
    execute_process(COMMAND \"${VQ_MINGW_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${_file}\"
                    RESULT_VARIABLE _status)
    if(NOT _status EQUAL 0)
      message(FATAL_ERROR \"could not strip \${_file}\")
    endif()
  endforeach()")

# Licences: ours (a notice of what the folder holds, then the GPL's text, with Windows line
# ends: the installer's licence page shows the same file), and those of what the folder
# carries (Debian's copyright files name the licences of Qt and of the mingw-w64 runtime;
# the LGPL and GPL texts come with them).
execute_process(COMMAND dpkg-query -W -f=\${source:Version} libqrencode-dev OUTPUT_VARIABLE VQ_QRENCODE_SOURCE_VERSION
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/windows/licence-notice.txt _notice)
file(READ ${PROJECT_SOURCE_DIR}/COPYING _gpl)
string(REPLACE "\n" "\r\n" _licence "${_notice}${_gpl}")
set(VQ_WINDOWS_LICENCE ${CMAKE_CURRENT_BINARY_DIR}/vqr30-panel-licence.txt)
file(CONFIGURE OUTPUT ${VQ_WINDOWS_LICENCE} CONTENT "${_licence}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS windows/licence-notice.txt ${PROJECT_SOURCE_DIR}/COPYING)
install(FILES ${VQ_WINDOWS_LICENCE} DESTINATION licenses RENAME vqr30-panel.txt)
# libqrencode is built from Debian's source of the host's version (build-qrencode.sh), so
# the host's copyright file is the one of what the program carries.
if(NOT VQ_QRENCODE_LIBRARY)
  message(WARNING "No libqrencode for Windows (scripts/windows/build-qrencode.sh, on CMAKE_PREFIX_PATH): the web "
                  "panel dialog shows no QR code, yet the package's licence names the library")
endif()
file(GLOB _qrencode_copyright /usr/share/doc/libqrencode[0-9]*/copyright)
list(APPEND _qrencode_copyright /usr/share/doc/libqrencode4/copyright)
list(GET _qrencode_copyright 0 _qrencode_copyright)
foreach(pair "qt6-base;/usr/share/doc/libqt6core6/copyright" "mingw-w64;/usr/share/doc/mingw-w64-common/copyright"
        "gcc-runtime;/usr/share/doc/gcc-mingw-w64-base/copyright" "LGPL-3;/usr/share/common-licenses/LGPL-3"
        "GPL-3;/usr/share/common-licenses/GPL-3" "qrencode;${_qrencode_copyright}"
        "LGPL-2.1;/usr/share/common-licenses/LGPL-2.1")
  list(GET pair 0 _name)
  list(GET pair 1 _file)
  if(EXISTS ${_file})
    install(FILES ${_file} DESTINATION licenses RENAME ${_name}.txt)
  else()
    message(WARNING "licence text ${_file} is missing: the package will lack it")
  endif()
endforeach()

# Boost's licence as Debian's copyright file of its headers gives it: that file (2 MB)
# names every Boost library, of which the program carries only Asio and Beast.
file(GLOB _boost_copyright /usr/share/doc/libboost[0-9.]*-dev/copyright)
set(_bsl "")
if(_boost_copyright)
  list(GET _boost_copyright 0 _boost_copyright)
  file(READ ${_boost_copyright} _text)
  string(FIND "${_text}" "\nLicense: BSL-1.0\n Boost Software License - Version 1.0" _at)
  if(_at GREATER_EQUAL 0)
    math(EXPR _at "${_at} + 18")
    string(SUBSTRING "${_text}" ${_at} -1 _text)
    string(FIND "${_text}" "\n\n" _end)
    string(SUBSTRING "${_text}" 0 ${_end} _text)
    # A copyright file's paragraph: each line indented by one space, " ." for an empty one.
    string(REPLACE "\n .\n" "\n\n" _text "${_text}")
    string(REPLACE "\n " "\n" _text "${_text}")
    string(REGEX REPLACE "^ " "" _bsl "${_text}\n")
  endif()
endif()
if(_bsl)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/BSL-1.0.txt "${_bsl}")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/BSL-1.0.txt DESTINATION licenses)
else()
  message(WARNING "Boost's licence is not in /usr/share/doc/libboost*-dev/copyright: the package will lack it")
endif()

set(CPACK_PACKAGE_NAME vqr30-panel)
set(CPACK_PACKAGE_VENDOR "VQ-R30 Control Panel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control panel of the VARIMO VQ-R30 wide-band receiver")
set(CPACK_PACKAGE_FILE_NAME vqr30-panel-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "VQ-R30 Control Panel")
set(CPACK_PACKAGE_EXECUTABLES vqr30-panel "VQ-R30 Control Panel")
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_RESOURCE_FILE_LICENSE ${VQ_WINDOWS_LICENCE})
# A 64-bit installer into the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME vqr30-panel.exe)
set(CPACK_NSIS_MUI_ICON ${VQ_WINDOWS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${VQ_WINDOWS_ICON})
set(CPACK_NSIS_DISPLAY_NAME "VQ-R30 Control Panel")
set(CPACK_NSIS_PACKAGE_NAME "VQ-R30 Control Panel")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# "Run VQ-R30 Control Panel" on the finish page. The installer runs elevated; the program
# is started through Explorer so that it runs as the user, who owns its settings.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN vqr30-panel.exe)
# The GPL asks no acceptance for running the program: the licence page says so and goes on
# with Next rather than "I Agree".
string(APPEND CPACK_NSIS_DEFINES "
!define MUI_LICENSEPAGE_TEXT_BOTTOM 'The licence sets the terms for copying, changing and passing on the program; it asks nothing of you for running it. Click Next to continue.'
!define MUI_LICENSEPAGE_BUTTON '$(^NextBtn)'
!define MUI_FINISHPAGE_RUN_FUNCTION RunProgramAsUser
Function RunProgramAsUser
  Exec '\"$WINDIR\\explorer.exe\" \"$INSTDIR\\vqr30-panel.exe\"'
FunctionEnd")
# The values above reach cpack as written (the installer's code has quotes and $).
set(CPACK_VERBATIM_VARIABLES ON)
configure_file(windows/CPackOptions.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackOptions.cmake)
include(CPack)
