# SPDX-License-Identifier: GPL-3.0-or-later
# The programs' command line as a user meets it, with no display at all: an attempt to
# open a window would fail on the xcb platform without DISPLAY.
#   -DCASE=version|help|unknown|sim-version|readme-sections -DPANEL=<exe> -DSIM=<exe> -DVERSION=<x.y.z>
#   readme-sections also takes -DREADME=<README.md> -DMAN=<vqr30-panel.1.in>
cmake_policy(SET CMP0057 NEW)
set(no_display ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb)

function(run)
  execute_process(COMMAND ${no_display} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}\nexit: ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endfunction()

get_filename_component(bin "${PANEL}" DIRECTORY)
if(CASE STREQUAL "version")
  run(${PANEL} --version)
  expect("--version exits 0" rc EQUAL 0)
  expect("--version prints the version line" out STREQUAL "vqr30-panel ${VERSION}\n")
elseif(CASE STREQUAL "help")
  run(${PANEL} --help)
  expect("--help exits 0" rc EQUAL 0)
  string(FIND "${out}" "Usage: vqr30-panel" usage)
  string(FIND "${out}" "Settings folder: ${bin}\n" folder)
  string(FIND "${out}" "/dev/ttyUSB<n-1>" ports)
  expect("--help shows the usage" usage EQUAL 0)
  expect("--help names the build tree's folder as the settings folder" NOT folder EQUAL -1)
  expect("--help states the port rule" NOT ports EQUAL -1)
elseif(CASE STREQUAL "unknown")
  run(${PANEL} --no-such-option)
  expect("an unknown option exits 2" rc EQUAL 2)
  expect("an unknown option prints nothing on stdout" NOT out)
  string(ASCII 59 semicolon)  # kept out of a list
  set(one_line "vqr30-panel: unknown option '--no-such-option'${semicolon} see --help\n")
  expect("an unknown option gives one line naming it and --help" err STREQUAL one_line)
elseif(CASE STREQUAL "readme-sections")
  # Every heading of README that tells what the program does is a section of --help
  # ("<Heading>:" on a line of its own) and of the manual page (.SS or .SH): a feature
  # documented in one place only fails here. The opted-out headings are about building,
  # the tree and the figures, which neither --help nor the manual page describes.
  set(about_the_tree "Two commands" "Install" "Uninstall" "Layout" "How the pieces talk" "Running" "User guide"
      "Screenshots" "Quality figures" "Windows" "The plain C++ core under Wine" "The serial control on Windows"
      "The Windows program under Wine" "Install and uninstall on Windows" "Licence"
      "Finding a control's handler")
  file(STRINGS "${README}" headings REGEX "^###? ")
  file(READ "${MAN}" man)
  run(${PANEL} --help)
  expect("--help exits 0" rc EQUAL 0)
  set(checked 0)
  foreach(line IN LISTS headings)
    string(REGEX REPLACE "^###? +" "" heading "${line}")
    if(heading IN_LIST about_the_tree)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    string(FIND "${out}" "\n${heading}:" in_help)
    expect("--help has a section \"${heading}:\" as README does" NOT in_help EQUAL -1)
    string(TOUPPER "${heading}" upper)
    string(FIND "${man}" ".SS \"${heading}\"\n" in_man_ss)
    string(FIND "${man}" ".SH ${upper}\n" in_man_sh)
    expect("the manual page has a section \"${heading}\" as README does" NOT (in_man_ss EQUAL -1 AND in_man_sh EQUAL -1))
  endforeach()
  expect("README has program sections to compare (got ${checked})" checked GREATER 4)
elseif(CASE STREQUAL "sim-version")
  run(${SIM} --version)
  expect("vqr30-sim --version exits 0" rc EQUAL 0)
  expect("vqr30-sim --version prints its version line" out STREQUAL "vqr30-sim ${VERSION}\n")
else()
  message(FATAL_ERROR "unknown CASE ${CASE}")
endif()
