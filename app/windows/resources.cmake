# The resources Windows reads from shoeshop.exe: its icon, made here from the same pictures of
# app/assets/shoeshop.svg as Linux's icons; the version and names; and the manifest.
find_program(SHOESHOP_ICOTOOL icotool REQUIRED) # icoutils

# The sizes Explorer, the taskbar and the title bar ask for; the largest kept as PNG, as Windows
# stores 256-pixel icons.
set(icon_sizes 16 24 32 48 64 128)
set(icon_pictures)
foreach(size ${icon_sizes})
    list(APPEND icon_pictures ${CMAKE_CURRENT_SOURCE_DIR}/assets/shoeshop-${size}.png)
endforeach()
set(SHOESHOP_ICO ${CMAKE_CURRENT_BINARY_DIR}/shoeshop.ico)
add_custom_command(OUTPUT ${SHOESHOP_ICO}
    COMMAND ${SHOESHOP_ICOTOOL} --create --output=${SHOESHOP_ICO} ${icon_pictures}
            --raw=${CMAKE_CURRENT_SOURCE_DIR}/assets/shoeshop-256.png
    DEPENDS ${icon_pictures} ${CMAKE_CURRENT_SOURCE_DIR}/assets/shoeshop-256.png
    COMMENT "Making the Windows icon"
    VERBATIM)

# Windows' versions have four numbers.
set(SHOESHOP_VERSION_COMMAS
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(SHOESHOP_VERSION_QUAD
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE SHOESHOP_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(SHOESHOP_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/shoeshop.manifest)
configure_file(windows/shoeshop.manifest.in ${SHOESHOP_MANIFEST} @ONLY)
configure_file(windows/shoeshop.rc.in shoeshop.rc @ONLY)

# Compiled on its own, without the C++ options every target takes (windres knows none of them).
add_library(shoeshop_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/shoeshop.rc)
set_target_properties(shoeshop_resources PROPERTIES COMPILE_OPTIONS "" AUTOMOC OFF AUTOUIC OFF
                                                    AUTORCC OFF)
# windres reads the icon and the manifest but tells no build tool so.
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/shoeshop.rc PROPERTIES
    OBJECT_DEPENDS "${SHOESHOP_ICO};${SHOESHOP_MANIFEST}")
target_sources(shoeshop PRIVATE $<TARGET_OBJECTS:shoeshop_resources>)
