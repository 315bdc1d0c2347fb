# cmake -DDIR=<build> -P clear-counts.cmake (copy-profile.cmake includes it)
#
# Removes the counts of earlier training runs: each run adds its counts to
# the files it finds, and a training starts from none.
file(GLOB_RECURSE counts "${DIR}/*.gcda")
if(counts)
  file(REMOVE ${counts})
endif()
