# The answers of freetype 2.12.1+dfsg-5+deb12u4's configure checks under emcc-3.1.6-clang-14.0.6, recorded by tools/web-deps.sh --record-checks.
set(HAVE_FCNTL_H "1" CACHE INTERNAL "Have include fcntl.h")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "Have include unistd.h")
