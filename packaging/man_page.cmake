# Writes the manual page (section 6) of PROGRAM to OUTPUT (gzip-compressed,
# as Debian keeps them) from the program's own --help and --version, with
# help2man, so the page says exactly what --help says. Its name line is the
# help's summary, the line after the usage line.
#   cmake -DPROGRAM=… -DHELP2MAN=… -DOUTPUT=…/name.6.gz -P man_page.cmake

if(NOT HELP2MAN)
  message(FATAL_ERROR "The manual pages need help2man (scripts/setup --packaging installs it)")
endif()

# English, whatever language the build runs in: GTK's option lines are
# translated.
set(ENV{LC_ALL} C.UTF-8)
set(ENV{LANGUAGE} "")

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
if(NOT help MATCHES "^Usage: [^\n]*\n([^\n]+)\n")
  message(FATAL_ERROR "${PROGRAM} --help does not start with a usage line and a one-line summary")
endif()
# "Play Vantorr … in a window." becomes "play Vantorr … in a window".
string(REGEX REPLACE "\\.$" "" summary "${CMAKE_MATCH_1}")
string(SUBSTRING "${summary}" 0 1 first)
string(SUBSTRING "${summary}" 1 -1 rest)
string(TOLOWER "${first}" first)

string(REGEX REPLACE "\\.gz$" "" page "${OUTPUT}")
execute_process(
  COMMAND ${HELP2MAN} --section=6 --no-info "--name=${first}${rest}" --output=${page} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not write the manual page of ${PROGRAM}")
endif()
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${page}")
endif()
