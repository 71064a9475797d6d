# cmake -DGZIP=gzip -DIN=FILE -DOUT=FILE.gz -P gzip.cmake: compresses IN at gzip's highest level
# without its name or time stamp, so that the bytes depend on IN alone. It makes OUT's folder
# (Ninja makes an output's folder, Make does not), and a failure names what failed: the input,
# the output or gzip itself.
if(NOT EXISTS "${IN}" OR IS_DIRECTORY "${IN}")
  message(FATAL_ERROR "gzip.cmake: the input ${IN} is missing")
endif()
get_filename_component(outDir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${outDir}")
execute_process(COMMAND "${GZIP}" -9 -n -c "${IN}" OUTPUT_FILE "${OUT}.part"
  RESULT_VARIABLE failed ERROR_VARIABLE said)
if(failed)
  file(REMOVE "${OUT}.part")
  string(STRIP "${said}" said)
  message(FATAL_ERROR "gzip.cmake: `${GZIP} -9 -n -c ${IN} > ${OUT}.part` failed "
    "(${failed})${said}")
endif()
file(RENAME "${OUT}.part" "${OUT}")
