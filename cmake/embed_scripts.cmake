# Turns every page script into a string constant: lomira::scripts::<name>,
# where <name> is the file name without ".js" and with "-" replaced by "_".
set(out "// Generated from src/bridge/scripts/*.js; do not edit.\n#include <string_view>\nnamespace lomira::scripts {\n")
foreach(script ${SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  string(REPLACE "-" "_" name ${name})
  file(READ ${script} content)
  set(out "${out}extern const std::string_view ${name};\nconst std::string_view ${name} = R\"LOMIRAJS(${content})LOMIRAJS\";\n")
endforeach()
set(out "${out}}  // namespace lomira::scripts\n")
file(WRITE ${OUT}.tmp "${out}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
