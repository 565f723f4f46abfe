# Formats the manual page as lintian does and fails on any warning groff or man gives.
# cmake -DMAN=<man> -DPAGE=<tolvan.1.gz> -P check_man_page.cmake
set(ENV{LC_ALL} C.UTF-8)
set(ENV{MANROFFSEQ} "")
set(ENV{MANWIDTH} 80)
execute_process(COMMAND ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z "${PAGE}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR warnings)
    message(FATAL_ERROR "man ${PAGE} (exit ${result}):\n${warnings}")
endif()
