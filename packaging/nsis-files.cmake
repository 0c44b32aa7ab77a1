# Run by CPack once it has staged the files (CPACK_PRE_BUILD_SCRIPTS): writes, for the installer
# script, the staged files and folders as NSIS macros, and the longest file name among them,
# which bounds the folder a shop may install into. shoeshop.exe is signed here, once stripped,
# where a certificate is named (packaging/sign).
set(staged "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${staged}" "${staged}/*")
list(SORT files)
set(folders)
set(longest "")
set(text "; The staged files, written by packaging/nsis-files.cmake.\n!macro SHOESHOP_FILES MACRO\n")
foreach(file IN LISTS files)
    string(REPLACE "/" "\\" name "${file}")
    string(APPEND text "    !insertmacro \${MACRO} \"${name}\"\n")
    string(LENGTH "${name}" length)
    string(LENGTH "${longest}" longest_length)
    if(length GREATER longest_length)
        set(longest "${name}")
    endif()
    get_filename_component(folder "${file}" DIRECTORY)
    while(folder)
        list(APPEND folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
endforeach()
string(APPEND text "!macroend\n")
list(REMOVE_DUPLICATES folders)
# The deepest first, so that each is empty when its turn comes.
list(SORT folders ORDER DESCENDING)
string(APPEND text "!macro SHOESHOP_FOLDERS MACRO\n")
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" name "${folder}")
    string(APPEND text "    !insertmacro \${MACRO} \"${name}\"\n")
endforeach()
string(APPEND text "!macroend\n!define SHOESHOP_LONGEST \"${longest}\"\n")
file(WRITE "${CPACK_TOPLEVEL_DIRECTORY}/shoeshop-files.nsh" "${text}")

execute_process(COMMAND "${CPACK_SHOESHOP_SIGN}" "${staged}/${CPACK_SHOESHOP_PROGRAM_SLASHED}"
                COMMAND_ERROR_IS_FATAL ANY)
