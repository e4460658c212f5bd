# Copies Debian's pmars source (SOURCE/src) to DESTINATION/src and applies PATCHES there in
# their order, leaving the cached source as Debian ships it.
# cmake -DSOURCE=... -DDESTINATION=... -DPATCHES=a.patch;b.patch -P apply_pmars_patches.cmake
file(REMOVE_RECURSE ${DESTINATION})
file(COPY ${SOURCE}/src DESTINATION ${DESTINATION})
# The copies keep the cache's times, older than the patches: newly made, they build once.
file(GLOB copies ${DESTINATION}/src/*)
file(TOUCH ${copies})
foreach(patch IN LISTS PATCHES)
    execute_process(COMMAND patch -p1 --batch --forward --quiet -i ${patch}
                    WORKING_DIRECTORY ${DESTINATION} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${patch} does not apply to ${SOURCE}")
    endif()
endforeach()
