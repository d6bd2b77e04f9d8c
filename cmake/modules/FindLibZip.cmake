# Finds libzip by its header and library, giving the imported target LibZip::LibZip and
# LibZip_VERSION. Debian's own CMake file for libzip names the command-line tools of another
# package (zipcmp) and fails where they are not installed.
find_path(LibZip_INCLUDE_DIR NAMES zip.h zipconf.h)
find_library(LibZip_LIBRARY NAMES zip)
if(LibZip_INCLUDE_DIR AND EXISTS "${LibZip_INCLUDE_DIR}/zipconf.h")
    file(STRINGS "${LibZip_INCLUDE_DIR}/zipconf.h" _libzip_version REGEX "^#define LIBZIP_VERSION \"[^\"]*\"")
    string(REGEX REPLACE "^#define LIBZIP_VERSION \"([^\"]*)\".*" "\\1" LibZip_VERSION "${_libzip_version}")
    unset(_libzip_version)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(LibZip REQUIRED_VARS LibZip_LIBRARY LibZip_INCLUDE_DIR VERSION_VAR LibZip_VERSION)
mark_as_advanced(LibZip_INCLUDE_DIR LibZip_LIBRARY)
if(LibZip_FOUND AND NOT TARGET LibZip::LibZip)
    add_library(LibZip::LibZip UNKNOWN IMPORTED)
    set_target_properties(LibZip::LibZip PROPERTIES IMPORTED_LOCATION "${LibZip_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${LibZip_INCLUDE_DIR}")
endif()
