# What `cmake --install` puts where, and the packages made of it (docs/installation.md).
#
#   lib/libvora.so.1            the library (its subsystems and its platform layer)
#   lib/vora/                   the installation folder that every program of the line shares:
#                               the report and transfer programs, the report libraries, the
#                               library's catalogues (core/installation.h finds it beside the
#                               library, wherever the tree was put)
#   bin/vortest                 the test program
#   share/vora/                 the settings templates
#   include/vora/<subsystem>/, include/vora/platform/<stand-in>/   the headers, spelt as in the
#                               sources ("core/initialisation.h", "runtime/form.h")
#   lib/cmake/VORA/, lib/pkgconfig/vora.pc   find_package(VORA) and pkg-config
#
# Everything found at run time is found relative to the library (run paths from $ORIGIN), and
# the package files relative to themselves: a tree moved or unpacked elsewhere works as it is.
include(GNUInstallDirs)

set(VORA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vora)
set(VORA_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBDIR}/vora)
set(VORA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/vora)
set(VORA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/VORA)

# vora_install_headers(BASE SUBFOLDER header...): each header under include/vora/SUBFOLDER at its
# place below BASE.
function(vora_install_headers base subfolder)
    set(folders)
    foreach(header ${ARGN})
        file(RELATIVE_PATH relative ${base} ${header})
        get_filename_component(folder ${relative} DIRECTORY)
        list(APPEND folders "${folder}")
        list(APPEND "in_${folder}" ${header})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    foreach(folder ${folders})
        install(FILES ${in_${folder}} DESTINATION ${VORA_INSTALL_INCLUDEDIR}/${subfolder}/${folder} COMPONENT Development)
    endforeach()
endfunction()

# vora_install_library(TARGET BASE SUBFOLDER header...): the library into lib/, in the package's
# export set, with its headers (vora_install_headers). Installed, it finds the libraries it
# loads from the system's folders.
function(vora_install_library target base subfolder)
    if(VORA_FUZZ)
        return()
    endif()
    install(TARGETS ${target} EXPORT VORATargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development)
    vora_install_headers(${base} "${subfolder}" ${ARGN})
endfunction()

# vora_install_program(TARGET DESTINATION): a program (or a library the line loads by name)
# into DESTINATION, which finds the libraries of lib/ from where it lies.
function(vora_install_program target destination)
    if(VORA_FUZZ)
        return()
    endif()
    file(RELATIVE_PATH libraries /${destination} /${CMAKE_INSTALL_LIBDIR})
    string(REGEX REPLACE "/$" "" libraries "${libraries}")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${libraries}")
    install(TARGETS ${target} RUNTIME DESTINATION ${destination} COMPONENT Runtime
                              LIBRARY DESTINATION ${destination} COMPONENT Runtime)
endfunction()

# vora_install_package(): the CMake package, the pkg-config file and the Debian packages, once
# every library is known.
function(vora_install_package)
    if(VORA_FUZZ)
        return()
    endif()
    include(CMakePackageConfigHelpers)
    install(EXPORT VORATargets NAMESPACE VORA:: DESTINATION ${VORA_INSTALL_CMAKEDIR} COMPONENT Development)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VORAConfig.cmake.in
        ${PROJECT_BINARY_DIR}/package/VORAConfig.cmake INSTALL_DESTINATION ${VORA_INSTALL_CMAKEDIR})
    write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/VORAConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${PROJECT_BINARY_DIR}/package/VORAConfig.cmake ${PROJECT_BINARY_DIR}/package/VORAConfigVersion.cmake
        DESTINATION ${VORA_INSTALL_CMAKEDIR} COMPONENT Development)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/modules/FindLibZip.cmake DESTINATION ${VORA_INSTALL_CMAKEDIR}/modules
        COMPONENT Development)

    file(RELATIVE_PATH VORA_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
    string(REGEX REPLACE "/$" "" VORA_PC_PREFIX "${VORA_PC_PREFIX}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/vora.pc.in ${PROJECT_BINARY_DIR}/package/vora.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/package/vora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT Development)

    install(FILES ${PROJECT_SOURCE_DIR}/data/settings/VORA.INI ${PROJECT_SOURCE_DIR}/data/settings/VORAINST.FIC
        DESTINATION ${VORA_INSTALL_DATADIR} COMPONENT Runtime)

    include(${PROJECT_SOURCE_DIR}/cmake/VoraPackage.cmake)
endfunction()
