# Read by CTest (not by the configure step): registers one test program's cases with CTest.
# vora_test (VoraHelpers.cmake) writes, per program, a small file that includes this one and
# calls vora_register_cases; CTest reads it at each start, so that the grain follows the
# environment of that run:
#   (default)                one CTest test per GoogleTest suite, "<folder>.<Suite>", running
#                            the suite's cases in one process (--gtest_filter=<Suite>.*): the
#                            grain that keeps two or eight cores busy to the end of the run
#   VORA_TEST_GRAIN=program  one test "<folder>" per program: every case in one process, which
#                            is what a shuffled run needs to find one case spoiling another
#                            across suites; a program given PARTS n runs its cases in n
#                            processes "<folder>.part<i>" (cases dealt out in turn, the suites
#                            that hold a lock whole in the first), so that a long program is not
#                            one process whose hang guard a loaded machine outruns
#   VORA_TEST_GRAIN=case     one test per case, each its own process (the slow way, for a
#                            case suspected of depending on what ran before it)
# GTEST_SHUFFLE, GTEST_RANDOM_SEED and other GTEST_* variables of CTest's environment reach
# every program, which is how a shuffled run is asked for.
# A program whose PROPERTIES require a fixture is told so, VORA_FIXTURES_EXIGEES=<fixtures> in
# its environment: a server case whose server cannot be reached then fails instead of skipping
# (tests/support/serveurabsent.h), so that a fixture that died or a stale facts file shows.

# CTest reads this file with no project's policies.
cmake_policy(VERSION 3.25)

