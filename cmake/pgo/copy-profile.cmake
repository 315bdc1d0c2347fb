# cmake -DFROM=<counting build> -DTO=<release build> -P copy-profile.cmake
#
# Copies the counts a training run left beside the counting build's objects
# to the same places in the release build, where the compiler looks for the
# counts of each object it compiles, and removes the counts of an earlier
# training there first.
set(DIR "${TO}/CMakeFiles")
include("${CMAKE_CURRENT_LIST_DIR}/clear-counts.cmake")
file(COPY "${FROM}/CMakeFiles/" DESTINATION "${TO}/CMakeFiles" FILES_MATCHING PATTERN "*.gcda")
