# Installation, the CMake package, the pkg-config file and the Windows zip.
#
# A host finds the library with find_package(zentil) and links zentil::zentil,
# or asks pkg-config for zentil. Natively zentil.h includes the stand-in's
# portgdi.h (with the two headers it includes, in include/zentil/portgdi/),
# which is installed under include/zentil/ so that it does not collide with
# anything else in include/; both directories are part of the package's
# include path.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZENTIL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zentil)

if(NOT WIN32)
  target_include_directories(zentil PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zentil>)
endif()
target_include_directories(zentil PUBLIC $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS zentil EXPORT zentilTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/zentil.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/zentil.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
else()
  install(FILES ${PROJECT_SOURCE_DIR}/portgdi/include/portgdi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zentil)
  install(FILES ${PROJECT_SOURCE_DIR}/portgdi/include/portgdi/win32_types.h
                ${PROJECT_SOURCE_DIR}/portgdi/include/portgdi/win32_calls.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zentil/portgdi)
endif()

install(EXPORT zentilTargets NAMESPACE zentil:: DESTINATION ${ZENTIL_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zentilConfig.cmake.in
  ${CMAKE_BINARY_DIR}/zentilConfig.cmake INSTALL_DESTINATION ${ZENTIL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zentilConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zentilConfig.cmake ${CMAKE_BINARY_DIR}/zentilConfigVersion.cmake
  DESTINATION ${ZENTIL_CMAKE_DIR})

if(WIN32)
  set(ZENTIL_PC_CFLAGS "-I\${includedir}")
else()
  set(ZENTIL_PC_CFLAGS "-I\${includedir} -I\${includedir}/zentil")
endif()
# The prefix is found from the file's own place, so the installed tree can be
# moved.
file(RELATIVE_PATH ZENTIL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ZENTIL_PC_TO_PREFIX "${ZENTIL_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zentil.pc.in ${CMAKE_BINARY_DIR}/zentil.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zentil.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The Windows build also gives a zip for hosts that take the DLL as it is:
# the DLL, its import library, the module-definition file and the header.
if(WIN32)
  set(ZENTIL_ZIP ${CMAKE_BINARY_DIR}/zentil-${PROJECT_VERSION}-win32.zip)
  set(ZENTIL_ZIP_DIR ${CMAKE_BINARY_DIR}/zip/zentil-${PROJECT_VERSION}-win32)
  add_custom_command(OUTPUT ${ZENTIL_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZENTIL_ZIP_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:zentil> $<TARGET_LINKER_FILE:zentil>
            ${PROJECT_SOURCE_DIR}/zentil.def ${PROJECT_SOURCE_DIR}/include/zentil.h ${ZENTIL_ZIP_DIR}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
            ${CMAKE_COMMAND} -E tar cf ${ZENTIL_ZIP} --format=zip zentil-${PROJECT_VERSION}-win32
    DEPENDS zentil ${PROJECT_SOURCE_DIR}/zentil.def ${PROJECT_SOURCE_DIR}/include/zentil.h
    COMMENT "Packing zentil-${PROJECT_VERSION}-win32.zip"
    VERBATIM)
  add_custom_target(zentil_zip ALL DEPENDS ${ZENTIL_ZIP})
endif()

set(CPACK_PACKAGE_NAME zentil)
set(CPACK_PACKAGE_VENDOR zentil)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small, fast 2D graphics library for games")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)

if(ZENTIL_BUILD_TESTS)
  if(WIN32)
    add_test(NAME windows_zip COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_zip.sh ${ZENTIL_ZIP})
  elseif(NOT CMAKE_CROSSCOMPILING AND NOT ZENTIL_SANITIZE)
    # A sanitized library cannot be loaded by a host built without the
    # sanitizers, so this runs in the plain native build only.
    add_test(NAME install_package
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/run.sh ${CMAKE_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR}/tests/install ${CMAKE_INSTALL_LIBDIR} ${CMAKE_C_COMPILER})
    set_tests_properties(install_package PROPERTIES RUN_SERIAL TRUE)
  endif()
endif()
