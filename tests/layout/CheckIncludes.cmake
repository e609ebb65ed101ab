# Fails when a source reaches into another folder by a relative include ("../x/y.h"). The
# engine's layering rests on its include root (engine/ alone), which a relative path would get
# around; everything includes by folder from a root instead ("params/VekValue.h").
file(GLOB_RECURSE sources
    "${ROOT}/engine/*.h" "${ROOT}/engine/*.cpp" "${ROOT}/plugin/*.h" "${ROOT}/plugin/*.cpp"
    "${ROOT}/ui/*.h" "${ROOT}/ui/*.cpp" "${ROOT}/views/*.h" "${ROOT}/views/*.cpp"
    "${ROOT}/app/*.h" "${ROOT}/app/*.cpp" "${ROOT}/tests/*.h" "${ROOT}/tests/*.cpp"
    "${ROOT}/bench/*.cpp" "${ROOT}/tools/*.cpp")
set(offenders "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" hits REGEX "#include[ \t]*\"\\.\\./")
    if(hits)
        list(APPEND offenders "${source}: ${hits}")
    endif()
endforeach()
if(offenders)
    string(REPLACE ";" "\n" offenders "${offenders}")
    message(FATAL_ERROR "relative includes across folders:\n${offenders}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources, no relative includes")
