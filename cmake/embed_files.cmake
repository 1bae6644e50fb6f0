# Turns binary files into byte arrays: lomira::embedded::<name>, where <name>
# is the file name without its extension, with every character that cannot be
# in a C++ name replaced by "_" and "file_" put in front; and a list of them,
# lomira::embedded::<LIST>, in the order given.
set(out "// Generated from ${LIST}'s files; do not edit.\n#include <string_view>\n#include <vector>\nnamespace lomira::embedded {\n")
set(names "")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME_WE)
  string(MAKE_C_IDENTIFIER "file_${name}" name)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(out "${out}static const char ${name}_bytes[] = {${bytes}};\nextern const std::string_view ${name};\nconst std::string_view ${name}(${name}_bytes, ${size});\n")
  list(APPEND names ${name})
endforeach()
list(JOIN names ", " joined)
set(out "${out}extern const std::vector<std::string_view> ${LIST};\nconst std::vector<std::string_view> ${LIST} = {${joined}};\n}  // namespace lomira::embedded\n")
file(WRITE ${OUT}.tmp "${out}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
