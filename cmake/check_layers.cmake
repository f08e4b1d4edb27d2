# Fails when a source file includes a header of a higher layer. Run as
#   cmake -DSOURCE_DIR=<folder holding the layer folders> -P check_layers.cmake
# The layers, lowest first; a folder belongs to the layer of its longest listed prefix.
# Within one layer any include is allowed. Items and target agents reach the handle only
# through its item-facing view, never through the handle's own header or its table.

cmake_minimum_required(VERSION 3.25)

set(layers
    "foundation/portable"
    "platform"
    "foundation"
    "handle"
    "target"
    "items/base"
    "items caldata fhc nsft wcn lab"
    "handle/flows"
    "handle/exports")
set(handle_internals "handle/library_handle.h" "handle/handle_array.h")
set(view_users "target" "items/base" "items caldata fhc nsft wcn lab")

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

# Rank and name of the layer that holds a path relative to SOURCE_DIR; -1 outside every layer.
function(layer_of path out_rank out_layer)
    set(best_rank -1)
    set(best_length 0)
    set(best_layer "")
    set(rank 0)
    foreach(layer IN LISTS layers)
        string(REPLACE " " ";" prefixes "${layer}")
        foreach(prefix IN LISTS prefixes)
            string(LENGTH "${prefix}" length)
            string(FIND "${path}/" "${prefix}/" at)
            if(at EQUAL 0 AND length GREATER best_length)
                set(best_rank ${rank})
                set(best_length ${length})
                set(best_layer "${layer}")
            endif()
        endforeach()
        math(EXPR rank "${rank} + 1")
    endforeach()
    set(${out_rank} ${best_rank} PARENT_SCOPE)
    set(${out_layer} "${best_layer}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cc"
     "${SOURCE_DIR}/*.inc" "${SOURCE_DIR}/*.def")
set(violations "")
foreach(source IN LISTS sources)
    get_filename_component(folder "${source}" DIRECTORY)
    layer_of("${folder}" own_rank own_layer)
    if(own_rank LESS 0)
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
        get_filename_component(included_folder "${included}" DIRECTORY)
        layer_of("${included_folder}" rank layer)
        if(rank GREATER own_rank)
            list(APPEND violations "${source} (${own_layer}) includes ${included} (${layer})")
        elseif(own_layer IN_LIST view_users AND included IN_LIST handle_internals)
            list(APPEND violations
                 "${source} (${own_layer}) includes ${included}: use handle/item_handle_view.h")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layer order holds for ${count} files")
