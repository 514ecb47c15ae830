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
# Any 0.x asks for and gets the same interface: only a new major version
# breaks it, as the shared object's SONAME says.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zentilConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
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

# ---- Licence and Python module ---------------------------------------------
# The licence goes with every form of the library; the Python module is one
# plain file that loads the library with ctypes.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/bindings/python/zentil.py DESTINATION ${CMAKE_INSTALL_DATADIR}/zentil/python)
endif()

# ---- Windows release zips -----------------------------------------------------
# zentil-VERSION-win32.zip or -win64.zip, for hosts that take the DLL as it
# is: the stripped DLL, its import library, the module-definition file, the
# header, the Python module, a README for Windows users and the licence, in
# one folder of the zip's name. The DLL's debug information goes into
# zentil.dll.debug, packed beside it as zentil-VERSION-winNN-debug.zip under
# the same folder name, so that unpacking both zips in one place puts the
# debug file next to the DLL, where a debugger follows the DLL's debug link.
if(WIN32)
  # The library's code is compiled with debug information for that file;
  # -g does not change the code the compiler makes.
  target_compile_options(zentil_core PRIVATE -g)

  set(ZENTIL_PACKAGE zentil-${PROJECT_VERSION}-${ZENTIL_PACKAGE_SYSTEM})
  set(ZENTIL_ZIP ${CMAKE_BINARY_DIR}/${ZENTIL_PACKAGE}.zip)
  set(ZENTIL_DEBUG_ZIP ${CMAKE_BINARY_DIR}/${ZENTIL_PACKAGE}-debug.zip)
  set(ZENTIL_ZIP_DIR ${CMAKE_BINARY_DIR}/zip/${ZENTIL_PACKAGE})
  set(ZENTIL_DEBUG_ZIP_DIR ${CMAKE_BINARY_DIR}/zip-debug/${ZENTIL_PACKAGE})
  set(ZENTIL_ZIP_SOURCES ${PROJECT_SOURCE_DIR}/zentil.def ${PROJECT_SOURCE_DIR}/include/zentil.h
      ${PROJECT_SOURCE_DIR}/bindings/python/zentil.py ${PROJECT_SOURCE_DIR}/docs/README-windows.txt
      ${PROJECT_SOURCE_DIR}/LICENSE)
  add_custom_command(OUTPUT ${ZENTIL_ZIP} ${ZENTIL_DEBUG_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip ${CMAKE_BINARY_DIR}/zip-debug
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZENTIL_ZIP_DIR} ${ZENTIL_DEBUG_ZIP_DIR}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:zentil> ${ZENTIL_DEBUG_ZIP_DIR}/zentil.dll.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${ZENTIL_DEBUG_ZIP_DIR}/zentil.dll.debug
            $<TARGET_FILE:zentil> ${ZENTIL_ZIP_DIR}/zentil.dll
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_LINKER_FILE:zentil> ${ZENTIL_ZIP_SOURCES} ${ZENTIL_ZIP_DIR}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
            ${CMAKE_COMMAND} -E tar cf ${ZENTIL_ZIP} --format=zip ${ZENTIL_PACKAGE}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip-debug
            ${CMAKE_COMMAND} -E tar cf ${ZENTIL_DEBUG_ZIP} --format=zip ${ZENTIL_PACKAGE}
    DEPENDS zentil ${ZENTIL_ZIP_SOURCES}
    COMMENT "Packing ${ZENTIL_PACKAGE}.zip and ${ZENTIL_PACKAGE}-debug.zip"
    VERBATIM)
  add_custom_target(zentil_zip ALL DEPENDS ${ZENTIL_ZIP} ${ZENTIL_DEBUG_ZIP})
endif()
# ---- end of the Windows release zips -----------------------------------------

# The package target. A Windows build has one package, the release zips
# above, and its package target makes them: CPack's zip of the install tree
# would take the release zip's very name (zentil-VERSION-winNN.zip) with an
# unstripped DLL and without the README or the Python module, and the zips'
# rule would then keep it as up to date. One file name, one producer. A
# native build packs its install tree with CPack as a .tar.gz.
if(WIN32)
  # A tree configured before with CPack keeps its configuration, which would
  # let cpack write that zip again and reserves the target's name.
  file(REMOVE ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)
  add_custom_target(package DEPENDS zentil_zip)
else()
  set(CPACK_PACKAGE_NAME zentil)
  set(CPACK_PACKAGE_VENDOR zentil)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small, fast 2D graphics library for games")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_GENERATOR TGZ)
  include(CPack)
endif()

if(ZENTIL_BUILD_TESTS)
  if(WIN32)
    # ---- Windows release zip test ----
    # Unpacks both zips, checks what they hold, and builds two hosts against
    # the unpacked folder that load its DLL under Wine and draw a map screen.
    add_test(NAME windows_zip
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_zip.sh ${ZENTIL_ZIP} ${ZENTIL_DEBUG_ZIP}
                     ${ZENTIL_PACKAGE_SYSTEM} ${CMAKE_OBJDUMP} ${CMAKE_C_COMPILER} ${ZENTIL_WINE}
                     ${CMAKE_BINARY_DIR}/zip-test)
    set_tests_properties(windows_zip PROPERTIES ENVIRONMENT
      "WINEDEBUG=-all;WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEARCH=${ZENTIL_WINEARCH};WINEDLLOVERRIDES=mscoree,mshtml=")
    # The package target, built as a user would, leaves the release zips as
    # the zips' own rule made them. It runs alone: it builds in this tree.
    add_test(NAME package_target
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_package_target.sh ${CMAKE_COMMAND}
                     ${CMAKE_BINARY_DIR} ${ZENTIL_ZIP} ${ZENTIL_DEBUG_ZIP})
    set_tests_properties(package_target PROPERTIES RUN_SERIAL TRUE)
    # ---- end of the Windows release zip test ----
  elseif(NOT CMAKE_CROSSCOMPILING AND NOT ZENTIL_SANITIZE)
    # A sanitized library cannot be loaded by a host built without the
    # sanitizers, so this runs in the plain native build only.
    add_test(NAME install_package
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/run.sh ${CMAKE_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR}/tests/install ${CMAKE_INSTALL_LIBDIR} ${CMAKE_C_COMPILER}
                     ${ZENTIL_PYTEST_PYTHON})
    set_tests_properties(install_package PROPERTIES RUN_SERIAL TRUE)
  endif()
endif()
