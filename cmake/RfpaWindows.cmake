# rfpa_windows_program(<target> "<description>"): on Windows, the program's icon and the version
# information of its properties. Nothing elsewhere.
function(rfpa_windows_program target description)
    if(NOT WIN32)
        return()
    endif()
    set(RFPA_PROGRAM_NAME ${target})
    set(RFPA_PROGRAM_DESCRIPTION "${description}")
    set(RFPA_ICON_FILE ${PROJECT_SOURCE_DIR}/share/icons/rfpa-console.ico)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
