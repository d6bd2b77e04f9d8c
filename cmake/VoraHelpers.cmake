# Small helpers shared by every folder's CMakeLists.txt.

# Warnings and sanitizers for one target, and its precompiled headers: PRECOMPILED names the
# group whose header it takes (cmake/pch/vora_pch_<group>.h), library unless said; NONE for none.
function(vora_target_options target)
    cmake_parse_arguments(ARG "" "PRECOMPILED" "" ${ARGN})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(VORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(VORA_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        # GCC's flow warnings read the instrumented code and see paths that are not there (an
        # empty Qt array's shared byte indexed): warnings still, errors only in the plain build.
        if(VORA_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-error=array-bounds -Wno-error=maybe-uninitialized
                                                     -Wno-error=stringop-overflow)
        endif()
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    if(VORA_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address)
    endif()
    if(NOT ARG_PRECOMPILED)
        set(ARG_PRECOMPILED library)
    endif()
    vora_precompile(${target} ${ARG_PRECOMPILED})
endfunction()

# vora_precompile(TARGET GROUP): TARGET includes the precompiled cmake/pch/vora_pch_<GROUP>.h. A
# group's header is compiled once, by a small target of its own that no other waits on but for the
# header, and reused by every target of the group: they must all be compiled with the same
# options (a -O level apart and GCC refuses the header, which -Winvalid-pch makes an error
# under VORA_WERROR). GROUP NONE, or VORA_PCH off, gives no precompiled header.
function(vora_precompile target group)
    if(NOT VORA_PCH OR group STREQUAL "NONE")
        return()
    endif()
    vora_pch_owner(${group})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch)
    target_precompile_headers(${target} REUSE_FROM vora_pch_${group})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# vora_pch_owner(GROUP): the small target that compiles group GROUP's header, made in the folder
# of the first target that asks for it.
function(vora_pch_owner group)
    set(owner vora_pch_${group})
    if(NOT TARGET ${owner})
        add_library(${owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/vide.cpp)
        target_link_libraries(${owner} PRIVATE Qt6::Core)
        target_include_directories(${owner} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch)
        if(group STREQUAL "tests")
            target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock)
            target_compile_options(${owner} PRIVATE -O0)
        endif()
        vora_target_options(${owner} PRECOMPILED NONE)
        # Named, not given by path: the generated header then reads the same in every clone,
        # and ccache serves one clone's compiled header and units to another.
        target_precompile_headers(${owner} PRIVATE "\"vora_pch_${group}.h\"")
        # A checksum beside the compiled header, which ccache hashes in its place
        # (pch_external_checksum): hashing the header itself cost a second or more a hit.
        set(launcher ${PROJECT_SOURCE_DIR}/cmake/pch/pch-launcher)
        if(CMAKE_CXX_COMPILER_LAUNCHER)
            list(APPEND launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
        endif()
        set_target_properties(${owner} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
    endif()
endfunction()

# vora_moc_setup(): moc runs on the library's own targets only (vora_library), and each target's
# moc starts at once: it reads our headers alone, none that another target makes, so it waits for
# none of the targets it links (AUTOGEN_ORIGIN_DEPENDS), and it is given our include folders
# alone (cmake/moc/moc.in). No program, test or bench declares a QObject class of its own: one
# that comes to need one calls vora_moc on its target.
macro(vora_moc_setup)
    set(CMAKE_AUTOMOC OFF)
    set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
    get_target_property(VORA_QT_MOC Qt6::moc IMPORTED_LOCATION)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/moc/moc.in ${PROJECT_BINARY_DIR}/moc/moc @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endmacro()

function(vora_moc target)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/moc/moc)
endfunction()

# vora_library(TARGET sources...): the library, shared (but in the fuzz build, where each platform
# stand-in is a static library of its own: VORA_LIBRARY_TYPE), with moc, warnings and precompiled
# headers, and versioned.
# Its units compile as they would in a static library (-fPIC comes with Qt already; no export
# macro is defined), so the compiler cache serves them whatever the kind. A shared one leaves no
# symbol undefined that the libraries it links do not define, as a static link would find.
function(vora_library target)
    add_library(${target} ${VORA_LIBRARY_TYPE} ${ARGN})
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
    if(VORA_LIBRARY_TYPE STREQUAL "SHARED")
        target_link_options(${target} PRIVATE "LINKER:-z,defs")
        # libvora.so.1: a program built on one major version loads no other.
        set_target_properties(${target} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    endif()
    vora_moc(${target})
    vora_target_options(${target})
endfunction()

# vora_platform(NAME LIBS lib...)
# A platform stand-in: the .cpp files of the calling folder, with the folder's parent
# (src/platform) on the include path, so that code says #include "xql/engine.h"; installed, the
# same spelling finds include/vora/platform/xql/engine.h.
# They are compiled into the one shared library `vora` (src/CMakeLists.txt), with the subsystems:
# one library to link, load and install, one moc pass and one link where fifteen took a fresh
# clone's build a third of its time. vora_<NAME> names that library for what uses the stand-in.
# The fuzz build, which has no library, makes each stand-in a static library vora_<NAME> of its
# own. vora_platform_include() and vora_platform_link_option() give a stand-in's own settings to
# whichever target holds it.
function(vora_platform name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(VORA_FUZZ)
        vora_library(vora_${name} ${sources} ${headers})
        target_include_directories(vora_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src/platform)
        target_link_libraries(vora_${name} PUBLIC ${ARG_LIBS})
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY VORA_PLATFORM_SOURCES ${sources} ${headers})
    # The library's compiled header is made in the first stand-in's folder, where it always was:
    # a unit's compile line names it, and the compiler cache serves a unit to the same line only.
    if(VORA_PCH)
        vora_pch_owner(library)
    endif()
    # The other stand-ins it stands on are in the same library.
    list(FILTER ARG_LIBS EXCLUDE REGEX "^vora_")
    set_property(GLOBAL APPEND PROPERTY VORA_PLATFORM_LIBS ${ARG_LIBS})
    add_library(vora_${name} INTERFACE)
    target_link_libraries(vora_${name} INTERFACE vora)
    vora_install_headers(${PROJECT_SOURCE_DIR}/src/platform platform ${headers})
endfunction()

# vora_platform_include(NAME SOURCE FOLDER): an include folder that only SOURCE of stand-in NAME
# reads (a header the build writes), on that unit alone so that the library's other units keep
# their compile lines.
function(vora_platform_include name source folder)
    if(VORA_FUZZ)
        target_include_directories(vora_${name} PRIVATE ${folder})
    else()
        set_property(GLOBAL APPEND PROPERTY VORA_PLATFORM_UNIT_INCLUDES "${source}|${folder}")
    endif()
endfunction()

# vora_platform_link_option(NAME OPTION): a link option of the programs that link stand-in NAME.
function(vora_platform_link_option name option)
    if(VORA_FUZZ)
        target_link_options(vora_${name} INTERFACE ${option})
    else()
        set_property(GLOBAL APPEND PROPERTY VORA_PLATFORM_LINK_OPTIONS ${option})
    endif()
endfunction()

# vora_test(NAME [GUI] LIBS lib... [PARTS n] [PROPERTIES prop value ...] [SUITE_LOCKS Suite=lock ...])
# Every .cpp of the calling folder becomes one GoogleTest executable test_<NAME>, linked
# with the shared test support (tests/support). CTest runs its cases a suite per process
# (cmake/VoraTestList.cmake says how, and how to ask for another grain): each case starts
# from the program's state as it starts (rt::resetAll, tests/support), so cases sharing a
# process do not see each other.
# GUI gives the tests a QApplication (else a QCoreApplication). PROPERTIES go to every test
# (FIXTURES_REQUIRED postgres ...); a fixture required makes the program's server cases fail,
# rather than skip, when their server cannot be reached. SUITE_LOCKS give the tests that run a
# suite's cases a CTest RESOURCE_LOCK: two suites holding one lock (those that start Writer)
# never run at once, whatever program they are in. PARTS splits a long program's one-process
# run (VORA_TEST_GRAIN=program) into that many processes.
function(vora_test name)
    cmake_parse_arguments(ARG "GUI" "PARTS" "LIBS;PROPERTIES;SUITE_LOCKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    if(ARG_GUI)
        set(entry ${PROJECT_SOURCE_DIR}/tests/support/main_gui.cpp)
        set(qt Qt6::Widgets)
    else()
        set(entry ${PROJECT_SOURCE_DIR}/tests/support/main_core.cpp)
        set(qt Qt6::Core)
    endif()
    add_executable(test_${name} ${sources} ${entry})
    target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} vora_testsupport ${qt} GTest::gtest GTest::gmock)
    vora_test_paths(test_${name} VORA_TEST_DATA "${CMAKE_CURRENT_SOURCE_DIR}/data")
    # The tests' own code is mostly expanded checks, whose optimised code generation took most
    # of a cold build; the library they test stays optimised.
    target_compile_options(test_${name} PRIVATE -O0)
    vora_target_options(test_${name} PRECOMPILED tests)

    # CTest reads this file at each start and lists the program's cases then, as the program
    # is built by then; the listing is kept until the program changes.
    set(base ${CMAKE_CURRENT_BINARY_DIR}/test_${name})
    string(CONCAT registration
        "include([==[${PROJECT_SOURCE_DIR}/cmake/VoraTestList.cmake]==])\n"
        "vora_register_cases(\n"
        "    PROGRAM [==[$<TARGET_FILE:test_${name}>]==]\n"
        "    PREFIX [==[${name}]==]\n"
        "    LIST [==[${base}_cases.txt]==]\n"
        "    PARTS ${ARG_PARTS}\n"
        "    SUITE_LOCKS ${ARG_SUITE_LOCKS}\n"
        "    PROPERTIES ${ARG_PROPERTIES})\n")
    file(GENERATE OUTPUT ${base}_tests.cmake CONTENT "${registration}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_tests.cmake)
endfunction()

# vora_test_requires(TEST fixture...): a test added with add_test, running a program's server
# cases, requires the fixtures and tells the program so, as vora_test's registration does
# (VORA_FIXTURES_EXIGEES, cmake/VoraTestList.cmake): a server it cannot reach then fails its
# cases instead of skipping them. Called after the test's own ENVIRONMENT is set, which it adds to.
function(vora_test_requires test)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${ARGN})
    list(JOIN ARGN "," fixtures)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "VORA_FIXTURES_EXIGEES=${fixtures}")
endfunction()

# vora_test_paths(TARGET [KEY VALUE]...): where a test or bench program finds what the build
# made for it (the sources, the fixtures' facts, the programs it starts). The pairs go to
# "<program>.paths" beside it, read at run time (tests/support/chemins.h), not compiled in: the
# program's units then compile alike in every clone, and a fresh clone's build is served by the
# compiler cache. VALUE may hold generator expressions. Every such program gets the sources'
# folder and the facts files of the fixtures (tests/fixtures) that the build has.
function(vora_test_paths target)
    get_target_property(paths ${target} VORA_PATHS)
    if(NOT paths)
        set_property(TARGET ${target} PROPERTY VORA_PATHS "VORA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
        foreach(facts VORA_POSTGRES_ENV VORA_FTP_ENV VORA_SMTP_ENV)
            if(DEFINED ${facts})
                set_property(TARGET ${target} APPEND PROPERTY VORA_PATHS "${facts}=${${facts}}")
            endif()
        endforeach()
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        file(GENERATE OUTPUT "$<TARGET_FILE:${target}>.paths"
             CONTENT "$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},VORA_PATHS>>,\n>\n")
    endif()
    while(ARGN)
        list(POP_FRONT ARGN key value)
        set_property(TARGET ${target} APPEND PROPERTY VORA_PATHS "${key}=${value}")
    endwhile()
endfunction()

# vora_test_on_display(NAME TARGET FILTER [property value ...]): the cases FILTER names of the test
# program TARGET, run again on an X display of their own under a window manager
# (scripts/fixtures/display.sh), for what a real display and its window manager may change; they
# skip where Xvfb or the window manager is not installed. What the display's system libraries
# leak is named in tests/lsan.supp, which the sanitizer build's leak check reads: ours is still
# checked.
function(vora_test_on_display name target filter)
    if(NOT TARGET ${target})
        return()
    endif()
    add_test(NAME ${name}
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/fixtures/display.sh $<TARGET_FILE:${target}> --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 ${ARGN})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
endfunction()
