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

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME shoeshop)
set(CPACK_PACKAGE_VENDOR "The shoeshop developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Counter program for taking athletic shoe orders")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Shoe Shop")
set(CPACK_PACKAGE_EXECUTABLES shoeshop "Shoe Shop") # the Start menu's entry
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME "Shoe Shop")
set(CPACK_NSIS_DISPLAY_NAME "Shoe Shop")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# A 64-bit program: a 64-bit installer, into the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
include(CPack)
