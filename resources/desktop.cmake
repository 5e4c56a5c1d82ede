# The help file, and where `cmake --install` puts the program on a Linux desktop:
#   <prefix>/lib/sorv/sorv         the program
#   <prefix>/lib/sorv/SORV.CHM     its help file, beside it (the program looks there)
#   <prefix>/lib/sorv/help/        the same pages as HTML, for desktops without a CHM viewer
#   <prefix>/bin/sorv              relative symbolic link to the program
#   <prefix>/share/applications/example.sorv.Sorv.desktop   the application menu entry
#   <prefix>/share/metainfo/example.sorv.Sorv.metainfo.xml  the software-centre data
#   <prefix>/share/icons/hicolor/<size>/apps/sorv.*          the icon

option(SORV_BUILD_HELP "Compile the help file SORV.CHM (needs chmcmd from fp-utils)" ON)
set(SORV_INSTALL_PROGRAM_DIR "lib/sorv" CACHE STRING
    "Folder below the install prefix for the program and its help file")

# --- help file: HTML pages compiled to SORV.CHM beside the built executable
set(SORV_HELP_FILE ${CMAKE_CURRENT_BINARY_DIR}/SORV.CHM)
if(SORV_BUILD_HELP)
    find_program(SORV_CHMCMD chmcmd)
    if(NOT SORV_CHMCMD)
        message(FATAL_ERROR
            "chmcmd not found: it compiles the help file SORV.CHM. Install Debian's fp-utils "
            "package (bash scripts/deps.sh does), or configure with -DSORV_BUILD_HELP=OFF "
            "to build without the help file.")
    endif()
    set(help_source ${CMAKE_CURRENT_SOURCE_DIR}/resources/help)
    set(help_work ${CMAKE_CURRENT_BINARY_DIR}/help)
    file(GLOB help_pages CONFIGURE_DEPENDS ${help_source}/*)
    # chmcmd reads the project's files from, and writes the help file to, the
    # current folder; it exits 0 on some errors, so the final copy fails when no
    # help file came out.
    file(MAKE_DIRECTORY ${help_work})
    add_custom_command(
        OUTPUT ${SORV_HELP_FILE}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${help_source} ${help_work}
        COMMAND ${CMAKE_COMMAND} -E remove -f ${help_work}/SORV.CHM
        COMMAND ${SORV_CHMCMD} --verbosity 1 sorv.hhp
        COMMAND ${CMAKE_COMMAND} -E copy ${help_work}/SORV.CHM ${SORV_HELP_FILE}
        WORKING_DIRECTORY ${help_work}
        DEPENDS ${help_pages}
        COMMENT "Compiling the help file SORV.CHM"
        VERBATIM)
    add_custom_target(sorv_help ALL DEPENDS ${SORV_HELP_FILE})
endif()

# --- install
include(GNUInstallDirs)
install(TARGETS sorv RUNTIME DESTINATION ${SORV_INSTALL_PROGRAM_DIR})
if(SORV_BUILD_HELP)
    install(FILES ${SORV_HELP_FILE} DESTINATION ${SORV_INSTALL_PROGRAM_DIR})
endif()
# The help's HTML pages, opened in the web browser when no CHM viewer is there.
file(GLOB help_html CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/help/*.html
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/help/*.css
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/help/*.png)
install(FILES ${help_html} DESTINATION ${SORV_INSTALL_PROGRAM_DIR}/help)

# The program finds its help file beside its real path, so bin/ only links to it.
file(RELATIVE_PATH sorv_link_target
    /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${SORV_INSTALL_PROGRAM_DIR}/sorv)
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/sorv\")
    get_filename_component(link_dir \"\${link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${link_dir}\")
    file(REMOVE \"\${link}\")
    message(STATUS \"Installing: \${link} -> ${sorv_link_target}\")
    file(CREATE_LINK \"${sorv_link_target}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")

# The desktop entry and the software-centre data are named by the program's id.
set(SORV_APP_ID example.sorv.Sorv)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/${SORV_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/${SORV_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons/sorv-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME sorv.png)
endforeach()
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/sorv.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/sorv.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

include(resources/translations.cmake)

# The systemd user unit that runs Sorv with no desktop (sorv --service).
set(SORV_INSTALLED_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/sorv)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/resources/sorv.service.in
    ${CMAKE_CURRENT_BINARY_DIR}/sorv.service @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/sorv.service
    DESTINATION lib/systemd/user)
