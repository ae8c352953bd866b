# The answers of libsdl2-ttf 2.20.1+dfsg-2's configure checks under emcc-3.1.6-clang-14.0.6, recorded by tools/web-deps.sh --record-checks.
set(LIBC_IS_GLIBC "" CACHE INTERNAL "Have symbol __GLIBC__")
