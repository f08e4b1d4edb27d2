# Components: one static library per source folder (its own .cc files, not its sub-folders), its tests in the mirrored folder under
# tests/ as one test binary. The umbrella static library `quorcal` links every component;
# the shared library wraps them all and exports only the C interface.

set_property(GLOBAL PROPERTY QUORCAL_COMPONENTS "")

# quor_component(NAME <name> [DEPENDS <component>...] [LIBS <system library>...])
function(quor_component)
    cmake_parse_arguments(ARG "" "NAME" "DEPENDS;LIBS" ${ARGN})
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "^src/" "" rel "${rel}")
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cc")
    set(target quorcal_${ARG_NAME})
    if(sources)
        add_library(${target} STATIC ${sources})
        set(scope PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}/include"
                                                   "${PROJECT_SOURCE_DIR}/src")
    target_compile_definitions(${target} ${scope}
        QUORCAL_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
        QUORCAL_VERSION_MINOR=${PROJECT_VERSION_MINOR}
        QUORCAL_VERSION_PATCH=${PROJECT_VERSION_PATCH}
        QUORCAL_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
    foreach(dep IN LISTS ARG_DEPENDS)
        target_link_libraries(${target} ${scope} quorcal_${dep})
    endforeach()
    if(ARG_LIBS)
        target_link_libraries(${target} ${scope} ${ARG_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY QUORCAL_COMPONENTS ${target})

    if(QUORCAL_BUILD_TESTS)
        file(GLOB tests CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${rel}/*.cc")
        if(tests)
            quor_add_test_binary(${ARG_NAME}_tests SOURCES ${tests} LINK ${target})
        endif()
    endif()
endfunction()

# quor_add_test_binary(<name> SOURCES <file>... LINK <target>...)
function(quor_add_test_binary name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests"
                                               "${PROJECT_SOURCE_DIR}/sim/include")
    target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    # Tests check what the library did against the simulated bench, so every test binary can
    # read the bench's state through its control header.
    if(TARGET quorcal_sim_all)
        target_link_libraries(${name} PRIVATE quorsim_bench)
        add_dependencies(${name} quorcal_sim_all)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QUORCAL_SIBLING_DIR=${QUORCAL_LIB_DIR}"
                   TIMEOUT 120)
    add_test(NAME ${name}_listing
             COMMAND "${CMAKE_COMMAND}" -DBINARY=$<TARGET_FILE:${name}>
                     -P "${PROJECT_SOURCE_DIR}/cmake/check_test_listing.cmake")
    set_tests_properties(${name}_listing PROPERTIES
                         ENVIRONMENT "QUORCAL_SIBLING_DIR=${QUORCAL_LIB_DIR}")
endfunction()

function(quor_add_static_library)
    get_property(components GLOBAL PROPERTY QUORCAL_COMPONENTS)
    add_library(quorcal INTERFACE)
    target_link_libraries(quorcal INTERFACE ${components})
endfunction()

# The product: every component's code inside one shared object whose only exports are the
# QUORCalibrationLibrary_* functions (hidden visibility plus a version script).
function(quor_add_shared_library)
    get_property(components GLOBAL PROPERTY QUORCAL_COMPONENTS)
    set(anchor "${PROJECT_BINARY_DIR}/generated/library_anchor.cc")
    if(NOT EXISTS "${anchor}")
        file(WRITE "${anchor}" "// The library's code comes from its component archives.\n")
    endif()
    add_library(QUORCalibrationLibrary SHARED "${anchor}")
    set(archives "")
    foreach(component IN LISTS components)
        get_target_property(type ${component} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
            list(APPEND archives ${component})
        endif()
    endforeach()
    # Whole archives, so that exports nobody inside references are kept; the umbrella after
    # them brings the system libraries the components need.
    set(whole "-Wl,--whole-archive")
    foreach(archive IN LISTS archives)
        list(APPEND whole "$<TARGET_FILE:${archive}>")
    endforeach()
    list(APPEND whole "-Wl,--no-whole-archive")
    if(archives)
        add_dependencies(QUORCalibrationLibrary ${archives})
    endif()
    target_link_libraries(QUORCalibrationLibrary PRIVATE ${whole} quorcal ${CMAKE_DL_LIBS})
    target_link_options(QUORCalibrationLibrary PRIVATE
        "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/exports.map")
    set_target_properties(QUORCalibrationLibrary PROPERTIES
        LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/exports.map")
endfunction()
