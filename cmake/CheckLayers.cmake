cmake_minimum_required(VERSION 3.25)
# The layers of src/ and what each may include: a folder includes only itself and the folders on its line.
# Run by CTest (the test "layers"): cmake -DSRC=<src folder> -P CheckLayers.cmake. It fails on an include of a
# folder that is not on the line, and on a folder of src/ that the table does not name yet.
set(pb_layers
    "platform:"
    "data/entry:platform"
    "data/compare:platform data/entry"
    "data/store:platform data/entry"
    "data/files:platform data/entry data/store"
    "data/contacts:platform data/entry data/compare data/store data/files"
    "link:platform data/entry data/store"
    "print:platform data/entry"
    "net:platform data/entry data/store data/files data/contacts"
    "cli:platform data/entry data/compare data/store data/files data/contacts link print net"
    "res:"
    "desktop:platform data/entry data/store data/files data/contacts res"
    "document:platform data/entry data/store data/files data/contacts link res desktop"
    "ui:platform data/entry data/compare data/store data/files data/contacts link print net res desktop document"
    "app:platform data/entry data/compare data/store data/files data/contacts link print net res desktop document ui")

if(NOT SRC)
    message(FATAL_ERROR "CheckLayers.cmake: pass -DSRC=<the src folder>")
endif()
get_filename_component(SRC "${SRC}" ABSOLUTE)

# The folder of a path relative to src/: the data layer's subfolders count as folders of their own.
function(pb_layer_of path out)
    if(path MATCHES "^(data/[^/]+)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    elseif(path MATCHES "^([^/]+)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

set(known "")
foreach(line IN LISTS pb_layers)
    string(REPLACE ":" ";" parts "${line}")
    list(GET parts 0 folder)
    list(APPEND known ${folder})
    set(allowed_${folder} ${folder})
    list(LENGTH parts n)
    if(n GREATER 1)
        list(GET parts 1 below)
        string(REPLACE " " ";" below "${below}")
        list(APPEND allowed_${folder} ${below})
    endif()
endforeach()

set(problems "")
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h)
foreach(source IN LISTS sources)
    pb_layer_of("${source}" folder)
    if(folder STREQUAL "")
        continue()
    endif()
    if(NOT folder IN_LIST known)
        string(APPEND problems "${source}: the folder ${folder} has no line in cmake/CheckLayers.cmake\n")
        continue()
    endif()
    file(STRINGS ${SRC}/${source} includes REGEX "^#include \"[a-z]+/")
    foreach(include IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" target "${include}")
        pb_layer_of("${target}" layer)
        if(NOT layer IN_LIST allowed_${folder})
            string(APPEND problems "${source}: includes ${target}, but ${folder} may include only ${allowed_${folder}}\n")
        endif()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "Includes that point up a layer:\n${problems}")
endif()
list(LENGTH sources count)
message(STATUS "layers: ${count} files, every include points down")
