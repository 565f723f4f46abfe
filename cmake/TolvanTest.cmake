# tolvan_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [GUI] [XVFB])
# Registers a Qt Test executable with CTest, labelled unit or gui. GUI tests run on the offscreen platform.
# XVFB tests (labelled gui and x11) run on the xcb platform under a private X server that xvfb-run
# starts for the test: window activation and where the focus goes are only real there. They take
# turns, so that no two X servers race for one display number.
function(tolvan_add_test)
    cmake_parse_arguments(T "GUI;XVFB" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test tolvan_test_support tolvan_options ${T_LIBS})
    if(T_XVFB)
        find_program(TOLVAN_XVFB_RUN xvfb-run REQUIRED)
        add_test(NAME ${T_NAME} COMMAND ${TOLVAN_XVFB_RUN} -a -s "-screen 0 1024x768x24 -nolisten tcp"
                                        $<TARGET_FILE:${T_NAME}>)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "gui;x11" RESOURCE_LOCK xvfb
            ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_QUICK_BACKEND=software")
    elseif(T_GUI)
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME} PROPERTIES LABELS gui
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
        set_tests_properties(${T_NAME} PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
endfunction()
