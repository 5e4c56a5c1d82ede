# Sourced by the build scripts: how the compiler cache (when installed) is shared
# between the build folders of one checkout (build-test, build-asan, build-tsan).
# Paths below the checkout are hashed relative to it, and the working folder is
# left out of the hash (-g would put it in), so an object compiled with the same
# flags in two build folders is compiled once. What the sanitizer builds really
# share with build-test: the sources outside engine/, tests/ and bench/, which
# they compile with the same flags (the same SORV_WERROR included); the
# instrumented ones are their own. The debug information then names the first
# folder that compiled the object.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# The tests' precompiled header is made in the same build that uses it: the cache
# takes objects that use it only when told to trust its defines and fresh times.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
