# Helpers shared by every deliverable and test.

# A deliverable library: a shared object named exactly after the deliverable
# (no "lib" prefix), loaded or linked from the program's directory.
function(velmora_add_deliverable name)
    add_library(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_libraries(${name} PRIVATE velmora_platform)
endfunction()

# A Qt Test executable. DATABASE tests are registered once per backend;
# the backend and the server come from the environment set by scripts/test.
function(velmora_add_test name)
    cmake_parse_arguments(T "DATABASE" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test velmora_testsupport ${T_LIBS})
    set(env "QT_QPA_PLATFORM=offscreen")
    if(T_DATABASE)
        foreach(backend sqlite postgres)
            add_test(NAME ${name}_${backend} COMMAND ${name})
            set_tests_properties(${name}_${backend} PROPERTIES
                ENVIRONMENT "${env};VELMORA_TEST_BACKEND=${backend}"
                LABELS "database;${backend}")
        endforeach()
    else()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    endif()
endfunction()
