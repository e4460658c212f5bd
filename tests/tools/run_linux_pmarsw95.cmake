# Runs the Linux pmarsw95 adapter (Debian's pmars) on FOLDER/NAME.red as the editor's script
# runs it, from FOLDER: NAME.linux-listing gets the listing, NAME.linux-errors the error stream.
# cmake -DADAPTER=... -DFOLDER=... -DNAME=... -P run_linux_pmarsw95.cmake
execute_process(
    COMMAND ${ADAPTER} ${NAME}.red -W ${NAME}.linux-listing
    WORKING_DIRECTORY ${FOLDER}
    ERROR_FILE ${FOLDER}/${NAME}.linux-errors
    # Its status says whether the warrior assembled, or that the adapter refused it: not ours.
    RESULT_VARIABLE ignored)
