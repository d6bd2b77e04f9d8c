# The Debian packages CPack makes of the installation (`cpack --config build/CPackConfig.cmake`):
# vora, the libraries, programs and data that programs built on the library run with, and
# vora-dev, the headers, the CMake package and the pkg-config file, which asks for the -dev
# packages of what the headers include. Both install under /usr: the library in /usr/lib (on the
# loader's own path), its programs and data in /usr/lib/vora.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORA developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Common application library of a line of business desktop programs")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE zstd)
set(CPACK_THREADS 3)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME vora)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "settings, catalogues and message box, forms, a data layer over SQLite and PostgreSQL, grids,
printing to PDF, reports, FTP, mail and zip, with the report and transfer programs the library
starts and the test program vortest")
# The libraries the programs load come from dpkg-shlibdeps; the platform plug-ins (a window on
# X, or none) and the fonts the prints are measured with are loaded by name.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
# The letters open in Writer through its UNO bridge.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "libreoffice-writer-nogui, python3-uno, xdg-utils")
# The shlibs file that packages built against the library take their dependency from, written
# here: CPack's own runs `file` on every file of every package, headers included, for minutes.
# The loader cache's refresh on install and removal comes with the dependency scan above.
file(WRITE ${PROJECT_BINARY_DIR}/package/shlibs "libvora ${PROJECT_VERSION_MAJOR} vora (>= ${PROJECT_VERSION})\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/package/shlibs)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME vora-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "headers, CMake package (find_package(VORA)) and pkg-config file (vora) of the VORA library")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "vora (= ${PROJECT_VERSION}), qt6-base-dev, qt6-charts-dev, libqt6opengl6-dev, libgl-dev, libpq-dev, libsqlite3-dev, libcurl4-openssl-dev | libcurl-dev, libzip-dev, libcups2-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "cmake, pkg-config")

include(CPack)
