# Writes OUTPUT, a header with the string constant CONSTANT: the first 16 hex digits of a SHA-256
# over the SHA-256 of each file of SOURCES ("|"-separated). Run by modedash_source_version.
string(REPLACE "|" ";" files "${SOURCES}")
set(hashes "")
foreach(file IN LISTS files)
    file(SHA256 ${file} hash)
    string(APPEND hashes "${hash}\n")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(WRITE ${OUTPUT} "#pragma once\n// Made by the build from its sources; see modedash_source_version in cmake/modedash.cmake.\ninline constexpr const char* ${CONSTANT} = \"${version}\";\n")
