# The answers of libsdl2-image 2.6.3+dfsg-1's configure checks under emcc-3.1.6-clang-14.0.6, recorded by tools/web-deps.sh --record-checks.
