# Configure-time additions of the sweep's optimised sanitised build folder, given with
# -DCMAKE_PROJECT_INCLUDE (see README.md beside this file). At -O1 the compiler's flow analysis
# reports two warnings the debug build never shows, on code that is sound (a key buffer whose
# indices the loop bounds, a temporary of a member-function call). They stay warnings in this
# folder, shown in the build's output, instead of stopping the build; every other warning is
# an error as in the debug build.
set(QUORCAL_SWEEP_FLOW_WARNING_FILES
    src/items/lte/lte_cim3_class.cc
    src/items/lte/lte_fhc_2port_cal_class.cc)

function(quorcal_sweep_relax_flow_warnings)
    foreach(file IN LISTS QUORCAL_SWEEP_FLOW_WARNING_FILES)
        get_filename_component(folder "${CMAKE_SOURCE_DIR}/${file}" DIRECTORY)
        set_source_files_properties("${CMAKE_SOURCE_DIR}/${file}" DIRECTORY "${folder}"
            PROPERTIES COMPILE_OPTIONS
            "-Wno-error=maybe-uninitialized;-Wno-error=format-truncation")
    endforeach()
endfunction()

# The folders are known only once the top-level list has added them.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL quorcal_sweep_relax_flow_warnings)