# Where the tests' temporary files go: TMPDIR of this CTest process, which every test and fixture
# it starts inherits. The tests make throwaway databases by the hundred, and the embedded engine
# syncs each write to its disk, which on a busy machine took most of their time: they go to a RAM
# file system (/dev/shm) when it has room, in a folder of the user's own that others may write in
# as in /tmp (a case runs a program as another user). VORA_TEST_TMPDIR chooses the folder instead
# (empty: TMPDIR as it is); a TMPDIR already set is kept. Run once per CTest start.
function(vora_test_tmpdir)
    get_property(done GLOBAL PROPERTY VORA_TEST_TMPDIR_DONE)
    if(done)
        return()
    endif()
    set_property(GLOBAL PROPERTY VORA_TEST_TMPDIR_DONE TRUE)
    if(DEFINED ENV{VORA_TEST_TMPDIR})
        set(dir "$ENV{VORA_TEST_TMPDIR}")
    elseif(NOT "$ENV{TMPDIR}" STREQUAL "")
        return()
    else()
        set(dir "")
        execute_process(COMMAND stat -f -c "%T %a %S" /dev/shm OUTPUT_VARIABLE fs RESULT_VARIABLE rc
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        set(free_mb 0)
        if(rc EQUAL 0 AND fs MATCHES "^tmpfs ([0-9]+) ([0-9]+)$")
            math(EXPR free_mb "${CMAKE_MATCH_1} * ${CMAKE_MATCH_2} / 1048576")
        endif()
        if(uid MATCHES "^[0-9]+$" AND free_mb GREATER_EQUAL 1024)
            set(dir "/dev/shm/vora-tests-${uid}")
            if(NOT IS_DIRECTORY "${dir}")
                file(MAKE_DIRECTORY "${dir}")
                execute_process(COMMAND chmod 1777 "${dir}")
            endif()
            # Ours, a folder and not a link: else the system's TMPDIR.
            execute_process(COMMAND stat -c "%u %F" "${dir}" OUTPUT_VARIABLE owner
                            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            if(IS_SYMLINK "${dir}" OR NOT owner STREQUAL "${uid} directory")
                set(dir "")
            else()
                # What a test killed before its clean-up left there a day ago.
                execute_process(COMMAND find "${dir}" -mindepth 1 -maxdepth 1 -mmin +1440
                                        -exec rm -rf {} +
                                OUTPUT_QUIET ERROR_QUIET)
            endif()
        endif()
    endif()
    if(NOT dir STREQUAL "")
        set(ENV{TMPDIR} "${dir}")
    endif()
endfunction()

# The values that follow `name` in a flat list of test properties (name value... name value...):
# the items after it up to the next that `fin` matches; empty when `name` is not there.
function(vora_property_values properties name fin out)
    set(values "")
    list(FIND properties "${name}" at)
    if(at GREATER -1)
        list(SUBLIST properties ${at} -1 rest)
        list(POP_FRONT rest)
        foreach(item IN LISTS rest)
            if(item MATCHES "${fin}")
                break()
            endif()
            list(APPEND values "${item}")
        endforeach()
    endif()
    set(${out} "${values}" PARENT_SCOPE)
endfunction()

# The program's listing (--gtest_list_tests), kept beside the program and read again only
# when the program changed. Sets <out> to the listing, or leaves it empty when the program
# could not list its cases (its output is then in <error>).
function(vora_list_cases program listing out error)
    if(NOT EXISTS "${listing}" OR NOT "${listing}" IS_NEWER_THAN "${program}")
        # The filter given, so that a GTEST_FILTER of the environment does not cut the listing.
        execute_process(COMMAND "${program}" --gtest_list_tests --gtest_filter=*
            OUTPUT_VARIABLE text ERROR_VARIABLE stderr RESULT_VARIABLE rc TIMEOUT 120)
        if(NOT rc EQUAL 0)
            set(${out} "" PARENT_SCOPE)
            set(${error} "${rc}\n${text}${stderr}" PARENT_SCOPE)
            return()
        endif()
        file(WRITE "${listing}" "${text}")
    endif()
    file(READ "${listing}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# vora_register_cases(PROGRAM path PREFIX folder LIST listing-file [PARTS n]
#                     [SUITE_LOCKS Suite=lock ...] [PROPERTIES name value ...])
function(vora_register_cases)
    cmake_parse_arguments(ARG "" "PROGRAM;PREFIX;LIST;PARTS" "PROPERTIES;SUITE_LOCKS" ${ARGN})
    vora_test_tmpdir()
    set(prefix ${ARG_PREFIX})
    if(NOT EXISTS "${ARG_PROGRAM}")
        add_test(${prefix}.NOT_BUILT ${prefix}.NOT_BUILT)
        return()
    endif()
    # Offscreen: CTest runs without a display. An ENVIRONMENT of the program's PROPERTIES (its
    # NAME=value items) adds to this one, which is set last.
    set(env "QT_QPA_PLATFORM=offscreen")
    vora_property_values("${ARG_PROPERTIES}" ENVIRONMENT "^[^=]*$" own_env)
    list(APPEND env ${own_env})
    # Fixture names are in lower case; the next property's name is in capitals.
    vora_property_values("${ARG_PROPERTIES}" FIXTURES_REQUIRED "^[A-Z][A-Z0-9_]*$" fixtures)
    if(fixtures)
        list(JOIN fixtures "," fixtures)
        list(APPEND env "VORA_FIXTURES_EXIGEES=${fixtures}")
    endif()

    vora_list_cases("${ARG_PROGRAM}" "${ARG_LIST}" listing error)
    if(listing STREQUAL "")
        # A program that cannot list its cases fails as one test, its output shown.
        message(WARNING "${ARG_PROGRAM} --gtest_list_tests failed: ${error}")
        add_test(${prefix}.list "${ARG_PROGRAM}" --gtest_list_tests)
        set_tests_properties(${prefix}.list PROPERTIES ${ARG_PROPERTIES})
        set_tests_properties(${prefix}.list PROPERTIES ENVIRONMENT "${env}")
        return()
    endif()

    # Suites in order, with their cases. A suite line ends with '.', a case line is indented;
    # either may carry "  # GetParam() = ..." or "  # TypeParam = ...".
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "  #.*$" "" line "${line}")
        if(line MATCHES "^  ([^ ]+)$")
            list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^([^ ]+)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            list(APPEND suites "${suite}")
            set(cases_${suite} "")
        endif()
    endforeach()

    set(grain "$ENV{VORA_TEST_GRAIN}")
    if(grain STREQUAL "")
        set(grain suite)
    endif()

    # One test: its name and the cases it runs.
    set(tests "")
    macro(vora_add_case_test test filter)
        add_test("${test}" "${ARG_PROGRAM}" "--gtest_filter=${filter}")
        list(APPEND tests "${test}")
    endmacro()

    # The locked suites, and the lock of each.
    set(locked_suites "")
    foreach(suite_lock IN LISTS ARG_SUITE_LOCKS)
        string(REPLACE "=" ";" suite_lock "${suite_lock}")
        list(GET suite_lock 0 suite)
        list(GET suite_lock 1 lock_${suite})
        list(APPEND locked_suites "${suite}")
    endforeach()

    set(parts 1)
    if(ARG_PARTS)
        set(parts ${ARG_PARTS})
    endif()
    if(grain STREQUAL "program" AND parts GREATER 1)
        # Cases dealt out one by one to the part that has the fewest, so that a suite of long
        # cases is shared out too; the locked suites whole in the first part, so that one process
        # holds their locks.
        math(EXPR last "${parts} - 1")
        foreach(i RANGE ${last})
            set(part_${i} "")
            set(count_${i} 0)
        endforeach()
        foreach(suite IN LISTS suites)
            if(suite IN_LIST locked_suites)
                list(APPEND part_0 "${suite}.*")
                set(part_of_${suite} "${prefix}.part1")
                list(LENGTH cases_${suite} n)
                math(EXPR count_0 "${count_0} + ${n}")
            endif()
        endforeach()
        foreach(suite IN LISTS suites)
            if(suite IN_LIST locked_suites)
                continue()
            endif()
            foreach(case IN LISTS cases_${suite})
                set(least 0)
                foreach(i RANGE ${last})
                    if(count_${i} LESS count_${least})
                        set(least ${i})
                    endif()
                endforeach()
                list(APPEND part_${least} "${suite}.${case}")
                math(EXPR count_${least} "${count_${least}} + 1")
            endforeach()
        endforeach()
        foreach(i RANGE ${last})
            if(part_${i})
                list(JOIN part_${i} ":" filter)
                math(EXPR n "${i} + 1")
                vora_add_case_test("${prefix}.part${n}" "${filter}")
            endif()
        endforeach()
    elseif(grain STREQUAL "program")
        vora_add_case_test("${prefix}" "*")
    else()
        foreach(suite IN LISTS suites)
            if(grain STREQUAL "case")
                foreach(case IN LISTS cases_${suite})
                    vora_add_case_test("${prefix}.${suite}.${case}" "${suite}.${case}")
                endforeach()
            else()
                vora_add_case_test("${prefix}.${suite}" "${suite}.*")
            endif()
        endforeach()
    endif()
    if(tests AND ARG_PROPERTIES)
        set_tests_properties(${tests} PROPERTIES ${ARG_PROPERTIES})
    endif()
    if(tests)
        set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}")
    endif()
    # The tests that run a locked suite's cases hold its lock.
    foreach(suite IN LISTS locked_suites)
        set(lock "${lock_${suite}}")
        if(NOT suite IN_LIST suites)
            continue()
        endif()
        if(grain STREQUAL "program" AND parts GREATER 1)
            set(locked "${part_of_${suite}}")
        elseif(grain STREQUAL "program")
            set(locked "${prefix}")
        elseif(grain STREQUAL "case")
            list(TRANSFORM cases_${suite} PREPEND "${prefix}.${suite}." OUTPUT_VARIABLE locked)
        else()
            set(locked "${prefix}.${suite}")
        endif()
        if(locked)
            set_tests_properties(${locked} PROPERTIES RESOURCE_LOCK "${lock}")
        endif()
    endforeach()
endfunction()
