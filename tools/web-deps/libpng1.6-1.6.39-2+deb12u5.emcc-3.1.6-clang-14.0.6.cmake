# The answers of libpng1.6 1.6.39-2+deb12u5's configure checks under emcc-3.1.6-clang-14.0.6, recorded by tools/web-deps.sh --record-checks.
set(HAVE_LD_VERSION_SCRIPT "1" CACHE INTERNAL "Test HAVE_LD_VERSION_SCRIPT")
