# Runs the program with --version, -v and --help and no display: each
# answers on standard output and exits 0 before any window system is needed.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

function(run_program expected_regex)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "veltrano ${ARGN}: exit ${code}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${expected_regex}")
    message(FATAL_ERROR "veltrano ${ARGN}: output does not match ${expected_regex}:\n${out}")
  endif()
endfunction()

string(REPLACE "." "\\." version_regex "${VERSION}")
run_program("^Veltrano ${version_regex}\n$" --version)
run_program("^Veltrano ${version_regex}\n$" -v)
run_program("Usage: .*veltrano.*\\[files\\.\\.\\.\\].*--version" --help)
