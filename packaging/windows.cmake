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
set(CPACK_PACKAGE_VENDOR "${SHOESHOP_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Counter program for taking athletic shoe orders")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${SHOESHOP_DISPLAY_NAME}")
# The Add/Remove entry's key, without the version (CPack's default has it), so that the next
# version's installer finds this one's entry, and removes this install before its own.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${SHOESHOP_DISPLAY_NAME}")
set(CPACK_PACKAGE_EXECUTABLES shoeshop "${SHOESHOP_DISPLAY_NAME}") # the Start menu's entry
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME "${SHOESHOP_DISPLAY_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${SHOESHOP_DISPLAY_NAME}")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
# The Add/Remove entry's icon is the program's own (app/windows/). CPack reads its settings
# once more, so its backslash is written twice over.
set(SHOESHOP_PROGRAM "${CMAKE_INSTALL_BINDIR}\\shoeshop.exe")
set(CPACK_NSIS_INSTALLED_ICON_NAME "${CMAKE_INSTALL_BINDIR}\\\\shoeshop.exe")
# CPack's own removal of an earlier install waits on a dialog when the earlier uninstaller is
# gone, even in a silent run; shoeshop.nsh does it instead, at the start of the install.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL OFF)
configure_file(shoeshop.nsh.in shoeshop.nsh @ONLY)
# A 64-bit program: a 64-bit installer, into the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode
!include '${CMAKE_CURRENT_BINARY_DIR}/shoeshop.nsh'")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Call ShoeShopPrepare")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "Call ShoeShopCompleteEntry")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Push $INSTDIR
Call un.ShoeShopWaitUntilClosed")
include(CPack)
