# The character properties of line breaking and grapheme clusters, generated
# at build time from the Unicode Character Database (Debian's unicode-data
# package) by tools/unicode/make_break_tables.py, which runs on the build
# machine's Python for every target, the Windows cross builds included.
#
# Defines ZENTIL_UNICODE_DIR (where the data files are), the target
# zentil_unicode_tables that writes the header, and
# ZENTIL_UNICODE_TABLES_DIR, the folder to put on the include path of
# whatever includes it.
set(ZENTIL_UNICODE_DIR /usr/share/unicode CACHE PATH "The Unicode Character Database (LineBreak.txt and the rest)")
set(zentil_unicode_files
  ${ZENTIL_UNICODE_DIR}/LineBreak.txt
  ${ZENTIL_UNICODE_DIR}/EastAsianWidth.txt
  ${ZENTIL_UNICODE_DIR}/UnicodeData.txt
  ${ZENTIL_UNICODE_DIR}/auxiliary/GraphemeBreakProperty.txt
  ${ZENTIL_UNICODE_DIR}/emoji/emoji-data.txt)
foreach(file ${zentil_unicode_files})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: install the unicode-data package (tools/setup.sh) "
                        "or set ZENTIL_UNICODE_DIR")
  endif()
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(ZENTIL_UNICODE_TABLES_DIR ${CMAKE_BINARY_DIR}/generated/unicode CACHE INTERNAL "")
set(zentil_unicode_header ${ZENTIL_UNICODE_TABLES_DIR}/unicode_break_tables.h)
set(zentil_unicode_script ${PROJECT_SOURCE_DIR}/tools/unicode/make_break_tables.py)
add_custom_command(
  OUTPUT ${zentil_unicode_header}
  COMMAND ${Python3_EXECUTABLE} ${zentil_unicode_script} ${ZENTIL_UNICODE_DIR} ${zentil_unicode_header}
  DEPENDS ${zentil_unicode_script} ${zentil_unicode_files}
  COMMENT "Generating the Unicode break tables"
  VERBATIM)
add_custom_target(zentil_unicode_tables DEPENDS ${zentil_unicode_header})
