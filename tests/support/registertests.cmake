# Registers a test program's cases with ctest in groups, run after each build
# of the program:
#   cmake -DPROGRAM=<test program> -DOUTPUT=<ctest file> -DGROUP=<cases per group>
#         -DENVIRONMENT=<list> -P registertests.cmake
# Each ctest test runs up to GROUP cases of one test suite in one process, so
# that what a suite starts once (a database server, the engine profiles, the
# application object) serves several cases, while the groups still run side
# by side. A failing group's output names the failing cases.
cmake_minimum_required(VERSION 3.25)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result TIMEOUT 60)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_result}):\n${_listing}${_errors}")
endif()

# Suites in listing order, each with its cases ("Suite." lines, then "  Case"
# lines; a parameter's description follows a "#").
set(_suites "")
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
    string(REGEX REPLACE " *#.*$" "" _line "${_line}")
    if(_line MATCHES "^([^ ].*)\\.$")
        set(_suite ${CMAKE_MATCH_1})
        string(MAKE_C_IDENTIFIER "${_suite}" _key)
        list(APPEND _suites ${_suite})
        set(_cases_${_key} "")
    elseif(_line MATCHES "^  ([^ ]+)$" AND DEFINED _suite)
        set(_case ${CMAKE_MATCH_1})
        if(NOT _case MATCHES "^DISABLED_")
            list(APPEND _cases_${_key} ${_case})
        endif()
    endif()
endforeach()

get_filename_component(_name "${PROGRAM}" NAME)
set(_text "# generated from ${_name} --gtest_list_tests\n")
foreach(_suite IN LISTS _suites)
    string(MAKE_C_IDENTIFIER "${_suite}" _key)
    list(LENGTH _cases_${_key} _count)
    if(_count EQUAL 0)
        continue()
    endif()
    # The suite's cases in groups of like size.
    math(EXPR _groups "(${_count} + ${GROUP} - 1) / ${GROUP}")
    math(EXPR _size "(${_count} + ${_groups} - 1) / ${_groups}")
    set(_group 0)
    while(_group LESS _groups)
        math(EXPR _first "${_group} * ${_size}")
        math(EXPR _group "${_group} + 1")
        if(_groups EQUAL 1)
            set(_test "${_suite}")
            set(_filter "${_suite}.*")
        else()
            set(_test "${_suite} (${_group} of ${_groups})")
            list(SUBLIST _cases_${_key} ${_first} ${_size} _members)
            list(TRANSFORM _members PREPEND "${_suite}.")
            list(JOIN _members ":" _filter)
            # A "-" would start the filter's list of cases left out.
            string(REPLACE "-" "?" _filter "${_filter}")
        endif()
        string(APPEND _text "add_test([==[${_test}]==] [==[${PROGRAM}]==] "
            "[==[--gtest_filter=${_filter}]==])\n"
            "set_tests_properties([==[${_test}]==] PROPERTIES "
            "ENVIRONMENT [==[${ENVIRONMENT}]==] LABELS [==[${_name}]==])\n")
    endwhile()
endforeach()
file(WRITE "${OUTPUT}" "${_text}")
