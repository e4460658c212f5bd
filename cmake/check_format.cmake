# cmake -DSOURCE_DIR=... -DCLANG_FORMAT=... -P check_format.cmake: fails when a C++ source of the
# tree is not as the committed .clang-format lays it out.
set(sources)
foreach(folder app bench compiler controls editor fuzz os tests tools window)
    file(GLOB_RECURSE found ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                RESULT_VARIABLE status ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${complaints}\nFormat these files with ${CLANG_FORMAT} -i")
endif()
