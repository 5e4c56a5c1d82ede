# Program resources linked into sorv_core: the glyph bitmaps (":/glyphs/BTN_*.bmp"),
# the program icon (":/sorv.png") and the texts, plus the version record.

file(GLOB SORV_GLYPHS CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/glyphs/BTN_*.bmp)
file(GLOB SORV_TEXTS CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/resources/texts/*)
set(SORV_RESOURCE_FILES ${SORV_GLYPHS} ${SORV_TEXTS})
foreach(extra sorv.png sorv.svg)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/resources/${extra})
        list(APPEND SORV_RESOURCE_FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/${extra})
    endif()
endforeach()

# Qt links the resource objects of a static library into every target that links
# it, so tests find ":/glyphs/..." without any Q_INIT_RESOURCE.
if(SORV_RESOURCE_FILES)
    qt_add_resources(sorv_core "sorv_resources"
        PREFIX "/"
        BASE ${CMAKE_CURRENT_SOURCE_DIR}/resources
        FILES ${SORV_RESOURCE_FILES})
endif()

# The version record lives in a section of its own; the linker would leave its
# object out of any executable that does not refer to it, so ask for it.
target_sources(sorv_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/resources/VersionResource.cpp)
target_link_options(sorv_core INTERFACE "LINKER:--undefined=SorvVersionRecord")
