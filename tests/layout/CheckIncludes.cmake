# Fails when a source reaches into another folder by a relative include ("../x/y.h"), or when an
# engine folder includes a folder above it in the engine's layers. The engine's layering rests on
# its include root (engine/ alone), which a relative path would get around; everything includes
# by folder from a root instead ("params/VekValue.h").

# The engine's folders from the bottom up: each may include only itself and the folders before it.
#   base        messages and their queue, routing (cables and pins), utilities, conversion, the host interface
#   params      domains, values, parameters, parameter sets
#   modules     the module tree: modules, their container and state, programs, focus, help
#   midi        MIDI input and output, devices, transport, songs
#   space       the tone spaces, chords, triggering
#   synth       the built-in synthesizer
#   capture     what was played, kept as a progression
#   instrument  the composition root (VekHarmoviaModule)
cmake_minimum_required(VERSION 3.22)
set(engine_layers base params modules midi space synth capture instrument)

file(GLOB_RECURSE sources
    "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp" "${ROOT}/plugin/*.h" "${ROOT}/plugin/*.cpp"
    "${ROOT}/ui/*.h" "${ROOT}/ui/*.cpp" "${ROOT}/views/*.h" "${ROOT}/views/*.cpp"
    "${ROOT}/app/*.h" "${ROOT}/app/*.cpp" "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp"
    "${ROOT}/bench/*.cpp" "${ROOT}/tools/*.cpp")
set(offenders "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "#include[ \t]*\"\\.\\./")
    if(hits)
        list(APPEND offenders "${source}: relative include ${hits}")
    endif()
endforeach()

file(GLOB engine_folders LIST_DIRECTORIES true RELATIVE "${ROOT}/engine" "${ROOT}/engine/*")
foreach(folder IN LISTS engine_folders)
    if(IS_DIRECTORY "${ROOT}/engine/${folder}" AND NOT folder IN_LIST engine_layers)
        list(APPEND offenders "engine/${folder}: a folder without a place in the engine's layers")
    endif()
endforeach()

foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${ROOT}/engine" "${source}")
    if(relative MATCHES "^\\.\\.")
        continue()
    endif()
    string(REGEX REPLACE "/.*" "" own "${relative}")
    list(FIND engine_layers "${own}" ownRank)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#include[ \t]*\"[a-z]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#include[ \t]*\"([a-z]+)/.*" "\\1" target "${line}")
        list(FIND engine_layers "${target}" targetRank)
        if(targetRank GREATER ownRank)
            string(STRIP "${line}" line)
            list(APPEND offenders "engine/${relative}: ${line} (${target} is above ${own})")
        endif()
    endforeach()
endforeach()

if(offenders)
    string(REPLACE ";" "\n" offenders "${offenders}")
    message(FATAL_ERROR "include rules broken:\n${offenders}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources, no relative includes, the engine's layers in order: ${engine_layers}")
