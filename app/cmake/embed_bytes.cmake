# Writes OUTPUT, a C++ source that defines the bytes of INPUT as the array
# NAME (with NAME##Size beside it) in namespace vantorr::app, so the program
# carries the file and reads nothing from disk for it at run time.
#   cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DNAME=<identifier> -P embed_bytes.cmake
foreach(required INPUT OUTPUT NAME)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "embed_bytes.cmake needs -D${required}=…")
  endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Twenty bytes a line keeps the generated file readable (CMake's regular
# expressions have no counted repetition, hence the spelled-out group).
string(REPEAT "0x..," 20 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(source_name "${INPUT}" NAME)

file(WRITE "${OUTPUT}.new"
"// Generated at build time from ${source_name} by embed_bytes.cmake.
#include <cstddef>

namespace vantorr::app {

extern const unsigned char ${NAME}[] = {
    ${bytes}
};
extern const std::size_t ${NAME}Size = sizeof(${NAME});

}  // namespace vantorr::app
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
