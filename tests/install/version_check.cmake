# Prints whether the package's version file accepts PACKAGE_FIND_VERSION, as
# find_package(zentil VERSION) asks it.
string(REGEX MATCH "^[0-9]+" PACKAGE_FIND_VERSION_MAJOR "${PACKAGE_FIND_VERSION}")
include(${VERSION_FILE})
if(PACKAGE_VERSION_COMPATIBLE)
  message(TRUE)
else()
  message(FALSE)
endif()
