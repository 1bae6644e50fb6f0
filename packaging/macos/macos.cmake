# The application bundle on macOS: lomira-ai.app with its Info.plist, the icon
# drawn at build time, the resources folder, signed ad hoc with the
# entitlements the camera and the microphone need.
#
#   lomira-ai.app/Contents/Info.plist
#   lomira-ai.app/Contents/MacOS/lomira-ai
#   lomira-ai.app/Contents/Resources/lomira-ai.icns   (also the resource folder)
find_program(LOMIRA_PYTHON3 NAMES python3 REQUIRED)
find_program(LOMIRA_CODESIGN codesign REQUIRED)

set(LOMIRA_APP_ID "org.lomira.ai.desktop")
set(LOMIRA_EXECUTABLE "lomira-ai")
set(LOMIRA_ICNS ${CMAKE_BINARY_DIR}/packaging/${LOMIRA_EXECUTABLE}.icns)

add_custom_command(
  OUTPUT ${LOMIRA_ICNS}
  COMMAND ${LOMIRA_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/../make_icons.py --icns ${LOMIRA_ICNS}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../make_icons.py
  COMMENT "Drawing the bundle icon")
target_sources(lomira-ai PRIVATE ${LOMIRA_ICNS})
set_source_files_properties(${LOMIRA_ICNS} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)

set_target_properties(lomira-ai PROPERTIES
  MACOSX_BUNDLE TRUE
  OUTPUT_NAME ${LOMIRA_EXECUTABLE}
  MACOSX_BUNDLE_INFO_PLIST ${CMAKE_CURRENT_LIST_DIR}/Info.plist.in)

# Ad hoc signature with the hardened runtime: enough to run on the machine that
# built it and to carry the entitlements; distribution needs a Developer ID
# (README.md, "macOS"). The hardened runtime's library validation admits only
# Apple's libraries and the signer's Team ID, which an ad-hoc signature does not
# have: the executable loads nothing but the system's (ICU and libidn are
# linked statically), and tests/macos/apple_build_check.py keeps it so.
add_custom_command(TARGET lomira-ai POST_BUILD
  COMMAND ${LOMIRA_CODESIGN} --force --sign - --options runtime
          --entitlements ${CMAKE_CURRENT_LIST_DIR}/lomira-ai.entitlements
          $<TARGET_BUNDLE_DIR:lomira-ai>
  COMMENT "Signing lomira-ai.app (ad hoc)"
  VERBATIM)

install(TARGETS lomira-ai BUNDLE DESTINATION .)
