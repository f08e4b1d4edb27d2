# Fails when a source file includes a header of a higher layer. Run as
#   cmake -DSOURCE_DIR=<folder holding the layer folders> -P check_layers.cmake
# The layers, lowest first; a folder belongs to the layer of its longest listed prefix.
# Within one layer any include is allowed, except between its rooms: a layer written as
# "a | b" holds two rooms that sit side by side and never include each other.
#
# The handle stands on top of everything it runs: what the layers below see of it (the
# item-facing view, the target information, the start flags, the status codes, the log time
# and item log files) lives in handle_view, below them all, and the handle fills it in. The
# fast-hopping units stand below the item bases, so they never name an item's header.
#
# Where a lower layer needs something of a higher one, the lower layer owns the interface
# and the higher one fills it in (the calibration-data handlers take what an item hands them,
# never the item's header).

cmake_minimum_required(VERSION 3.25)

set(layers
    "portable"
    "platform"
    "foundation"
    "handle_view"
    "target"
    "fhc"
    "items/base"
    "caldata"
    "items"
    "items/multirat"
    "lab/smart"
    "nsft | wcn | lab"
    "caldata_operator"
    "handle"
    "handle/flows"
    "handle/exports")
# The RATs' item folders are rooms of the items layer: an item never names another RAT's item,
# it reaches one through the rows the lower layers hold (the result writers, the registries).
set(rat_item_rooms "items/gsm" "items/wcdma" "items/tdscdma" "items/lte" "items/c2k")

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

# Rank, name and room of the layer that holds a path relative to SOURCE_DIR; rank -1
# outside every layer.
function(layer_of path out_rank out_layer out_room)
    set(best_rank -1)
    set(best_length 0)
    set(best_layer "")
    set(best_room "")
    set(rank 0)
    foreach(layer IN LISTS layers)
        string(REPLACE " | " ";" rooms "${layer}")
        foreach(room IN LISTS rooms)
            string(REPLACE " " ";" prefixes "${room}")
            foreach(prefix IN LISTS prefixes)
                string(LENGTH "${prefix}" length)
                string(FIND "${path}/" "${prefix}/" at)
                if(at EQUAL 0 AND length GREATER best_length)
                    set(best_rank ${rank})
                    set(best_length ${length})
                    set(best_layer "${layer}")
                    set(best_room "${room}")
                endif()
            endforeach()
        endforeach()
        math(EXPR rank "${rank} + 1")
    endforeach()
    set(${out_rank} ${best_rank} PARENT_SCOPE)
    set(${out_layer} "${best_layer}" PARENT_SCOPE)
    set(${out_room} "${best_room}" PARENT_SCOPE)
endfunction()

# The RAT item room that holds a path; empty outside them.
function(rat_room_of path out_room)
    set(found "")
    foreach(room IN LISTS rat_item_rooms)
        string(FIND "${path}/" "${room}/" at)
        if(at EQUAL 0)
            set(found "${room}")
        endif()
    endforeach()
    set(${out_room} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cc"
     "${SOURCE_DIR}/*.inc" "${SOURCE_DIR}/*.def")
set(violations "")
foreach(source IN LISTS sources)
    get_filename_component(folder "${source}" DIRECTORY)
    layer_of("${folder}" own_rank own_layer own_room)
    if(own_rank LESS 0)
        continue()
    endif()
    rat_room_of("${folder}" own_rat_room)
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
        get_filename_component(included_folder "${included}" DIRECTORY)
        layer_of("${included_folder}" rank layer room)
        rat_room_of("${included_folder}" rat_room)
        if(rank GREATER own_rank)
            list(APPEND violations "${source} (${own_layer}) includes ${included} (${layer})")
        elseif(rank EQUAL own_rank AND NOT room STREQUAL own_room)
            list(APPEND violations
                 "${source} (room ${own_room}) includes ${included} (room ${room})")
        elseif(own_rat_room AND rat_room AND NOT rat_room STREQUAL own_rat_room)
            list(APPEND violations
                 "${source} (room ${own_rat_room}) includes ${included} (room ${rat_room})")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layer order holds for ${count} files")
