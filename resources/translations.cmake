# The program's translations: resources/translations/sorv_<language>.ts, kept
# up to date from the sources with `cmake --build <dir> --target update_translations`
# (lupdate) and compiled with the program (lrelease) into
# <build>/translations/sorv_<language>.qm, beside the program, where it looks
# for them; installed beside it in the same way.

find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
file(GLOB SORV_TS_FILES CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/translations/sorv_*.ts)
file(GLOB_RECURSE SORV_TRANSLATED_SOURCES CONFIGURE_DEPENDS
    app/*.cpp app/*.h model/*.cpp model/*.h platform/*.cpp platform/*.h
    engine/*.cpp engine/*.h ui/*.cpp ui/*.h ui/*.ui support/*.cpp support/*.h)
set_source_files_properties(${SORV_TS_FILES} PROPERTIES
    OUTPUT_LOCATION ${CMAKE_CURRENT_BINARY_DIR}/translations)
qt_add_translations(sorv
    TS_FILES ${SORV_TS_FILES}
    SOURCES ${SORV_TRANSLATED_SOURCES}
    INCLUDE_DIRECTORIES ${CMAKE_CURRENT_SOURCE_DIR}
    QM_FILES_OUTPUT_VARIABLE SORV_QM_FILES
    LUPDATE_OPTIONS -no-obsolete -locations none)
install(FILES ${SORV_QM_FILES} DESTINATION ${SORV_INSTALL_PROGRAM_DIR}/translations)
