# cmake -DGZIP=gzip -DIN=FILE -DOUT=FILE.gz -P gzip.cmake: compresses IN at gzip's highest level
# without its name or time stamp, so that the bytes depend on IN alone.
execute_process(COMMAND "${GZIP}" -9 -n -c "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip could not compress ${IN}: ${failed}")
endif()
