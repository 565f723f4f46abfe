# tolvan_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [GUI] [PLATFORM <qpa>])
# Registers a Qt Test executable with CTest, labelled unit or gui. Tests run on the offscreen platform unless
# PLATFORM names another. A Windows build made on Linux runs each test under Wine (cmake/wine_test.sh).
function(tolvan_add_test)
    cmake_parse_arguments(T "GUI" "NAME;PLATFORM" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test tolvan_test_support tolvan_options ${T_LIBS})
    if(NOT T_PLATFORM)
        set(T_PLATFORM offscreen)
    endif()
    if(CMAKE_CROSSCOMPILING AND WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
        # Wine hands no QT_* variable to a Windows program: window tests get their platform as an argument.
        set(platform_argument "")
        if(T_GUI)
            set(platform_argument -platform ${T_PLATFORM})
        endif()
        add_test(NAME ${T_NAME} COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/wine_test.sh
                 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${T_NAME}> ${platform_argument})
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    endif()
    if(T_GUI)
        set_tests_properties(${T_NAME} PROPERTIES LABELS gui
            ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM};QT_QUICK_BACKEND=software")
    else()
        set_tests_properties(${T_NAME} PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM}")
    endif()
    if(WIN32 AND T_GUI)
        # Windows has one clipboard for all programs; window tests write it, so one at a time.
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK windows_clipboard)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
endfunction()
