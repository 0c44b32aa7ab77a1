# The Windows installer, made by `cpack -G NSIS`. Windows has no package manager to bring Qt,
# the C++ runtime or the window's font, so they are installed beside the program; the build
# keeps copies of the runtime and the font beside its own programs, so that they run as
# installed.

# MinGW's runtime, stripped: libstdc++ alone is 23 MB with its symbols. libssp is the stack
# guard that -fstack-protector-strong links.
set(shoeshop_runtime)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll libssp-0.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}") # the compiler answers the bare name when it has no such file
        message(FATAL_ERROR "MinGW's ${dll} is missing")
    endif()
    execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${PROJECT_BINARY_DIR}/${dll} ${found}
                    COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND shoeshop_runtime ${PROJECT_BINARY_DIR}/${dll})
endforeach()

# The window's face, as Debian ships it; loaded from the fonts folder beside the program.
find_file(SHOESHOP_FONT Quicksand-Bold.ttf PATHS /usr/share/fonts/truetype/quicksand
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(SHOESHOP_FONT_COPYRIGHT copyright PATHS /usr/share/doc/fonts-quicksand
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${SHOESHOP_FONT} DESTINATION ${PROJECT_BINARY_DIR}/fonts)

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
              ${shoeshop_runtime}
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
        DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/imageformats)
install(FILES ${SHOESHOP_FONT} DESTINATION ${CMAKE_INSTALL_BINDIR}/fonts)
install(FILES ${SHOESHOP_FONT_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_BINDIR}/fonts
        RENAME Quicksand-copyright.txt)

# The installer's script is this project's own (NSIS.template.in, which CPack finds on the
# module path), with the staged files listed for it by nsis-files.cmake.
set(CPACK_GENERATOR NSIS)
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/nsis-files.cmake)
set(CPACK_PACKAGE_NAME shoeshop)
set(CPACK_PACKAGE_VENDOR "${SHOESHOP_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Counter program for taking athletic shoe orders")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${SHOESHOP_DISPLAY_NAME}")
# The Add/Remove entry's key, without the version, so that the next version's installer finds
# this one's entry.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${SHOESHOP_DISPLAY_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME "${SHOESHOP_DISPLAY_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${SHOESHOP_DISPLAY_NAME}")
set(CPACK_SHOESHOP_APP_ID "${SHOESHOP_APP_ID}")
# CPack reads its settings once more, so the backslash is written twice over.
set(CPACK_SHOESHOP_PROGRAM "${CMAKE_INSTALL_BINDIR}\\\\shoeshop.exe")
set(CPACK_SHOESHOP_PROGRAM_SLASHED "${CMAKE_INSTALL_BINDIR}/shoeshop.exe")
set(CPACK_SHOESHOP_ICON "${PROJECT_BINARY_DIR}/app/shoeshop.ico") # app/windows/resources.cmake
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE CPACK_SHOESHOP_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set(CPACK_SHOESHOP_SIGN ${CMAKE_CURRENT_SOURCE_DIR}/sign)
include(CPack)
